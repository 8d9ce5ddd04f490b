// The polled input state driven by event records, and the SDL pump that feeds it from the window's
// event queue.
#include "framework/platform/input.h"
#include "tests/collector_root_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using K = TInputEvent;

// What a snapshot does between two reads of the state: it marks the step it read as seen, and the
// next one begins.
void NextStep() {
    // Marking the step seen comes before moving to the next one; the tests call this once for each
    // button change that is still waiting, so that the reads after it see what came behind that
    // change.
    InputStepSeen();
    NextInputStep();
}

// Input is kept as state shared by every test, so it is reset on both sides of each test: no test
// starts with keys, buttons or keystrokes left over from another.
class InputTest : public RootedFixture {
protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override { ResetInput(); }
    // Builds the event record from a kind and a virtual key code and applies it at once, without
    // going through the SDL pump.
    static void Key(K::Kind kind, int32_t vk) { ApplyInputEvent(K::Of(kind, vk)); }
    // The typed code units waiting, without the key presses between them.
    static std::u16string DrainTyped() {
        std::u16string out;
        // NextKeystroke fills k and returns false once the queue is empty; a press has character 0
        // and is skipped, so a press of 8 followed by typed 'x' drains as u"x".
        for (TKeystroke k; NextKeystroke(k);) {
            // Each queued character is one UTF-16 code unit, which is why the pump test expects a
            // character above U+FFFF as two entries.
            if (k.character) out += char16_t(k.character);
        }
        return out;
    }
    // The waiting keystrokes: "k<code>" for a press, the character itself for typing, each with
    // "+c" for Ctrl held.
    static std::string DrainKeystrokes() {
        std::string out;
        for (TKeystroke k; NextKeystroke(k);) {
            if (!out.empty()) out += ' ';
            // A nonzero key means a press and prints as "k<code>"; otherwise the character is
            // narrowed to a char, which only fits the ASCII characters these tests type, e.g.
            // "k37+c" for Left pressed with Ctrl held.
            out += k.key ? "k" + std::to_string(k.key) : std::string(1, char(k.character));
            if (k.ctrl) out += "+c";
        }
        return out;
    }
};

// A key held down counts as one press, however many down records arrive while it is held.
TEST_F(InputTest, KeyPressCountsOneHitUntilReleased) {
    Key(K::KeyDown, 'A');
    Key(K::KeyDown, 'A');  // still held: no second press
    EXPECT_EQ(KeyDown('A'), 1);
    EXPECT_EQ(KeyHit('A'), 1);
    EXPECT_EQ(KeyHit('A'), 0) << "reading restarts the counter";
    Key(K::KeyUp, 'A');
    EXPECT_EQ(KeyDown('A'), 0);
}

// Each round presses and releases Enter and the left button, so three rounds queue six button
// changes.
TEST_F(InputTest, PressesBetweenTwoReadsAllCount) {
    for (int i = 0; i < 3; ++i) {
        Key(K::KeyDown, 13);
        Key(K::KeyUp, 13);
        ApplyInputEvent(K::Mouse(K::MouseDown, 1, 5, 6));
        ApplyInputEvent(K::Mouse(K::MouseUp, 1, 5, 6));
    }
    // MouseDown is read in the step that ends at the first left press, so only the Enter press
    // before it has been counted so far.
    EXPECT_EQ(MouseDown(1), 1) << "the first press ends the step";
    EXPECT_EQ(KeyHit(13), 1) << "what came after it waits";
    // Five steps: one for each button change left after the first press (up, down, up, down, up).
    for (int step = 0; step < 5; ++step) NextStep();
    EXPECT_EQ(KeyDown(13), 0);
    // KeyHit was read above, so it counts only the two later Enter presses; MouseHit was not, so
    // it counts all three left presses.
    EXPECT_EQ(KeyHit(13), 2);
    EXPECT_EQ(MouseDown(1), 0);
    EXPECT_EQ(MouseHit(1), 3);
    EXPECT_EQ(MouseHit(1), 0);
}

// Each step as a reader once an update sees it: the pointer, "D" while the left button is held, "h"
// for presses counted since the step before, "^" while Ctrl is held.
std::string StepTrace(int steps) {
    // The first step is read as it stands; each later one is first advanced with NextStep, so
    // steps reads cover steps steps.
    std::string out;
    for (int i = 0; i < steps; ++i) {
        if (i > 0) NextStep();
        if (!out.empty()) out += " | ";
        out += std::to_string(MouseX()) + "," + std::to_string(MouseY());
        if (MouseDown(1)) out += " D";
        // MouseHit restarts its counter when read, so "h" shows only in the step where the press
        // landed.
        if (MouseHit(1)) out += " h";
        // 162 is the code the key-code test gives SDLK_LCTRL.
        if (KeyDown(162)) out += " ^";
    }
    return out;
}

