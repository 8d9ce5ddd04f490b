// The main menu in the running game: its six buttons and what each click does (nothing beside an
// open window of the menu, but not beside one the match left), the version text, the hover look,
// the campaign caption, the menu music, Escape with and without a window, F8 without a quicksave
// and with a damaged one, the random game it starts, a game that runs with no sound device, and the
// values its quicksave holds and gives back.
#include "source/frontend/gamescreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/app/entity.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/base/seededrandom.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/audio.h"
#include "framework/platform/stream.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/hud.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/simplemessage.h"
#include "source/frontend/simplesoundsource.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/planet.h"
#include "source/sim/player.h"
#include "source/sim/savegame.h"
#include "source/sim/space.h"
#include "tests/frontend/damagedsave_support.h"
#include "tests/frontend/game_support.h"

namespace {

// A screen standing in for those the main menu fades to; it runs the match while it is current,
// as the in-game screen does, and draws black.
class TStandInScreen : public TScreen {
public:
    explicit TStandInScreen(const char* screenName) { Init(screenName); }
    void Update() override {
        if (!runsMatch || !game) return;
        GameTime::Update();
        game->Update();
    }
    void Render() override {
        GetDrawState().SetColor(0, 0, 0);
        DrawRect(0, 0, 320, 200);
        GetDrawState().SetColor(255, 255, 255);
    }
    int32_t runsMatch = 0;
};

TScreen_MainMenu* MainMenu() { return Cast<TScreen_MainMenu>(GetScreenManager()->Get("mainmenu")); }

std::string CurrentScreen() {
    TScreen* screen = GetScreenManager()->GetCurrent();
    return screen ? screen->GetName().ToUTF8() : "";
}

// Pixels of the rectangle in the frame being drawn, counted by a colour test.
template <class Test>
int32_t CountPixels(int32_t x, int32_t y, int32_t w, int32_t h, Test test) {
    std::vector<uint8_t> rgba;
    if (!ReadFramePixels(x, y, w, h, rgba)) return -1;
    int32_t n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += test(rgba[i], rgba[i + 1], rgba[i + 2]) ? 1 : 0;
    return n;
}
bool IsWhite(int r, int g, int b) { return r == 255 && g == 255 && b == 255; }
// The yellow of "pixelfont.yellow", the palette's light yellow.
bool IsYellow(int r, int g, int b) { return r > 180 && g > 180 && b < 160; }

struct ButtonSpec {
    const char* name;
    int32_t x;
    const char* caption;
    TGameGUIButton* TScreen_MainMenu::*field;
};
const ButtonSpec kButtons[] = {
    {"campaign", 17, "New\nCampaign", &TScreen_MainMenu::guiStartCampaignButton},
    {"load", 66, "Load\nGame", &TScreen_MainMenu::guiLoadButton},
    {"random", 115, "Random\nGame", &TScreen_MainMenu::guiStartRandomButton},
    {"skirmish", 164, "Skirmish\nGame", &TScreen_MainMenu::guiSkirmishButton},
    {"settings", 213, "Settings", &TScreen_MainMenu::guiSettingsButton},
    {"quit", 262, "Quit", &TScreen_MainMenu::guiQuitButton},
};

// The game in a 320 x 200 window, so that window and designed pixels are the same, with stand-in
// screens for the campaign and skirmish menus and the in-game screen. Actions are given per frame.
class MainMenuRun : public GameRunTest {
protected:
    std::multimap<int32_t, std::function<void()>> at;  // frame -> what happens before its flip
    std::map<std::string, TStandInScreen*> standIns;

    void SetUp() override {
        GameRunTest::SetUp();
        if (IsSkipped()) return;
        WriteFile(dir / "config" / "settings.xml", SettingsXml({{"screen_width", "320"}, {"screen_height", "200"}}));
    }

