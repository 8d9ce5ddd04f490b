// Widget input through the real mouse and keyboard managers: press durations and the events they
// give, one taker per input in the topmost-first order, the wheel, drags blocking other widgets,
// and the keystroke editing of texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/gui/button.h"
#include "tests/gui/gui_support.h"

namespace {

class DispatchTest : public GuiTest {
protected:
    // "p" press, "r" release, "b" press and release, "-" nothing, one token per update; the mouse
    // rests at (x, y).
    void Run(const std::string& script, int32_t button = 1, int32_t x = 20, int32_t y = 20) {
        InputFixture::MoveTo(x, y);
        RunScript(
            script,
            [&](const std::string& t) {
                if (t == "p" || t == "b") InputFixture::PressButton(button, x, y);
                if (t == "r" || t == "b") InputFixture::ReleaseButton(button, x, y);
            },
            [&] { Tick(); }, [] { return std::string(); });
    }
    static std::string Script(const std::string& first, int gap, const std::string& then, int total) {
        std::string s = first;
        int n = 1;
        for (int i = 0; i < gap; ++i, ++n) s += " -";
        if (!then.empty()) {
            s += " " + then;
            ++n;
        }
        for (; n < total; ++n) s += " -";
        return s;
    }
};

TEST_F(DispatchTest, PressDurationsGiveTheirClickEvents) {
    struct Case {
        const char* name;
        std::string script;
        const char* trace;        // without OnMouseDown
        const char* mouseDowns;   // ticks of OnMouseDown
        const char* clicked;      // ticks in which the widget's isClicked() held
        const char* longClicked;  // ticks in which a screen still finds the mouse's long click
        const char* clickData;    // data of every OnClick and "guibutton.OnClick"
    };
    const Case cases[] = {
        {"tap", Script("b", 0, "", 14), "onhit@0 guibutton.onclick@2 onclick@2 onsetfocus@2 onsingleclick@8", "",
         "2", "", "button=1 coord=(20, 20)"},
        {"release before update 6", Script("p", 5, "r", 14), "onhit@0 onsetfocus@1 guibutton.onclick@7 onclick@7 onsingleclick@8",
         "1 2 3 4 5", "7", "", "button=1 coord=(20, 20)"},
        {"release before update 7", Script("p", 6, "r", 14), "onhit@0 onsetfocus@1 guibutton.onclick@8 onclick@8 onsingleclick@8",
         "1 2 3 4 5 6", "8", "", "button=1 coord=(20, 20)"},
        {"release before update 11", Script("p", 10, "r", 16), "onhit@0 onsetfocus@1 guibutton.onclick@12 onclick@12 onsingleclick@12",
         "1 2 3 4 5 6 7 8 9 10", "12", "", "button=1 coord=(20, 20)"},
        // The long click is the widget's right click; the mouse keeps it, as it is no left click.
        {"release before update 12 (long)", Script("p", 11, "r", 16),
         "onhit@0 onsetfocus@1 guibutton.onclick@13 onclick@13 onremovefocus@13", "1 2 3 4 5 6 7 8 9 10 11", "", "13",
         "button=2 coord=(20, 20)"},
        {"two taps", Script("b", 2, "b", 14),
         "onhit@0 guibutton.onclick@2 onclick@2 onsetfocus@2 onhit@3 guibutton.onclick@5 onclick@5 ondoubleclick@11",
         "", "2 5", "",
         "button=1 coord=(20, 20)"},
    };
    for (const Case& c : cases) {
        SetUp();
        tick = -1;
        TVec2D pos(10, 10), dim(30, 30);
        auto* w = (new TGUIButton())->Create(&pos, &dim, "");
        EventRecorder rec({"guiobject.OnHit", "guiobject.OnClick", "guiobject.OnSingleClick", "guiobject.OnDoubleClick",
                           "guiobject.onSetFocus", "guiobject.onRemoveFocus", "guiobject.OnMouseDown",
                           "guibutton.OnClick"});
        recorder = &rec;
        std::string clicked, longClicked;
        polls = [&] {
            if (w->isClicked()) clicked += (clicked.empty() ? "" : " ") + std::to_string(tick);
            if (MOUSEMANAGER->isLongClicked(1)) longClicked += (longClicked.empty() ? "" : " ") + std::to_string(tick);
        };
        Run(c.script);
        recorder = nullptr;
        EXPECT_EQ(rec.Trace("guiobject.OnMouseDown"), c.trace) << c.name;
        EXPECT_EQ(rec.Ticks("guiobject.OnMouseDown"), c.mouseDowns) << c.name;
        EXPECT_EQ(clicked, c.clicked) << c.name;
        EXPECT_EQ(longClicked, c.longClicked) << c.name;
        for (const auto& e : rec.Of("guiobject.OnClick")) EXPECT_EQ(e.data, c.clickData) << c.name;
        for (const auto& e : rec.Of("guibutton.OnClick")) EXPECT_EQ(e.data, c.clickData) << c.name;
        polls = nullptr;
    }
}

TEST_F(DispatchTest, AClickIsTakenWhereItWasReleasedHoweverSoonTheMouseMovesOn) {
    // Two buttons side by side. One token of input an update: "p" presses on the left button, "q" on
    // the right one, "r" releases where the mouse is, "M" moves onto the right button, "N" beside both,
    // "-" nothing.
    const struct {
        const char* name;
        const char* script;
        const char* clicked;  // which button reported its click, and in which update
    } cases[] = {
        {"click and move on within one update", "prM - - - -", "left@2"},
        {"the move in the update of the release", "p rM - - -", "left@2"},
        {"the move in the update of the click", "p r M - -", "left@2"},
        {"a press on the left, released on the right", "pMr - - - -", "right@3"},
        {"a click on each within one update", "prqrN - - - - - -", "left@2 right@5"},
        {"a click on each, the second in the update of the first one's click", "pr - qrN - - - -", "left@2 right@5"},
    };
    for (const auto& c : cases) {
        SetUp();
        tick = -1;
        TVec2D leftPos(10, 10), rightPos(50, 10), dim(30, 30);
        auto* left = (new TGUIButton())->Create(&leftPos, &dim, "");
        auto* right = (new TGUIButton())->Create(&rightPos, &dim, "");
        EventRecorder rec({"guibutton.OnClick"});
        recorder = &rec;
        int32_t at = 20;
        InputFixture::MoveTo(at, 20);
        RunScript(
            c.script,
            [&](const std::string& token) {
                for (char t : token) {
                    if (t == 'p') InputFixture::PressButton(1, at = 20, 20);
                    if (t == 'r') InputFixture::ReleaseButton(1, at, 20);
                    if (t == 'q') InputFixture::PressButton(1, at = 60, 20);
                    if (t == 'M') InputFixture::MoveTo(at = 60, 20);
                    if (t == 'N') InputFixture::MoveTo(at = 120, 20);
                }
            },
            [&] { Tick(); }, [] { return std::string(); });
        recorder = nullptr;
        std::string clicked;
        for (const auto& e : rec.events)
            clicked += (clicked.empty() ? "" : " ") + std::string(e.sender == left ? "left" : e.sender == right ? "right" : "?") +
                       "@" + std::to_string(e.tick);
        EXPECT_EQ(clicked, c.clicked) << c.name;
    }
}

TEST_F(DispatchTest, PressedWidgetIsActiveAndAHoveredOneHovers) {
    auto* w = (new TTestWidget())->Create(10, 10, 30, 30);
    std::vector<std::string> states;
    polls = [&] { states.push_back(w->GetState().ToUTF8()); };
    Run("- p - - r - -");
    EXPECT_EQ(states, (std::vector<std::string>{".hover", ".hover", ".active", ".active", ".hover", ".hover",
                                                ".hover"}));
    EXPECT_TRUE(w->IsHovered());
    InputFixture::MoveTo(100, 100);
    Tick();
    EXPECT_FALSE(w->IsHovered());
    EXPECT_EQ(w->GetState().ToUTF8(), "");
}

TEST_F(DispatchTest, TheUpperOfTwoOverlappingWidgetsTakesEverything) {
    auto* lower = (new TTestWidget())->Create(0, 0, 50, 50);
    auto* upper = (new TTestWidget())->Create(10, 10, 50, 50);
    EventRecorder rec({"guiobject.OnClick", "guiobject.OnMouseEnter"});
    std::string lowerStates, upperStates;
    polls = [&] {
        lowerStates += "[" + lower->GetState().ToUTF8() + "]";
        upperStates += "[" + upper->GetState().ToUTF8() + "]";
    };
    Run("p - - r - -");
    EXPECT_EQ(upperStates, "[.hover][.active][.active][.hover][.hover][.hover]");
    for (const auto& e : rec.events) EXPECT_EQ(e.sender, upper) << e.trigger;
    EXPECT_EQ(rec.Of("guiobject.OnClick").size(), 1u);
    EXPECT_EQ(upper->hooks, std::vector<std::string>{"onClick1"});
    EXPECT_TRUE(lower->hooks.empty());
    EXPECT_EQ(lowerStates, "[][][][][][]");
    EXPECT_FALSE(lower->IsHovered());
}

TEST_F(DispatchTest, AChildClicksBeforeItsParentAndThenTheParentGetsNothing) {
    auto* parent = (new TTestWidget())->Create(0, 0, 100, 100);
    auto* child = (new TTestWidget())->Create(10, 10, 30, 30);
    parent->AddChild(child);
    EventRecorder rec({"guiobject.OnHit", "guiobject.OnClick", "guiobject.OnMouseEnter"});
    Run("b - - -");
    ASSERT_FALSE(rec.events.empty());
    for (const auto& e : rec.events) EXPECT_EQ(e.sender, child) << e.trigger;
    EXPECT_TRUE(parent->hooks.empty());
    EXPECT_FALSE(parent->IsHovered()) << "the child took the hover";
}

TEST_F(DispatchTest, AnAcceptedWheelEventHidesTheWheelFromWidgetsBelow) {
    auto* lower = (new TTestWidget())->Create(0, 0, 50, 50);
    auto* upper = (new TTestWidget())->Create(10, 10, 50, 50);
    for (bool accept : {false, true}) {
        EventRecorder rec({"guiobject.OnScrollwheel"});
        if (accept) rec.accepts.insert("guiobject.onscrollwheel");
        InputFixture::MoveTo(20, 20);
        ApplyInputEvent(TInputEvent::Of(TInputEvent::Wheel, 2));
        Tick();
        std::vector<Object*> senders;
        for (const auto& e : rec.events) senders.push_back(e.sender);
        if (accept) {
            EXPECT_EQ(senders, std::vector<Object*>{upper});
        } else {
            EXPECT_EQ(senders, (std::vector<Object*>{upper, lower}));
            EXPECT_EQ(rec.events[0].data, "coord=(20, 20) value=-2");
        }
    }
}

TEST_F(DispatchTest, WhileAWidgetIsDraggedNoOtherHoversOrClicks) {
    auto* other = (new TTestWidget())->Create(0, 0, 100, 100);
    auto* dragged = (new TTestWidget())->Create(200, 150, 20, 20);
    dragged->setOption(GUIFLAG_DRAGABLE, 1);
    ASSERT_EQ(dragged->drag(nullptr), 1);
    EventRecorder rec({"guiobject.OnMouseEnter", "guiobject.OnClick", "guiobject.OnHit"});
    Run("b - - -", 1, 30, 30);
    for (const auto& e : rec.events) EXPECT_NE(e.sender, other) << e.trigger;
    EXPECT_TRUE(other->hooks.empty());
    EXPECT_FALSE(other->IsHovered());
}

TEST_F(DispatchTest, ATapFocusesAndAClickOnEmptySpaceUnfocuses) {
    auto* input = (new TTestWidget())->Create(10, 10, 30, 30);
    input->setOption(GUIFLAG_KEYSTROKE_RECEIVER, 1);
    EventRecorder rec({"guiobject.onSetFocus", "guiobject.onRemoveFocus"});
    // The click series must end first: a second click in it counts at the first one's place.
    Run("p r - - - - - - - - -");
    EXPECT_EQ(GUIManager->GetFocus(), input);
    EXPECT_EQ(GUIManager->GetKeystrokeReceiver(), input);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].sender, input);

    Run("b - - -", 1, 150, 150);
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].trigger, "guiobject.onremovefocus");
    EXPECT_EQ(rec.events[1].sender, input);
    EXPECT_EQ(rec.events[1].receiver, nullptr);
    EXPECT_EQ(GUIManager->GetFocus(), nullptr);
    EXPECT_EQ(GUIManager->GetKeystrokeReceiver(), nullptr);
    EXPECT_EQ(input->removeFocusCalls, 1);
}