TEST_F(InputTest, ButtonChangesComeOneAStepWhereAndInTheOrderTheyHappened) {
    const auto move = [](int32_t x, int32_t y) { return K::Mouse(K::MouseMove, 0, x, y); };
    const auto down = [](int32_t x, int32_t y) { return K::Mouse(K::MouseDown, 1, x, y); };
    const auto up = [](int32_t x, int32_t y) { return K::Mouse(K::MouseUp, 1, x, y); };
    const struct {
        const char* name;
        // In the release case, the release's new place shows with the button still held, and the
        // release itself only in the step after.
        std::vector<TInputEvent> events;  // all of them before the first read
        const char* trace;
    } cases[] = {
        {"a click and the mouse moving on", {move(10, 10), down(10, 10), up(10, 10), move(90, 90)},
         "10,10 D h | 10,10 | 90,90"},
        {"a drag and the mouse moving on", {down(10, 10), move(30, 30), move(50, 50), up(50, 50), move(60, 60)},
         "10,10 D h | 50,50 D | 50,50 | 60,60"},
        {"a release that reports a new place", {down(10, 10), up(40, 40)}, "10,10 D h | 40,40 D | 40,40"},
        {"a double click", {down(10, 10), up(10, 10), down(10, 10), up(10, 10)},
         "10,10 D h | 10,10 | 10,10 D h | 10,10 | 10,10"},
        {"Ctrl held around a click", {K::Of(K::KeyDown, 162), down(10, 10), up(10, 10), K::Of(K::KeyUp, 162)},
         "10,10 D h ^ | 10,10 ^ | 10,10"},
        {"moves and keys without a button change", {move(5, 5), K::Of(K::KeyDown, 162), move(7, 8)}, "7,8 ^ | 7,8 ^"},
        {"a press of a held button changes nothing", {down(10, 10), down(20, 20), up(20, 20)},
         "10,10 D h | 20,20 D | 20,20"},
    };
    // The fixture resets only once per test, so each case resets the state again before it applies
    // its events.
    for (const auto& c : cases) {
        ResetInput();
        for (const TInputEvent& e : c.events) ApplyInputEvent(e);
        const std::string trace = c.trace;
        // The number of steps read is one more than the number of '|' separators; "10,10 D h |
        // 10,10 | 90,90" has two, so three steps are read.
        EXPECT_EQ(StepTrace(1 + int(std::count(trace.begin(), trace.end(), '|'))), trace) << c.name;
    }
}

// The quit request does not wait behind the queued release: AppTerminate reports it while the step
// still shows the first press.
TEST_F(InputTest, ACloseRequestDoesNotWaitBehindAClick) {
    ApplyInputEvent(K::Mouse(K::MouseDown, 1, 5, 6));
    ApplyInputEvent(K::Mouse(K::MouseUp, 1, 5, 6));
    ApplyInputEvent(K::Of(K::Quit));
    EXPECT_EQ(MouseDown(1), 1);
    EXPECT_EQ(AppTerminate(), 1);
}

TEST_F(InputTest, SideModifiersDriveTheGenericKey) {
    struct Case { int32_t left, right, generic; };
    // Each pair of left and right codes drives one generic code: 160/161 drive 16, 162/163 drive
    // 17, and 164/165 drive 18.
    for (Case c : {Case{160, 161, 16}, Case{162, 163, 17}, Case{164, 165, 18}}) {
        SCOPED_TRACE(c.generic);
        Key(K::KeyDown, c.left);
        Key(K::KeyDown, c.right);
        EXPECT_EQ(KeyDown(c.generic), 1);
        // The generic key is held from the first side press until the last side release, and
        // counts as a single press.
        EXPECT_EQ(KeyHit(c.generic), 1) << "the second side key is no new press";
        Key(K::KeyUp, c.left);
        EXPECT_EQ(KeyDown(c.generic), 1) << "the other side still holds it";
        Key(K::KeyUp, c.right);
        EXPECT_EQ(KeyDown(c.generic), 0);
        EXPECT_EQ(KeyHit(c.left), 1);
        EXPECT_EQ(KeyHit(c.right), 1);
    }
}

