// The load and save window: the slots listed from the savegame summaries, picking a slot with the
// mouse (only its hit rectangle counts), saving into a slot, a save that cannot be written, loading
// a slot back as the running match, damaged slots that never replace it and are told to the player
// over the windows, and what Load, Cancel, a right click and Escape do when nothing is to be done.
#include "source/frontend/loadsavewindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "source/frontend/gamefrontend.h"
#include "source/frontend/hud.h"
#include "source/frontend/ingamemenu.h"
#include "source/frontend/simplemessage.h"
#include "source/sim/game.h"
#include "source/sim/gametime.h"
#include "source/sim/player.h"
#include "source/sim/savegame.h"
#include "tests/frontend/blockedsave_support.h"
#include "tests/frontend/damagedsave_support.h"
#include "tests/frontend/windowtext_support.h"
#include "tests/sim/savegame_edit.h"

namespace {

namespace fs = std::filesystem;

// Returns every byte of the file at path, read in binary mode so a savegame can be copied back
// byte for byte; the damaged-slot test keeps its good savegame this way and builds each damaged
// copy from it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Gives each test its own empty working folder, a test match with the game's front end, and a
// fresh HUD; TearDown undoes these in reverse, returning to the starting folder before it deletes
// the test's folder.
class LoadSaveWindowTest : public MessageWindowTest {
protected:
    // previous is the working folder before the test and is restored in TearDown; dir is this
    // test's folder, which becomes the working folder.
    fs::path previous, dir;
    // Stays null when the base fixture skips the test, and TearDown uses that to skip its own
    // cleanup.
    TestGame* match = nullptr;
    // The HUD that was current before SetUp replaced it; TearDown puts it back.
    THud* savedHud = nullptr;