    // Runs the game; the frames' actions happen just before their flips, the stand-ins are
    // registered before the first flip (the game's own screens named in real stay). Escape at
    // escapeAt.
    void RunMenu(int32_t escapeAt, std::set<std::string> real = {}) {
        Run({}, escapeAt, [&, real](int32_t n) {
            if (n == 0) {
                for (const char* name : {"campaignmenu", "skirmishmenu", "ingame"}) {
                    if (real.count(name)) continue;
                    standIns[name] = new TStandInScreen(name);
                    GetScreenManager()->Set(standIns[name]);
                }
            }
            auto [first, last] = at.equal_range(n);
            for (auto it = first; it != last; ++it) it->second();
        });
    }
    // A left click at (x, y) from frame n on: moved there, pressed, released.
    void ClickAt(int32_t n, int32_t x, int32_t y) {
        at.emplace(n, [=] { MoveMouse(x, y); });
        at.emplace(n + 1, [=] { ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseDown, 1, x, y)); });
        at.emplace(n + 3, [=] { ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseUp, 1, x, y)); });
    }
    void ClickButton(int32_t n, const char* name) {
        for (const ButtonSpec& b : kButtons)
            if (std::string(b.name) == name) ClickAt(n, b.x + 21, 168);
    }
    // A key held over three frames from frame n on.
    void HitKey(int32_t n, int32_t key) {
        at.emplace(n, [=] { Press(key); });
        at.emplace(n + 3, [=] { Release(key); });
    }
    void EndAt(int32_t n) {
        at.emplace(n, [] { app->exitApp = 1; });
    }
    // Back to the main menu from the stand-in that is current at frame n.
    void BackToMenuAt(int32_t n) {
        at.emplace(n, [] { GetScreenManager()->GetCurrent()->FadeToScreen(MainMenu(), 0.2f, 1); });
    }
};

// The fade-in of the start is over by frame 20.
constexpr int32_t kSettled = 20;

TEST_F(MainMenuRun, SixButtonsInARowAtY160WithTheirCaptionsInTheScreensGuiState) {
    std::vector<std::string> problems;
    at.emplace(kSettled, [&] {
        TScreen_MainMenu* menu = MainMenu();
        ASSERT_NE(menu, nullptr);
        for (const ButtonSpec& b : kButtons) {
            TGameGUIButton* button = menu->*b.field;
            if (!button) {
                problems.push_back(std::string(b.name) + ": missing");
                continue;
            }
            TRectangle* r = button->GetScreenRect();
            if (r->GetX() != float(b.x) || r->GetY() != 160 || r->GetW() != 43 || r->GetH() != 17)
                problems.push_back(std::string(b.name) + ": at " + std::to_string(r->GetX()) + "," +
                                   std::to_string(r->GetY()) + " size " + std::to_string(r->GetW()) + "x" +
                                   std::to_string(r->GetH()));
            if (button->GetValue().ToUTF8() != b.caption)
                problems.push_back(std::string(b.name) + ": caption " + button->GetValue().ToUTF8());
            if (button->_limitToState.ToUTF8() != "MAINMENU")
                problems.push_back(std::string(b.name) + ": state " + button->_limitToState.ToUTF8());
        }
    });
    EndAt(kSettled + 1);
    RunMenu(1000);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(MainMenuRun, CaptionsAreYellowUntilHoveredAndTheVersionSitsAtTheBottomRight) {
    struct Seen {
        int32_t yellow, white;
    };
    std::map<std::string, Seen> seen;
    int32_t versionLit = 0, versionRightmost = -1, litAboveVersion = -1;
    at.emplace(kSettled, [] { MoveMouse(115 + 21, 168); });  // over "RANDOM GAME"
    at.emplace(kSettled + 3, [&] {
        for (const ButtonSpec& b : kButtons)
            seen[b.name] = {CountPixels(b.x + 2, 162, 39, 13, IsYellow), CountPixels(b.x + 2, 162, 39, 13, IsWhite)};
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadFramePixels(0, 194, 320, 6, rgba));
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 320; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * 320 + size_t(x)) * 4];
                if (p[0] > 128 && p[1] > 128 && p[2] > 128) {
                    ++versionLit;
                    versionRightmost = std::max(versionRightmost, x);
                }
            }
        litAboveVersion = CountPixels(280, 186, 40, 8, [](int r, int g, int b) { return r > 128 && g > 128 && b > 128; });
    });
    EndAt(kSettled + 4);
    RunMenu(1000);
    for (const ButtonSpec& b : kButtons) {
        SCOPED_TRACE(b.name);
        if (std::string(b.name) == "random") {
            EXPECT_GT(seen[b.name].white, 0) << "the hovered caption is white";
            EXPECT_EQ(seen[b.name].yellow, 0);
        } else {
            EXPECT_GT(seen[b.name].yellow, 0) << "captions are yellow";
        }
    }
    EXPECT_GT(versionLit, 10) << "\"V1.0\" in the box (0, 194, 319, 8)";
    EXPECT_GE(versionRightmost, 310) << "right-aligned";
    EXPECT_LE(versionRightmost, 318) << "inside the 319-pixel box";
    EXPECT_LE(litAboveVersion, 2) << "nothing of the version above y 194 (a star at most)";
}

