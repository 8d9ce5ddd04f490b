// The one way the match reaches the front end: its windows (level start, won, lost, story
// messages), toasts, sound effects, the selection slider, the player controls, the questions it
// asks (a modal window open? the current screen's name?), the screen change of a restart and what
// a savegame keeps of the front end (the HUD and the entity values). The
// default does nothing and answers "no window" and an empty name; tests and headless runs plug
// in the recording front end, the game its own. Depends on the run-time layer only.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

// What a savegame keeps of the front end besides its HUD: the entity clock's two speed factors
// and the last entity ID handed out.
struct TFrontEndSaveValues {
    float worldSpeedFactor = 1.0f;
    float worldSpeedFactorMod = 1.0f;
    int32_t entityLastID = 0;
};

class TMatchFrontEnd : public Object {
public:
    // A prepared match starts: the level-start window opens (and pauses the game while open).
    virtual void OpenLevelStartWindow() {}
    // The human has won, or a player won while the beaten human watches: the won window opens.
    virtual void OpenGameWonWindow() {}
    // The human has lost: the lost window opens.
    virtual void OpenGameLostWindow() {}
    // A game toast at "TOPLEFT" for seconds: the caption (left out when empty) in palette colour
    // 7 with the bitmap font "default", the text in "small". With refuseDuplicate a toast that is
    // already shown is not added again.
    virtual void ShowNotice(const String& /*caption*/, const String& /*text*/, float /*seconds*/,
                            int32_t /*refuseDuplicate*/) {}
    // A simple message window at (15, 16) of 229 x 168, limited to the screen "ingame", stacked
    // above the windows already open.
    virtual void OpenMessageWindow(const String& /*caption*/, const String& /*text*/) {}
    // Plays the sound effect of that name.
    virtual void PlaySound(const String& /*name*/) {}
    // 1 while a modal window is open (the player controls then rest).
    virtual int32_t HasOpenModalWindow() { return 0; }
    // The name of the current screen ("ingame", "mainmenu", ...); empty without screens.
    virtual String CurrentScreenName() { return String(); }
    // One tick of the human's mouse controls in the space view.
    virtual void UpdatePlayerControls() {}
    // The selection got a planet (open) or became empty (close): the HUD's slider follows it.
    virtual void OpenSlider() {}
    virtual void CloseSlider() {}
    // A campaign map restarts: the HUD is reset before the match is set up again ...
    virtual void ResetHud() {}
    // ... and the current screen fades to the screen of that name at the speed.
    virtual void FadeToScreen(const String& /*name*/, float /*speed*/) {}
    // A savegame was loaded (or was missing): every open window is closed.
    virtual void ResetWindows() {}
    // Savegames: the HUD saved with the match (null without one), and the HUD of a loaded match.
    // This front end keeps what it is given, so a match without a window saves and loads too.
    virtual Object* GetHud() { return _hud; }
    virtual void SetHud(Object* hud) { _hud = hud; }
    // Savegames: why the front end cannot take what a loaded savegame holds of it, the HUD and the
    // name of the screen it was made on (the first fault found), or an empty text when it can. The
    // savegame is then refused before anything changes. This front end takes anything.
    virtual String GetSavedFrontEndProblem(Object* /*hud*/, const String& /*screenName*/) { return String(); }
    // Savegames: the entity values, read when saving and set back when loading.
    virtual TFrontEndSaveValues GetSaveValues() { return _saveValues; }
    virtual void SetSaveValues(const TFrontEndSaveValues& values) { _saveValues = values; }

    static void Describe(TTypeBuilder<TMatchFrontEnd>& t) {
        t.Field("_hud", &TMatchFrontEnd::_hud).Internal("_saveValues", &TMatchFrontEnd::_saveValues);
    }

protected:
    Object* _hud = nullptr;
    TFrontEndSaveValues _saveValues;
};

// A front end for tests and headless runs: every call is recorded as one line, and the two
// questions are answered from fields.
//   "levelstart", "won", "lost", "notice <caption>|<text>|<seconds>|<refuseDuplicate>",
//   "message <caption>|<text>", "sound <name>", "controls", "slider open", "slider close",
//   "hud reset", "fade <name>|<speed>", "windows reset"
class TRecordingFrontEnd : public TMatchFrontEnd {
public:
    TArray<String>* calls = TArray<String>::Create(0);
    int32_t modalWindowOpen = 0;
    String screenName = "ingame";

    void OpenLevelStartWindow() override;
    void OpenGameWonWindow() override;
    void OpenGameLostWindow() override;
    void ShowNotice(const String& caption, const String& text, float seconds, int32_t refuseDuplicate) override;
    void OpenMessageWindow(const String& caption, const String& text) override;
    void PlaySound(const String& name) override;
    int32_t HasOpenModalWindow() override;
    String CurrentScreenName() override;
    void UpdatePlayerControls() override;
    void OpenSlider() override;
    void CloseSlider() override;
    void ResetHud() override;
    void FadeToScreen(const String& name, float speed) override;
    void ResetWindows() override;

    // How many recorded lines are exactly line, or (prefix set) start with it.
    int32_t Count(const String& line, int32_t prefix = 0);

    static void Describe(TTypeBuilder<TRecordingFrontEnd>& t) {
        t.Field("calls", &TRecordingFrontEnd::calls)
            .Field("modalWindowOpen", &TRecordingFrontEnd::modalWindowOpen)
            .Field("screenName", &TRecordingFrontEnd::screenName);
    }
};

// The front end the match talks to; the do-nothing one until another is set. Main thread only.
TMatchFrontEnd* GetMatchFrontEnd();
// Plugs in a front end; null puts the do-nothing one back.
void SetMatchFrontEnd(TMatchFrontEnd* frontEnd);

// Start-up of the front-end link: registers the two classes.
void FrontEndLinkStartup();
