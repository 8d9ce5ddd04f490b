#include "framework/platform/input.h"

#include <SDL.h>

#include <array>
#include <deque>

#include "framework/platform/graphics.h"
#include "framework/platform/string.h"

namespace {

constexpr int32_t kKeys = 256;
constexpr int32_t kButtons = 4;  // cell 0 unused
constexpr int32_t kShift = 16, kControl = 17, kAlt = 18;

struct InputState {
    std::array<bool, kKeys> keyDown{};
    std::array<int32_t, kKeys> keyHits{};
    std::deque<TKeystroke> keystrokes;
    std::array<bool, kButtons> mouseDown{};
    std::array<int32_t, kButtons> mouseHits{};
    uint64_t keystrokesCome = 0;  // keystrokes queued since the reset, also those dropped since
    std::array<uint64_t, kButtons> mousePressOrder{};
    int32_t mouseX = 0, mouseY = 0, wheel = 0;
    bool suspended = false, terminate = false;
    // Records that wait for a later input step, in the order they came.
    std::deque<TInputEvent> waiting;
    bool stepSeen = false;               // a snapshot has read this step: what comes now waits
    bool buttonChangedThisStep = false;  // what follows this step's button change waits
    bool buttonChangeWaits = false;      // the step's reader cannot take a button change
    bool movedThisStep = false;
};

InputState g_input;

// Keystrokes nobody reads (no text field is being edited) are dropped from the oldest on beyond this:
// a reader takes them every update, far below it.
constexpr size_t kKeystrokesKept = 4096;

bool ValidKey(int32_t key) { return key >= 0 && key < kKeys; }
bool ValidButton(int32_t button) { return button >= 1 && button < kButtons; }

// A typed code unit or a key's press joins the keystroke queue with Ctrl as it is held now.
void Queue(int32_t character, int32_t key) {
    const auto& down = g_input.keyDown;
    g_input.keystrokes.push_back(
        {character, key, down[162] || down[163], g_input.keystrokesCome++});
    if (g_input.keystrokes.size() > kKeystrokesKept) g_input.keystrokes.pop_front();
}

void Press(int32_t key) {
    if (g_input.keyDown[size_t(key)]) return;
    g_input.keyDown[size_t(key)] = true;
    ++g_input.keyHits[size_t(key)];
}

// The generic modifier follows its two side keys: held while either is held.
void UpdateGenericModifier(int32_t generic, int32_t left, int32_t right) {
    bool held = g_input.keyDown[size_t(left)] || g_input.keyDown[size_t(right)];
    if (held) Press(generic);
    else g_input.keyDown[size_t(generic)] = false;
}

void SetKey(int32_t key, bool down) {
    if (down && !g_input.keyDown[size_t(key)]) Queue(0, key);
    if (down) Press(key);
    else g_input.keyDown[size_t(key)] = false;
    if (key == 160 || key == 161) UpdateGenericModifier(kShift, 160, 161);
    else if (key == 162 || key == 163) UpdateGenericModifier(kControl, 162, 163);
    else if (key == 164 || key == 165) UpdateGenericModifier(kAlt, 164, 165);
}

void ClearKeys() {
    g_input.keyDown.fill(false);
    g_input.keyHits.fill(0);
    g_input.keystrokes.clear();
}

// Virtual-key codes of the keys that are not letters or digits, by physical position.
int32_t VirtualKeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 124 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 97 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_CLEAR: return 12;
        case SDL_SCANCODE_RETURN: return 13;
        case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_CAPSLOCK: return 20;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_SELECT: return 41;
        case SDL_SCANCODE_EXECUTE: return 43;
        case SDL_SCANCODE_PRINTSCREEN: return 44;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_HELP: return 47;
        case SDL_SCANCODE_LGUI: return 91;
        case SDL_SCANCODE_RGUI: return 92;
        case SDL_SCANCODE_APPLICATION: return 93;
        case SDL_SCANCODE_SLEEP: return 95;
        case SDL_SCANCODE_KP_0: return 96;
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_SEPARATOR: return 108;
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_PERIOD: return 110;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
        case SDL_SCANCODE_SCROLLLOCK: return 145;
        case SDL_SCANCODE_LSHIFT: return 160;
        case SDL_SCANCODE_RSHIFT: return 161;
        case SDL_SCANCODE_LCTRL: return 162;
        case SDL_SCANCODE_RCTRL: return 163;
        case SDL_SCANCODE_LALT: return 164;
        case SDL_SCANCODE_RALT: return 165;
        case SDL_SCANCODE_MUTE: return 173;
        case SDL_SCANCODE_VOLUMEDOWN: return 174;
        case SDL_SCANCODE_VOLUMEUP: return 175;
        case SDL_SCANCODE_AUDIONEXT: return 176;
        case SDL_SCANCODE_AUDIOPREV: return 177;
        case SDL_SCANCODE_AUDIOSTOP: return 178;
        case SDL_SCANCODE_AUDIOPLAY: return 179;
        case SDL_SCANCODE_SEMICOLON: return 186;
        case SDL_SCANCODE_EQUALS: return 187;
        case SDL_SCANCODE_COMMA: return 188;
        case SDL_SCANCODE_MINUS: return 189;
        case SDL_SCANCODE_PERIOD: return 190;
        case SDL_SCANCODE_SLASH: return 191;
        case SDL_SCANCODE_GRAVE: return 192;
        case SDL_SCANCODE_LEFTBRACKET: return 219;
        case SDL_SCANCODE_BACKSLASH: return 220;
        case SDL_SCANCODE_NONUSHASH: return 220;
        case SDL_SCANCODE_RIGHTBRACKET: return 221;
        case SDL_SCANCODE_APOSTROPHE: return 222;
        case SDL_SCANCODE_NONUSBACKSLASH: return 226;
        default: return 0;
    }
}

