// The settings window: where it opens and what it shows, the live volumes, the size presets and
// the full-screen box, closing with DONE, a right click or Escape, and the window size applied on
// closing through a real restart of the graphics, any size above 0 taken and a negative one kept out.
#include "source/frontend/settingswindow.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/platform/graphics.h"
#include "tests/frontend/windowtext_support.h"

namespace {

// The game window's manager that writes down every restart (size and full-screen flag) before it
// really restarts the graphics.
class TRestartNotingGraphics : public TPeekingGraphicsManager {
public:
    // Each entry holds the width, height and full-screen flag that a restart was asked for.
    // Restarts() turns them into text such as "640x400" or "640x400 full".
    std::vector<std::tuple<int32_t, int32_t, int32_t>> restarts;
    int32_t InitGraphics() override {
        // The size is read before the base call runs, so the entry holds exactly what the settings
        // window set up for this restart.
        restarts.emplace_back(GetRealWidth(), GetRealHeight(), GetFullscreen());
        return TPeekingGraphicsManager::InitGraphics();
    }
};

class SettingsWindowTest : public MessageWindowTest {
protected:
    // Stays null when the base fixture skipped the test, and TearDown then leaves the graphics
    // instance untouched.
    TRestartNotingGraphics* noting = nullptr;

    void SetUp() override {
        MessageWindowTest::SetUp();
        if (IsSkipped()) return;
        noting = new TRestartNotingGraphics();
        noting->SetDesignedResolution(320, 200);
        noting->SetResolution(320, 200);
        noting->SetHertz(0);
        noting->SetVSync(0);
        // Installed as the global instance, so any restart the settings window triggers runs
        // through the override and is recorded.
        TGraphicsManager::_instance = noting;
    }
    void TearDown() override {
        if (noting) {
            // The suite's other tests expect the 320 x 200 window.
            if (GraphicsWidth() != 320 || GraphicsHeight() != 200 || noting->GetFullscreen()) {
                noting->SetFullscreen(0, 0);
                noting->SetResolution(320, 200);
                // The qualified call skips the override, so this restore is not added to restarts.
                noting->TPeekingGraphicsManager::InitGraphics();
            }
            // Hands the global instance back to the fixture's own manager in graphics before the
            // base TearDown runs.
            TGraphicsManager::_instance = graphics;
        }
        MessageWindowTest::TearDown();
    }

    // The settings window opened from the main menu (centre x 160).
    TMessageWindow_Settings* Open() {
        MessageWindowCollection->OpenSettings(160);
        auto* window = Top<TMessageWindow_Settings>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; each caller asserts on the pointer itself.
        EXPECT_NE(window, nullptr);
        Pass();
        return window;
    }
    static std::string Size(const TMessageWindow_Settings* w) {
        // Reads the two input fields' text as typed, so a value like "abc" shows up as it is, e.g.
        // "abc x 300".
        return w->inputResolutionX->value.ToUTF8() + " x " + w->inputResolutionY->value.ToUTF8();
    }
    std::string Restarts() const {
        // The entries are joined with ", ", e.g. "640x400, 320x200 full", and an empty string
        // means no restart happened.
        std::string s;
        for (auto& [w, h, full] : noting->restarts)
            s += (s.empty() ? "" : ", ") + std::to_string(w) + "x" + std::to_string(h) + (full ? " full" : "");
        return s;
    }
};

TEST_F(SettingsWindowTest, OpensFromTheMainMenuWithTheDefaultWindowSizeAndLabelsLevelWithTheirWidgets) {
    GameConfig->volumeSFX = 40;
    GameConfig->volumeMusic = 75;
    TMessageWindow_Settings* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->area->GetX(), 75);
    EXPECT_EQ(window->area->GetY(), 20);
    // A configured screen size of 0 x 0 means no size is stored, so the fields fall back to the
    // application's 640 x 400.
    EXPECT_EQ(Size(window), "640 x 400") << "no size configured: the application's default window size";
    EXPECT_EQ(window->checkboxFullscreen->IsChecked(), 0);