// What one click on a button does, alone or beside an open window.
struct ClickCase {
    const char* button;
    const char* screenAfter;   // the current screen some frames later
    const char* windowClass;   // the window on the stack then, "" for none
    bool ends;                 // the program ends
    const char* openedBy;      // the button whose window is open before the click, "" for none
};
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.button << " " << c.openedBy; }

class MainMenuClick : public MainMenuRun, public ::testing::WithParamInterface<ClickCase> {};

// The menu's windows are modal: a click on a button beside one changes nothing, and no button
// shows the mouse over it meanwhile, neither the one that opened the window nor the one clicked.
TEST_P(MainMenuClick, DoesWhatTheButtonSays) {
    const ClickCase& c = GetParam();
    const bool beside = *c.openedBy != 0;
    std::string screen, windowClass;
    int32_t windowX = -1, windows = -1;
    std::string windowScreen;
    std::set<std::string> hovered;
    float fadeDuration = -1;
    int32_t clickAt = kSettled;
    if (beside) {
        ClickButton(kSettled, c.openedBy);
        clickAt = kSettled + 10;
        // Below the windows (the load window ends at y 164, the settings window at 170).
        for (const ButtonSpec& b : kButtons)
            if (std::string(b.name) == c.button) ClickAt(clickAt, b.x + 21, 174);
        for (int32_t n = kSettled; n < kSettled + 30; ++n)
            at.emplace(n, [&] {
                if (!MessageWindowCollection->HasOpenModalWindow()) return;
                for (const ButtonSpec& b : kButtons) {
                    TGameGUIButton* button = MainMenu()->*b.field;
                    if (button->IsHovered() || !button->GetState().IsEmpty()) hovered.insert(b.name);
                }
            });
    } else {
        ClickButton(clickAt, c.button);
    }
    for (int32_t n = clickAt; n < clickAt + 12; ++n)
        at.emplace(n, [&] {
            TScreenFader* fade = MainMenu()->GetFadingEffect();
            if (fade && fadeDuration < 0) fadeDuration = fade->duration;
        });
    at.emplace(kSettled + 30, [&] {
        screen = CurrentScreen();
        windows = MessageWindowCollection->windows->Length();
        if (windows > 0) {
            TMessageWindow* top = (*MessageWindowCollection->windows)[windows - 1];
            windowClass = TTypeId::ForObject(top)->Name().ToUTF8();
            windowX = int32_t(top->area->GetX());
            windowScreen = top->screenLimit.ToUTF8();
        }
    });
    EndAt(kSettled + 31);
    RunMenu(1000);

    if (c.ends) {
        EXPECT_LT(frames, kSettled + 30) << "Quit ends the program at once";
        EXPECT_TRUE(Printed("Storing configuration"));
        return;
    }
    EXPECT_GE(frames, kSettled + 31) << "the program ended";
    EXPECT_EQ(screen, c.screenAfter);
    if (std::string(c.screenAfter) != "mainmenu") {
        EXPECT_FLOAT_EQ(fadeDuration, 0.2f);
    }
    if (*c.windowClass) {
        ASSERT_EQ(windows, 1);
        EXPECT_EQ(windowClass, c.windowClass);
        EXPECT_EQ(windowX, 75) << "centred on the 320-pixel screen";
        EXPECT_EQ(windowScreen, "mainmenu");
    } else if (std::string(c.screenAfter) != "ingame") {
        EXPECT_EQ(windows, 0) << "the main menu's windows close when it is left";
    }
    if (beside) {
        EXPECT_EQ(fadeDuration, -1) << "no fade";
        EXPECT_TRUE(hovered.empty()) << "hovered while the window was open: " << ::testing::PrintToString(hovered);
    }
}

constexpr const char* kSettings = "TMessageWindow_Settings";
constexpr const char* kLoad = "TMessageWindow_LoadOrSaveGameMenu";
INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuClick,
                         ::testing::Values(ClickCase{"campaign", "campaignmenu", "", false, ""},
                                           ClickCase{"skirmish", "skirmishmenu", "", false, ""},
                                           ClickCase{"random", "ingame", "", false, ""},
                                           ClickCase{"settings", "mainmenu", kSettings, false, ""},
                                           ClickCase{"load", "mainmenu", kLoad, false, ""},
                                           ClickCase{"quit", "", "", true, ""},
                                           ClickCase{"campaign", "mainmenu", kSettings, false, "settings"},
                                           ClickCase{"load", "mainmenu", kSettings, false, "settings"},
                                           ClickCase{"random", "mainmenu", kLoad, false, "load"},
                                           ClickCase{"skirmish", "mainmenu", kSettings, false, "settings"},
                                           ClickCase{"settings", "mainmenu", kLoad, false, "load"},
                                           ClickCase{"quit", "mainmenu", kLoad, false, "load"}),
                         [](const auto& info) {
                             return std::string(info.param.button) +
                                    (*info.param.openedBy ? std::string("BesideTheWindowOf_") + info.param.openedBy : "");
                         });