// The character that a press (or repeat) of a typing control key puts into the queue, or 0.
char16_t ControlCharacter(int32_t vk) {
    switch (vk) {
        case 8: case 9: case 13: case 27: return char16_t(vk);
        default: return 0;
    }
}

// SDL's buttons are left 1, middle 2, right 3; ours are left 1, right 2, middle 3.
int32_t ButtonFromSDL(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

void ApplySDLEvent(const SDL_Event& e) {
    using K = TInputEvent;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int32_t vk = VirtualKeyFromSDL(e.key.keysym.sym, e.key.keysym.scancode);
            if (vk == 0) return;
            bool down = e.type == SDL_KEYDOWN;
            if (!down || !e.key.repeat) ApplyInputEvent(K::Of(down ? K::KeyDown : K::KeyUp, vk));
            if (char16_t c = down ? ControlCharacter(vk) : 0) ApplyInputEvent(K::Of(K::Text, c));
            return;
        }
        case SDL_TEXTINPUT: {
            String text = String::FromUTF8(e.text.text, SDL_strlen(e.text.text));
            for (int32_t i = 0; i < text.Length(); ++i) ApplyInputEvent(K::Of(K::Text, text[i]));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int32_t button = ButtonFromSDL(e.button.button);
            if (button == 0) return;
            ApplyInputEvent(K::Mouse(e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, button,
                                     e.button.x, e.button.y));
            return;
        }
        case SDL_MOUSEMOTION:
            ApplyInputEvent(K::Mouse(K::MouseMove, 0, e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEWHEEL: {
            int32_t steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (steps != 0) ApplyInputEvent(K::Of(K::Wheel, steps));
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ApplyInputEvent(K::Of(K::FocusLost));
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ApplyInputEvent(K::Of(K::FocusGained));
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) ApplyInputEvent(K::Of(K::Quit));
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) WindowSizeChanged();
            return;
        case SDL_QUIT:
            ApplyInputEvent(K::Of(K::Quit));
            return;
        default:
            return;
    }
}

}  // namespace

int32_t VirtualKeyFromSDL(int32_t keycode, int32_t scancode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return VirtualKeyFromScancode(SDL_Scancode(scancode));
}

