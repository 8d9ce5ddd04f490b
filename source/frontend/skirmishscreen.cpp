/*
 * Builds the skirmish set-up screen, plus the backdrop, title, colour and failure helpers the
 * set-up screens share. Init creates the widgets under the screen key and registers listeners that
 * route drop-down, input and button events, by method name, to the on* handlers. These handlers
 * write into assignedRaces, assignedDifficulties and the map fields. A race choice only raises
 * changedAssignedRaces. Update then rebuilds the race lists through UpdateGUIRaceSelects, which
 * suppresses its own selection events. StartGame passes the collected arrays to the game's set-up
 * and falls back to a message window if it throws.
 */
#include "source/frontend/skirmishscreen.h"

#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/base/vector.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/image.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/gridfader.h"
#include "source/frontend/hud.h"
#include "source/frontend/loadsavewindow.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/myapp.h"
#include "source/frontend/simplemessage.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_F8 = 119;
// After Escape leaves the screen, the key is blocked for this long so the next screen does not
// also act on the same press.
constexpr int32_t ESCAPE_BLOCK_MS = 200;
constexpr float FADE_SECONDS = 0.2f;
const char* const SCREEN_NAME = "skirmishmenu";
// The file that F8 loads from this screen.
const char* const QUICKSAVE = "savegames/quicksave.xml";

struct Difficulty {
    const char* caption;
    const char* value;
};
// The value text is stored as each item's extra object and read back by ExtraNumber. Position 1
// ("EASY", 75) is the constructor's default.
constexpr Difficulty DIFFICULTIES[] = {{"NOOB", "50"}, {"EASY", "75"}, {"NORM", "100"}, {"HARD", "150"}, {"PRO", "200"}};

// The number kept as text in a drop-down entry's extra object; 0 without one.
int32_t ExtraNumber(TGUIobject* entry) {
    auto* item = Cast<TGUIListItem>(entry);
    // A non-list-item entry or a missing extra gives 0, which is also what the "NONE" race entry
    // stores.
    return item && item->extra ? String::FromObject(item->extra).ToInt() : 0;
}

template <class T>
int32_t IndexIn(TArray<T*>* array, Object* o) {
    for (int32_t i = 0; i < Len(array); ++i)
        if ((*array)[i] == o) return i;
    return -1;
}

bool Holds(TArray<int32_t>* array, int32_t value) {
    for (int32_t i = 0; i < Len(array); ++i)
        if ((*array)[i] == value) return true;
    return false;
}