    Render();
    struct Place {
        TGUIobject* widget;
        float x, y;
        const char* what;
    };
    const Place places[] = {{window->sliderSFXVolume, 150, 40, "effects slider"},
                            {window->sliderMusicVolume, 150, 60, "music slider"},
                            {window->inputResolutionX, 150, 90, "width"},
                            {window->inputResolutionY, 197, 90, "height"},
                            {window->buttonPreset1, 150, 106, "x1"},
                            {window->buttonPreset4, 213, 106, "x4"},
                            {window->checkboxFullscreen, 150, 122, "full screen"},
                            {window->buttonDone, 123, 142, "DONE"}};
    // These are absolute screen positions after Render, so they also check the window's offset at
    // (75, 20).
    for (const Place& p : places) {
        EXPECT_EQ(p.widget->GetScreenX(), p.x) << p.what;
        EXPECT_EQ(p.widget->GetScreenY(), p.y) << p.what;
    }
    struct Label {
        float x, y;
        const char* text;
    };
    const Label labels[] = {{87, 41, "SFX Volume:"}, {203, 41, "40 %"},        {87, 61, "Music Volume:"},
                            {203, 61, "75 %"},       {87, 93, "Resolution:"}, {188, 93, "x"}};
    // On a mismatch, every drawn text is printed so the misplaced label can be found.
    for (const Label& l : labels) EXPECT_EQ(TextAt(l.x, l.y), l.text) << AllTexts();
    EXPECT_TRUE(Drawn("Settings")) << "the caption";

    // Closing without a change restarts nothing and keeps "no size" in the configuration.
    ClickWidget(window->buttonDone);
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0);
    // The size was never edited, so DONE has nothing to apply and the configuration keeps 0 x 0.
    EXPECT_EQ(Restarts(), "");
    EXPECT_EQ(GameConfig->screenWidth, 0);
    EXPECT_EQ(GameConfig->screenHeight, 0);
}

TEST_F(SettingsWindowTest, PresetsFillInTheSizeAndAllButTheSmallestClearTheFullScreenBox) {
    struct Case {
        int32_t preset;
        const char* size;
        int32_t fullscreenAfter;
    };
    // Preset n gives 320n x 200n; for example, x3 gives 960 x 600. Only x1 leaves the full-screen
    // box checked.
    const Case cases[] = {{1, "320 x 200", 1}, {2, "640 x 400", 0}, {3, "960 x 600", 0}, {4, "1280 x 800", 0}};
    for (const Case& c : cases) {
        // Set before each Open so that every case starts with the box checked, as the ASSERT below
        // requires.
        GameConfig->fullscreen = 1;
        TMessageWindow_Settings* window = Open();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->checkboxFullscreen->IsChecked(), 1);
        TGameGUIButton* presets[] = {window->buttonPreset1, window->buttonPreset2, window->buttonPreset3,
                                     window->buttonPreset4};
        ClickWidget(presets[c.preset - 1]);
        EXPECT_EQ(Size(window), c.size) << "x" << c.preset;
        EXPECT_EQ(window->checkboxFullscreen->IsChecked(), c.fullscreenAfter) << "x" << c.preset;
        EXPECT_EQ(Top<TMessageWindow_Settings>(), window) << "a preset does not close the window";
        // Taken off the stack without closing: nothing is applied.
        MessageWindowCollection->Reset();
    }
    // Since Reset never closes a window, no case applied a size and no restart was recorded.
    EXPECT_EQ(Restarts(), "");
}