TEST_F(InputTest, TypedCharactersQueueInOrder) {
    EXPECT_EQ(DrainTyped(), u"");
    // The accented letter is one code unit, so three records queue three characters.
    for (char16_t c : std::u16string(u"h\u00E9!")) ApplyInputEvent(K::Of(K::Text, c));
    EXPECT_EQ(DrainTyped(), u"h\u00E9!");
    EXPECT_EQ(DrainTyped(), u"");
}

TEST_F(InputTest, KeyPressesQueueWithTheTypedCharactersInTheirOrder) {
    // The key is released in between, so this press and the next one both count, while the
    // repeated down record adds nothing: two "k8" entries.
    Key(K::KeyDown, 8);
    Key(K::KeyUp, 8);
    Key(K::KeyDown, 8);
    Key(K::KeyDown, 8);  // still held: no second press
    Key(K::KeyUp, 8);
    ApplyInputEvent(K::Of(K::Text, '2'));
    // 37 is pressed while Ctrl is held and gets "+c"; 'A' is typed after Ctrl's release and 160's
    // press, so it carries no "+c".
    Key(K::KeyDown, 162);
    Key(K::KeyDown, 37);
    Key(K::KeyUp, 162);
    Key(K::KeyDown, 160);
    ApplyInputEvent(K::Of(K::Text, 'A'));
    EXPECT_EQ(DrainKeystrokes(), "k8 k8 2 k162 k37+c k160 A")
        << "the generic Shift and Ctrl keys are no keystrokes of their own";

    Key(K::KeyDown, 'W');
    ApplyInputEvent(K::Of(K::Text, 'w'));
    ApplyInputEvent(K::Mouse(K::MouseDown, 1, 5, 6));
    ApplyInputEvent(K::Mouse(K::MouseUp, 1, 5, 6));
    ApplyInputEvent(K::Mouse(K::MouseDown, 2, 5, 6));
    ApplyInputEvent(K::Of(K::Text, 'x'));
    // Three steps, for the left press, the left release and the right press.
    for (int step = 0; step < 3; ++step) NextStep();  // one for each button change
    // Drops the keystrokes queued before the left press ('W' and 'w') and keeps those after it
    // ('x').
    FlushKeystrokes(MousePressOrder(1));
    EXPECT_EQ(DrainKeystrokes(), "x") << "what came after the left press stays";
    Key(K::KeyUp, 'W');
    ApplyInputEvent(K::Of(K::Text, 'y'));
    // With no argument, every queued keystroke is dropped.
    FlushKeystrokes();
    EXPECT_EQ(DrainKeystrokes(), "");
    EXPECT_EQ(KeyDown('W'), 0);
    Key(K::KeyDown, 'W');
    FlushKeystrokes();
    EXPECT_EQ(KeyDown('W'), 1) << "dropping the keystrokes leaves the key held";
}

// Nothing reads the queue here, so it is left to hold at most 4096 keystrokes.
TEST_F(InputTest, KeystrokesNobodyReadsKeepOnlyTheLatest) {
    for (int32_t i = 0; i < 5000; ++i) ApplyInputEvent(K::Of(K::Text, 'a' + i % 26));
    int32_t count = 0;
    TKeystroke first;
    for (TKeystroke k; NextKeystroke(k); ++count) {
        if (count == 0) first = k;
    }
    EXPECT_EQ(count, 4096);
    // The first kept record is number 904 counting from zero; 904 % 26 = 20, so it is 'u'.
    EXPECT_EQ(first.character, 'a' + (5000 - 4096) % 26) << "the oldest are dropped";
}

TEST_F(InputTest, MousePositionButtonsAndWheel) {
    ApplyInputEvent(K::Mouse(K::MouseMove, 0, 30, 40));
    EXPECT_EQ(MouseX(), 30);
    EXPECT_EQ(MouseY(), 40);
    // The press moves the pointer to 31,41 and starts a step of its own, which NextStep below
    // closes before the wheel records.
    ApplyInputEvent(K::Mouse(K::MouseDown, 2, 31, 41));
    EXPECT_EQ(MouseX(), 31) << "a press moves the pointer to where it happened";
    EXPECT_EQ(MouseDown(2), 1);
    EXPECT_EQ(MouseDown(1), 0);
    EXPECT_EQ(MouseHit(2), 1);
    NextStep();
    ApplyInputEvent(K::Of(K::Wheel, 3));
    ApplyInputEvent(K::Of(K::Wheel, -1));
    // 3 + (-1) = 2, summed over steps rather than per step.
    EXPECT_EQ(MouseZ(), 2) << "the wheel counter sums all steps";
    // Releases the buttons but leaves the pointer where the last press put it.
    FlushMouse();
    EXPECT_EQ(MouseDown(2), 0);
    EXPECT_EQ(MouseX(), 31);
}

