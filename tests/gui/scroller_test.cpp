// Scrollers and arrow buttons: the value range, relative values, the scroll requests of a quick
// click, of a held button (also around its release) and of a dragged handle, the layout of the
// buttons and the handle, the arrow icons by direction, and clicks on the simple scroller's track
// and its drawing, read back from real frames.
#include "framework/gui/scroller.h"

#include <gtest/gtest.h>

#include "tests/gui/valuewidget_support.h"
#include "tests/gui/widget_support.h"

namespace {

class ScrollerTest : public ValueWidgetTest {
protected:
    // A vertical scroller in a 30 x 200 parent at (100, 0): buttons at y 0 and y 178, 22 x 22.
    TGUIScroller* Make() {
        parent = (new TTestWidget())->Create(100, 0, 30, 200);
        auto* s = (new TGUIScroller())->Create(parent);
        parent->AddChild(s);
        return s;
    }
    TTestWidget* parent = nullptr;
};

TEST_F(ScrollerTest, RangeAndRelativeValue) {
    struct Case {
        const char* name;
        void (*set)(TGUIScrollerBase*);
        double lo, hi;
    } cases[] = {
        // The minimum first, held below the old maximum, then the maximum.
        {"range above the old maximum", [](TGUIScrollerBase* s) { s->SetValueRange(150, 300); }, 100, 300},
        {"range given backwards", [](TGUIScrollerBase* s) { s->SetValueRange(80, 20); }, 20, 20},
        {"range inside the old one", [](TGUIScrollerBase* s) { s->SetValueRange(20, 80); }, 20, 80},
        {"minimum above the maximum", [](TGUIScrollerBase* s) { s->SetMinValue(150); }, 100, 100},
        {"maximum below the minimum", [](TGUIScrollerBase* s) {
             s->SetMinValue(50);
             s->SetMaxValue(10);
         }, 10, 10},
    };
    for (const Case& c : cases) {
        auto* s = Make();
        c.set(s);
        EXPECT_EQ(s->minValue, c.lo) << c.name;
        EXPECT_EQ(s->maxValue, c.hi) << c.name;
    }
    auto* s = Make();
    EventRecorder rec({"guiobject.onChangeValue"});
    s->SetCurrentValue(40);
    EXPECT_FLOAT_EQ(s->GetRelativeValue(), 0.4f);
    EXPECT_FLOAT_EQ(s->scrollHandle->GetRelativeValue(), 0.4f);
    s->SetCurrentValue(500);
    EXPECT_EQ(s->currentValue, 100);
    s->SetValueRange(50, 150);
    s->SetCurrentValue(100);
    EXPECT_FLOAT_EQ(s->GetRelativeValue(), 1.0f) << "measured from 0, not from the minimum";
    s->SetValueRange(0, 0);
    EXPECT_EQ(s->GetRelativeValue(), 0);
    EXPECT_FALSE(rec.Of("guiobject.onChangeValue").empty());
}

TEST_F(ScrollerTest, ButtonsAndHandleAreLaidOutAlongTheBar) {
    auto* s = Make();
    EXPECT_EQ(s->rect->GetX(), 30 - 22);
    EXPECT_EQ(s->rect->GetW(), 22);
    EXPECT_EQ(s->rect->GetH(), 200);
    EXPECT_EQ(s->guiButtonMinus->rect->GetY(), 0);
    EXPECT_EQ(s->guiButtonPlus->rect->GetY(), 178);
    EXPECT_EQ(s->scrollHandle->rect->GetY(), 19);
    EXPECT_EQ(s->scrollHandle->rect->GetH(), 178 - 22 + 6);
    EXPECT_EQ(s->guiButtonMinus->direction, "Up");
    EXPECT_EQ(s->guiButtonPlus->direction, "Down");
    EXPECT_EQ(s->SetOrientation(1), 1);
    EXPECT_EQ(s->SetOrientation(1), 0);
    EXPECT_EQ(s->guiButtonMinus->direction, "Left");
    EXPECT_EQ(s->guiButtonPlus->direction, "Right");
    EXPECT_EQ(s->rect->GetH(), 22);
    EXPECT_EQ(s->scrollHandle->direction, TGUISlider::DIRECTION_RIGHT);
}

// Only orientation 1 lays the bar out sideways; any other value but 0 forces neither side, so the
// vertical bar keeps its length, its handle and its track.
TEST_F(ScrollerTest, OnlyOrientationOneLaysTheBarOutSideways) {
    const struct {
        int32_t orientation;
        float height, plusY, handleY, trackW, trackH;
        int32_t handleDirection;
    } cases[] = {
        {1, 22, 0, 0, -12, 11, TGUISlider::DIRECTION_RIGHT},
        {2, 200, 178, 19, 22, 200, TGUISlider::DIRECTION_DOWN},
        {-1, 200, 178, 19, 22, 200, TGUISlider::DIRECTION_DOWN},
    };
    for (const auto& c : cases) {
        auto* s = Make();
        EXPECT_EQ(s->SetOrientation(c.orientation), 1) << c.orientation;
        EXPECT_EQ(s->rect->GetH(), c.height) << c.orientation;
        EXPECT_EQ(s->guiButtonPlus->rect->GetY(), c.plusY) << c.orientation;
        EXPECT_EQ(s->scrollHandle->rect->GetY(), c.handleY) << c.orientation;
        EXPECT_EQ(s->scrollHandle->direction, c.handleDirection) << c.orientation;

        auto* simple = (new TGUIScrollerSimple())->Create(parent);
        parent->AddChild(simple);
        simple->SetOrientation(c.orientation);
        EXPECT_EQ(simple->progressRect->GetW(), c.trackW) << c.orientation;
        EXPECT_EQ(simple->progressRect->GetH(), c.trackH) << c.orientation;
    }
}

// The scroll requests of the scroller, "direction/amount@tick" joined by spaces.
std::string Requests(const EventRecorder& rec, Object* sender) {
    std::string out;
    for (const auto& e : rec.Of("guiobject.onScrollPositionChanged")) {
        if (e.sender != sender) continue;
        if (!out.empty()) out += ' ';
        out += e.data + "@" + std::to_string(e.tick);
    }
    return out;
}

TEST_F(ScrollerTest, ArrowClicksAndHeldArrowsRequestScrolling) {
    struct Case {
        const char* name;
        int heldUpdates;  // updates between press and release; -1: both before one update
        const char* requests;
    } cases[] = {
        {"quick click", -1, "direction=down scrollamount=15@2"},
        {"short press", 3, "direction=down scrollamount=15@5"},
        // Held past 250 ms: one request per update while down, and 15 pixels for the closing click.
        {"held 300 ms", 9,
         "direction=down@8 direction=down@9 direction=down scrollamount=15@11"},
        {"held 500 ms", 15,
         "direction=down@8 direction=down@9 direction=down@10 direction=down@11 direction=down@12 "
         "direction=down@13 direction=down@14 direction=down@15 direction=down scrollamount=15@17"},
    };
    for (const Case& c : cases) {
        SetUp();
        tick = -1;
        auto* s = Make();
        EventRecorder rec({"guiobject.onScrollPositionChanged"});
        recorder = &rec;
        InputFixture::MoveTo(115, 185);
        InputFixture::PressButton(1, 115, 185);
        if (c.heldUpdates < 0) InputFixture::ReleaseButton(1, 115, 185);
        Tick();
        for (int i = 0; i < c.heldUpdates; ++i) Tick();
        if (c.heldUpdates >= 0) InputFixture::ReleaseButton(1, 115, 185);
        Ticks(12);
        recorder = nullptr;
        EXPECT_EQ(Requests(rec, s), c.requests) << c.name;
        EXPECT_EQ(s->begunAMouseDown, 0) << c.name;
    }
}

TEST_F(ScrollerTest, DraggedHandleRequestsItsPercentage) {
    auto* s = Make();
    EventRecorder rec({"guiobject.onScrollPositionChanged"});
    // The handle's gauge runs from y 22 to 178; press in it and drag to its middle.
    InputFixture::MoveTo(111, 40);
    InputFixture::PressButton(1, 111, 40);
    Tick();
    InputFixture::MoveTo(111, 100);
    Tick();
    Tick();
    auto events = rec.Of("guiobject.onScrollPositionChanged");
    ASSERT_FALSE(events.empty());
    const RecordedEvent& last = events.back();
    EXPECT_EQ(last.sender, s);
    EXPECT_NE(last.data.find("changetype=percentage"), std::string::npos) << last.data;
    float handleValue = s->scrollHandle->GetRelativeValue();
    EXPECT_GT(handleValue, 0.3f);
    EXPECT_FLOAT_EQ(s->GetRelativeValue(), handleValue);
    EXPECT_NE(last.data.find("percentage=" + EventRecorder::Number(handleValue)), std::string::npos) << last.data;
    EXPECT_EQ(s->begunAMouseDown, 1);
    InputFixture::ReleaseButton(1, 111, 100);
    Ticks(4);
    EXPECT_FLOAT_EQ(s->scrollHandle->GetRelativeValue(), handleValue) << "the handle stays where it was dragged";
}

TEST_F(ScrollerTest, ArrowIconsAreNamedByDirection) {
    Solid("gfx_gui_icon_arrowLeft", 5, 5);
    Solid("gfx_gui_icon_arrowUp", 5, 5);
    struct Case {
        const char* given;
        const char* direction;
        bool drawn;
    } cases[] = {{"xyz", "Left", true}, {"up", "Up", true}, {"DOWN", "Down", false}, {"Right", "Right", false}};
    TVec2D size(22, 22);
    for (const Case& c : cases) {
        auto* button = (new TGUIArrowButton())->Create(nullptr, &size, c.given);
        EXPECT_EQ(button->direction, c.direction) << c.given;
        TSprite* icon = button->_GetSprite();
        EXPECT_EQ(icon != nullptr, c.drawn) << c.given;
        if (icon) {
            EXPECT_EQ(icon->name, std::string("gfx_gui_icon_arrow") + c.direction) << c.given;
        }
        pieces.clear();
        button->Draw();
        // No button sprite is registered either: the registry's placeholder is all there is.
        EXPECT_EQ(From(std::string("gfx_gui_icon_arrow") + c.direction).size(), c.drawn ? 1u : 0u) << c.given;
    }
}

// A simple scroller in a 30 x 200 parent at (100, 0), or laid across a 200 x 30 one at (0, 100):
// its track runs between the buttons, from 20 to 178 along it (158 long) and 11 wide across it
// (5.5 to 16.5 in from the scroller's edge).
TEST_F(ScrollerTest, ClickOnTheSimpleTrackRequestsItsPercentage) {
    struct Case {
        const char* name;
        int32_t orientation;
        int32_t along, across;  // the click, from the scroller's corner
        const char* requests;   // the scroller's scroll requests
        float value;            // its relative value afterwards
    } cases[] = {
        // A click is reported in the update after its release.
        {"middle", 0, 99, 11, "changetype=percentage percentage=0.500000@2", 0.5f},
        // The track's first two pixels lie under the minus button, which takes the click.
        {"start of the track", 0, 20, 11, "direction=up scrollamount=15@2", 0},
        {"first pixel of the track beside the button", 0, 22, 11, "changetype=percentage percentage=0.012658@2",
         2.0f / 158},
        {"last pixel of the track", 0, 177, 8, "changetype=percentage percentage=0.993671@2", 157.0f / 158},
        {"beside the track", 0, 99, 2, "", 0},
        {"across, a quarter", 1, 59, 11, "changetype=percentage percentage=0.246835@2", 39.0f / 158},
        {"across, below the track", 1, 59, 19, "", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        tick = -1;
        parent = c.orientation == 0 ? (new TTestWidget())->Create(100, 0, 30, 200)
                                    : (new TTestWidget())->Create(0, 100, 200, 30);
        auto* s = (new TGUIScrollerSimple())->Create(parent);
        parent->AddChild(s);
        if (c.orientation == 1) {
            s->SetOrientation(1);
            s->SetPosition(0, 0);
        }
        const int32_t x = int32_t(s->GetScreenX()) + (c.orientation == 0 ? c.across : c.along);
        const int32_t y = int32_t(s->GetScreenY()) + (c.orientation == 0 ? c.along : c.across);
        EventRecorder rec({"guiobject.onScrollPositionChanged", "guiobject.onSingleClick"});
        recorder = &rec;
        bool clickLeft = true;
        polls = [&] { clickLeft = MOUSEMANAGER->isClicked(1) || MOUSEMANAGER->isHit(1) || MOUSEMANAGER->isDown(1); };
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        InputFixture::ReleaseButton(1, x, y);
        Tick();
        Tick();
        Tick();
        polls = nullptr;
        Ticks(15);  // past the double-click time, when a click series would end
        recorder = nullptr;
        EXPECT_EQ(Requests(rec, s), c.requests) << c.name;
        EXPECT_NEAR(s->GetRelativeValue(), c.value, 1e-6) << c.name;
        const bool onTrack = std::string(c.requests).find("percentage") != std::string::npos;
        EXPECT_EQ(s->progressRectHovered != 0, onTrack) << c.name;
        if (onTrack) {
            EXPECT_FALSE(clickLeft) << c.name << ": the track consumes the click";
            EXPECT_EQ(rec.Ticks("guiobject.onSingleClick"), "") << c.name << ": nor is it the start of a series";
        }
        EXPECT_TRUE(parent->hooks.empty()) << c.name << ": the parent sees no click";
    }
}

// The shared base is no widget of its own: drawing one is a programming error that ends the
// program, while the scroller with a handle draws nothing itself (its buttons and handle do).
TEST_F(ScrollerTest, OnlyTheConcreteScrollersProvideTheirContentDrawing) {
    struct Case {
        const char* name;
        TGUIScrollerBase* scroller;
        bool throws;
    } cases[] = {
        {"TGUIScrollerBase", (new TGUIScrollerBase())->Create(nullptr), true},
        {"TGUIScroller", (new TGUIScroller())->Create(nullptr), false},
    };
    for (const Case& c : cases) {
        String thrown;
        try {
            c.scroller->DrawContent();
        } catch (Object* e) {
            thrown = String::FromObject(e);
        }
        EXPECT_EQ(!thrown.IsEmpty(), c.throws) << c.name << ": " << thrown.ToUTF8();
    }
}

class ScrollerFrameTest : public FrameTest {};

// The track (x 113.5 to 124.5, y 20 to 178 on screen) faintly in dull red, bright red while the
// mouse is over it, and a 3-pixel marker at the value at half alpha on top.
TEST_F(ScrollerFrameTest, SimpleTrackAndItsMarker) {
    struct Case {
        const char* name;
        bool hovered;
        Rgb track, marker;
    } cases[] = {
        {"not hovered", false, {25, 10, 10}, {75, 30, 30}},
        {"hovered", true, {25, 0, 0}, {75, 0, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        auto* parent = (new TTestWidget())->Create(100, 0, 30, 200);
        auto* s = (new TGUIScrollerSimple())->Create(parent);
        parent->AddChild(s);
        s->SetRelativeValue(0.5f);
        InputFixture::MoveTo(c.hovered ? 118 : 10, 150);
        Ticks(2);
        DrawFrame();
        EXPECT_TRUE(BoxIs(115, 24, 9, 70, c.track)) << c.name << ", above the marker";
        EXPECT_TRUE(BoxIs(115, 99, 9, 3, c.marker)) << c.name << ": the marker at 20 + 158 / 2";
        EXPECT_TRUE(BoxIs(115, 103, 9, 70, c.track)) << c.name << ", below the marker";
        EXPECT_TRUE(PixelIs(111, 60, kBlack)) << c.name << ": beside the track";
        TearDown();
    }
}

}  // namespace