// A widget asks for the focus when the left button is down on it and no press on it was under way;
// a tap, never seen down, asks where it hit. A click whose press this widget never saw (its mouse
// handling was off meanwhile) leaves the focus where it was.
TEST_F(DispatchTest, AClickFocusesWhereThePressWasSeen) {
    // Widget A at the left holds the focus, B at the right. One token of input an update: "b"
    // presses on B, "e" on empty space, "B" moves onto B, "r" releases where the mouse is, "-"
    // nothing; "i" makes the widgets skip their mouse handling in that update.
    const struct {
        const char* name;
        const char* script;
        const char* focus;  // "A" or "B"
    } cases[] = {
        {"a tap on B between two updates", "br - - - - - - - - - -", "B"},
        {"held on B", "b - - - r - - - - - - - - - -", "B"},
        {"held on empty space, then held over B and released there", "e - - - Br - - - - - - - - - -", "B"},
        {"pressed and released on B unseen, clicked seen", "bi -i -i -i ri - - - - - - - - - -", "A"},
        {"a tap on B unseen, clicked seen", "bri -i - - - - - - - - -", "A"},
    };
    for (const auto& c : cases) {
        SetUp();
        auto* a = (new TTestWidget())->Create(10, 10, 30, 30);
        auto* b = (new TTestWidget())->Create(50, 10, 30, 30);
        GUIManager->SetFocus(a);
        int32_t at = 20;
        bool ignore = false;
        InputFixture::MoveTo(at, 20);
        RunScript(
            c.script,
            [&](const std::string& token) {
                ignore = false;
                for (char t : token) {
                    if (t == 'b') InputFixture::PressButton(1, at = 60, 20);
                    if (t == 'e') InputFixture::PressButton(1, at = 150, 20);
                    if (t == 'B') InputFixture::MoveTo(at = 60, 20);
                    if (t == 'r') InputFixture::ReleaseButton(1, at, 20);
                    if (t == 'i') ignore = true;
                }
            },
            [&] {
                input.clock.Advance(33);
                MOUSEMANAGER->Update();
                KEYMANAGER->Update();
                GUIManager->StartUpdates();
                if (ignore) GUIManager->_ignoreMouse = 1;
                GUIManager->Update(guiState, -1000, -1000, 3);
                GUIManager->EndUpdates();
            },
            [] { return std::string(); });
        EXPECT_EQ(GUIManager->GetFocus(), std::string(c.focus) == "A" ? a : b) << c.name;
    }
}