// "Random Game" clicked while the menu still fades in sets up a match, but the fade to it is
// dropped, so the match's level-start window is left on the stack. That window is the in-game
// screen's: the menu's buttons still take the mouse, and the next click on "Random Game" sets the
// match up afresh and reaches it.
TEST_F(MainMenuRun, AWindowOfTheMatchLeftByAClickDuringTheFadeInHoldsNoButton) {
    int32_t leftAt = -1;
    bool fadingWhenLeft = false;
    TMessageWindow* left = nullptr;
    std::string leftScreen, screenWithIt, screenAfter, topScreen;
    int32_t windowsAfter = -1;
    bool hoveredBeside = false, topIsTheLeftOne = true;
    ClickButton(0, "random");
    for (int32_t n = 1; n < 12; ++n)
        at.emplace(n, [&, n] {
            if (leftAt >= 0 || MessageWindowCollection->windows->Length() == 0) return;
            leftAt = n;
            fadingWhenLeft = MainMenu()->IsFading() != 0;
            left = (*MessageWindowCollection->windows)[0];
            leftScreen = left->screenLimit.ToUTF8();
        });
    at.emplace(kSettled, [&] {
        screenWithIt = CurrentScreen();
        MoveMouse(164 + 21, 168);  // over "Skirmish Game"
    });
    at.emplace(kSettled + 3, [&] { hoveredBeside = MainMenu()->guiSkirmishButton->IsHovered() != 0; });
    ClickButton(kSettled + 5, "random");
    at.emplace(kSettled + 30, [&] {
        screenAfter = CurrentScreen();
        windowsAfter = MessageWindowCollection->windows->Length();
        if (windowsAfter > 0) {
            TMessageWindow* top = (*MessageWindowCollection->windows)[windowsAfter - 1];
            topScreen = top->screenLimit.ToUTF8();
            topIsTheLeftOne = top == left;
        }
    });
    EndAt(kSettled + 31);
    RunMenu(1000);

    ASSERT_GE(leftAt, 0) << "the first click set up no match";
    EXPECT_TRUE(fadingWhenLeft) << "the click came after the fade-in, at frame " << leftAt;
    EXPECT_EQ(leftScreen, "ingame");
    EXPECT_EQ(screenWithIt, "mainmenu") << "the fade to the match was dropped";
    EXPECT_TRUE(hoveredBeside) << "the buttons took no mouse beside the match's window";
    EXPECT_EQ(screenAfter, "ingame");
    EXPECT_EQ(windowsAfter, 1);
    EXPECT_EQ(topScreen, "ingame");
    EXPECT_FALSE(topIsTheLeftOne) << "the match was not set up afresh";
}

TEST_F(MainMenuRun, EscapeWithTheSettingsOpenClosesOnlyTheWindowAndASecondEscapeEnds) {
    int32_t windowsAfterEscape = -1;
    std::string screenAfterEscape;
    ClickButton(kSettled, "settings");
    HitKey(kSettled + 10, 27);
    at.emplace(kSettled + 20, [&] {
        windowsAfterEscape = MessageWindowCollection->windows->Length();
        screenAfterEscape = CurrentScreen();
    });
    RunMenu(kSettled + 30);
    EXPECT_EQ(windowsAfterEscape, 0);
    EXPECT_EQ(screenAfterEscape, "mainmenu");
    EXPECT_GE(frames, kSettled + 30) << "the first Escape did not end the program";
    EXPECT_TRUE(Printed("Storing configuration")) << "the second one did";
}

// Escape ends the program from the main menu only: pressed while the menu fades out to another
// screen, or on a screen that does not use it, it ends nothing.
TEST_F(MainMenuRun, EscapeDuringTheFadeToAnotherScreenOrOnItDoesNotEndTheProgram) {
    bool fadingAtEscape = false;
    std::string screenAfter;
    ClickButton(kSettled, "skirmish");
    at.emplace(kSettled + 5, [&] { fadingAtEscape = MainMenu()->IsFading() != 0; });
    HitKey(kSettled + 5, 27);
    HitKey(kSettled + 25, 27);  // on the stand-in screen, which ignores it
    at.emplace(kSettled + 35, [&] { screenAfter = CurrentScreen(); });
    EndAt(kSettled + 36);
    RunMenu(1000);
    EXPECT_TRUE(fadingAtEscape) << "the first Escape came during the fade";
    EXPECT_GE(frames, kSettled + 36) << "an Escape ended the program";
    EXPECT_EQ(screenAfter, "skirmishmenu");
}