TEST_F(SettingsWindowTest, VolumesTakeEffectWhileTheWindowIsOpenAndZeroShowsMuted) {
    GameConfig->volumeSFX = 60;
    GameConfig->volumeMusic = 30;
    TMessageWindow_Settings* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(GetSoundManager()->HasMutedSfx());

    window->sliderSFXVolume->SetValue("0");
    // The slider value reaches the configuration and the sound manager only after this pass.
    Pass();
    EXPECT_EQ(GameConfig->volumeSFX, 0);
    EXPECT_TRUE(GetSoundManager()->HasMutedSfx()) << "muted at once, with the window still open";
    // The volume percentage is divided by 100, so 30 becomes 0.3 and, further down, 25 becomes
    // 0.25.
    EXPECT_FLOAT_EQ(GetSoundManager()->musicVolume, 0.3f);
    Render();
    EXPECT_EQ(TextAt(203, 41), "muted") << AllTexts();
    EXPECT_EQ(TextAt(203, 61), "30 %");

    window->sliderMusicVolume->SetValue("0");
    window->sliderSFXVolume->SetValue("25");
    Pass();
    // Without a sound device the music is silenced by its volume; the mute needs a device.
    EXPECT_EQ(GameConfig->volumeMusic, 0);
    // A music volume of 0 is still shown as "muted", even though HasMutedSfx covers only the
    // effects.
    EXPECT_FLOAT_EQ(GetSoundManager()->musicVolume, 0);
    EXPECT_FALSE(GetSoundManager()->HasMutedSfx());
    EXPECT_FLOAT_EQ(GetSoundManager()->sfxVolume, 0.25f);
    Render();
    EXPECT_EQ(TextAt(203, 61), "muted");
    EXPECT_EQ(TextAt(203, 41), "25 %");
    EXPECT_EQ(Top<TMessageWindow_Settings>(), window);
}

TEST_F(SettingsWindowTest, DoneRightClickAndEscapeCloseApplyingTheSize) {
    struct Case {
        const char* how;
        int32_t w, h;
    };
    const Case cases[] = {{"DONE", 480, 300}, {"right click", 400, 250}, {"Escape", 800, 500}};
    for (const Case& c : cases) {
        TMessageWindow_Settings* window = Open();
        ASSERT_NE(window, nullptr);
        window->inputResolutionX->SetValue(String::FromInt(c.w));
        window->inputResolutionY->SetValue(String::FromInt(c.h));
        Pass();
        // Cleared after Open and Pass, so only the restart caused by closing is counted.
        noting->restarts.clear();
        const std::string how = c.how;
        if (how == "DONE") ClickWidget(window->buttonDone);
        else if (how == "right click") RightClick(10, 10);
        else Escape();
        EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << how;
        // Exactly one restart with the typed size and no " full", whichever way the window was
        // closed.
        EXPECT_EQ(Restarts(), std::to_string(c.w) + "x" + std::to_string(c.h)) << how;
        EXPECT_EQ(GraphicsWidth(), c.w) << how << ": the window was reopened at the new size";
        EXPECT_EQ(GraphicsHeight(), c.h) << how;
        EXPECT_EQ(app->resolutionX, c.w) << how;
        EXPECT_EQ(app->resolutionY, c.h) << how;
        EXPECT_EQ(GameConfig->screenWidth, c.w) << how;
        EXPECT_EQ(GameConfig->screenHeight, c.h) << how;
    }
}

TEST_F(SettingsWindowTest, EscapeThatClosesTheWindowReachesNothingElseAndIsBlockedBriefly) {
    Open();
    InputFixture::Press(27);
    InputStep();
    // The window is updated inside an update bracket, and isHit is checked before EndUpdates. This
    // shows the Escape was used up in the same step and never reaches the main menu underneath.
    GUIManager->StartUpdates();
    MessageWindowCollection->Update("mainmenu");
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0);
    EXPECT_EQ(KEYMANAGER->isHit(27), 0) << "the press is used up within the same step";
    GUIManager->EndUpdates();
    InputFixture::Release(27);
    Pass();
    // A fresh press right after closing still reads as not hit, so a quick second Escape cannot
    // also close whatever lies below.
    InputFixture::Press(27);
    InputStep();
    EXPECT_EQ(KEYMANAGER->isHit(27), 0) << "a second Escape within 200 ms";
    InputFixture::Release(27);
}