TEST_F(InputTest, CodesOutOfRangeAreIgnored) {
    // Key codes outside 0 to 255 and button numbers outside the 1 to 3 used here are dropped, as
    // are characters below zero or above 0xFFFF.
    for (int32_t key : {-1, 256, 100000}) {
        Key(K::KeyDown, key);
        EXPECT_EQ(KeyDown(key), 0);
        EXPECT_EQ(KeyHit(key), 0);
    }
    for (int32_t button : {0, 4, -2}) {
        ApplyInputEvent(K::Mouse(K::MouseDown, button, 1, 2));
        EXPECT_EQ(MouseDown(button), 0);
        EXPECT_EQ(MouseHit(button), 0);
    }
    ApplyInputEvent(K::Of(K::Text, 0x10000));
    ApplyInputEvent(K::Of(K::Text, -5));
    EXPECT_EQ(DrainKeystrokes(), "");
}

TEST_F(InputTest, FocusLossSuspendsAndClearsKeysAndTypedCharacters) {
    Key(K::KeyDown, 'W');
    ApplyInputEvent(K::Of(K::Text, 'w'));
    ApplyInputEvent(K::Mouse(K::MouseDown, 1, 0, 0));
    // The focus loss comes after the button press, so it waits for the next step like any change
    // behind that press.
    ApplyInputEvent(K::Of(K::FocusLost));
    EXPECT_EQ(AppSuspended(), 0) << "the focus went after the press";
    NextStep();
    // Losing focus drops held keys, uncounted presses and queued keystrokes, but not mouse
    // buttons.
    EXPECT_EQ(AppSuspended(), 1);
    EXPECT_EQ(KeyDown('W'), 0);
    EXPECT_EQ(KeyHit('W'), 0);
    EXPECT_EQ(DrainKeystrokes(), "");
    EXPECT_EQ(MouseDown(1), 1) << "the mouse is left to its manager";
    // Nothing is waiting this time, so regaining focus takes effect at once.
    ApplyInputEvent(K::Of(K::FocusGained));
    EXPECT_EQ(AppSuspended(), 0);
}

// The quit request is kept once made: reading it does not clear it.
TEST_F(InputTest, QuitRequestStays) {
    EXPECT_EQ(AppTerminate(), 0);
    ApplyInputEvent(K::Of(K::Quit));
    EXPECT_EQ(AppTerminate(), 1);
    EXPECT_EQ(AppTerminate(), 1);
}

// Letters take the keyboard layout's letter when the keycode is a Latin letter, and fall back to
// the key's position when it is not; a digit-row key whose keycode is a symbol maps by its
// position too.
TEST(InputKeyCodes, SDLKeysBecomeVirtualKeys) {
    struct Case { int32_t sym, sc, vk; };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_z, SDL_SCANCODE_Y, 90},           // German layout: the layout's letter wins
        {SDLK_a, SDL_SCANCODE_Q, 65},           // French layout
        {0x0444, SDL_SCANCODE_A, 65},           // Cyrillic letter: the key's position
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 49},   // French digit row
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_END, SDL_SCANCODE_END, 35},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F5, SDL_SCANCODE_F5, 116},
        {SDLK_F8, SDL_SCANCODE_F8, 119},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 160},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 161},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 162},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 163},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
        {SDLK_UNKNOWN, -3, 0},
        {SDLK_UNKNOWN, SDL_NUM_SCANCODES, 0},
    };
    // An unknown keycode with an unknown, negative or too-large scancode maps to 0, and both Enter
    // keys map to 13.
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSDL(c.sym, c.sc), c.vk) << "keycode " << c.sym << " scancode " << c.sc;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A variable that is not set leaves _old empty; setenv's third argument 1 overwrites any value
    // already there.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    // Puts the saved value back, or removes the variable if it was not set before.
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the fixture passes a string
    // literal.
    const char* _name;
    std::optional<std::string> _old;
};

// Zero-initialising the event leaves every unset field 0; a nonzero repeat marks an auto-repeated
// key.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event WheelEvent(Sint32 y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