void FadeTo(TScreen* from, const char* name, float seconds) {
    from->FadeToScreen(GetScreenManager()->Get(name), seconds, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the set-up screens share

const TColor* SetupScreenColor(int32_t index) {
    // An out-of-range index, a missing palette or a null entry all fall back to white.
    if (GameColorCollection && index >= 0 && index < Len(GameColorCollection->basePalette)) {
        if (TGameColor* entry = (*GameColorCollection->basePalette)[index]) return entry;
    }
    return TColor::clWhite;
}

void ReportFailedSetUp(const char* function, Object* thrown, const String& screenName, const String& caption,
                       const String& text) {
    TLogger::Log(function, "Set-up failed: " + String::FromObject(thrown), LOG_ERROR);
    // The half-built match is dropped before the message opens.
    game->Reset();
    // Passing the screen name ties the window to that screen, so only that screen's Update and
    // Render handle it.
    OpenSimpleMessage(caption, text, screenName);
}

void DrawSetupScreenBackdrop(TBackgroundStarsPanel* stars, const String& patternSprite) {
    TGraphicsManager* g = GetGraphicsManager();
    const int32_t w = g->GetWidth(), h = g->GetHeight();
    TDrawState& state = GetDrawState();
    state.SetColor(0, 0, 0);
    DrawRect(0, 0, float(w), float(h));
    state.SetColor(255, 255, 255);
    if (stars) stars->Render();
    // The title image is drawn whole at (0, 0) over the stars, at its own size.
    if (titleScreen) {
        if (TImage* image = titleScreen->GetImage()) {
            float iw = float(image->Width()), ih = float(image->Height());
            DrawImagePart(image, 0, 0, 0, iw, ih, image->HandleX(), image->HandleY(), 0, 0, iw, ih);
        }
    }
    const TColor* dark = SetupScreenColor(0);
    // The pattern is tiled over the whole screen, tinted with palette colour 0.
    state.SetColor(dark->r, dark->g, dark->b);
    if (TSprite* pattern = GetGameSpriteFromRegistry(patternSprite)) pattern->TileDraw(0, 0, w, h, 1.0f);
    state.SetColor(255, 255, 255);
    // These are the three panels of the set-up layout: the large left one, the map settings box
    // and the start button box.
    if (TSprite* big = GetGameSpriteFromRegistry("messagewindow.big.bg")) big->DrawArea(15, 10, 165, 180, -1, 0, nullptr, 0);
    if (TSprite* box = GetGameSpriteFromRegistry("messagewindow.bg")) {
        box->DrawArea(190, 20, 115, 125, -1, 0, nullptr, 0);
        box->DrawArea(190, 155, 115, 35, -1, 0, nullptr, 0);
    }
}

void DrawSetupScreenTitle(const String& title, float x, float y) {
    TBitmapFont* bold = GetBitmapFont("small", -1, 1);
    if (!bold) return;
    // The shadow is drawn first, one pixel lower, so that the colour-1 title lands on top of it.
    bold->drawBlock(title, x, y + 1, 163, 20, ALIGN_CENTER_TOP, SetupScreenColor(0));
    bold->drawBlock(title, x, y, 163, 20, ALIGN_CENTER_TOP, SetupScreenColor(1));
}

// ---------------------------------------------------------------------------------------------
// TScreen_SkirmishMenu

TScreen_SkirmishMenu::TScreen_SkirmishMenu() {
    mapSizeX = TGame::defaultMapSizeX;
    mapSizeY = TGame::defaultMapSizeY;
    // These are drop-down positions, not difficulty values; Init turns each into its item's value.
    for (int32_t i = 0; i < SLOTS - 1; ++i) (*assignedDifficulties)[i] = 1;
}

TScreen* TScreen_SkirmishMenu::Init(const String& screenName) {
    TScreen::Init(screenName);
    fadeInEffect = new TScreenFaderRectGrid();
    fadeOutEffect = new TScreenFaderRectGrid();
    backgroundStarsPanel = new TBackgroundStarsPanel();
    // Every widget is created under the screen key, and Update and Render pass the same key to the
    // GUI manager.
    const String state = lsScreenKey->ToString();

    guiRaceSelect = TArray<TGameGUIDropDown_Race*>::Create(0);
    for (int32_t i = 0; i < SLOTS; ++i) {
        // The slot rows are 20 pixels apart from y 46. Difficulty rows start at 66, so difficulty
        // i lines up with slot i + 1.
        TVec2D position(60, float(46 + 20 * i)), size(65, 15);
        auto* dropDown = new TGameGUIDropDown_Race();
        dropDown->Create(&position, &size, String(), 100, state);
        dropDown->SetListContentHeight(40);
        guiRaceSelect->Add(dropDown);
    }

    guiDifficultySelect = TArray<TGameGUIDropDown*>::Create(0);
    for (int32_t i = 0; i < SLOTS - 1; ++i) {
        TVec2D position(130, float(66 + 20 * i)), size(40, 15);
        auto* dropDown = new TGameGUIDropDown();
        dropDown->Create(&position, &size, String(), 100, state);
        dropDown->SetListContentHeight(50);
        for (const Difficulty& d : DIFFICULTIES) {
            auto* item = new TGameGUIDropDownItem();
            item->Create(nullptr, nullptr, d.caption);
            item->SetExtra(String(d.value).AsObject());
            dropDown->AddItem(item);
        }
        // For example, position 1 selects "EASY", and the line below then stores 75 for the slot.
        dropDown->SetSelectedEntryByPos((*assignedDifficulties)[i]);
        // The slot plays what its drop-down shows: the position chosen above becomes the value.
        (*assignedDifficulties)[i] = ExtraNumber(dropDown->GetSelectedEntry());
        guiDifficultySelect->Add(dropDown);
    }

    // This must follow the difficulty drop-downs, because the rebuild shows or hides them.
    UpdateGUIRaceSelects();

    guiMapSizePresets = TArray<TGameGUIButton*>::Create(0);
    for (int32_t i = 0; i < 4; ++i) {
        TVec2D position(float(233 + 16 * i), 55), size(14, 15);
        auto* button = new TGameGUIButton();
        button->Create(&position, &size, String::FromInt(i + 1), state);
        guiMapSizePresets->Add(button);
    }

    TVec2D inputSize(32, 14);
    TVec2D widthAt(232, 40), heightAt(263, 40), planetsAt(263, 80);
    guiMapSizeXInput = new TGameGUIInput();
    guiMapSizeXInput->Create(&widthAt, &inputSize, String::FromInt(mapSizeX), 4, state);
    guiMapSizeYInput = new TGameGUIInput();
    guiMapSizeYInput->Create(&heightAt, &inputSize, String::FromInt(mapSizeY), 4, state);
    guiMapPlanetsInput = new TGameGUIInput();
    guiMapPlanetsInput->Create(&planetsAt, &inputSize, String::FromInt(mapPlanets), 2, state);

    TVec2D startAt(200, 164), startSize(95, 17);
    guiStartButton = new TGameGUIButton();
    guiStartButton->Create(&startAt, &startSize, "Start Game", state);

    // Listeners from an earlier Init are removed first, so a second Init does not double every
    // handler.
    EventManager->unregisterListenersByLinks(_eventListeners);
    _eventListeners = TArray<TLink*>::Create(0);
    auto listen = [this](const char* trigger, const char* method, Object* sender) {
        // Each link is kept so that the next Init can unregister it.
        _eventListeners->Add(EventManager->registerListenerMethod(trigger, this, method, sender));
    };
    for (TGameGUIDropDown_Race* d : *guiRaceSelect) listen("GUIDropDown.onSelectEntry", "onRaceDropDownSelectEntry", d);
    for (TGameGUIDropDown* d : *guiDifficultySelect)
        listen("GUIDropDown.onSelectEntry", "onDifficultyDropDownSelectEntry", d);
    for (TGameGUIButton* b : *guiMapSizePresets) listen("guiobject.onclick", "onButtonClick", b);
    for (TGameGUIInput* input : {guiMapPlanetsInput, guiMapSizeXInput, guiMapSizeYInput})
        listen("guiinput.onChangeValue", "onChangeInputValue", input);
    listen("guiobject.onclick", "onButtonClick", guiStartButton);
    return this;
}

int32_t TScreen_SkirmishMenu::onButtonClick(TEventBase* event) {
    Object* sender = event ? event->GetSender() : nullptr;
    if (!sender) return 0;
    if (sender == guiStartButton) {
        StartGame();
        return 0;
    }
    // Any sender other than a preset button is ignored.
    const int32_t preset = IndexIn(guiMapSizePresets, sender);
    if (preset < 0) return 0;
    // "1" to "4": 1 x 1, 2 x 1, 2 x 2 and 3 x 2 times the default size.
    static const int32_t factors[4][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}};
    // For example, preset "3" (index 2) puts twice the default width and twice the default height
    // into the inputs.
    guiMapSizeXInput->SetValue(String::FromInt(factors[preset][0] * TGame::defaultMapSizeX));
    guiMapSizeYInput->SetValue(String::FromInt(factors[preset][1] * TGame::defaultMapSizeY));
    return 0;
}

int32_t TScreen_SkirmishMenu::onChangeInputValue(TEventBase* event) {
    auto* input = Cast<TGUIinput>(event ? event->GetSender() : nullptr);
    if (!input) return 0;
    const int32_t number = input->GetCurrentValue().ToInt();
    // The value is stored as typed; StartGame's set-up is what rejects a layout it cannot build.
    if (input == guiMapPlanetsInput) mapPlanets = number;
    else if (input == guiMapSizeXInput) mapSizeX = number;
    else if (input == guiMapSizeYInput) mapSizeY = number;
    return 0;
}

int32_t TScreen_SkirmishMenu::onRaceDropDownSelectEntry(TEventBase* event) {
    // Emptying and refilling the lists inside UpdateGUIRaceSelects fires selection events, and
    // those are dropped here.
    if (ignoreGUIRaceSelectChanges) return 0;
    const int32_t i = IndexIn(guiRaceSelect, event ? event->GetSender() : nullptr);
    if (i < 0) return 0;
    (*assignedRaces)[i] = ExtraNumber((*guiRaceSelect)[i]->GetSelectedEntry());
    // The lists are not rebuilt inside the event; Update does it on its next pass.
    changedAssignedRaces = 1;
    return 0;
}

int32_t TScreen_SkirmishMenu::onDifficultyDropDownSelectEntry(TEventBase* event) {
    const int32_t i = IndexIn(guiDifficultySelect, event ? event->GetSender() : nullptr);
    if (i < 0) return 0;
    (*assignedDifficulties)[i] = ExtraNumber((*guiDifficultySelect)[i]->GetSelectedEntry());
    return 0;
}

TArray<int32_t>* TScreen_SkirmishMenu::GetAvailableRaces(TArray<int32_t>* keep) {
    auto* races = TArray<int32_t>::Create(0);
    // For example, races {2,0,0,5,0,0} with keep {5} give 1, 3, 4, 5, 6.
    for (int32_t r = 1; r <= SLOTS; ++r)
        if (!Holds(assignedRaces, r) || Holds(keep, r)) races->Add(r);
    return races;
}

TArray<int32_t>* TScreen_SkirmishMenu::GetUsedRaces() {
    auto* races = TArray<int32_t>::Create(0);
    for (int32_t r = 1; r <= SLOTS; ++r)
        if (Holds(assignedRaces, r)) races->Add(r);
    return races;
}

void TScreen_SkirmishMenu::UpdateGUIRaceSelects() {
    ignoreGUIRaceSelectChanges = 1;
    for (int32_t i = 0; i < SLOTS && i < Len(guiRaceSelect); ++i) {
        TGameGUIDropDown_Race* dropDown = (*guiRaceSelect)[i];
        // Slot i uses difficulty drop-down i - 1; slot 0, the player, has none.
        TGameGUIDropDown* difficulty = i > 0 && i - 1 < Len(guiDifficultySelect) ? (*guiDifficultySelect)[i - 1] : nullptr;
        dropDown->EmptyList();
        int32_t items = 0;
        // Only computer slots get "NONE", so the player always has a race to pick.
        if (i > 0) {
            auto* none = new TGameGUIDropDownItem_Race();
            none->Create(nullptr, nullptr, "NONE");
            none->SetExtra(String("0").AsObject());
            dropDown->AddItem(none);
            ++items;
        }
        const int32_t own = (*assignedRaces)[i];
        auto* keep = TArray<int32_t>::Create(0);
        keep->Add(own);
        // keep puts the slot's own race back, so its list includes its current choice.
        TArray<int32_t>* available = GetAvailableRaces(keep);
        for (int32_t r : *available) {
            auto* item = new TGameGUIDropDownItem_Race();
            const bool named = game && r - 1 < Len(game->racesNames);
            // The race's name is taken from racesNames[r - 1] when the game has one, otherwise its
            // number.
            item->Create(nullptr, nullptr, named ? (*game->racesNames)[r - 1] : String::FromInt(r));
            item->SetExtra(String::FromInt(r).AsObject());
            dropDown->AddItem(item);
            ++items;
        }
        // The list height is 10 pixels per entry.
        dropDown->SetListContentHeight(float(10 * items));

        // Because keep puts the slot's own race back into available, this is false only when the
        // slot holds 0 or a race outside 1..SLOTS.
        if (own != 0 && Holds(available, own)) {
            if (difficulty) difficulty->Show();
            continue;
        }
        // Position 0 is "NONE" for a computer slot and the first free race for the player.
        dropDown->SetSelectedEntryByPos(0);
        (*assignedRaces)[i] = 0;
        if (difficulty) difficulty->Hide();
        // Index 0 of available is the player's position-0 entry, so the stored race matches what
        // the list shows.
        if (i == 0 && Len(available) > 0) (*assignedRaces)[0] = (*available)[0];
    }
    ignoreGUIRaceSelectChanges = 0;
}

void TScreen_SkirmishMenu::StartGame() {
    if (hud) hud->Reset();
    else hud = new THud();
    game->Reset();
    // The game is paused before the set-up runs.
    game->SetPaused(1);

    auto* difficulties = TArray<int32_t>::Create(0);
    // The leading 1 is the player's difficulty, so index i lines up with slot i in assignedRaces.
    // For example, the defaults give {1,75,75,75,75,75}.
    difficulties->Add(1);
    for (int32_t d : *assignedDifficulties) difficulties->Add(d);
    try {
        game->InitNewGame(TGame::GAMETYPE_SKIRMISH, assignedRaces, difficulties, mapPlanets, mapSizeX, mapSizeY,
                          String(), String());
    } catch (Object* thrown) {
        // The player may change the settings and try again.
        ReportFailedSetUp("TScreen_SkirmishMenu.StartGame", thrown, SCREEN_NAME, "Skirmish Game",
                          "The planets do not fit on a map of this size. Choose a larger map or fewer planets.");
        return;
    }
    game->Start();
    FadeTo(this, "ingame", FADE_SECONDS);
}

void TScreen_SkirmishMenu::Kill() {
    // Any message windows tied to this screen, such as a set-up failure, are closed on leaving.
    MessageWindowCollection->RemoveByScreenLimit(SCREEN_NAME);
    // A list left open (a right click leaves the screen before the list sees the release) would be
    // open again on the next visit.
    for (TGameGUIDropDown_Race* d : *guiRaceSelect) d->SetOpen(0);
    for (TGameGUIDropDown* d : *guiDifficultySelect) d->SetOpen(0);
    TScreen::Kill();
}

void TScreen_SkirmishMenu::Update() {
    if (KEYMANAGER->isHit(KEY_F8)) LoadGameOrTellThePlayer(QUICKSAVE, SCREEN_NAME);

    // The flag is cleared before each rebuild, so a change flagged during the rebuild triggers
    // another pass.
    while (changedAssignedRaces) {
        changedAssignedRaces = 0;
        UpdateGUIRaceSelects();
    }

    if (backgroundStarsPanel) backgroundStarsPanel->Update();
    // This is read before the collection's Update, so a window closed this frame still keeps its
    // closing click away from the widgets.
    const int32_t windowOpen = MessageWindowCollection->HasOpenWindowOn(SCREEN_NAME);
    MessageWindowCollection->Update(SCREEN_NAME);
    // The windows of this screen are modal: the widgets take no mouse input while one is open.
    if (!windowOpen) GUIManager->Update(lsScreenKey->ToString(), -1000, -1000, 3);
    // While a window stays open, the widgets' mouse state under this screen key is released.
    if (MessageWindowCollection->HasOpenWindowOn(SCREEN_NAME)) ReleaseMouseOfState(lsScreenKey->ToString());

    // Two races make a match; the map's size and planets are the set-up's to refuse.
    const bool startable = Len(GetUsedRaces()) >= 2;
    // The button is switched only when its state differs from what the settings allow.
    if (guiStartButton->IsEnabled() && !startable) guiStartButton->disable();
    else if (!guiStartButton->IsEnabled() && startable) guiStartButton->enable();

    if (KEYMANAGER->isHit(KEY_ESCAPE) || MOUSEMANAGER->isHit(2)) {
        // Escape is reset and briefly blocked, and button 2 reset, so the main menu does not see
        // the same press.
        KEYMANAGER->resetKey(KEY_ESCAPE);
        KEYMANAGER->blockKey(KEY_ESCAPE, ESCAPE_BLOCK_MS);
        MOUSEMANAGER->ResetKey(2);
        FadeTo(this, "mainmenu", FADE_SECONDS);
    }
}

void TScreen_SkirmishMenu::Render() {
    DrawSetupScreenBackdrop(backgroundStarsPanel, "pattern.dots2");
    DrawSetupScreenTitle("Skirmish Game", 20, 14);

    const TColor* light = SetupScreenColor(1);
    if (TBitmapFont* font = GetBitmapFont("default")) {
        font->drawBlock("Player Settings", 25, 30, 150, 20, ALIGN_LEFT_TOP, light);
        font->drawBlock("Map Settings", 200, 30, 150, 20, ALIGN_LEFT_TOP, light);
    }
    if (TBitmapFont* small = GetBitmapFont("small")) {
        small->draw("size:", 200, 44, light);
        small->draw("Planets:", 200, 84, light);
        small->drawBlock("Player", 25, 50, 150, 20, ALIGN_LEFT_TOP, light);
        for (int32_t k = 1; k < SLOTS; ++k)
            small->drawBlock("CPU " + String::FromInt(k), 25, float(70 + 20 * (k - 1)), 150, 20, ALIGN_LEFT_TOP, light);
    }
    GetDrawState().SetColor(255, 255, 255);

    GUIManager->Draw(lsScreenKey->ToString(), -1000, -1000, 3);
    // The windows are drawn after the widgets, so they appear on top.
    MessageWindowCollection->Render(SCREEN_NAME);
}

// The Method names must match the strings Init passes to registerListenerMethod, or the events
// reach nothing.
void TScreen_SkirmishMenu::Describe(TTypeBuilder<TScreen_SkirmishMenu>& t) {
    t.Field("guiRaceSelect", &TScreen_SkirmishMenu::guiRaceSelect)
        .Field("guiDifficultySelect", &TScreen_SkirmishMenu::guiDifficultySelect)
        .Field("guiStartButton", &TScreen_SkirmishMenu::guiStartButton)
        .Field("guiMapSizePresets", &TScreen_SkirmishMenu::guiMapSizePresets)
        .Field("guiMapSizeXInput", &TScreen_SkirmishMenu::guiMapSizeXInput)
        .Field("guiMapSizeYInput", &TScreen_SkirmishMenu::guiMapSizeYInput)
        .Field("guiMapPlanetsInput", &TScreen_SkirmishMenu::guiMapPlanetsInput)
        .Field("backgroundStarsPanel", &TScreen_SkirmishMenu::backgroundStarsPanel)
        .Field("lsScreenKey", &TScreen_SkirmishMenu::lsScreenKey)
        .Field("assignedRaces", &TScreen_SkirmishMenu::assignedRaces)
        .Field("assignedDifficulties", &TScreen_SkirmishMenu::assignedDifficulties)
        .Field("mapSizeX", &TScreen_SkirmishMenu::mapSizeX)
        .Field("mapSizeY", &TScreen_SkirmishMenu::mapSizeY)
        .Field("mapPlanets", &TScreen_SkirmishMenu::mapPlanets)
        .Field("changedAssignedRaces", &TScreen_SkirmishMenu::changedAssignedRaces)
        .Field("ignoreGUIRaceSelectChanges", &TScreen_SkirmishMenu::ignoreGUIRaceSelectChanges)
        .Field("_eventListeners", &TScreen_SkirmishMenu::_eventListeners)
        .Method("onButtonClick", &TScreen_SkirmishMenu::onButtonClick)
        .Method("onChangeInputValue", &TScreen_SkirmishMenu::onChangeInputValue)
        .Method("onRaceDropDownSelectEntry", &TScreen_SkirmishMenu::onRaceDropDownSelectEntry)
        .Method("onDifficultyDropDownSelectEntry", &TScreen_SkirmishMenu::onDifficultyDropDownSelectEntry);
}

void SkirmishScreenStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TScreen_SkirmishMenu, TGameScreen>("TScreen_SkirmishMenu"); });
}