namespace {

void Apply(const TInputEvent& e) {
    switch (e.kind) {
        case TInputEvent::KeyDown:
        case TInputEvent::KeyUp:
            if (ValidKey(e.code)) SetKey(e.code, e.kind == TInputEvent::KeyDown);
            return;
        case TInputEvent::Text:
            if (e.code > 0 && e.code <= 0xFFFF) Queue(e.code, 0);
            return;
        case TInputEvent::MouseDown:
        case TInputEvent::MouseUp:
        case TInputEvent::MouseMove:
            if (e.x != g_input.mouseX || e.y != g_input.mouseY) g_input.movedThisStep = true;
            g_input.mouseX = e.x;
            g_input.mouseY = e.y;
            if (e.kind == TInputEvent::MouseMove || !ValidButton(e.code)) return;
            if (e.kind == TInputEvent::MouseUp) {
                g_input.mouseDown[size_t(e.code)] = false;
            } else if (!g_input.mouseDown[size_t(e.code)]) {
                g_input.mouseDown[size_t(e.code)] = true;
                ++g_input.mouseHits[size_t(e.code)];
                g_input.mousePressOrder[size_t(e.code)] = g_input.keystrokesCome;
            }
            return;
        case TInputEvent::Wheel:
            g_input.wheel = int32_t(uint32_t(g_input.wheel) + uint32_t(e.code));
            return;
        case TInputEvent::FocusLost:
            g_input.suspended = true;
            ClearKeys();
            return;
        case TInputEvent::FocusGained:
            g_input.suspended = false;
            return;
        case TInputEvent::Quit:
            g_input.terminate = true;
            return;
    }
}

// Whether the record presses a button that is up or releases one that is held.
bool ChangesAButton(const TInputEvent& e) {
    if (e.kind != TInputEvent::MouseDown && e.kind != TInputEvent::MouseUp) return false;
    if (!ValidButton(e.code)) return false;
    return g_input.mouseDown[size_t(e.code)] != (e.kind == TInputEvent::MouseDown);
}

// Applies the waiting records in their order as far as this step takes them. A step ends with its
// first button change: so whoever reads the mouse once a step sees each press and release on its
// own, at the place where it happened, and in order with the keys and moves around it. A release
// also waits for the next step when the pointer moved in this one while the button was held, so a
// drag is seen held where it went before it is seen released.
void ApplyWaiting() {
    auto& waiting = g_input.waiting;
    while (!waiting.empty() && !g_input.stepSeen && !g_input.buttonChangedThisStep) {
        TInputEvent e = waiting.front();
        bool change = ChangesAButton(e);
        if (change && g_input.buttonChangeWaits) return;
        if (change && e.kind == TInputEvent::MouseUp) {
            if (g_input.movedThisStep) return;
            if (e.x != g_input.mouseX || e.y != g_input.mouseY) {
                // The release reports a place the pointer had not been seen at: the move comes first.
                Apply(TInputEvent::Mouse(TInputEvent::MouseMove, 0, e.x, e.y));
                return;
            }
        }
        waiting.pop_front();
        Apply(e);
        if (change) g_input.buttonChangedThisStep = true;
    }
}

}  // namespace

void ApplyInputEvent(const TInputEvent& e) {
    // A request to close the window is no input to put in order.
    if (e.kind == TInputEvent::Quit) {
        g_input.terminate = true;
        return;
    }
    g_input.waiting.push_back(e);
    ApplyWaiting();
}

void NextInputStep(bool takeButtonChange) {
    if (g_input.stepSeen) {
        g_input.stepSeen = false;
        g_input.buttonChangedThisStep = false;
        g_input.movedThisStep = false;
    }
    g_input.buttonChangeWaits = !takeButtonChange;
    ApplyWaiting();
}

void InputStepSeen() { g_input.stepSeen = true; }

void PollInput() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) ApplySDLEvent(e);
}

void ResetInput() { g_input = InputState{}; }

int32_t KeyDown(int32_t key) { return ValidKey(key) && g_input.keyDown[size_t(key)] ? 1 : 0; }

int32_t KeyHit(int32_t key) {
    if (!ValidKey(key)) return 0;
    int32_t hits = g_input.keyHits[size_t(key)];
    g_input.keyHits[size_t(key)] = 0;
    return hits;
}

bool NextKeystroke(TKeystroke& out) {
    if (g_input.keystrokes.empty()) return false;
    out = g_input.keystrokes.front();
    g_input.keystrokes.pop_front();
    return true;
}

void FlushKeystrokes(uint64_t before) {
    auto& queue = g_input.keystrokes;
    while (!queue.empty() && queue.front().order < before) queue.pop_front();
}

uint64_t MousePressOrder(int32_t button) { return ValidButton(button) ? g_input.mousePressOrder[size_t(button)] : 0; }

void FlushKeys() { ClearKeys(); }

int32_t MouseDown(int32_t button) { return ValidButton(button) && g_input.mouseDown[size_t(button)] ? 1 : 0; }

int32_t MouseHit(int32_t button) {
    if (!ValidButton(button)) return 0;
    int32_t hits = g_input.mouseHits[size_t(button)];
    g_input.mouseHits[size_t(button)] = 0;
    return hits;
}

int32_t MouseX() { return g_input.mouseX; }
int32_t MouseY() { return g_input.mouseY; }
int32_t MouseZ() { return g_input.wheel; }

void FlushMouse() {
    g_input.mouseDown.fill(false);
    g_input.mouseHits.fill(0);
}

int32_t AppSuspended() { return g_input.suspended ? 1 : 0; }

int32_t AppTerminate() {
    PollInput();
    return g_input.terminate ? 1 : 0;
}
