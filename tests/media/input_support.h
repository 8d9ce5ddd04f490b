// Drives the polled input and a hand-driven clock for the input manager tests: each update first
// moves the clock on, then applies the input that happened since the previous update.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/input.h"
#include "tests/base/fake_clock.h"

// The tests alone move the mouse, press keys and change the focus: the display's own input is
// dropped. Other test windows open and close over this one all the time (every window opens in
// the middle of the display, under the pointer), and the pointer entering a window moves the mouse
// there. Call it after the window opens: the event filter goes with the last window.
inline void IgnoreDisplayInput() {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYDOWN, SDL_KEYUP,
                        SDL_TEXTINPUT, SDL_WINDOWEVENT})
        SDL_EventState(type, SDL_IGNORE);
}

class InputFixture {
public:
    InputFixture() { Reset(); }
    ~InputFixture() { Reset(); }
    InputFixture(const InputFixture&) = delete;
    InputFixture& operator=(const InputFixture&) = delete;

    FakeClock clock;

    static void Press(int32_t key) { ApplyInputEvent(TInputEvent::Of(TInputEvent::KeyDown, key)); }
    static void Release(int32_t key) { ApplyInputEvent(TInputEvent::Of(TInputEvent::KeyUp, key)); }
    // A keystroke as the window delivers it: the key's press, the character it types (Backspace,
    // Tab, Enter and Escape type their own codes) and its release.
    static void Tap(int32_t key, char16_t typed = 0) {
        Press(key);
        if (key == 8 || key == 9 || key == 13 || key == 27) typed = char16_t(key);
        if (typed) ApplyInputEvent(TInputEvent::Of(TInputEvent::Text, typed));
        Release(key);
    }
    static void PressButton(int32_t button, int32_t x = 0, int32_t y = 0) {
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseDown, button, x, y));
    }
    static void ReleaseButton(int32_t button, int32_t x = 0, int32_t y = 0) {
        ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseUp, button, x, y));
    }
    static void MoveTo(int32_t x, int32_t y) { ApplyInputEvent(TInputEvent::Mouse(TInputEvent::MouseMove, 0, x, y)); }
    static void Send(TInputEvent::Kind kind, int32_t code = 0) { ApplyInputEvent(TInputEvent::Of(kind, code)); }

private:
    static void Reset() {
        ResetInput();
        TMouseManager::processedAppSuspend = 0;
        TKeyManager::processedAppSuspend = 0;
        TMouseManager::toVirtual = nullptr;
    }
};

// A script of input between updates, one token per update separated by spaces: "p" press,
// "r" release, "b" press and release, "-" nothing. Calls act(token) before each update and
// returns what observe() wrote after each, joined by spaces.
template <class Act, class Update, class Observe>
std::string RunScript(const std::string& script, Act act, Update update, Observe observe) {
    std::string trace;
    size_t i = 0;
    while (i < script.size()) {
        size_t end = script.find(' ', i);
        if (end == std::string::npos) end = script.size();
        std::string token = script.substr(i, end - i);
        i = end + 1;
        if (token.empty()) continue;
        act(token);
        update();
        if (!trace.empty()) trace += ' ';
        trace += observe();
    }
    return trace;
}
