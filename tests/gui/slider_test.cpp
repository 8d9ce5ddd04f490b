// The slider: clamping, snapping to steps and the limit range, the value's text by type, change
// events only for changed values, the mouse along the gauge (also for an empty range), the
// sprites with the placeholder for missing ones, the handle's place on the gauge, and the gauge's
// empty and filled parts in every direction, with and without steps, continuous and in segments,
// with their alpha.
#include "framework/gui/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gui/valuewidget_support.h"
#include "tests/gui/widget_support.h"

namespace {

class SliderTest : public ValueWidgetTest {
protected:
    TGUISlider* Make(double lo, double hi, int32_t steps, float x = 10, float y = 10, float w = 100, float h = 20) {
        TVec2D pos(x, y), dim(w, h);
        auto* s = new TGUISlider();
        s->SetValueRange(lo, hi);
        s->steps = steps;
        return s->Create(&pos, &dim, "0");
    }
};

TEST_F(SliderTest, ValuesAreClampedSnappedAndLimited) {
    struct Case {
        double lo, hi;
        int32_t steps;
        double limitLo, limitHi;  // both 0: no limit
        const char* text;
        const char* value;
    } cases[] = {
        {0, 100, 4, 0, 0, "37", "25"},
        {0, 100, 4, 0, 0, "38", "50"},
        {0, 100, 4, 0, 0, "37.5", "25"},  // exact halves go down
        {5, 25, 2, 0, 0, "5", "0"},       // snapping counts from 0, below the minimum
        {0, 100, 4, 20, 60, "90", "60"},
        {0, 100, 4, 20, 60, "10", "20"},  // snapped to 0, then limited
        {0, 100, 0, 0, 0, "49.999999999999993", "49"},  // the fraction is dropped
        {0, 100, 0, 0, 0, "250", "100"},
        {0, 100, 0, 0, 0, "abc", "0"},
        {0, 0, 0, 0, 0, "5", "0"},  // an empty range
        {0, 0, 4, 0, 0, "5", "0"},  // an empty range with steps snaps to nothing
    };
    for (const Case& c : cases) {
        TGUISlider* s = Make(c.lo, c.hi, c.steps);
        if (c.limitLo != 0 || c.limitHi != 0) s->SetLimitValueRange(c.limitLo, c.limitHi);
        s->SetValue(c.text);
        EXPECT_EQ(s->GetValue().ToUTF8(), c.value) << c.lo << "-" << c.hi << "/" << c.steps << " " << c.text;
        EXPECT_FALSE(std::isnan(s->GetRelativeValue())) << c.text;
    }
}

// The value over the range, measured from 0 and clamped; only 0 over an empty range has no quotient.
TEST_F(SliderTest, TheRelativeValueIsTheValueOverTheRangeClamped) {
    const struct {
        double lo, hi;
        const char* text;
        float relative;
    } cases[] = {
        {0, 100, "25", 0.25f},
        {0, 0, "5", 0},    // 0 / 0
        {5, 5, "5", 1},    // 5 / 0
        {-5, -5, "0", 0},  // -5 / 0
    };
    for (const auto& c : cases) {
        TGUISlider* s = Make(c.lo, c.hi, 0);
        s->SetValue(c.text);
        EXPECT_FLOAT_EQ(s->GetRelativeValue(), c.relative) << c.lo << "-" << c.hi << " " << c.text;
    }
}

TEST_F(SliderTest, ValueTextFollowsTheValueType) {
    TGUISlider* s = Make(0, 100, 0);
    s->SetValue("12.5");
    const struct {
        int32_t type;
        const char* text;
    } cases[] = {{TGUISlider::VALUETYPE_INTEGER, "12"},
                 {TGUISlider::VALUETYPE_FLOAT, "12.5000000"},
                 {TGUISlider::VALUETYPE_DOUBLE, "12.500000000000000"}};
    for (const auto& c : cases) {
        s->valueType = c.type;
        EXPECT_EQ(s->GetValue().ToUTF8(), c.text) << c.type;
    }
}

TEST_F(SliderTest, OnlyChangedValuesAreAnnounced) {
    TGUISlider* s = Make(0, 100, 4);
    EventRecorder rec({"guiobject.onChangeValue"});
    s->SetValue("50");
    s->SetValue("50");
    s->SetValue("55");  // snaps to 50 again
    s->SetValue("75");
    EXPECT_EQ(rec.Of("guiobject.onChangeValue").size(), 2u);
    EXPECT_EQ(rec.events[0].sender, s);
}

TEST_F(SliderTest, HeldMouseSetsTheValueAlongTheGauge) {
    struct Case {
        const char* name;
        double lo, hi;
        int32_t direction;
        int32_t toX, toY;
        const char* value;
    } cases[] = {
        {"right end", 0, 100, TGUISlider::DIRECTION_RIGHT, 107, 20, "100"},
        {"beyond the right end", 0, 100, TGUISlider::DIRECTION_RIGHT, 300, 20, "100"},
        {"left of the gauge", 0, 100, TGUISlider::DIRECTION_RIGHT, 0, 20, "0"},
        {"left-directed, left end", 0, 100, TGUISlider::DIRECTION_LEFT, 11, 20, "100"},
        {"empty range", 0, 0, TGUISlider::DIRECTION_RIGHT, 60, 20, "0"},
    };
    for (const Case& c : cases) {
        SetUp();
        TGUISlider* s = Make(c.lo, c.hi, 0);
        s->SetDirection(c.direction);
        EventRecorder rec({"guislider.setValueByMouse"});
        InputFixture::MoveTo(50, 20);
        InputFixture::PressButton(1, 50, 20);
        Tick();
        Tick();
        InputFixture::MoveTo(c.toX, c.toY);
        Tick();
        EXPECT_EQ(s->GetValue().ToUTF8(), c.value) << c.name;
        EXPECT_FALSE(std::isnan(s->GetRelativeValue())) << c.name;
        EXPECT_GE(rec.Of("guislider.setValueByMouse").size(), 2u) << c.name;
        InputFixture::ReleaseButton(1, c.toX, c.toY);
        Ticks(3);
        EXPECT_EQ(s->GetValue().ToUTF8(), c.value) << c.name << " after release";
    }
}

TEST_F(SliderTest, AClickSetsTheValueWhereItWasMadeHoweverSoonTheMouseMovesOn) {
    // Tokens of input, one an update: "p" presses at (60, 20), about the middle of the gauge, "r"
    // releases there, "m" moves on to (300, 20), beyond the right end. The first script is the click
    // with the mouse staying where it was made.
    std::string made;
    for (const char* script : {"p r - -", "prm - - -", "p rm - -", "p r m -"}) {
        SetUp();
        TGUISlider* s = Make(0, 100, 0);
        InputFixture::MoveTo(60, 20);
        RunScript(
            script,
            [](const std::string& token) {
                for (char t : token) {
                    if (t == 'p') InputFixture::PressButton(1, 60, 20);
                    if (t == 'r') InputFixture::ReleaseButton(1, 60, 20);
                    if (t == 'm') InputFixture::MoveTo(300, 20);
                }
            },
            [&] { Tick(); }, [] { return std::string(); });
        if (made.empty()) made = s->GetValue().ToUTF8();
        EXPECT_EQ(s->GetValue().ToUTF8(), made) << script;
    }
    EXPECT_EQ(made, "53");
}

// Missing sprites are the registry's placeholder; without one nothing is drawn. While the slider is
// held (a new one counts as held until its first update) the handle is its ".active" sprite when
// there is one.
TEST_F(SliderTest, SpritesFallBackToThePlaceholder) {
    const struct {
        const char* name;
        std::vector<std::string> registered;
        bool held;
        const char* gauge;
        const char* handle;  // "" for none
    } cases[] = {
        {"no sprites, no placeholder", {}, true, "", ""},
        {"only the placeholder", {"defaultsprite"}, true, "defaultsprite", "defaultsprite"},
        {"held, no active handle", {"defaultsprite", "gfx_gui_slider.handle"}, true, "defaultsprite",
         "gfx_gui_slider.handle"},
        {"held", {"gfx_gui_slider.handle", "gfx_gui_slider.handle.active", "gfx_gui_slider.gauge"}, true,
         "gfx_gui_slider.gauge", "gfx_gui_slider.handle.active"},
        {"not held", {"gfx_gui_slider.handle", "gfx_gui_slider.handle.active", "gfx_gui_slider.gauge"}, false,
         "gfx_gui_slider.gauge", "gfx_gui_slider.handle"},
    };
    Object* savedDefault = GetRegistry()->GetDefault("sprite");
    for (const auto& c : cases) {
        SetUp();
        GetRegistry()->SetDefault("sprite", nullptr);
        for (const std::string& name : c.registered) {
            TSprite* sprite = Solid(name, name == "defaultsprite" ? 6 : 8, name == "defaultsprite" ? 6 : 8);
            if (name == "defaultsprite") GetRegistry()->SetDefault("sprite", sprite);
        }
        TGUISlider* s = Make(0, 100, 0);
        if (!c.held) s->mouseIsDown = nullptr;
        pieces.clear();
        s->Draw();
        // The empty gauge spans 13 to 107 at y 13; the handle is 20 square at (13, 10).
        std::string gauge, handle;
        for (const std::string& name : c.registered) {
            for (const DrawnSprite& p : From(name)) {
                if (p.piece.y == 13 && p.piece.w == 94) gauge = name;
                else if (p.piece.x == 13 && p.piece.y == 10 && p.piece.w == 20) handle = name;
                else ADD_FAILURE() << c.name << ": " << name << " at " << p.piece.x << "," << p.piece.y;
            }
        }
        EXPECT_EQ(gauge, c.gauge) << c.name;
        EXPECT_EQ(handle, c.handle) << c.name;
    }
    GetRegistry()->SetDefault("sprite", savedDefault);
}

TEST_F(SliderTest, HandleSitsAtTheValue) {
    TGUISlider* s = Make(0, 100, 0);
    Solid("gfx_gui_slider.handle", 8, 8);
    const struct {
        const char* value;
        float x;
    } cases[] = {{"0", 13}, {"50", 13 + 37}, {"100", 13 + 74}};
    for (const auto& c : cases) {
        s->SetValue(c.value);
        pieces.clear();
        s->Draw();
        auto handle = From("gfx_gui_slider.handle");
        ASSERT_FALSE(handle.empty()) << c.value;
        EXPECT_EQ(handle[0].piece.x, c.x) << c.value;
        EXPECT_EQ(handle[0].piece.y, 10) << c.value;
    }
}

// The gauge pieces in drawing order along the gauge's axis: "G" for the empty sprite, "F" for the
// filled one, then start + length; every piece is checked to span the gauge across the axis.
std::string GaugeAlong(const std::vector<DrawnSprite>& pieces, TImage* empty, TImage* filled, bool vertical,
                       float acrossStart, float acrossLength) {
    std::ostringstream out;
    for (const DrawnSprite& p : pieces) {
        if (p.image != empty && p.image != filled) continue;
        if (out.tellp() > 0) out << ' ';
        out << (p.image == empty ? 'G' : 'F') << (vertical ? p.piece.y : p.piece.x) << '+'
            << (vertical ? p.piece.h : p.piece.w);
        if ((vertical ? p.piece.x : p.piece.y) != acrossStart || (vertical ? p.piece.w : p.piece.h) != acrossLength)
            out << "(across " << (vertical ? p.piece.x : p.piece.y) << '+' << (vertical ? p.piece.w : p.piece.h) << ')';
    }
    return out.str();
}

// A slider at (10, 10) of 100 x 20 (horizontal) or 20 x 100 (vertical) with the default inset of 3:
// the gauge is 94 long and 14 across, from 13 to 107; the handle is 20 square unless a case
// narrows it; both gauge sprites are plain 6 x 6 ones, so the empty one is at least 6 long.
TEST_F(SliderTest, GaugeDrawsItsEmptyAndFilledParts) {
    constexpr int32_t R = TGUISlider::DIRECTION_RIGHT, L = TGUISlider::DIRECTION_LEFT, U = TGUISlider::DIRECTION_UP,
                      D = TGUISlider::DIRECTION_DOWN;
    constexpr int32_t CONT = TGUISlider::RENDERMODE_CONTINUOUS, DISC = TGUISlider::RENDERMODE_DISCRETE;
    struct Case {
        const char* name;
        int32_t direction, renderMode, steps;
        const char* value;
        const char* gauge;
        float handle = 20;
        int32_t showFilled = 1;
    } cases[] = {
        {"half", R, CONT, 0, "50", "F13+47 G60+47"},
        {"empty", R, CONT, 0, "0", "G13+94"},
        {"full", R, CONT, 0, "100", "F13+94"},
        // The empty part keeps its minimum length and ends at the gauge's end.
        {"nearly full", R, CONT, 0, "97", "F13+91 G101+6"},
        // A rest of at most the empty sprite's minimum less the handle width is left out.
        {"nearly full, narrow handle", R, CONT, 0, "98", "F13+92", 4},
        {"nearly full, rest just too long", R, CONT, 0, "97", "F13+91 G101+6", 4},
        {"without a filled sprite", R, CONT, 0, "50", "G13+47 G60+47", 20, 0},
        {"left-directed fills from the right", L, CONT, 0, "25", "G13+71 F84+23"},
        {"left-directed empty", L, CONT, 0, "0", "G13+94"},
        {"left-directed full", L, CONT, 0, "100", "F13+94"},
        // With steps the filled part ends in the middle of the value's segment (18.8 long).
        {"steps, third of four", R, CONT, 4, "75", "F13+65 G78+29"},
        {"steps, last", R, CONT, 4, "100", "F13+84 G97+10"},
        {"steps, first", R, CONT, 4, "0", "F13+9 G22+85"},
        {"steps, left-directed, last", L, CONT, 4, "100", "G13+10 F23+84"},
        // Segments of 18, less half the inset (16.5, drawn as 17 whole pixels), from 14; filled
        // while i / steps + 0.05 < the value.
        {"segments", R, DISC, 4, "50", "F14+17 F32+17 G50+17 G68+17 G86+17"},
        {"segments, left-directed", L, DISC, 4, "50", "F89+17 F71+17 G53+17 G35+17 G17+17"},
        {"down, half", D, CONT, 0, "50", "F13+47 G60+47"},
        // Downwards the filled part stops 1.5 minimum lengths before the end.
        {"down, nearly full", D, CONT, 0, "95", "F13+85 G101+6"},
        {"down, empty", D, CONT, 0, "0", "G13+94"},
        {"up fills from the bottom", U, CONT, 0, "25", "G13+71 F84+23"},
        {"up, full", U, CONT, 0, "100", "F13+94"},
        {"up, steps, third of four", U, CONT, 4, "75", "G13+29 F42+65"},
        {"up, steps, last", U, CONT, 4, "100", "G13+10 F23+84"},
        {"segments down", D, DISC, 4, "50", "F14+17 F32+17 G50+17 G68+17 G86+17"},
        {"segments up", U, DISC, 4, "50", "F89+17 F71+17 G53+17 G35+17 G17+17"},
    };
    for (const Case& c : cases) {
        SetUp();
        TImage* empty = Solid("gfx_gui_slider.gauge", 6, 6)->PackImage();
        TImage* filled = Solid("gfx_gui_slider.gauge.filled", 6, 6)->PackImage();
        const bool vertical = c.direction == U || c.direction == D;
        TGUISlider* s = vertical ? Make(0, 100, c.steps, 10, 10, 20, 100) : Make(0, 100, c.steps);
        s->SetDirection(c.direction);
        s->SetRenderMode(c.renderMode);
        s->_showFilledGauge = c.showFilled;
        s->_handleDim = new TVec2D(c.handle, c.handle);
        s->SetValue(c.value);
        pieces.clear();
        s->Draw();
        EXPECT_EQ(GaugeAlong(pieces, empty, filled, vertical, 13, 14), c.gauge) << c.name;
    }
}

TEST_F(SliderTest, GaugeBordersAndAlpha) {
    // A nine-patch filled sprite with 3-pixel borders: the part before the value leaves out its
    // right border, and so ends that border short of the empty part.
    TImage* empty = Solid("gfx_gui_slider.gauge", 6, 6)->PackImage();
    GetRegistry()->Set("gfx_gui_slider.gauge.filled", SolidSprite("gfx_gui_slider.gauge.filled", kGreen, 8, 3, 2));
    TImage* filled = Cast<TSprite>(GetRegistry()->Get("gfx_gui_slider.gauge.filled"))->PackImage();
    TImage* handle = Solid("gfx_gui_slider.handle", 8, 8)->PackImage();
    TGUISlider* s = Make(0, 100, 0);
    s->SetValue("50");
    s->_gaugeAlpha = 0.5f;
    s->alpha = 0.8f;
    pieces.clear();
    s->Draw();
    float filledFrom = 1000, filledTo = -1000;
    for (const DrawnSprite& p : pieces) {
        if (p.image == filled) {
            filledFrom = std::min(filledFrom, p.piece.x);
            filledTo = std::max(filledTo, p.piece.x + p.piece.w);
        }
        const float alpha = p.image == handle ? 0.8f : 0.4f;
        EXPECT_FLOAT_EQ(p.alpha, alpha) << (p.image == handle ? "handle" : p.image == empty ? "empty" : "filled");
    }
    EXPECT_EQ(filledFrom, 13);
    EXPECT_EQ(filledTo, 13 + 47 - 3);
    EXPECT_EQ(From("gfx_gui_slider.gauge").size(), 1u);
    EXPECT_EQ(From("gfx_gui_slider.handle").size(), 1u);
    EXPECT_FLOAT_EQ(GetDrawState().GetAlpha(), 1.0f) << "the drawing alpha is restored";
}

}  // namespace