// The skirmish screen uses Escape to fade back to the menu. An Escape seen in the very update in
// which that fade ends was meant for the skirmish screen: the menu that fades in stays. Escape on
// the menu once it shows still ends the program.
TEST_F(MainMenuRun, EscapeInTheUpdateTheFadeBackToTheMenuEndsKeepsTheMenu) {
    enum Phase { OnSkirmish, FadingBack, MenuFadingIn, MenuShown, Done };
    Phase phase = OnSkirmish;
    int32_t releaseAt = -1, secondEscapeAt = -1;
    std::string screenAfterSecond;
    ClickButton(kSettled, "skirmish");
    for (int32_t n = kSettled + 4; n < kSettled + 150; ++n)
        at.emplace(n, [&, n] {
            if (n == releaseAt) Release(27);
            TScreen* current = GetScreenManager()->GetCurrent();
            TScreenFader* fader = current ? current->GetFadingEffect() : nullptr;
            const std::string name = CurrentScreen();
            if (phase == OnSkirmish && name == "skirmishmenu" && !fader) {
                Press(27);
                releaseAt = n + 3;
                phase = FadingBack;
            } else if (phase == FadingBack && name == "skirmishmenu" && fader && fader->fadeOut && n > releaseAt &&
                       fader->timeGone + GetDeltaTimer()->GetDelta() > fader->duration) {
                // The next update ends the fade-out and sees this Escape.
                Press(27);
                releaseAt = n + 3;
                secondEscapeAt = n;
                phase = MenuFadingIn;
            } else if (phase == MenuFadingIn && n == secondEscapeAt + 1) {
                screenAfterSecond = name;
            } else if (phase == MenuFadingIn && n > releaseAt && name == "mainmenu" && !fader) {
                phase = MenuShown;
            } else if (phase == MenuShown) {
                Press(27);
                releaseAt = n + 3;
                phase = Done;
            }
        });
    EndAt(kSettled + 150);
    RunMenu(1000, {"skirmishmenu"});
    ASSERT_NE(secondEscapeAt, -1) << "the skirmish screen never faded back";
    EXPECT_EQ(screenAfterSecond, "mainmenu") << "the fade did not end in the update of the second Escape";
    EXPECT_EQ(phase, Done) << "the Escape as the fade ended quit the game (" << frames << " frames)";
    EXPECT_LT(frames, kSettled + 150) << "Escape on the shown menu did not end the program";
}

TEST_F(MainMenuRun, F8WithoutAQuicksaveLogsTheMissingFileClosesTheWindowAndStays) {
    int32_t windowsBefore = -1, windowsAfter = -1;
    std::string screenAfter;
    ClickButton(kSettled, "settings");
    at.emplace(kSettled + 8, [&] { windowsBefore = MessageWindowCollection->windows->Length(); });
    HitKey(kSettled + 10, 119);
    at.emplace(kSettled + 30, [&] {
        windowsAfter = MessageWindowCollection->windows->Length();
        screenAfter = CurrentScreen();
    });
    EndAt(kSettled + 31);
    RunMenu(1000);
    EXPECT_EQ(windowsBefore, 1);
    EXPECT_TRUE(Printed("Savegame file \"savegames/quicksave.xml\" is missing.")) << output;
    EXPECT_EQ(windowsAfter, 0) << "the window stack is emptied whether or not the load works";
    EXPECT_EQ(screenAfter, "mainmenu");
}

