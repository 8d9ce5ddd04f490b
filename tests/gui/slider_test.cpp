// The slider: clamping, snapping to steps and the limit range, the value's text by type, change
// events only for changed values, the mouse along the gauge (also for an empty range), and the
// handle's place on the gauge.
#include "framework/gui/slider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/gui/valuewidget_support.h"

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

TEST_F(SliderTest, HandleSitsAtTheValueAndMissingSpritesDrawNothing) {
    TGUISlider* s = Make(0, 100, 0);
    s->Draw();
    EXPECT_TRUE(pieces.empty()) << "no slider sprite in the registry";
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

}  // namespace
