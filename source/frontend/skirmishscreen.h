// The skirmish set-up screen: a race for the player and up to five computer players, a difficulty
// for each computer player, the map size (typed or from four presets) and the number of planets;
// "Start Game" sets up the match and goes to the in-game screen. Also the backdrop and title that
// the set-up screens share. Depends on the game screens, the game-styled widgets, the background
// stars, the message windows and the match set-up.
#pragma once
#include <cstdint>

#include "framework/base/lowerstring.h"
#include "framework/platform/array.h"
#include "source/frontend/backgroundstarview.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamescreen.h"


class TScreen_SkirmishMenu : public TGameScreen {
public:
    static constexpr int32_t SLOTS = 6;  // the player and five computer players

    TArray<TGameGUIDropDown_Race*>* guiRaceSelect = TArray<TGameGUIDropDown_Race*>::Create(0);  // 0: the player
    TArray<TGameGUIDropDown*>* guiDifficultySelect = TArray<TGameGUIDropDown*>::Create(0);      // i: CPU i + 1
    TGameGUIButton* guiStartButton = nullptr;
    TArray<TGameGUIButton*>* guiMapSizePresets = TArray<TGameGUIButton*>::Create(0);
    TGameGUIInput* guiMapSizeXInput = nullptr;
    TGameGUIInput* guiMapSizeYInput = nullptr;
    TGameGUIInput* guiMapPlanetsInput = nullptr;
    TBackgroundStarsPanel* backgroundStarsPanel = nullptr;
    TLowerString* lsScreenKey = TLowerString::Create("SKIRMISHMENU");
    TArray<int32_t>* assignedRaces = TArray<int32_t>::Create(SLOTS);          // 0: no race
    TArray<int32_t>* assignedDifficulties = TArray<int32_t>::Create(SLOTS - 1);
    int32_t mapSizeX = 0;
    int32_t mapSizeY = 0;
    int32_t mapPlanets = 10;
    int32_t changedAssignedRaces = 0;
    int32_t ignoreGUIRaceSelectChanges = 0;
    TArray<TLink*>* _eventListeners = TArray<TLink*>::Create(0);

    // Every computer slot without a race, the default map size, 10 planets.
    TScreen_SkirmishMenu();

    // The screen with its widgets: grid transitions, stars, six race and five difficulty
    // drop-downs, the size presets, the three inputs and the start button, then their listeners.
    // The difficulty each drop-down shows is the one played until another is picked.
    TScreen* Init(const String& name) override;
    // F8 loads the quicksave; the race lists follow the choices; stars, windows and widgets; the
    // start button follows the settings; Escape or a right click goes back to the main menu.
    void Update() override;
    // The darkened title image, the panels, the texts, the widgets and the windows of this screen.
    void Render() override;
    // Closes the windows and the drop-down lists of this screen.
    void Kill() override;

    // The start button starts the match; a preset button puts its size into the inputs.
    virtual int32_t onButtonClick(TEventBase* event);
    // The input's number (leading digits; none gives 0) into the planet count, width or height.
    virtual int32_t onChangeInputValue(TEventBase* event);
    // The race chosen in a slot; the lists are rebuilt at the next update.
    virtual int32_t onRaceDropDownSelectEntry(TEventBase* event);
    // The difficulty (50 to 200) chosen for a computer player.
    virtual int32_t onDifficultyDropDownSelectEntry(TEventBase* event);
    // Sets up and starts the skirmish and fades to the in-game screen. A map the set-up cannot lay
    // out leaves this screen current with a message window.
    virtual void StartGame();
    // The races 1 to 6 that no slot holds, plus those in keep, ascending.
    virtual TArray<int32_t>* GetAvailableRaces(TArray<int32_t>* keep);
    // The races held by some slot, ascending, each once.
    virtual TArray<int32_t>* GetUsedRaces();
    // Refills every race list with the races still free; a slot whose race was taken falls back to
    // "NONE" (hiding its difficulty), the player to the first free race.
    virtual void UpdateGUIRaceSelects();

    static void Describe(TTypeBuilder<TScreen_SkirmishMenu>& t);
};

// What the set-up screens share: black, the stars, the title image darkened by the tiled pattern
// sprite in base palette colour 0, and the three panels of the set-up layout.
void DrawSetupScreenBackdrop(TBackgroundStarsPanel* stars, const String& patternSprite);
// The title in bold "small" centred at the top of (x, y, 163, 20) in base colour 1 over its shadow
// in base colour 0 one pixel lower.
void DrawSetupScreenTitle(const String& title, float x, float y);
// Base palette colour i; white when the palette is missing.
const TColor* SetupScreenColor(int32_t index);
// What a set-up screen does when the match set-up threw (its layout found no room for a planet):
// the error is logged under the function's name, nothing of the half-built match is kept, and a
// message window with the caption and text opens on the screen.
void ReportFailedSetUp(const char* function, Object* thrown, const String& screenName, const String& caption,
                       const String& text);

// Registers the class.
void SkirmishScreenStartup();