// A left click taken by a widget that does not take the focus leaves it with another widget; a long
// click is that widget's right click, and the mouse's left click it leaves unclaimed removes it.
TEST_F(DispatchTest, AClickTakenByAWidgetKeepsTheFocusOfAnother) {
    const struct {
        const char* script;
        bool kept;
    } cases[] = {{"b - - -", true}, {"p - - - - - - - - - - - r - -", false}};
    for (const auto& c : cases) {
        SetUp();
        auto* focused = (new TTestWidget())->Create(10, 10, 30, 30);
        auto* plain = (new TTestWidget())->Create(100, 100, 30, 30);
        plain->setOption(GUIFLAG_FOCUS_ON_CLICK, 0);
        GUIManager->SetFocus(focused);
        Run(c.script, 1, 110, 110);
        EXPECT_EQ(GUIManager->GetFocus(), c.kept ? focused : nullptr) << c.script;
    }
}

TEST_F(DispatchTest, IgnoredMouseStopsWidgetsForOneUpdate) {
    auto* w = (new TTestWidget())->Create(10, 10, 30, 30);
    InputFixture::MoveTo(20, 20);
    GUIManager->_ignoreMouse = 1;
    Tick();
    EXPECT_FALSE(w->IsHovered());
    EXPECT_EQ(GUIManager->_ignoreMouse, 0);
    Tick();
    EXPECT_TRUE(w->IsHovered());
}