SDL_Event TextEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to fit the event's fixed buffer and always ends it with a
    // terminator.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// The _driver member is built before SetUp runs, so SDL_Init starts with the dummy video driver
// and needs no display.
class InputPumpTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Without a video subsystem the test is skipped; started records whether TearDown has an
        // SDL_Quit to match.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL cannot start: " << SDL_GetError();
        started = true;
        // Events SDL queued while starting up are dropped, so the pump sees only the events each
        // test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        if (started) SDL_Quit();
        InputTest::TearDown();
    }
    static void Push(std::vector<SDL_Event> events) {
        // SDL_PushEvent returns 1 when the event was queued.
        for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    ScopedEnv _driver{"SDL_VIDEODRIVER", "dummy"};
    bool started = false;
};

TEST_F(InputPumpTest, KeysAndTypedTextArriveThroughThePump) {
    Push({KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 1),
          KeyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), KeyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL),
          KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
          KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 1), TextEvent("x\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80")});
    // Pushing only fills SDL's queue; the input state changes once PollInput drains it.
    EXPECT_EQ(KeyHit(65), 0) << "nothing happens before the pump";
    PollInput();
    EXPECT_EQ(KeyHit(65), 1) << "the repeat is no new press";
    EXPECT_EQ(KeyDown(65), 0);
    EXPECT_EQ(KeyDown(162), 1);
    // The left Ctrl coming through the pump also holds the generic Ctrl key, 17.
    EXPECT_EQ(KeyDown(17), 1);
    EXPECT_EQ(KeyHit(8), 1);
    std::u16string typed;
    std::vector<int32_t> presses;
    for (TKeystroke k; NextKeystroke(k);) {
        if (k.character) typed += char16_t(k.character);
        else presses.push_back(k.key);
    }
    // Backspace queues a typed '\b' on its press and on its repeat, and the UTF-8 text becomes one
    // code unit per character, with two for the character above U+FFFF.
    EXPECT_EQ(typed, u"\b\bx\u00FC\u20AC\U0001F600") << "Backspace types on the press and its repeat";
    // The repeated A and Backspace records add no press keystroke, and the generic 17 adds none
    // either.
    EXPECT_EQ(presses, (std::vector<int32_t>{65, 162, 8})) << "a repeat is no keystroke of a press";
}

TEST_F(InputPumpTest, MouseWheelFocusAndCloseArriveThroughThePump) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 7;
    motion.motion.y = 9;
    Push({motion, ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 34),
          ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 12, 34), ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 12, 34),
          ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 12, 34), WheelEvent(2, SDL_MOUSEWHEEL_NORMAL),
          WheelEvent(5, SDL_MOUSEWHEEL_FLIPPED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    PollInput();
    // The right button's press put the pointer at 12,34 and ended the first step.
    EXPECT_EQ(MouseX(), 12);
    EXPECT_EQ(MouseY(), 34);
    EXPECT_EQ(MouseDown(2), 1) << "SDL's right button is our button 2";
    EXPECT_EQ(MouseHit(3), 0) << "the middle button's press and release come in steps of their own";
    // One step for each of the three button changes still waiting: the middle press, the middle
    // release and the X1 press.
    for (int step = 0; step < 3; ++step) NextStep();
    EXPECT_EQ(MouseHit(3), 1) << "SDL's middle button is our button 3";
    EXPECT_EQ(MouseDown(3), 0);
    // The X1 press does not count as button 1.
    EXPECT_EQ(MouseHit(1), 0);
    // The flipped wheel record counts against the normal one: 2 + (-5) = -3.
    EXPECT_EQ(MouseZ(), -3);
    EXPECT_EQ(AppSuspended(), 1);

    Push({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    PollInput();
    EXPECT_EQ(AppSuspended(), 0);
    EXPECT_EQ(AppTerminate(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push({quit});
    // No PollInput is called: AppTerminate drains SDL's queue itself.
    EXPECT_EQ(AppTerminate(), 1) << "asking for the request pumps the events";
}

TEST_F(InputPumpTest, WindowCloseRequestsTermination) {
    Push({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_EQ(AppTerminate(), 1);
}

// A plain test has no fixture, so it resets the input state itself and first checks that no
// earlier test left SDL's event subsystem running.
TEST(InputPump, WithoutSDLNothingIsPumped) {
    ResetInput();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    PollInput();
    EXPECT_EQ(AppTerminate(), 0);
}

}  // namespace