    void SetUp() override {
        MessageWindowTest::SetUp();
        // On a skip nothing below runs, so match stays null and TearDown leaves the folders and
        // the HUD alone.
        if (IsSkipped()) return;
        // Savegames go to "savegames/" under the working directory: one folder per test.
        previous = fs::current_path();
        // A test named Foo works in "loadsave_Foo" under the starting folder; the folder is
        // removed before it is created, so savegames left by an earlier run cannot show up as used
        // slots.
        dir = previous / (std::string("loadsave_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Every relative path the window and the tests use, such as "savegames/slot2.xml", now
        // resolves inside the test's folder.
        fs::current_path(dir);
        match = new TestGame();
        SetMatchFrontEnd(new TGameFrontEnd());
        savedHud = hud;
        // The match uses a fresh, reset HUD, so the damaged-slot test can check that a refused
        // load keeps this exact object.
        hud = new THud();
        hud->Reset();
    }
    void TearDown() override {
        if (match) {
            // Closes any window still open before the HUD is switched back and the match is
            // deleted.
            MessageWindowCollection->Reset();
            hud = savedHud;
            delete match;
            // Leaves the test's folder before deleting it, so the next test starts from the
            // original working folder.
            fs::current_path(previous);
            fs::remove_all(dir);
        }
        MessageWindowTest::TearDown();
    }

    // A started match of the human and a computer player, with no window open.
    void Started() {
        StartMatch();
        // Closes whatever windows starting the match left open, so each test begins with an empty
        // window stack.
        MessageWindowCollection->Reset();
    }
    TMessageWindow_LoadOrSaveGameMenu* OpenLoad() {
        // Returns the window on top of the stack as the load and save window; every test asserts
        // that it is not null before using it.
        MessageWindowCollection->OpenLoadMenu(-1);
        return Top<TMessageWindow_LoadOrSaveGameMenu>();
    }
    TMessageWindow_LoadOrSaveGameMenu* OpenSave() {
        MessageWindowCollection->OpenSaveMenu(-1);
        return Top<TMessageWindow_LoadOrSaveGameMenu>();
    }
    // A click at the offset inside the drawn slot (the window at x 44, y 20).
    void ClickSlot(int32_t slot, int32_t dx = 20, int32_t dy = 10) { Click(44 + 15 + dx, 20 + 20 + 30 * slot + dy, "ingame"); }
    // The message that tells of the refused slot file, alone on the stack: the load closed every
    // window, the load window too; null otherwise.
    TMessageWindow_SimpleMessage* NotLoadedMessage(TMessageWindow_LoadOrSaveGameMenu* window, const std::string& path) {
        // Each check below records a failure but does not stop the test; the caller decides what
        // to do with a null result.
        auto* message = Top<TMessageWindow_SimpleMessage>();
        EXPECT_NE(message, nullptr) << "a message after the refused load";
        if (!message) return nullptr;
        // A refused load closes the load window too, unlike a refused save, which leaves its
        // window open for another try.
        EXPECT_EQ(window->_destroyed, 1) << "the load window is closed";
        EXPECT_EQ(Len(MessageWindowCollection->windows), 1) << "the message alone";
        // The message is shown on the same screen as the window it replaces.
        EXPECT_EQ(message->screenLimit, window->screenLimit) << "of the window's screen";
        EXPECT_EQ(message->caption.ToUTF8(), "Not loaded");
        EXPECT_EQ(message->text.ToUTF8(), "The savegame " + path + " could not be loaded.");
        return message;
    }
    // Where the texts of slot i begin.
    static float SlotTextX() { return 44 + 15 + 5; }
    // SlotTop(1) is 70. The tests read a used slot's three lines at +3, +10 and +17, and the
    // single "UNUSED" line at +10.
    static float SlotTop(int32_t slot) { return float(20 + 20 + 30 * slot); }
};

TEST_F(LoadSaveWindowTest, WithoutSavegamesEverySlotShowsUnused) {
    // This holds because SetUp empties the test's folder, so the listing can come only from the
    // missing savegames.
    ASSERT_FALSE(fs::exists("savegames"));
    TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->area->GetX(), 44);
    EXPECT_EQ(window->area->GetH(), 144);
    Render("ingame");
    // The window lists three slots, shown as "SLOT 1" to "SLOT 3", one above the slot index used
    // here.
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(TextAt(SlotTextX(), SlotTop(slot) + 10), "SLOT " + std::to_string(slot + 1) + ": UNUSED") << AllTexts();
    EXPECT_TRUE(Drawn("Load game"));
    EXPECT_EQ(window->buttonOK->GetValue().ToUTF8(), "Load");
}

TEST_F(LoadSaveWindowTest, OnlyTheHitRectangleOfASlotSelectsIt) {
    struct Case {
        int32_t dx, dy;
        int32_t selected;  // -1: the click keeps "none"
    };
    // From these cases the hit rectangle of a slot is 130 wide and 25 high from the slot's corner:
    // (0, 0) and (129, 24) select it, while (130, 5), (10, 25) and (-1, 5) fall outside it.
    const Case cases[] = {{0, 0, 1},    {129, 24, 1}, {60, 12, 1},  {130, 5, -1}, {135, 10, -1},
                          {139, 20, -1}, {10, 25, -1}, {10, 27, -1}, {-1, 5, -1}};
    for (const Case& c : cases) {
        // A freshly opened window has no slot selected, so each case that misses keeps the
        // selection at -1.
        TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
        ASSERT_NE(window, nullptr);
        Pass("ingame");
        ClickSlot(1, c.dx, c.dy);
        EXPECT_EQ(window->slotSelected, c.selected) << "offset (" << c.dx << ", " << c.dy << ")";
        // Closes the window so that the next case starts with a new window and no selection.
        MessageWindowCollection->Reset();
    }
    // A click outside every slot keeps the selection.
    TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
    ClickSlot(2);
    EXPECT_EQ(window->slotSelected, 2);
    // Offset (135, 10) lies to the right of slot 0's hit rectangle, so this click hits no slot and
    // the selection stays at 2.
    ClickSlot(0, 135, 10);
    EXPECT_EQ(window->slotSelected, 2);
}

TEST_F(LoadSaveWindowTest, TheSelectedSlotIsMarkedOnBothSides) {
    TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
    ASSERT_NE(window, nullptr);
    // Reads a strip 3 pixels wide and 21 high as RGBA bytes, 4 per pixel.
    auto strip = [](int32_t x, int32_t y) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(ReadFramePixels(x, y, 3, 21, rgba));
        return rgba;
    };
    auto uniform = [](const std::vector<uint8_t>& rgba) {
        // Compares only the colour bytes of each pixel with the first pixel and ignores alpha.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) return false;
        return true;
    };
    // Slot 1 drawn at (59, 70), 140 x 28: marks at x 54 and 201, from y 73, 21 high.
    Render("ingame");
    // The same strips before the selection. The strip at y 43 is the matching spot beside slot 0,
    // whose top is at 40.
    std::vector<uint8_t> leftBefore = strip(54, 73), rightBefore = strip(201, 73), otherBefore = strip(54, 43);
    // Sets the selection directly rather than by a click, so only the drawing is being tested.
    window->slotSelected = 1;
    Render("ingame");
    std::vector<uint8_t> left = strip(54, 73), right = strip(201, 73);
    EXPECT_TRUE(uniform(left));
    EXPECT_TRUE(uniform(right));
    EXPECT_NE(left, leftBefore);
    EXPECT_NE(right, rightBefore);
    EXPECT_EQ(strip(54, 43), otherBefore) << "slot 0 stays unmarked";
}

TEST_F(LoadSaveWindowTest, LoadWithoutASlotOrWithoutItsFileDoesNothing) {
    Started();
    // Kept so that pointer comparisons can show that no new match replaced the running one.
    TGame* running = game;
    TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
    ASSERT_NE(window, nullptr);
    Pass("ingame");
    ClickWidget(window->buttonOK, "ingame");
    // Load with no slot selected does nothing: the window stays on top and no message opens.
    EXPECT_EQ(Top<TMessageWindow_LoadOrSaveGameMenu>(), window) << "no slot selected";
    ClickSlot(0);
    ASSERT_EQ(window->slotSelected, 0);
    ClickWidget(window->buttonOK, "ingame");
    // Slot index 0 is SLOT 1 and has no file in the empty folder, so Load again leaves the window
    // on top.
    EXPECT_EQ(Top<TMessageWindow_LoadOrSaveGameMenu>(), window) << "slot 1 has no file";
    EXPECT_EQ(game, running);
}

TEST_F(LoadSaveWindowTest, ASlotFileThatIsNoSavegameShowsUnusedAndLoadingItKeepsTheMatch) {
    Started();
    TGame* running = game;
    fs::create_directories("savegames");
    // The file exists and is well-formed XML but is not a savegame. Its summary cannot be read, so
    // the slot is listed as unused, yet the load is still tried.
    std::ofstream("savegames/slot3.xml") << "<data>\n<not a=\"savegame\" />\n</data>\n";
    TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
    ASSERT_NE(window, nullptr);
    Render("ingame");
    EXPECT_EQ(TextAt(SlotTextX(), SlotTop(2) + 10), "SLOT 3: UNUSED") << AllTexts();
    ClickSlot(2);
    ClickWidget(window->buttonOK, "ingame");
    EXPECT_EQ(game, running) << "the running match stays";
    EXPECT_TRUE(TestGame::Logged("is corrupt or too old."));
    EXPECT_NE(NotLoadedMessage(window, "savegames/slot3.xml"), nullptr);
    // Together with the checks in NotLoadedMessage, no window other than the message is left.
    EXPECT_EQ(Len(MessageWindowCollection->windows), 1);
    // A refused file is neither deleted nor rewritten.
    EXPECT_TRUE(fs::is_regular_file("savegames/slot3.xml")) << "the file is left alone";
}

// A slot whose summary is damaged is listed as unused; one whose HUD or screen is damaged is
// listed but refused when it is loaded: either way the running match and its HUD stay.
TEST_F(LoadSaveWindowTest, ADamagedSlotNeverReplacesTheMatch) {
    Started();
    // Save returns 1 on success; the file is written into the test's folder.
    ASSERT_EQ(TSaveGame::Save("savegames/slot1.xml"), 1);
    // Each case edits a new copy of this untouched savegame, so one case's damage never carries
    // over into the next.
    const std::string good = ReadFile("savegames/slot1.xml");
    const struct {
        const char* what;
        const char* type;
        const char* field;
        // A null value empties the field instead of setting it.
        const char* value;  // null: emptied
        // Only damage to the summary makes the slot show as unused; the other kinds of damage are
        // listed normally and refused only when loaded.
        bool unused;
        const char* logged;
    } cases[] = {
        {"a summary without its table", "TData", "data", nullptr, true, "is corrupt or too old."},
        {"a HUD without its minimap", "THud", "minimap", nullptr, false, "is corrupt."},
        {"a minimap without its place", "TMinimap", "area", nullptr, false, "is corrupt."},
        {"a panel open beyond its box", "THud", "sliderOpenPercentage", "1e30", false, "is corrupt."},
        {"a savegame made on a screen the game lacks", "TSaveGame", "_CurrentScreenName",
         "<String id=\"NOWHERE\">nowhere</String>", false, "is corrupt."},
    };
    TGame* running = game;
    THud* runningHud = hud;
    for (const auto& c : cases) {
        // The mode truncates the file, so the slot holds only this case's savegame.
        std::ofstream("savegames/slot1.xml", std::ios::binary | std::ios::trunc)
            << SavegameWithField(good, c.type, c.field, c.value);
        // Clears the log so that Logged sees only what this case wrote.
        TestGame::log.clear();
        TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
        ASSERT_NE(window, nullptr);
        Render("ingame");
        // Compares whether the text is "SLOT 1: UNUSED" with what the case expects, so one check
        // covers both the listed and the unused cases.
        EXPECT_EQ(TextAt(SlotTextX(), SlotTop(0) + 10) == "SLOT 1: UNUSED", c.unused) << c.what << ": " << AllTexts();
        ClickSlot(0);
        ClickWidget(window->buttonOK, "ingame");
        EXPECT_EQ(game, running) << c.what;
        EXPECT_EQ(hud, runningHud) << c.what;
        EXPECT_TRUE(TestGame::Logged("Savegame file \"savegames/slot1.xml\" " + std::string(c.logged))) << c.what;
        Render("ingame");
        TMessageWindow_SimpleMessage* message = NotLoadedMessage(window, "savegames/slot1.xml");
        ASSERT_NE(message, nullptr) << c.what;
        // Pressing OK closes the message, so the next case starts with no open window.
        ClickWidget(message->guiButtonDone, "ingame");
        EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << c.what << ": OK closes the last window";
    }
}

TEST_F(LoadSaveWindowTest, CancelRightClickAndEscapeCloseWithoutLoadingOrSaving) {
    Started();
    // Each way of closing is tried on a load window and then on a save window.
    for (const std::string how : {"Cancel", "right click", "Escape"}) {
        for (int32_t load : {1, 0}) {
            TMessageWindow_LoadOrSaveGameMenu* window = load ? OpenLoad() : OpenSave();
            ASSERT_NE(window, nullptr);
            Pass("ingame");
            // A slot is selected first, to show that a selection alone never loads or saves when
            // the window is closed.
            ClickSlot(1);
            if (how == "Cancel") ClickWidget(window->buttonCancel, "ingame");
            else if (how == "right click") RightClick(300, 190, "ingame");
            else Escape("ingame");
            EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << how << (load ? " loading" : " saving");
            // Nothing ever made the savegames folder, so neither the cancelled saves nor anything
            // else wrote a file.
            EXPECT_FALSE(fs::exists("savegames")) << how;
        }
    }
}

TEST_F(LoadSaveWindowTest, SavingIntoTheSecondSlotListsItAndLoadingItBringsTheMatchBackPaused) {
    Started();
    // The pause is part of the saved match and comes back when the slot is loaded.
    game->SetPaused(1);  // as the in-game menu leaves it
    const std::string mapName = game->mapName.ToUTF8();
    const std::string human = game->GetPlayer(-1)->name.ToUTF8();
    ASSERT_FALSE(mapName.empty());

    TMessageWindow_LoadOrSaveGameMenu* window = OpenSave();
    ASSERT_NE(window, nullptr);
    // The save window is 156 high, against 144 for the load window.
    EXPECT_EQ(window->area->GetH(), 156);
    Pass("ingame");
    ClickSlot(1);
    ClickWidget(window->buttonOK, "ingame");
    EXPECT_TRUE(fs::is_regular_file("savegames/slot2.xml"));
    // Slot index 1 writes slot2.xml; the other slot files are not created.
    EXPECT_FALSE(fs::exists("savegames/slot1.xml"));
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << "saving closes the window";

    window = OpenLoad();
    ASSERT_NE(window, nullptr);
    Render("ingame");
    const float x = SlotTextX(), y = SlotTop(1);
    EXPECT_EQ(TextAt(x, SlotTop(0) + 10), "SLOT 1: UNUSED") << AllTexts();
    EXPECT_EQ(TextAt(x, y + 3), mapName) << AllTexts();
    EXPECT_EQ(TextAt(x, y + 10), "Playing " + human + ".");
    // The third line gives the savegame's creation time as year/month/day hour:minute:second.
    EXPECT_TRUE(std::regex_match(TextAt(x, y + 17), std::regex(R"(Created at \d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << TextAt(x, y + 17);
    EXPECT_EQ(TextAt(x, SlotTop(2) + 10), "SLOT 3: UNUSED");

    // The match runs on and changes before the slot is loaded again.
    TGame* saved = game;
    game->SetPaused(0);
    // Changed only in memory, so the loaded match must bring back the saved map name.
    game->mapName = "changed";
    ClickSlot(1);
    ClickWidget(window->buttonOK, "ingame");
    // Loading replaces the match object itself.
    ASSERT_NE(game, saved) << "the match comes from the savegame";
    EXPECT_EQ(game->mapName.ToUTF8(), mapName);
    EXPECT_EQ(game->IsPaused(), 1) << "saved while paused";
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0);
    // Every widget in the GUI list must be a TGUIobject, and none may still belong to the load and
    // save window's state.
    for (Object* each : *GUIManager->List) {
        auto* widget = Cast<TGUIobject>(each);
        ASSERT_NE(widget, nullptr);
        EXPECT_NE(widget->GetLimitToState().ToUTF8(), "MessageWindowLoadOrSaveGame") << "the window's widgets are gone";
    }
    // The loaded match goes on.
    for (int32_t i = 0; i < 5; ++i) {
        Pass("ingame");
        game->Update();
    }
    Render("ingame");
}

TEST_F(LoadSaveWindowTest, FromTheInGameMenuASavedSlotLoadsPausedWithEveryWindowGone) {
    Started();
    TGame* running = game;
    MessageWindowCollection->OpenIngameMenu();
    auto* menu = Top<TMessageWindow_InGameMenu>();
    ASSERT_NE(menu, nullptr);
    Pass("ingame");
    // The pause comes from the menu after one pass, not from the test.
    ASSERT_EQ(game->IsPaused(), 1) << "the menu pauses the match";
    ClickWidget(menu->buttonSave, "ingame");
    TMessageWindow_LoadOrSaveGameMenu* window = Top<TMessageWindow_LoadOrSaveGameMenu>();
    ASSERT_NE(window, nullptr) << "Save Game opens the save window over the menu";
    ClickSlot(0);
    ClickWidget(window->buttonOK, "ingame");
    ASSERT_TRUE(fs::is_regular_file("savegames/slot1.xml"));
    // A successful save closes only the save window and leaves the menu on top.
    ASSERT_EQ(Top<TMessageWindow_InGameMenu>(), menu) << "the menu is on top again";

    ClickWidget(menu->buttonLoad, "ingame");
    window = Top<TMessageWindow_LoadOrSaveGameMenu>();
    ASSERT_NE(window, nullptr);
    // The menu and the load window over it.
    EXPECT_EQ(Len(MessageWindowCollection->windows), 2);
    ClickSlot(0);
    ClickWidget(window->buttonOK, "ingame");
    EXPECT_NE(game, running);
    EXPECT_EQ(game->IsPaused(), 1);
    // A successful load closes the menu as well as the load window.
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << "loading closes the menu too";
    for (int32_t i = 0; i < 5; ++i) {
        Pass("ingame");
        game->Update();
    }
    Render("ingame");
}

// A slot cut short is listed with its map; loading it from the in-game menu closes every window, as
// any load does, and is told in a message over the running match, which the menu's pause holds.
TEST_F(LoadSaveWindowTest, FromTheInGameMenuARefusedSlotClosesTheWindowsAndIsToldOverTheMatch) {
    Started();
    const std::string mapName = game->mapName.ToUTF8();
    ASSERT_EQ(TSaveGame::Save("savegames/slot1.xml"), 1);
    // The cut-short file still has a readable summary, so it is listed with its map but refused
    // when it is loaded.
    ASSERT_TRUE(WriteCutShortSavegame("savegames/slot2.xml"));
    TGame* running = game;
    MessageWindowCollection->OpenIngameMenu();
    auto* menu = Top<TMessageWindow_InGameMenu>();
    ASSERT_NE(menu, nullptr);
    Pass("ingame");
    ClickWidget(menu->buttonLoad, "ingame");
    TMessageWindow_LoadOrSaveGameMenu* window = Top<TMessageWindow_LoadOrSaveGameMenu>();
    ASSERT_NE(window, nullptr);
    Render("ingame");
    EXPECT_EQ(TextAt(SlotTextX(), SlotTop(1) + 3), mapName) << "listed as a savegame: " << AllTexts();

    ClickSlot(1);
    ClickWidget(window->buttonOK, "ingame");
    TMessageWindow_SimpleMessage* message = NotLoadedMessage(window, "savegames/slot2.xml");
    ASSERT_NE(message, nullptr);
    // A refused load closes every window, the menu included.
    EXPECT_EQ(menu->_destroyed, 1) << "the menu is closed with the others";
    EXPECT_EQ(game, running);
    // With the menu gone, the match stays paused as the menu left it.
    EXPECT_EQ(game->IsPaused(), 1);
    Render("ingame");
    EXPECT_TRUE(Drawn("Not loaded")) << AllTexts();
    EXPECT_TRUE(Drawn("The savegame savegames/slot2.xml could not be loaded.")) << AllTexts();

    ClickWidget(message->guiButtonDone, "ingame");
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0) << "OK closes the last window";
    EXPECT_EQ(game->IsPaused(), 1) << "the pause of the closed menu stays";
    // After the refusal the good slot still loads, so the refused load left the window collection
    // usable.
    window = OpenLoad();
    ASSERT_NE(window, nullptr);
    ClickSlot(0);
    ClickWidget(window->buttonOK, "ingame");
    EXPECT_NE(game, running) << "the good slot loads";
    EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0);
}

TEST_F(LoadSaveWindowTest, TheSaveMenuTurnsAnOpenLoadWindowIntoASaveWindow) {
    TMessageWindow_LoadOrSaveGameMenu* window = OpenLoad();
    ASSERT_NE(window, nullptr);
    ClickSlot(2);
    ASSERT_EQ(window->slotSelected, 2);
    // Opening the save menu while the load window is open reuses that window instead of stacking a
    // second one.
    EXPECT_EQ(OpenSave(), window);
    EXPECT_EQ(Len(MessageWindowCollection->windows), 1);
    EXPECT_EQ(window->buttonOK->GetValue().ToUTF8(), "Save");
    // Switching the window to saving keeps the selected slot.
    EXPECT_EQ(window->slotSelected, 2);
    Render("ingame");
    EXPECT_TRUE(Drawn("Save game"));
    EXPECT_FALSE(Drawn("Load game"));
}

TEST_F(LoadSaveWindowTest, ASaveThatCannotBeWrittenSaysSoKeepsTheOldFileAndTheWindowForAnotherTry) {
    Started();
    for (SaveBlock block : kSaveBlocks) {
        SCOPED_TRACE(Describe(block));
        // Blocks the save to this slot in the way the case names, until Lift is called.
        BlockedSave blocked(block, "savegames/slot2.xml");
        TMessageWindow_LoadOrSaveGameMenu* window = OpenSave();
        ASSERT_NE(window, nullptr);
        Pass("ingame");
        ClickSlot(1);
        ClickWidget(window->buttonOK, "ingame");
        auto* message = Top<TMessageWindow_SimpleMessage>();
        ASSERT_NE(message, nullptr) << "a message over the save window";
        // A failed save keeps the save window open, unlike a refused load.
        EXPECT_EQ(window->_destroyed, 0);
        // The save window and the message over it.
        EXPECT_EQ(Len(MessageWindowCollection->windows), 2);
        Render("ingame");
        EXPECT_TRUE(Drawn("Not saved")) << AllTexts();
        EXPECT_TRUE(Drawn("The game could not be saved to savegames/slot2.xml.")) << AllTexts();
        // The blocked save left the existing target as it was.
        EXPECT_TRUE(blocked.KeptAsItWas());

        ClickWidget(message->guiButtonDone, "ingame");
        ASSERT_EQ(Top<TMessageWindow_LoadOrSaveGameMenu>(), window) << "OK leaves the save window";
        // The selection survives the failure, so another try needs only Load's OK button again.
        EXPECT_EQ(window->slotSelected, 1);
        blocked.Lift();
        ClickWidget(window->buttonOK, "ingame");
        // A readable summary shows that the second try wrote a real savegame.
        EXPECT_NE(TSaveGame::GetGameSummary("savegames/slot2.xml"), nullptr) << "saved once it can be written";
        EXPECT_EQ(MessageWindowCollection->HasOpenModalWindow(), 0);
    }
}

}  // namespace