// The load closes the open window, as any load does, and the refusal is told over the menu; the OK
// button, above the "Random Game" button, takes its click alone.
TEST_F(MainMenuRun, F8WithADamagedQuicksaveClosesTheWindowAndSaysSoOverTheMenu) {
    bool cut = false;
    TGame* before = nullptr;
    std::vector<std::string> windowsShown, windowsAfter;
    std::string caption, text, screenAfter;
    auto windowNames = [] {
        std::vector<std::string> names;
        for (TMessageWindow* window : *MessageWindowCollection->windows)
            names.push_back(TTypeId::ForObject(window)->Name().ToUTF8() + "@" + window->screenLimit.ToUTF8());
        return names;
    };
    at.emplace(kSettled, [&] {
        cut = WriteCutShortSavegame("savegames/quicksave.xml");
        before = game;
    });
    ClickButton(kSettled, "settings");
    HitKey(kSettled + 10, 119);
    at.emplace(kSettled + 20, [&] {
        windowsShown = windowNames();
        TArray<TMessageWindow*>* windows = MessageWindowCollection->windows;
        if (auto* message = Len(windows) ? Cast<TMessageWindow_SimpleMessage>((*windows)[Len(windows) - 1]) : nullptr) {
            caption = message->caption.ToUTF8();
            text = message->text.ToUTF8();
        }
    });
    ClickAt(kSettled + 21, 125, 167);
    at.emplace(kSettled + 40, [&] {
        windowsAfter = windowNames();
        screenAfter = CurrentScreen();
    });
    EndAt(kSettled + 41);
    RunMenu(1000);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(Printed("Savegame file \"savegames/quicksave.xml\" is corrupt.")) << output;
    EXPECT_EQ(windowsShown, std::vector<std::string>{"TMessageWindow_SimpleMessage@mainmenu"});
    EXPECT_EQ(caption, "Not loaded");
    EXPECT_EQ(text, "The savegame savegames/quicksave.xml could not be loaded.");
    EXPECT_EQ(windowsAfter, std::vector<std::string>{}) << "OK closes the message";
    EXPECT_EQ(screenAfter, "mainmenu") << "no random game from the same click";
    EXPECT_EQ(game, before) << "the match stays";
}

TEST_F(MainMenuRun, CampaignButtonReadsContinueOnceTheHumanHasWonAMatch) {
    // A random match that the human wins is recorded as a won map (with the empty GUID), and so
    // is a won campaign map.
    std::string afterRandomWin, afterCampaignWin, atStart;
    int32_t winner = 0;
    at.emplace(kSettled, [&] { atStart = MainMenu()->guiStartCampaignButton->GetValue().ToUTF8(); });
    ClickButton(kSettled, "random");
    at.emplace(kSettled + 25, [&] {
        standIns["ingame"]->runsMatch = 1;
        MessageWindowCollection->Reset();
        for (TPlayer* player : *game->players)
            if (player && player->playerID != game->playerID && space)
                for (TPlanet* planet : *space->planets)
                    if (planet->ownerID == player->playerID) planet->SetOwner(game->playerID);
    });
    at.emplace(kSettled + 35, [&] {
        TPlayer* human = game->GetPlayer(game->playerID);
        winner = human && human->state == TPlayer::PLAYERSTATE_WON ? 1 : 0;
        MessageWindowCollection->Reset();
        standIns["ingame"]->runsMatch = 0;
    });
    BackToMenuAt(kSettled + 36);
    at.emplace(kSettled + 60, [&] {
        afterRandomWin = MainMenu()->guiStartCampaignButton->GetValue().ToUTF8();
        game->campaignMapsWon = new TStringMap();
        game->campaignMapsWonCount = 0;
        game->SetCampaignMapWon("map");
    });
    ClickButton(kSettled + 61, "skirmish");
    BackToMenuAt(kSettled + 85);
    at.emplace(kSettled + 110, [&] { afterCampaignWin = MainMenu()->guiStartCampaignButton->GetValue().ToUTF8(); });
    EndAt(kSettled + 111);
    RunMenu(1000);
    EXPECT_EQ(atStart, "New\nCampaign");
    EXPECT_EQ(winner, 1) << "the human won the random match";
    EXPECT_EQ(afterRandomWin, "Continue\nCampaign");
    EXPECT_EQ(afterCampaignWin, "Continue\nCampaign");
}

TEST_F(MainMenuRun, RandomGameHasTwoToSixPlayersAndNPlusHalfOr2NPlusHalfPlanets) {
    struct Drawn {
        int32_t seed, players, planets, type;
    };
    std::vector<Drawn> drawn;
    bool hudMade = false;
    at.emplace(kSettled, [&] {
        TScreen_MainMenu* menu = MainMenu();
        hud = nullptr;
        for (int32_t seed = 1; seed <= 60; ++seed) {
            SeedRand(seed);
            menu->StartRandomGame();
            hudMade = hudMade || hud != nullptr;
            drawn.push_back({seed, Len(game->players), space ? Len(space->planets) : -1, game->gameType});
        }
    });
    EndAt(kSettled + 1);
    RunMenu(1000);

    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_TRUE(hudMade) << "a HUD is made when there is none";
    std::set<std::pair<int32_t, int32_t>> seen;  // (players, 1 or 2 planets per player)
    for (const Drawn& d : drawn) {
        SCOPED_TRACE("seed " + std::to_string(d.seed));
        EXPECT_EQ(d.type, TGame::GAMETYPE_RANDOM);
        ASSERT_GE(d.players, 2);
        ASSERT_LE(d.players, 6);
        const int32_t half = d.players / 2;
        EXPECT_TRUE(d.planets == d.players + half || d.planets == 2 * d.players + half)
            << d.players << " players, " << d.planets << " planets";
        seen.insert({d.players, d.planets == d.players + half ? 1 : 2});
    }
    EXPECT_EQ(seen.size(), 10u) << "every player count with either planet count";
}

