// Polled input: 256 key states with hit counters numbered by the Windows virtual-key codes, a queue
// of keystrokes (typed UTF-16 code units and key presses, in the order they came), three mouse
// buttons with down states and hit counters, the mouse position in window pixels, a cumulative wheel
// counter, and the suspended and terminate flags.
// The state changes only through input event records (ApplyInputEvent); PollInput turns the
// window's pending SDL events into such records and passes the window's size changes on to graphics.h.
// Records are applied in input steps: a step takes the records in their order up to and including
// the first press or release of a mouse button, and the rest waits for the next step. Once a
// snapshot has read a step (InputStepSeen), everything waits until the next snapshot begins the next
// step (NextInputStep). Readers that look once a step thus see every button change on its own, with
// the pointer where it happened and the keys as they were then.
// Main thread only. Depends on graphics.h; SDL2 inside input.cpp.
#pragma once
#include <cstdint>

// One change of the input state, independent of the window library.
struct TInputEvent {
    enum Kind : uint8_t { KeyDown, KeyUp, Text, MouseDown, MouseUp, MouseMove, Wheel, FocusLost, FocusGained, Quit };
    Kind kind = KeyDown;
    // KeyDown/KeyUp: virtual-key code 0-255; Text: one UTF-16 code unit; MouseDown/MouseUp: button
    // 1 left, 2 right, 3 middle; Wheel: steps, positive away from the user.
    int32_t code = 0;
    int32_t x = 0, y = 0;  // mouse events: the pointer position in window pixels

    static TInputEvent Of(Kind kind, int32_t code = 0) { return {kind, code, 0, 0}; }
    static TInputEvent Mouse(Kind kind, int32_t button, int32_t x, int32_t y) { return {kind, button, x, y}; }
};

// Takes one record, applied now unless it waits for a later step (see above; a close request is taken
// at once). Applying it: a press of a key or button that is not held sets its down state and counts
// a hit; a key's press and each typed code unit join the keystroke queue; a side Shift, Ctrl or Alt
// key also drives the generic key (16, 17, 18); focus loss sets the suspended flag and clears keys
// and keystrokes, focus gain clears the flag; Quit sets the terminate flag. Codes out of range are
// ignored.
void ApplyInputEvent(const TInputEvent& e);
// Begins the next input step, unless no snapshot has seen the current one yet, and applies the
// records waiting for it. A release waits one step more when the pointer moved in this step while the button
// was held (also when the release itself reports a new place, which then counts as that move), so a
// drag is seen held where it went. Without takeButtonChange the step ends before its button change
// (a reader busy with the last one cannot take it in this snapshot).
void NextInputStep(bool takeButtonChange = true);
// Marks the current step as read by a snapshot: from now on every record waits for the next step.
void InputStepSeen();
// Pumps the window's pending events into the state; does nothing while SDL's events are not started.
// Key presses become KeyDown records (automatic repeats do not), text input becomes Text records,
// and Backspace, Tab, Return and Escape type 8, 9, 13 and 27 on every press and repeat.
void PollInput();
// Puts every state, counter and flag back to its start value (nothing pressed, pointer at 0, 0,
// nothing waiting).
void ResetInput();

// 1 while the key is held.
int32_t KeyDown(int32_t key);
// Presses of the key since the last call for it; the counter restarts at 0.
int32_t KeyHit(int32_t key);
// One entry of the keystroke queue: a typed code unit or a press of a key (automatic repeats of a
// held key are no presses), with the Ctrl keys as they were held at that moment.
struct TKeystroke {
    int32_t character = 0;  // the typed UTF-16 code unit; 0 for a key press
    int32_t key = 0;        // the pressed key's virtual-key code; 0 for a typed character
    bool ctrl = false;      // a Ctrl key (162, 163) was held
    uint64_t order = 0;     // how many keystrokes came before it since the input was reset
};
// Removes the oldest keystroke into out; false when none is waiting. Whatever comes between two
// updates waits here in its order, however much it is, so a reader can apply every keystroke once.
bool NextKeystroke(TKeystroke& out);
// Drops the waiting keystrokes whose order is below before (all of them by default); held keys
// stay held.
void FlushKeystrokes(uint64_t before = UINT64_MAX);
// How many keystrokes had come when the mouse button (1 left, 2 right, 3 middle) was last pressed:
// the keystrokes typed after that press have this order or a higher one.
uint64_t MousePressOrder(int32_t button);
// Releases every key and clears the hit counters and the keystrokes.
void FlushKeys();

// 1 while the button (1 left, 2 right, 3 middle) is held.
int32_t MouseDown(int32_t button);
// Presses of the button since the last call for it; the counter restarts at 0.
int32_t MouseHit(int32_t button);
// Pointer position in window pixels.
int32_t MouseX();
int32_t MouseY();
// The wheel counter: the sum of all wheel steps so far.
int32_t MouseZ();
// Releases every button and clears their hit counters.
void FlushMouse();

// 1 while the window has lost the focus.
int32_t AppSuspended();
// 1 once the window was asked to close; pumps the window events first.
int32_t AppTerminate();

// The Windows virtual-key code of an SDL key: letters and digits by the layout's keycode, every
// other key by its physical position (scancode); 0 for keys without one.
int32_t VirtualKeyFromSDL(int32_t keycode, int32_t scancode);
