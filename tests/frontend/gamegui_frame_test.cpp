// The game widgets read back from a real frame in the game's mask mode, where anything drawn below
// alpha 0.5 is not drawn: race colour squares and their shadow, the fills of hovered and selected
// drop-down entries, disabled game buttons drawn at full opacity and the blinking caret of a game
// input (needs a display).
#include <gtest/gtest.h>

#include "framework/base/registry.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "source/frontend/gamegui.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "tests/app/app_support.h"
#include "tests/base/fake_clock.h"

namespace {

// Each test gets its own TGame as the global game, with five race colours: all black except index
// 3. The window is opened in mask blend and cleared to (40, 40, 40), so any pixel still reading 40
// was not drawn.
class GameWidgetFrame : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Without a display the base fixture skips the test, and nothing here runs, including the
        // swap of game.
        if (IsSkipped()) return;
        GetRegistry()->Init();
        savedGame = game;
        // TearDown restores the saved game only when this flag is set, so a skipped test leaves
        // the global as it found it.
        swapped = true;
        game = new TGame();
        game->racesColors = TArray<TGameColor*>::Create(0);
        for (int i = 0; i < 5; ++i) game->racesColors->Add(TGameColor::Create(0, 0, 0));
        (*game->racesColors)[3] = TGameColor::Create(134, 122, 222);
        // Widgets left from an earlier test are dropped from the GUI manager's list before this
        // one draws.
        GUIManager->List->Clear();
        OpenWindow();
        // In mask mode anything below alpha 0.5 is not written. This is what makes a half-alpha
        // button vanish from the read-back.
        GetDrawState().SetBlend(TBlendMode::Mask);
        ClearTo(40, 40, 40);
    }
    void TearDown() override {
        if (swapped) game = savedGame;
        // Re-initialising the registry drops the sprites a test registered, such as "button",
        // before the next test.
        GetRegistry()->Init();
        GUIManager->List->Clear();
        WindowTest::TearDown();
    }
    TGame* savedGame = nullptr;
    bool swapped = false;
};

TEST_F(GameWidgetFrame, RaceSquaresAndEntryFills) {
    auto* race = new TGameGUIDropDownItem_Race();
    race->Create(nullptr, nullptr, "");
    // The extra "3" selects race colour 3, (134, 122, 222). The square spans (22, 23) to (25, 26),
    // with its black shadow on row 27.
    race->SetExtra(String("3").AsObject());
    race->SetPosition(20, 20);
    race->DrawValue();

    // The hovered fill is 60 x 10 from (20, 60), so its last pixel is (79, 69) and x 80 stays
    // background.
    auto* hovered = (new TGameGUIDropDownItem())->Create(nullptr, nullptr, "");
    hovered->SetPosition(20, 60);
    hovered->SetHovered(1);
    hovered->DrawBackground();
    auto* selected = (new TGameGUIDropDownItem())->Create(nullptr, nullptr, "");
    selected->SetPosition(20, 80);
    selected->SetSelected(1);
    selected->DrawBackground();
    auto* plain = (new TGameGUIDropDownItem())->Create(nullptr, nullptr, "");
    plain->SetPosition(20, 100);
    // An entry neither hovered nor selected draws no fill, so (30, 105) keeps the clear colour.
    plain->DrawBackground();

    ExpectPixels("game_entries", {
                                     {22, 23, 134, 122, 222, "race square top left"},
                                     {25, 26, 134, 122, 222, "race square bottom right"},
                                     {22, 27, 0, 0, 0, "shadow below the square"},
                                     {21, 23, 40, 40, 40, "left of the square"},
                                     {20, 60, 255, 255, 255, "hovered entry"},
                                     {79, 69, 255, 255, 255, "hovered entry's last pixel (60 x 10)"},
                                     {80, 65, 40, 40, 40, "right of the hovered entry"},
                                     {30, 85, 96, 96, 96, "selected entry"},
                                     {30, 105, 40, 40, 40, "plain entry: no fill"},
                                 });
}

TEST_F(GameWidgetFrame, DisabledGameButtonsStayOpaque) {
    // An 8 x 8 sheet of fully opaque pixels, read back as (200, 0, 0) wherever a button draws it.
    TPixmap* pixels = TPixmap::Create(8, 8, PF_RGBA8888);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) pixels->WritePixel(x, y, int32_t(0xFFC80000u));
    // The same opaque sheet goes under both sprite names, so whichever name a button looks up, it
    // draws the same pixels.
    GetRegistry()->Set("button", (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), "button", 0));
    GetRegistry()->Set("gfx_gui_button.default",
                       (new TSprite())->InitFromImage(TImage::FromPixmap(pixels, 0), "gfx_gui_button.default", 0));
    TVec2D a(20, 20), b(20, 60), size(40, 16);
    auto* gameButton = (new TGameGUIButton())->Create(&a, &size, "");
    auto* plain = (new TGUIButton())->Create(&b, &size, "");
    // Both buttons are disabled. The framework button then drops below the mask's alpha threshold
    // and leaves (30, 68) at 40, while the game button still writes red at (30, 28).
    gameButton->disable();
    plain->disable();
    gameButton->Draw();
    plain->Draw();
    ExpectPixels("disabled_buttons", {
                                         {30, 28, 200, 0, 0, "disabled game button"},
                                         {30, 68, 40, 40, 40, "disabled framework button: half alpha, masked out"},
                                     });
}

TEST_F(GameWidgetFrame, GameInputCaretBlinks720MillisecondsOnAndOff) {
    FakeClock clock;
    // The fake clock starts at zero, so each case's ms is an absolute time from the start.
    ASSERT_EQ(Time::GetTimeGone(), 0);
    TVec2D pos(10, 10), size(40, 14);
    auto* input = (new TGameGUIInput())->Create(&pos, &size, "", 4);
    TBitmapFont* font = input->GetFont();
    ASSERT_NE(font, nullptr);
    // The caret runs from y + 1 down to y + 1 + the font height, inclusive, so this row must be
    // lit and the next one must not.
    const int32_t bottom = 30 + 1 + font->GetMaxCharHeight(1);  // its last row
    struct Case {
        int64_t ms;
        bool shown;
    };
    // The sine of a quarter of the milliseconds in degrees: above 0 for 0 to 720 ms, then not.
    const Case cases[] = {{100, true}, {700, true}, {740, false}, {1400, false}, {1460, true}};
    // now holds the time already advanced, so each Advance moves only the difference. This needs
    // the cases in rising order. For example, 740 ms gives 185 degrees, a negative sine, so the
    // caret is hidden; 1460 ms gives 365 degrees, so it is shown again.
    int64_t now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        clock.Advance(c.ms - now);
        now = c.ms;
        // Clearing before each draw keeps a caret from an earlier case out of this case's
        // read-back.
        ClearTo(40, 40, 40);
        input->DrawCaret(30, 30);
        // A shown caret is white; a hidden one leaves the clear colour.
        const int v = c.shown ? 255 : 40;
        ExpectPixels("game_caret", {
                                       {30, 31, v, v, v, "caret's top, one pixel below y"},
                                       {30, bottom, v, v, v, "caret's bottom: the font's height + 1"},
                                       {30, 30, 40, 40, 40, "above the caret"},
                                       {30, bottom + 1, 40, 40, 40, "below the caret"},
                                       {31, 31, 40, 40, 40, "one pixel wide"},
                                   });
    }
}

}  // namespace