TEST_F(MainMenuRun, MenuMusicStartsOnEnteringOnlyWhenNoMusicPlays) {
    // Every output counts as a device that nothing renders from, so that music plays on for ever.
    SetAudioDeviceOpener([](const String&) { return true; });
    TSoundManager::instance = nullptr;
    TSoundManager::audioEngineEnabled = 1;
    WriteFile(dir / "config" / "settings.xml",
              SettingsXml({{"screen_width", "320"}, {"screen_height", "200"}, {"volume_music", "50"}}));
    struct Seen {
        bool playing;
        std::string playlist;
    };
    std::vector<Seen> seen;
    auto note = [&] {
        TSoundManager* sound = GetSoundManager();
        seen.push_back({sound->IsPlaying(), sound->GetCurrentPlaylist().ToUTF8()});
    };
    // The start asks for the "default" playlist before the assets are loaded, so nothing plays
    // when the main menu comes up.
    at.emplace(kSettled, note);
    at.emplace(kSettled + 1, [] { GetSoundManager()->PlayMusicPlaylist("default"); });
    ClickButton(kSettled + 2, "skirmish");
    BackToMenuAt(kSettled + 26);
    at.emplace(kSettled + 50, note);
    EndAt(kSettled + 51);
    RunMenu(1000);
    SetAudioDeviceOpener(nullptr);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].playing);
    EXPECT_EQ(seen[0].playlist, "menu") << "entering the menu with no music starts the menu playlist";
    EXPECT_TRUE(seen[1].playing);
    EXPECT_EQ(seen[1].playlist, "default") << "entering the menu with music playing changes nothing";
}

// With no sound server and no sound card reachable, every engine fails in turn, sound is switched
// off, and a match with its sound effects runs on the game's in-game screen all the same.
TEST_F(MainMenuRun, WithoutASoundDeviceSoundIsSwitchedOffAndAMatchWithSoundsRuns) {
    struct Env {
        const char* name;
        std::string value;
    };
    WriteFile(dir / "empty-alsa.conf", "");
    const Env env[] = {{"PULSE_SERVER", "unix:" + (dir / "no-pulse-here").string()},
                       {"ALSA_CONFIG_PATH", (dir / "empty-alsa.conf").string()},
                       {"JACK_NO_START_SERVER", "1"},
                       {"JACK_DEFAULT_SERVER", "ostravel-no-such-server"}};
    std::vector<std::optional<std::string>> saved;
    for (const Env& e : env) {
        const char* old = std::getenv(e.name);
        saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        setenv(e.name, e.value.c_str(), 1);
    }
    SetAudioDeviceOpener(nullptr);
    TSoundManager::instance = nullptr;
    TSoundManager::audioEngineEnabled = 1;
    TSoundManager::audioEngine = "AUTOMATIC";
    WriteFile(dir / "config" / "settings.xml", SettingsXml({{"screen_width", "320"},
                                                            {"screen_height", "200"},
                                                            {"volume_sfx", "100"},
                                                            {"volume_music", "100"}}));
    int32_t enabled = -1, mostShips = 0;
    std::string screen;
    bool effectPlayed = false;
    at.emplace(kSettled, [&] { enabled = TSoundManager::audioEngineEnabled; });
    ClickButton(kSettled, "random");
    at.emplace(kSettled + 25, [&] {
        screen = CurrentScreen();
        // The level-start window, closed as its start button does: the match runs on.
        for (TMessageWindow* window : *MessageWindowCollection->windows) window->Close();
        MessageWindowCollection->Reset();
    });
    for (int32_t n = kSettled + 26; n < kSettled + 200; ++n)
        at.emplace(n, [&, n] {
            if (space) mostShips = std::max(mostShips, space->ships->Count());
            // The human sends ships now and then, as the player controls do.
            if (n % 30 == 0 && space) {
                TPlayer* human = game->GetPlayer(game->playerID);
                TPlanet* target = nullptr;
                for (TPlanet* planet : *space->planets)
                    if (planet->ownerID != game->playerID) target = planet;
                for (TPlanet* planet : *space->planets)
                    if (human && target && planet->ownerID == game->playerID) {
                        human->SpawnShipsFromPlanet(planet, target->ID);
                        GetMatchFrontEnd()->PlaySound("ship_start");
                    }
            }
        });
    at.emplace(kSettled + 200, [&] { effectPlayed = SimpleSoundSource->GetChannelForSfx("ship_start") != nullptr; });
    EndAt(kSettled + 201);
    RunMenu(1000, {"ingame"});
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) setenv(env[i].name, saved[i]->c_str(), 1);
        else unsetenv(env[i].name);
    }

    const std::string log = ReadFile(dir / "log.app.txt");
    size_t from = 0;
    for (const char* line : {"audio engine \"AUTOMATIC\" (configured) failed.", "audio engine \"LINUX_PULSE\" failed.",
                             "audio engine \"LINUX_ALSA\" failed.", "No working audio engine found. Disabling sound."}) {
        size_t found = log.find(line, from);
        EXPECT_NE(found, std::string::npos) << "in this order: " << line << "\n" << log;
        if (found != std::string::npos) from = found;
    }
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(screen, "ingame");
    EXPECT_GT(mostShips, 0) << "ships flew";
    EXPECT_TRUE(effectPlayed) << "the match played its effects through the game's sound source";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Printed("Storing configuration"));
}