// --------------------------------------------------------------------------------------------
// Keystroke editing

class KeystrokeTest : public GuiTest {
protected:
    // Keys pressed (and released) before one update, characters typed with them.
    int32_t Edit(String& text, int32_t& cursor, const std::vector<int32_t>& keys, std::u16string typed = u"",
                 int32_t ignoreEnter = 1, const std::vector<int32_t>& held = {}) {
        // Held keys go down one update earlier.
        for (int32_t k : held) InputFixture::Press(k);
        if (held.size()) {
            input.clock.Advance(33);
            KEYMANAGER->Update();
        }
        for (int32_t k : keys) InputFixture::Press(k);
        for (char16_t c : typed) ApplyInputEvent(TInputEvent::Of(TInputEvent::Text, c));
        input.clock.Advance(33);
        KEYMANAGER->Update();
        int32_t result = TGUIobject::ConvertKeystrokesToText(text, cursor, ignoreEnter);
        for (int32_t k : keys) InputFixture::Release(k);
        for (int32_t k : held) InputFixture::Release(k);
        // Released keys read "up" for one update, then normal again.
        for (int i = 0; i < 2; ++i) {
            input.clock.Advance(33);
            KEYMANAGER->Update();
        }
        FlushKeystrokes();
        return result;
    }
};

