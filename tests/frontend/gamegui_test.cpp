// The game's styled widgets: caption fonts by state, opaque disabled buttons, the icon and the
// caption beside it, the click handler ahead of the button's event, and the game check box's
// box size, sprites and caption.
#include "source/frontend/gamegui.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/gamegui_support.h"

namespace {

class GameButtonTest : public GameGuiTest {};

// The handler counts its calls and, while handlerTrace is set, appends to it. The OnClick listener
// appends to the same string, so the string records their order.
int32_t handlerCalls = 0;
std::string* handlerTrace = nullptr;
int32_t CountingHandler() {
    ++handlerCalls;
    if (handlerTrace) *handlerTrace += "handler ";
    return 1;
}

TGameGUIButton* MakeButton(float x, float y, float w, float h, const char* text) {
    TVec2D pos(x, y), dim(w, h);
    return (new TGameGUIButton())->Create(&pos, &dim, text);
}

// Normal captions use the yellow font, and hovered or pressed ones use the plain font. Disabled
// buttons use the gray font whatever their hover state.
TEST_F(GameButtonTest, CaptionFontFollowsTheState) {
    struct Case {
        const char* name;
        bool enabled, hovered;
        const char* state;
        const char* font;
    } cases[] = {
        {"normal", true, false, "", "pixelfont.yellow"},
        {"hovered", true, true, ".hover", "pixelfont"},
        {"pressed", true, false, ".active", "pixelfont"},
        {"disabled", false, false, "", "pixelfont.gray"},
        {"disabled and hovered", false, true, ".hover", "pixelfont.gray"},
    };
    for (const Case& c : cases) {
        TGameGUIButton* button = MakeButton(10, 10, 60, 15, "AB");
        if (!c.enabled) button->disable();
        button->SetHovered(c.hovered);
        button->state = c.state;
        // All cases share one recorder, so it is emptied to count only this Draw's pieces.
        pieces.clear();
        button->Draw();
        EXPECT_EQ(button->caption->GetFont(), GetBitmapFontManager()->Get(c.font, 4, 0)) << c.name;
        // The glyphs come from that font's sheet, drawn white and fully opaque.
        auto glyphs = From(std::string("sheet.") + c.font);
        // The caption "AB" draws exactly two glyph pieces.
        EXPECT_EQ(glyphs.size(), 2u) << c.name;
        for (const DrawnPiece& p : glyphs) {
            EXPECT_EQ(p.alpha, 1.0f) << c.name;
            // A channel sum of 765 holds only when each channel is 255.
            EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << c.name;
        }
        auto body = From("button");
        ASSERT_FALSE(body.empty()) << c.name;
        EXPECT_EQ(body[0].alpha, 1.0f) << c.name << ": the button sprite is opaque in every state";
    }
}

TEST_F(GameButtonTest, IconSitsLeftOfTheCaption) {
    struct Case {
        const char* icon;
        int32_t width;
        float captionX;
    } cases[] = {{"icon9", -1, 11}, {"icon9", 12, 14}, {"icon12", -1, 14}};
    for (const Case& c : cases) {
        TGameGUIButton* button = MakeButton(20, 30, 80, 16, "AB");
        button->SetIcon(c.icon, c.width);
        EXPECT_EQ(button->caption->rect->GetX(), c.captionX) << c.icon << " " << c.width;
        EXPECT_EQ(button->caption->rect->GetY(), 0) << c.icon;
        // The caption fills the rest of the 80-pixel button, for example 80 - 11 = 69.
        EXPECT_EQ(button->caption->rect->GetW(), 80 - c.captionX) << c.icon;
    }
    // The icon is centred on (x + 7, y + h / 2 - 1), one pixel further while pressed.
    TGameGUIButton* button = MakeButton(20, 30, 80, 16, "AB");
    button->SetIcon("icon9");
    for (const char* state : {"", ".active"}) {
        button->state = state;
        pieces.clear();
        button->Draw();
        auto icon = From("icon9");
        ASSERT_EQ(icon.size(), 1u) << state;
        float shift = std::string(state) == ".active" ? 1 : 0;
        // The sprite drawing centres on whole pixels: 27 - 4 and 37 - 4.
        EXPECT_EQ(icon[0].piece.x - icon[0].piece.hx, 23 + shift) << state;
        EXPECT_EQ(icon[0].piece.y - icon[0].piece.hy, 33 + shift) << state;
    }
}

TEST_F(GameButtonTest, ClickHandlerRunsOnceAheadOfTheButtonEvent) {
    // Round 0 releases the mouse before the first tick. Round 9 holds it through ten ticks before
    // releasing it.
    for (int32_t holdUpdates : {0, 9}) {
        // Calling SetUp again gives each round a fresh registry, fonts and recorder.
        SetUp();
        TGameGUIButton* button = MakeButton(10, 10, 40, 12, "AB");
        handlerCalls = 0;
        std::string trace;
        handlerTrace = &trace;
        button->_onClickHandler = &CountingHandler;
        EventRecorder rec({"guibutton.OnClick"});
        // The listener appends after the handler. The trace "handler event " therefore proves the
        // handler ran first.
        TLink* link = EventManager->registerListenerFunction("guibutton.OnClick", [](TEventBase*) -> int32_t {
            if (handlerTrace) *handlerTrace += "event ";
            return 1;
        });
        InputFixture::MoveTo(15, 15);
        InputFixture::PressButton(1, 15, 15);
        if (holdUpdates == 0) InputFixture::ReleaseButton(1, 15, 15);
        Tick();
        for (int i = 0; i < holdUpdates; ++i) Tick();
        if (holdUpdates) InputFixture::ReleaseButton(1, 15, 15);
        // Twelve more ticks give any repeated handler call or event time to show up in the counts.
        Ticks(12);
        // The listener is removed before the trace pointer is cleared, so no later event writes to
        // a string that has gone out of scope.
        EventManager->unregisterListenerByLink(link);
        handlerTrace = nullptr;
        EXPECT_EQ(handlerCalls, 1) << "held " << holdUpdates;
        EXPECT_EQ(rec.Of("guibutton.OnClick").size(), 1u) << "held " << holdUpdates;
        EXPECT_EQ(trace, "handler event ") << "held " << holdUpdates;
    }
}

class GameCheckboxTest : public GameGuiTest {};

TEST_F(GameCheckboxTest, GameLookAndTwelvePixelBox) {
    TVec2D pos(5, 5);
    auto* box = (new TGameGUICheckbox())->Create(&pos, nullptr, "AB");
    EXPECT_EQ(box->spriteName, "gui.button.small");
    EXPECT_EQ(box->checkedSpriteName, "gui.checkbox.sign");
    // The game check box turns tinting off; the caption below uses the "small" font, white and
    // without a value effect.
    EXPECT_EQ(box->tintEnabled, 0);
    ASSERT_NE(box->caption, nullptr);
    EXPECT_EQ(box->caption->GetFont(), GetBitmapFontManager()->Get("small"));
    EXPECT_EQ(box->caption->valueEffectType, 0);
    EXPECT_EQ(box->caption->color->ToRGBString(), TColor::clWhite->ToRGBString());
    // The 9 x 9 box sprite has no nine-patch borders: the box takes the game's minimum.
    TVec2D* size = box->GetCheckboxDimension();
    EXPECT_EQ(size->x, 12);
    EXPECT_EQ(size->y, 12);
    // The class-wide minimum holds for framework check boxes built afterwards too.
    auto* plain = (new TGUICheckBox())->Create(&pos, nullptr, "AB");
    EXPECT_EQ(plain->GetCheckboxDimension()->x, 12);
    box->SetChecked(1, 0);
    pieces.clear();
    box->Draw();
    EXPECT_FALSE(From("gui.button.small").empty());
    // When checked, the sign sprite is drawn exactly once on top of the box sprite.
    EXPECT_EQ(From("gui.checkbox.sign").size(), 1u);
}

}  // namespace
