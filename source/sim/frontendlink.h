// The one way the match reaches the front end: its windows (level start, won, lost, story
// messages), toasts, sound effects, the selection slider, the player controls, the questions it
// asks (a modal window open? the current screen's name?) and the screen change of a restart. The
// default does nothing and answers "no window" and an empty name; tests and headless runs plug
// in the recording front end, the game its own. Depends on the run-time layer only.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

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

    static void Describe(TTypeBuilder<TMatchFrontEnd>&) {}
};

// A front end for tests and headless runs: every call is recorded as one line, and the two
// questions are answered from fields.
//   "levelstart", "won", "lost", "notice <caption>|<text>|<seconds>|<refuseDuplicate>",
//   "message <caption>|<text>", "sound <name>", "controls", "slider open", "slider close",
//   "hud reset", "fade <name>|<speed>"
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