// Keystrokes typed as the window delivers them, several before one update.
class FastTypingTest : public GuiTest {
protected:
    // Space-separated strokes: "BS", "DEL", "HOME", "END", "LEFT", "RIGHT", "ENTER", "ESC", "ue" (the
    // u-umlaut key), "ctrl+" and "ctrl-" (Ctrl down and up), "bs+" (Backspace pressed and held), or
    // one letter or digit typed on its key.
    static void Strokes(const std::string& script) {
        const std::map<std::string, std::pair<int32_t, char16_t>> named = {
            {"BS", {8, 0}},     {"DEL", {46, 0}},  {"HOME", {36, 0}}, {"END", {35, 0}},    {"LEFT", {37, 0}},
            {"RIGHT", {39, 0}}, {"ENTER", {13, 0}}, {"ESC", {27, 0}},  {"ue", {219, 0xFC}}};
        std::istringstream in(script);
        for (std::string t; in >> t;) {
            if (auto n = named.find(t); n != named.end()) {
                InputFixture::Tap(n->second.first, n->second.second);
            } else if (t == "ctrl+" || t == "ctrl-") {
                ApplyInputEvent(TInputEvent::Of(t == "ctrl+" ? TInputEvent::KeyDown : TInputEvent::KeyUp, 162));
            } else if (t == "bs+") {
                InputFixture::Press(8);
                ApplyInputEvent(TInputEvent::Of(TInputEvent::Text, 8));
            } else if (t.size() == 1 && std::isalnum(static_cast<unsigned char>(t[0]))) {
                InputFixture::Tap(std::toupper(static_cast<unsigned char>(t[0])), char16_t(t[0]));
            } else {
                ADD_FAILURE() << "unknown stroke " << t;
            }
        }
    }
    // One update in which the text is edited, as a text field does in every update it has the keys.
    int32_t Update(String& text, int32_t& cursor, int32_t ms = 33) {
        input.clock.Advance(ms);
        KEYMANAGER->Update();
        return TGUIobject::ConvertKeystrokesToText(text, cursor, 1);
    }
};