TEST_F(SettingsWindowTest, DefaultSizeStaysRecordedAsNoSize) {
    struct Case {
        const char* what;
        int32_t windowW, windowH;  // the application's size before
        const char* restarts;
    };
    // On a window that is already 640 x 400, x2 changes nothing and needs no restart. From 320 x
    // 200 it restarts the graphics once.
    const Case cases[] = {{"x2 on a 640 x 400 window", 640, 400, ""},
                          {"x2 on a 320 x 200 window", 320, 200, "640x400"}};
    for (const Case& c : cases) {
        app->resolutionX = c.windowW;
        app->resolutionY = c.windowH;
        noting->restarts.clear();
        TMessageWindow_Settings* window = Open();
        ASSERT_NE(window, nullptr);
        ClickWidget(window->buttonPreset2);
        ClickWidget(window->buttonDone);
        EXPECT_EQ(Restarts(), c.restarts) << c.what;
        EXPECT_EQ(app->resolutionX, 640) << c.what;
        EXPECT_EQ(app->resolutionY, 400) << c.what;
        // 640 x 400 is the default size, so it is stored as 0 x 0 either way.
        EXPECT_EQ(GameConfig->screenWidth, 0) << c.what;
        EXPECT_EQ(GameConfig->screenHeight, 0) << c.what;
    }
}

// Every size above 0 is taken, small or odd; one that is 0, no number or negative (no window opens
// at it) keeps the old size, and the full-screen box is applied all the same.
TEST_F(SettingsWindowTest, AnySizeAboveZeroIsTakenOthersKeepTheOldSizeAndFullScreenIsStillApplied) {
    struct Case {
        const char* width;
        const char* height;
        int32_t fullscreen;  // the box on closing
        const char* restarts;
        int32_t w, h;  // the application's size afterwards
    };
    // In the last case the size -1 x -1 is refused, but the checked box still forces a restart at
    // the kept 640 x 400 in full screen.
    const Case cases[] = {
        {"-100", "400", 0, "", 640, 400},        {"640", "-100", 0, "", 640, 400},
        {"1", "1", 0, "1x1", 1, 1},              {"300", "180", 0, "300x180", 300, 180},
        {"319", "400", 0, "319x400", 319, 400},  {"640", "199", 0, "640x199", 640, 199},
        {"0", "300", 0, "", 640, 400},           {"", "300", 0, "", 640, 400},
        {"abc", "300", 0, "", 640, 400},         {"320", "200", 0, "320x200", 320, 200},
        {"-1", "-1", 1, "640x400 full", 640, 400},
    };
    for (const Case& c : cases) {
        const std::string label = std::string("\"") + c.width + "\" x \"" + c.height + "\"" + (c.fullscreen ? " full" : "");
        app->resolutionX = 640;
        app->resolutionY = 400;
        // The graphics manager is set to the same 640 x 400 as the application, so a kept size is
        // really unchanged.
        noting->SetResolution(640, 400);
        GameConfig->screenWidth = 0;
        GameConfig->screenHeight = 0;
        GameConfig->fullscreen = 0;
        noting->restarts.clear();
        TMessageWindow_Settings* window = Open();
        ASSERT_NE(window, nullptr);
        window->inputResolutionX->SetValue(c.width);
        window->inputResolutionY->SetValue(c.height);
        window->checkboxFullscreen->SetChecked(c.fullscreen, 1);
        Pass();
        ClickWidget(window->buttonDone);
        EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << label;
        EXPECT_EQ(Restarts(), c.restarts) << label;
        EXPECT_EQ(app->resolutionX, c.w) << label;
        EXPECT_EQ(app->resolutionY, c.h) << label;
        // A resulting size of 640 is recorded as 0, the default; any other width is stored as it
        // is, e.g. 319.
        EXPECT_EQ(GameConfig->screenWidth, c.w == 640 ? 0 : c.w) << label;
        EXPECT_EQ(GameConfig->fullscreen, c.fullscreen) << label;
        // Back to a window for the next case.
        if (c.fullscreen) {
            noting->SetFullscreen(0, 0);
            // This restart goes through the override and is recorded, but the next case clears
            // restarts before it opens the window.
            noting->InitGraphics();
        }
    }
}

}  // namespace
