// The game's styled widgets: caption fonts by state, opaque disabled buttons, the icon and the
// caption beside it, the click handler ahead of the button's event, and the game check box's
// box size, sprites and caption.
#include "source/frontend/gamegui.h"

#include <gtest/gtest.h>

#include <string>

#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "tests/frontend/gamegui_support.h"

namespace {

class GameButtonTest : public GameGuiTest {};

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
        pieces.clear();
        button->Draw();
        EXPECT_EQ(button->caption->GetFont(), GetBitmapFontManager()->Get(c.font, 4, 0)) << c.name;
        // The glyphs come from that font's sheet, drawn white and fully opaque.
        auto glyphs = From(std::string("sheet.") + c.font);
        EXPECT_EQ(glyphs.size(), 2u) << c.name;
        for (const DrawnPiece& p : glyphs) {
            EXPECT_EQ(p.alpha, 1.0f) << c.name;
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
    for (int32_t holdUpdates : {0, 9}) {
        SetUp();
        TGameGUIButton* button = MakeButton(10, 10, 40, 12, "AB");
        handlerCalls = 0;
        std::string trace;
        handlerTrace = &trace;
        button->_onClickHandler = &CountingHandler;
        EventRecorder rec({"guibutton.OnClick"});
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
        Ticks(12);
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
    EXPECT_EQ(From("gui.checkbox.sign").size(), 1u);
}

}  // namespace

namespace {

class GameDropDownTest : public GameGuiTest {
protected:
    void SetUp() override {
        GameGuiTest::SetUp();
        savedMinimum = TGUIinput::minDimension;
        savedGame = game;
        game = new TGame();
        game->racesColors = TArray<TGameColor*>::Create(0);
        for (int i = 0; i < 5; ++i) game->racesColors->Add(TGameColor::Create(10 * i, 0, 0));
        (*game->racesColors)[3] = TGameColor::Create(134, 122, 222);
    }
    void TearDown() override {
        TGUIinput::minDimension = savedMinimum;
        game = savedGame;
        GameGuiTest::TearDown();
    }
    TGameGUIDropDownItem* Item(TGameGUIDropDownItem* item, const char* text, const char* race = nullptr) {
        item->Create(nullptr, nullptr, text);
        if (race) item->SetExtra(String(race).AsObject());
        return item;
    }
    // The x of the first glyph of the "small" font drawn.
    float FirstGlyphX() const {
        auto glyphs = From("sheet.small");
        return glyphs.empty() ? -1 : glyphs[0].piece.x - glyphs[0].piece.hx;
    }
    TVec2D* savedMinimum = nullptr;
    TGame* savedGame = nullptr;
};

TEST_F(GameDropDownTest, FirstGameDropDownSetsTheClassWideLook) {
    TGUIinput::minDimension = new TVec2D(40, 28);
    TVec2D pos(10, 20), dim(90, 14), tiny(5, 5);
    auto* dd = (new TGameGUIDropDown())->Create(&pos, &dim, "", 10);
    EXPECT_EQ(TGUIDropDown::defaultSpriteName, "gui.input");
    EXPECT_EQ(TGUIDropDown::defaultOverlaySpriteName, "gui.icon.arrowDown");
    EXPECT_EQ(dd->overlaySpriteName, "gui.icon.arrowDown");
    EXPECT_EQ(dd->spriteName, "gui.input");
    EXPECT_EQ(dd->GetFont(), GetBitmapFontManager()->Get("small"));
    EXPECT_EQ(dd->valueDisplacement->x, 2);
    EXPECT_EQ(dd->valueDisplacement->y, 4);
    EXPECT_EQ(dd->list->rect->GetH(), 30);
    Tick();
    EXPECT_EQ(dd->list->rect->GetY(), 20 + 14 - 3) << "the list begins 3 pixels above the field's bottom";
    // Every text input built afterwards has the game's minimum size.
    auto* later = (new TGUIinput())->Create(&pos, &tiny, "", 10);
    EXPECT_EQ(later->rect->GetW(), 18);
    EXPECT_EQ(later->rect->GetH(), 12);
}

TEST_F(GameDropDownTest, ItemsAreSixtyByTenInTheList) {
    auto* item = Item(new TGameGUIDropDownItem(), "AB");
    EXPECT_EQ(item->rect->GetW(), 80);
    EXPECT_EQ(item->rect->GetH(), 10);
    EXPECT_EQ(item->GetScreenWidth(), 60);
    EXPECT_EQ(item->GetScreenHeight(), 10);
    EXPECT_EQ(item->valueColor->ToRGBString(), TColor::clBlack->ToRGBString());
    EXPECT_EQ(item->SetExtra(nullptr), item);
}

TEST_F(GameDropDownTest, RaceEntriesMakeRoomForTheirColourSquare) {
    struct Case {
        const char* race;
        float textX;
    } cases[] = {{nullptr, 12}, {"0", 12}, {"3", 18}};
    for (const Case& c : cases) {
        auto* item = Item(new TGameGUIDropDownItem_Race(), "AB", c.race);
        item->SetPosition(10, 40);
        pieces.clear();
        item->Draw();
        EXPECT_EQ(FirstGlyphX(), c.textX) << (c.race ? c.race : "none");
    }
    // The race field moves its text by the square's width while a race is chosen.
    TVec2D pos(10, 20), dim(90, 14);
    auto* dd = (new TGameGUIDropDown_Race())->Create(&pos, &dim, "", 10);
    dd->AddItem(Item(new TGameGUIDropDownItem_Race(), "AB", "0"));
    dd->AddItem(Item(new TGameGUIDropDownItem_Race(), "AB", "3"));
    const struct {
        int32_t entry;
        float displacementX, textX;
    } field[] = {{0, 2, 12}, {1, 8, 18}};
    for (const auto& f : field) {
        dd->SetSelectedEntryByPos(f.entry);
        pieces.clear();
        dd->Draw();
        EXPECT_EQ(dd->valueDisplacement->x, f.displacementX) << f.entry;
        EXPECT_EQ(dd->valueDisplacement->y, 4) << f.entry;
        EXPECT_EQ(FirstGlyphX(), f.textX) << f.entry;
        EXPECT_EQ(GameGuiRaceColor(3)->ToRGBString(), "134, 122, 222");
    }
}

TEST_F(GameDropDownTest, GameInputAndSliderLooks) {
    TGUIinput::minDimension = new TVec2D(40, 28);
    TVec2D pos(10, 20), tiny(5, 5);
    auto* input = (new TGameGUIInput())->Create(&pos, &tiny, "AB", 10);
    EXPECT_EQ(input->rect->GetW(), 18);
    EXPECT_EQ(input->rect->GetH(), 12);
    EXPECT_EQ(input->spriteName, "gui.input");
    EXPECT_EQ(input->textEffectType, 0);
    EXPECT_EQ(input->GetFont(), GetBitmapFontManager()->Get("small"));
    // The game sprites draw the box and the slider; missing ".background" or state sprites fall back.
    pieces.clear();
    input->Draw();
    EXPECT_FALSE(From("gui.input").empty());
    EXPECT_EQ(From("sheet.small").size(), 2u);

    TVec2D size(60, 8);
    auto* slider = (new TGameGUISlider())->Create(&pos, &size, "0");
    slider->SetValueRange(0, 10);
    slider->SetValue("5");
    EXPECT_EQ(slider->_gaugeOffset->x, 0);
    EXPECT_EQ(slider->_gaugeOffset->y, 1);
    pieces.clear();
    slider->Draw();
    EXPECT_FALSE(From("gui.slider.handle").empty());
    EXPECT_FALSE(From("gui.slider.gauge").empty());
    EXPECT_FALSE(From("gui.slider.gauge.filled").empty());
}

}  // namespace

namespace {

// The text input's caret and scrolling measured with the fixture's pixel font ("small": glyphs 3
// pixels wide, 4 apart), in a 40 pixel box whose text starts at x 12 and may be 36 wide.
class InputTextTest : public GameGuiTest {
protected:
    TGUIinput* Make(const char* text) {
        TVec2D pos(10, 10), dim(40, 28);
        auto* input = (new TGUIinput())->Create(&pos, &dim, text, 100);
        input->SetFont(GetBitmapFontManager()->Get("small"));
        input->textEffectType = 0;  // one drawing per glyph
        return input;
    }
    size_t Glyphs() { return From("sheet.small").size(); }
    void Edit(TGUIinput* input) {
        GUIManager->SetFocus(input);
        ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input);
    }
    // At the text's height: its line starts at y 22.
    void ClickAt(int32_t x) {
        InputFixture::MoveTo(x, 25);
        InputFixture::PressButton(1, x, 25);
        Tick();
        InputFixture::ReleaseButton(1, x, 25);
        Ticks(14);
    }
};

TEST_F(InputTextTest, PlaceholderOnlyWhileIdle) {
    TGUIinput* input = Make("");
    input->placeholder = "AB";
    input->Draw();
    EXPECT_EQ(Glyphs(), 2u);
    Edit(input);
    pieces.clear();
    input->Draw();
    EXPECT_EQ(Glyphs(), 0u);
}

TEST_F(InputTextTest, LongValuesScrollKeepingACharacterLeftOfTheCaret) {
    const struct {
        int32_t maxWidth;  // 0: the box's
        int32_t offset;
        size_t glyphs;
    } cases[] = {{0, 11, 9}, {1, 19, 1}};
    for (const auto& c : cases) {
        TGUIinput* input = Make("ABABABABABABABABABAB");
        input->SetMaxTextWidth(c.maxWidth);
        Edit(input);
        pieces.clear();
        input->Draw();
        EXPECT_EQ(input->_valueOffset, c.offset) << c.maxWidth;
        EXPECT_EQ(Glyphs(), c.glyphs) << c.maxWidth;
        GUIManager->ResetFocus();
    }
}

TEST_F(InputTextTest, ClicksPlaceTheCaretBeforeTheCharacterUnderTheMouse) {
    TGUIinput* input = Make("ABAB");
    ClickAt(20);  // the first click begins the edit: the caret goes to the end
    ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input);
    input->Draw();
    EXPECT_EQ(input->_cursorPosition, 4);
    ClickAt(17);  // over "B", the second character
    EXPECT_EQ(input->_cursorPosition, 1);
    ClickAt(45);  // right of the text: the placed caret stays
    EXPECT_EQ(input->_cursorPosition, 1);
}

}  // namespace