// The quicksave of a match started from the main menu holds the version of the running program,
// its build date and the entity values of the moment of saving; the quickload puts the entity
// values of the file back.
TEST_F(MainMenuRun, QuicksaveHoldsTheVersionBuildDateAndEntityValuesAndQuickloadRestoresThem) {
    static int32_t lastIDWhenSaved;
    lastIDWhenSaved = -1;
    TLink* link = nullptr;
    TData* summary = nullptr;
    std::string xml;
    int32_t lastIDAfterLoad = -1;
    float factorModAfterLoad = 0;
    const int32_t raisedLastID = 7654321;
    ClickButton(kSettled, "random");
    at.emplace(kSettled + 25, [&] {
        for (TMessageWindow* window : *MessageWindowCollection->windows) window->Close();
        MessageWindowCollection->Reset();
        link = EventManager->registerListenerFunction("SaveGame.OnBeginSave", [](TEventBase*) {
            lastIDWhenSaved = TEntityBase::LastID;
            return 0;
        });
        TEntity::globalWorldSpeedFactorMod = 0.5f;
    });
    HitKey(kSettled + 26, 116);
    at.emplace(kSettled + 35, [&] {
        EventManager->unregisterListenerByLink(link);
        summary = TSaveGame::GetGameSummary("savegames/quicksave.xml");
        xml = ReadFile("savegames/quicksave.xml");
        // The file now tells of more entities than this run made, and the factor changes after saving.
        const std::regex savedLastID(R"((serialized="entitybase_lastID" />\s*</k>\s*<v>\s*<\w+ id="\d+" serialized=")\d+)");
        std::smatch found;
        if (std::regex_search(xml, found, savedLastID))
            WriteFile("savegames/quicksave.xml", found.prefix().str() + found[1].str() + std::to_string(raisedLastID) +
                                                     found.suffix().str());
        TEntity::globalWorldSpeedFactorMod = 1.0f;
    });
    HitKey(kSettled + 36, 119);
    at.emplace(kSettled + 45, [&] {
        lastIDAfterLoad = TEntityBase::LastID;
        factorModAfterLoad = TEntity::globalWorldSpeedFactorMod;
        TEntity::globalWorldSpeedFactorMod = 1.0f;
    });
    EndAt(kSettled + 46);
    RunMenu(1000, {"ingame"});

    const std::string date = LoadText("source/version.txt").Trim().ToUTF8();
    ASSERT_NE(summary, nullptr) << xml.substr(0, 600);
    EXPECT_EQ(summary->GetString("game_version").ToUTF8(), "v1.0 Build \"" + date + "\"");
    EXPECT_EQ(summary->GetString("game_builddate").ToUTF8(), date);
    EXPECT_GT(lastIDWhenSaved, 0) << "the run made entities before saving";
    EXPECT_EQ(summary->GetInt("entitybase_lastID", -1), lastIDWhenSaved);
    EXPECT_NE(xml.find("<field name=\"_Entity_globalWorldSpeedFactorMod\" type=\"float\">0.5"), std::string::npos);
    EXPECT_GE(lastIDAfterLoad, raisedLastID) << "the loaded counter goes on from the file's";
    EXPECT_TRUE(Printed("Restored TEntityBase.lastID=" + std::to_string(raisedLastID) + ".")) << output;
    EXPECT_EQ(factorModAfterLoad, 0.5f);
    EXPECT_EQ(result, 0);
}

}  // namespace