TEST_F(FastTypingTest, EveryKeystrokeOfOneUpdateCountsOnceInTheOrderTyped) {
    struct Case {
        const char* text;
        int32_t cursor;
        const char* strokes;  // all before one update
        const char* expected;
        int32_t expectedCursor;
    };
    const Case cases[] = {
        {"10", -1, "BS BS 2", "2", 1},
        {"10", -1, "BS BS BS 3 5", "35", 2},
        {"10", -1, "LEFT BS 9", "90", 1},
        {"10", -1, "BS 5", "15", 2},
        {"10", -1, "BS BS", "", 0},
        {"10", -1, "HOME DEL 7", "70", 1},
        {"10", -1, "HOME DEL DEL", "", 0},
        {"10", -1, "HOME 5 END 6", "5106", 4},
        {"abc", 0, "END BS HOME x", "xab", 1},
        {"10", -1, "LEFT LEFT RIGHT 4", "140", 2},
        {"ab cd", -1, "ctrl+ LEFT ctrl- LEFT", "ab cd", 1},
        {"10", -1, "BS ue", "1\u00fc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strokes);
        String text = String::FromUTF8(c.text, std::strlen(c.text));
        int32_t cursor = c.cursor;
        Strokes(c.strokes);
        // The field reads the keys again in the updates after: nothing may be applied twice or late.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Update(text, cursor), 1);
        EXPECT_EQ(text.ToUTF8(), c.expected);
        EXPECT_EQ(cursor, c.expectedCursor);
    }
}

TEST_F(FastTypingTest, EscapeAndEnterEndTheReadingWhereTheyWereTyped) {
    String text = "10";
    int32_t cursor = -1;
    Strokes("BS 5 ESC 6");
    EXPECT_EQ(Update(text, cursor), 0);
    EXPECT_EQ(text.ToUTF8(), "15") << "what came before Escape is applied; the caller restores the text";

    FlushKeystrokes();
    text = "10";
    cursor = -1;
    Strokes("5 ENTER 6");
    EXPECT_EQ(Update(text, cursor), 1);
    EXPECT_EQ(text.ToUTF8(), "105") << "the strokes after Enter are not this edit's";
    EXPECT_EQ(Update(text, cursor), 1);
    EXPECT_EQ(text.ToUTF8(), "1056") << "they wait for the next reader";
}

TEST_F(FastTypingTest, AHeldKeyCountsItsPressOnceThenRepeatsAsTheKeyWrapperTimesIt) {
    String text = "abcdefgh";
    int32_t cursor = -1;
    Strokes("bs+ x");
    EXPECT_EQ(Update(text, cursor), 1);
    EXPECT_EQ(text.ToUTF8(), "abcdefgx") << "the press, then the character typed after it";
    // Updates 33 ms apart: the first repeat comes after 600 ms held, then one each time 100 ms more
    // have passed.
    for (int k = 1; k <= 18; ++k) Update(text, cursor);
    EXPECT_EQ(text.ToUTF8(), "abcdefgx") << "no repeat within 594 ms";
    Update(text, cursor);
    EXPECT_EQ(text.ToUTF8(), "abcdefg") << "the first repeat at 627 ms";
    for (int k = 20; k <= 27; ++k) Update(text, cursor);
    EXPECT_EQ(text.ToUTF8(), "abcde") << "then at 759 and 891 ms";
    InputFixture::Release(8);
    for (int i = 0; i < 10; ++i) Update(text, cursor);
    EXPECT_EQ(text.ToUTF8(), "abcde") << "released, it stops";
}

TEST_F(KeystrokeTest, EditingKeysMoveTheCaretAndRemoveCharacters) {
    String text = "abc";
    int32_t cursor = -1;
    EXPECT_EQ(Edit(text, cursor, {8}), 1);
    EXPECT_EQ(text.ToUTF8(), "ab");
    EXPECT_EQ(cursor, 2);
    Edit(text, cursor, {36});
    EXPECT_EQ(cursor, 0);
    Edit(text, cursor, {46});
    EXPECT_EQ(text.ToUTF8(), "b");
    EXPECT_EQ(cursor, 0);
    Edit(text, cursor, {35});
    EXPECT_EQ(cursor, 1);
    Edit(text, cursor, {8});
    Edit(text, cursor, {8});
    EXPECT_EQ(text.ToUTF8(), "");
    EXPECT_EQ(cursor, 0) << "Backspace at the start does nothing";

    struct Case {
        const char* text;
        int32_t cursor;
        int32_t key;
        int32_t expected;
    };
    const Case words[] = {{"abc", 3, 37, 3}, {"ab cd", 5, 37, 2}, {"ab cd", 0, 39, 3}, {"abc", 1, 39, 1}};
    for (const Case& c : words) {
        String t = c.text;
        int32_t at = c.cursor;
        Edit(t, at, {c.key}, u"", 1, {162});
        EXPECT_EQ(at, c.expected) << c.text << " key " << c.key;
        EXPECT_EQ(t.ToUTF8(), c.text);
    }
}

TEST_F(KeystrokeTest, TypedCharactersAreInsertedAtTheCaret) {
    struct Case {
        const char* name;
        std::u16string typed;
        std::vector<int32_t> keys;
        std::vector<int32_t> held;
        int32_t ignoreEnter;
        const char* text;
        int32_t cursor;
    };
    const Case cases[] = {
        {"plain", u"xy", {}, {}, 1, "axybc", 3},
        {"carriage return ignored", u"\r", {}, {}, 1, "abc", 1},
        {"carriage return kept", u"\r", {}, {}, 0, "a\rbc", 2},
        {"u umlaut on its key", u"\u00fc", {219}, {}, 1, "a\u00fcbc", 2},
        {"capital u umlaut, Shift hit together", u"\u00dc", {160, 219}, {}, 1, "a\u00dcbc", 2},
        {"capital u umlaut, Shift held", u"\u00dc", {219}, {161}, 1, "a\u00dcbc", 2},
        {"o umlaut on its key", u"\u00f6", {186}, {}, 1, "a\u00f6bc", 2},
        {"sharp s", u"\u00df", {}, {}, 1, "a\u00dfbc", 2},
        // Beyond 7-bit ASCII only the German letters are typed; the key does not make one of them.
        {"e acute dropped", u"\u00e9", {}, {}, 1, "abc", 1},
        {"n tilde on the o umlaut's key dropped", u"\u00f1", {186}, {}, 1, "abc", 1},
        {"euro sign dropped", u"\u20ac", {}, {}, 1, "abc", 1},
        {"letters around a dropped one", u"x\u00e9\u00e4", {}, {}, 1, "ax\u00e4bc", 3},
        {"Backspace code typed", u"\b", {}, {}, 1, "abc", 1},
        {"Escape code typed", u"\x1b", {}, {}, 1, "abc", 1},
        {"delete code typed", u"\x7f", {}, {}, 1, "abc", 1},
    };
    for (const Case& c : cases) {
        String text = "abc";
        int32_t cursor = 1;
        EXPECT_EQ(Edit(text, cursor, c.keys, c.typed, c.ignoreEnter, c.held), 1) << c.name;
        EXPECT_EQ(text.ToUTF8(), String(c.text).ToUTF8()) << c.name;
        EXPECT_EQ(cursor, c.cursor) << c.name;
    }
}

TEST_F(KeystrokeTest, EscapeReturnsZeroAndCharactersTypedWithAnEditingKeyCountToo) {
    String text = "abc";
    int32_t cursor = -1;
    EXPECT_EQ(Edit(text, cursor, {27}), 0);
    EXPECT_EQ(text.ToUTF8(), "abc");
    EXPECT_EQ(Edit(text, cursor, {8}, u"z"), 1);
    EXPECT_EQ(text.ToUTF8(), "abz");
}

}  // namespace
