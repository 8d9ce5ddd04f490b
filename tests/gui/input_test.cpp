// The text input: an edit from focus to Enter, a click elsewhere or Escape with its change events,
// values set from outside, the length limit (typed and set), the first edit step's report,
// characters typed at any pace, what was typed before the focus came, the overlay sprite, and the
// caret's blink.
#include "framework/gui/input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/platform/input.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/valuewidget_support.h"

namespace {

class InputTest : public GuiTest {
protected:
    TGUIinput* Make(const char* text, int32_t maxLength = 20) {
        TVec2D pos(10, 10), dim(100, 30);
        return (new TGUIinput())->Create(&pos, &dim, text, maxLength);
    }
    void ClickAt(int32_t x, int32_t y) {
        InputFixture::MoveTo(x, y);
        InputFixture::PressButton(1, x, y);
        InputFixture::ReleaseButton(1, x, y);
        Tick();
        Ticks(14);  // past the double-click time
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) ApplyInputEvent(TInputEvent::Of(TInputEvent::Text, c));
        Tick();
    }
    void Key(int32_t key) {
        InputFixture::Press(key);
        Tick();
        InputFixture::Release(key);
        Tick();
    }
    // "trigger@tick{data}" of the input's change events.
    static std::string Changes(const EventRecorder& rec) {
        std::string out;
        for (const auto& e : rec.events) {
            if (!out.empty()) out += ' ';
            out += e.trigger + "@" + std::to_string(e.tick) + "{" + e.data + "}";
        }
        return out;
    }
};

TEST_F(InputTest, EditsReportTheirChangeOnceWhenTheyEnd) {
    struct Case {
        const char* name;
        int ending;  // 0 Enter, 1 a click elsewhere, 2 Escape, 3 a value set during the edit, then Escape
        const char* value;
        const char* finish;  // the events after the last typing update
    } cases[] = {
        {"enter", 0, "oldxy",
         "guiobject.onchange{originalvalue=old type=1 value=oldxy} "
         "guiinput.onchangevalue{originalvalue=old type=1 value=oldxy}"},
        {"click elsewhere", 1, "oldxy",
         "guiobject.onchange{originalvalue=old type=1 value=oldxy} "
         "guiinput.onchangevalue{originalvalue=old type=1 value=oldxy}"},
        {"escape", 2, "old",
         "guiinput.onchangevalue{originalvalue=old previousvalue=oldxy type=1 value=old} "
         "guiinput.onchangevalue{originalvalue=old type=1 value=old}"},
        // Escape gives back the text set last; the change is still pending and reported as it ends.
        {"value set, then escape", 3, "set",
         "guiinput.onchangevalue{originalvalue=set previousvalue=oldxy type=1 value=set} "
         "guiinput.onchangevalue{originalvalue=set type=1 value=set}"},
    };
    for (const Case& c : cases) {
        SetUp();
        tick = -1;
        TGUIinput* input = Make("old");
        (new TTestWidget())->Create(200, 100, 50, 50);
        ClickAt(20, 20);
        ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input) << c.name;
        EventRecorder rec({"guiobject.onChange", "guiinput.onChangeValue"});
        recorder = &rec;
        Type(u"xy");
        EXPECT_EQ(input->GetValue().ToUTF8(), "old") << c.name << ": the committed text during the edit";
        EXPECT_EQ(input->GetCurrentValue().ToUTF8(), "oldxy") << c.name;
        EXPECT_EQ(Changes(rec), "guiinput.onchangevalue@" + std::to_string(tick) +
                                    "{originalvalue=old previousvalue=old type=1 value=oldxy}")
            << c.name;
        rec.events.clear();
        if (c.ending == 0) Key(13);
        else if (c.ending == 1) ClickAt(220, 120);
        else if (c.ending == 3) input->SetValue("set");
        if (c.ending >= 2) Key(27);
        Ticks(3);
        recorder = nullptr;
        for (const auto& e : rec.events) EXPECT_EQ(e.tick, rec.events[0].tick) << c.name << ": one update";
        for (auto& e : rec.events) e.tick = 0;
        std::string got = Changes(rec);
        for (size_t at; (at = got.find("@0")) != std::string::npos;) got.erase(at, 2);
        EXPECT_EQ(got, c.finish) << c.name;
        EXPECT_EQ(input->GetValue().ToUTF8(), c.value) << c.name;
        EXPECT_NE(GUIManager->GetKeystrokeReceiver(), input) << c.name;
        EXPECT_EQ(input->_cursorPosition, -1) << c.name << ": placed anew after the reported change";
    }
}

// Gaining the focus, by a call as by a click, drops what was typed while the field had none.
TEST_F(InputTest, FocusGivenByACallDropsWhatWasTypedBefore) {
    TGUIinput* input = Make("name");
    Tick();
    InputFixture::Tap('Q', 'q');
    InputFixture::Tap('W', 'w');
    Tick();
    InputFixture::Tap('E', 'e');
    // As a screen gives it, after the widgets' update.
    polls = [&] { GUIManager->SetFocus(input); };
    Tick();
    polls = nullptr;
    ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input);
    Ticks(3);
    EXPECT_EQ(input->GetCurrentValue().ToUTF8(), "name");
    InputFixture::Tap('Z', 'z');
    Ticks(3);
    EXPECT_EQ(input->GetCurrentValue().ToUTF8(), "namez") << "typed after the focus came";
}

// The first edit step reports a text that differs from the one of the last edit step, also when
// nothing is typed; the focus leaving reports no finished change when the text is what it was.
TEST_F(InputTest, FocusReportsOnlyATextThatDiffersFromTheLastEditStep) {
    const struct {
        const char* lastEditStep;
        const char* events;
    } cases[] = {
        {"same", ""},
        {"stale", "guiinput.onchangevalue{originalvalue=same previousvalue=stale type=1 value=same}"},
    };
    for (const auto& c : cases) {
        SetUp();
        TGUIinput* input = Make("same");
        Tick();  // the text given to Create is reported here
        input->_valueAtLastUpdate = c.lastEditStep;
        EventRecorder rec({"guiobject.onChange", "guiinput.onChangeValue"});
        ClickAt(20, 20);
        EXPECT_EQ(GUIManager->GetKeystrokeReceiver(), input) << c.lastEditStep;
        ClickAt(300, 190);
        EXPECT_NE(GUIManager->GetKeystrokeReceiver(), input) << c.lastEditStep;
        std::string got = Changes(rec);
        for (size_t at; (at = got.find('@')) != std::string::npos;) got.erase(at, got.find('{', at) - at);
        EXPECT_EQ(got, c.events) << c.lastEditStep;
    }
}

TEST_F(InputTest, ValuesSetFromOutsideAreReportedInTheNextUpdate) {
    {
        TGUIinput* input = Make("old");
        Tick();
        EventRecorder rec({"guiobject.onChange", "guiinput.onChangeValue"});
        input->SetValue("new");
        EXPECT_EQ(input->GetValue().ToUTF8(), "new");
        EXPECT_TRUE(rec.events.empty());
        Ticks(2);
        ASSERT_EQ(rec.events.size(), 2u);
        EXPECT_EQ(rec.events[0].trigger, "guiobject.onchange");
        EXPECT_EQ(rec.events[1].data, "originalvalue=new type=1 value=new");
    }

    // A text longer than the limit is kept as set, reported so, and cut at the end of the next
    // update, which also resets the caret.
    const struct {
        const char* start;
        const char* set;
    } cases[] = {{"", "abcdefgh"}, {"abcde", "abcdeXYZ"}};
    for (const auto& c : cases) {
        TGUIinput* limited = Make(c.start, 5);
        Tick();
        limited->_cursorPosition = 2;
        EventRecorder cut({"guiobject.onChange", "guiinput.onChangeValue"});
        limited->SetValue(c.set);
        EXPECT_EQ(limited->GetValue().ToUTF8(), c.set);
        Tick();
        ASSERT_EQ(cut.events.size(), 2u) << c.set;
        const std::string data = std::string("originalvalue=") + c.set + " type=1 value=" + c.set;
        EXPECT_EQ(cut.events[0].data, data);
        EXPECT_EQ(cut.events[1].data, data);
        EXPECT_EQ(limited->GetValue().ToUTF8(), "abcde") << c.set;
        EXPECT_EQ(limited->_cursorPosition, -1) << c.set;
    }
}

// A full field takes the character typed; the end of the update cuts the text to the limit and
// places the caret anew, at the end.
TEST_F(InputTest, TypingIntoAFullFieldPushesTheLastCharacterOut) {
    const struct {
        const char* start;
        int32_t maxLength, caret;
        char16_t typed;
        const char* typing;  // the text the typing update reports
        const char* cut;
    } cases[] = {
        {"6400", 4, 0, u'1', "16400", "1640"},
        {"abcde", 5, 2, u'X', "abXcde", "abXcd"},
        {"abcde", 5, 5, u'X', "abcdeX", "abcde"},
    };
    for (const auto& c : cases) {
        SetUp();
        TGUIinput* input = Make(c.start, c.maxLength);
        ClickAt(20, 20);
        ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input) << c.typing;
        input->_cursorPosition = c.caret;
        EventRecorder rec({"guiinput.onChangeValue"});
        Type(std::u16string(1, c.typed));
        EXPECT_EQ(input->GetCurrentValue().ToUTF8(), c.cut) << c.typing;
        EXPECT_EQ(input->_cursorPosition, -1) << c.typing;
        ASSERT_FALSE(rec.events.empty()) << c.typing;
        EXPECT_EQ(rec.events[0].data, std::string("originalvalue=") + c.start + " previousvalue=" + c.start +
                                          " type=1 value=" + c.typing);
        // The caret is at the end again in the next update, which reports the cut text.
        Tick();
        EXPECT_EQ(input->_cursorPosition, int32_t(std::string(c.cut).size())) << c.typing;
        EXPECT_EQ(rec.events.back().data, std::string("originalvalue=") + c.start + " previousvalue=" + c.typing +
                                              " type=1 value=" + c.cut);
    }

    TGUIinput* unlimited = Make("", -1);
    EXPECT_EQ(unlimited->maxLength, 2048);
    String longText;
    for (int i = 0; i < 2048; ++i) longText = longText + "a";
    unlimited->SetValue(longText + "b");
    Tick();
    EXPECT_EQ(unlimited->GetValue().Length(), 2048);
}

TEST_F(InputTest, KeystrokesOfOneUpdateEditTheFieldInTheOrderTyped) {
    TGUIinput* full = Make("abcde", 5);
    ClickAt(20, 20);
    full->_cursorPosition = 2;
    // X goes in, Backspace takes it out again and Y goes in; the end of the update cuts the text
    // and the caret is placed anew, at the end.
    InputFixture::Tap('X', 'x');
    InputFixture::Tap(8);
    InputFixture::Tap('Y', 'y');
    Ticks(3);
    EXPECT_EQ(full->GetCurrentValue().ToUTF8(), "abycd");
    EXPECT_EQ(full->_cursorPosition, 5);

    // Typed and ended by Enter before the field's next update: the edit keeps what was typed and
    // reports its end as an Enter of its own update would.
    SetUp();
    tick = -1;
    TGUIinput* input = Make("old");
    ClickAt(20, 20);
    ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input);
    EventRecorder rec({"guiobject.onChange", "guiinput.onChangeValue"});
    recorder = &rec;
    InputFixture::Tap('X', 'x');
    InputFixture::Tap('Y', 'y');
    InputFixture::Tap(13);
    InputFixture::Tap('Z', 'z');
    Ticks(3);
    recorder = nullptr;
    EXPECT_EQ(input->GetValue().ToUTF8(), "oldxy");
    EXPECT_NE(GUIManager->GetKeystrokeReceiver(), input);
    for (auto& e : rec.events) e.tick = 0;
    EXPECT_EQ(Changes(rec),
              "guiinput.onchangevalue@0{originalvalue=old previousvalue=old type=1 value=oldxy} "
              "guiobject.onchange@0{originalvalue=old type=1 value=oldxy} "
              "guiinput.onchangevalue@0{originalvalue=old type=1 value=oldxy}");
}

TEST_F(InputTest, KeysTypedAfterTheClickThatFocusesTheFieldAreItsOwn) {
    TGUIinput* input = Make("10");
    Tick();
    // Typed before the click: not for the field. The click and the keys after it all come before the
    // field's next update, and the field takes the focus only some updates later.
    InputFixture::Tap('Q', 'q');
    InputFixture::MoveTo(20, 20);
    InputFixture::PressButton(1, 20, 20);
    InputFixture::ReleaseButton(1, 20, 20);
    InputFixture::Tap(8);
    InputFixture::Tap(8);
    InputFixture::Tap('2', '2');
    Ticks(20);
    ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input);
    EXPECT_EQ(input->GetCurrentValue().ToUTF8(), "2");
}

// One stroke on a German keyboard, as the window delivers it: "ue", "oe", "ae" the umlaut keys,
// "Ue" the u-umlaut key with Shift, "ue+" the u-umlaut key pressed and held, "ue*" one repeat of it
// while held, "ue-" its release; ".", "#", "$", "%", "'"; "HOME", "BS", "ESC"; or one lower-case
// letter.
void Stroke(const std::string& t) {
    struct Key {
        int32_t key;
        char16_t typed;
        bool shift;
    };
    const std::map<std::string, Key> named = {
        {"ue", {219, u'\u00fc', false}}, {"Ue", {219, u'\u00dc', true}}, {"oe", {186, u'\u00f6', false}},
        {"ae", {222, u'\u00e4', false}}, {".", {190, u'.', false}},       {"#", {220, u'#', false}},
        {"$", {'4', u'$', true}},        {"%", {'5', u'%', true}},         {"'", {220, u'\'', true}},
        {"HOME", {36, 0, false}},        {"BS", {8, 0, false}},            {"ESC", {27, 0, false}}};
    if (auto n = named.find(t); n != named.end()) {
        if (n->second.shift) InputFixture::Press(160);
        InputFixture::Tap(n->second.key, n->second.typed);
        if (n->second.shift) InputFixture::Release(160);
    } else if (t == "ue+") {
        InputFixture::Press(219);
        InputFixture::Send(TInputEvent::Text, u'\u00fc');
    } else if (t == "ue*") {
        InputFixture::Send(TInputEvent::Text, u'\u00fc');
    } else if (t == "ue-") {
        InputFixture::Release(219);
    } else if (t.size() == 1 && std::islower(static_cast<unsigned char>(t[0]))) {
        InputFixture::Tap(std::toupper(static_cast<unsigned char>(t[0])), char16_t(t[0]));
    } else {
        ADD_FAILURE() << "unknown stroke " << t;
    }
}

std::string Times(int n, const std::string& what) {
    std::string out;
    for (int i = 0; i < n; ++i) out += what;
    return out;
}

TEST_F(InputTest, CharactersGoInAsTypedAtAnyPace) {
    struct Row {
        const char* start;
        std::string strokes;
        std::string shows;
        std::string afterClickAndZ;  // a click on the field, then "z" typed
        // When set, afterClickAndZ for each pace in turn.
        std::vector<std::string> afterClickAndZByPace = {};
    };
    const Row rows[] = {
        {"", "ue ue", "\u00fc\u00fc", "\u00fc\u00fcz"},
        {"", "ue x ue", "\u00fcx\u00fc", "\u00fcx\u00fcz"},
        {"", "Ue ue", "\u00dc\u00fc", "\u00dc\u00fcz"},
        {"", "ae ue", "\u00e4\u00fc", "\u00e4\u00fcz"},
        {"", "oe ae", "\u00f6\u00e4", "\u00f6\u00e4z"},
        // A held letter repeats as the window repeats it: the press and 22 repeats.
        {"", "ue+" + Times(22, " ue*") + " ue-", Times(23, "\u00fc"), Times(23, "\u00fc") + "z"},
        // Five characters whose codes are those of the Delete, Home, End, Left and Right keys.
        {"", ". # $ % '", ".#$%'", ".#$%'z"},
        // Escape restores the text and leaves the caret where the keys left it; a change reported in
        // an update before the Escape is still pending and places the caret anew as it ends.
        {"ab", "HOME x ESC", "ab", "", {"azb", "abz", "abz", "azb"}},
        {"ab", "HOME x BS ESC", "ab", "", {"zab", "zab", "zab", "abz"}},
    };
    const struct {
        const char* name;
        int updates;   // after each stroke; 0: all strokes before one update
        bool lastTwo;  // the last two strokes before one update
    } paces[] = {{"within one update", 0, false},
                 {"one per update", 1, false},
                 {"an idle update between", 2, false},
                 {"one per update, the last two together", 1, true}};
    for (const Row& r : rows) {
        for (size_t p = 0; p < std::size(paces); ++p) {
            const auto& pace = paces[p];
            SCOPED_TRACE(r.strokes + ", " + pace.name);
            SetUp();
            TGUIinput* input = Make(r.start, 40);
            ClickAt(20, 20);
            ASSERT_EQ(GUIManager->GetKeystrokeReceiver(), input);
            std::vector<std::string> strokes;
            std::istringstream in(r.strokes);
            for (std::string t; in >> t;) strokes.push_back(t);
            for (size_t i = 0; i < strokes.size(); ++i) {
                Stroke(strokes[i]);
                if (!(pace.lastTwo && i + 2 == strokes.size())) Ticks(pace.updates);
            }
            Ticks(3);
            EXPECT_EQ(input->GetCurrentValue().ToUTF8(), r.shows);
            ClickAt(20, 20);
            InputFixture::Tap('Z', u'z');
            Ticks(3);
            EXPECT_EQ(input->GetCurrentValue().ToUTF8(),
                      r.afterClickAndZByPace.empty() ? r.afterClickAndZ : r.afterClickAndZByPace[p]);
        }
    }
}

class InputBoxTest : public ValueWidgetTest {};

// The box sprite is the field's sprite name with its state, else the class's default box, else the
// registry's placeholder; without any of them no box is drawn.
TEST_F(InputBoxTest, TheBoxIsTheStateSpriteElseTheDefaultBox) {
    const struct {
        const char* name;
        std::vector<std::string> registered;
        const char* state;
        const char* drawn;  // "" for none
    } cases[] = {
        {"normal", {"custom", "gfx_gui_input.default"}, "", "custom"},
        {"hovered", {"custom", "custom.hover", "gfx_gui_input.default"}, "hover", "custom.hover"},
        {"hovered, no hover sprite", {"custom", "gfx_gui_input.default"}, "hover", "gfx_gui_input.default"},
        {"nothing but the placeholder", {"defaultsprite"}, "", "defaultsprite"},
        {"nothing at all", {}, "", ""},
    };
    Object* savedDefault = GetRegistry()->GetDefault("sprite");
    for (const auto& c : cases) {
        SetUp();
        GetRegistry()->SetDefault("sprite", nullptr);
        for (const std::string& name : c.registered) {
            TSprite* s = Solid(name, 6, 6);
            if (name == "defaultsprite") GetRegistry()->SetDefault("sprite", s);
        }
        TVec2D pos(10, 10), dim(100, 30);
        auto* input = (new TGUIinput())->Create(&pos, &dim, "x", 20);
        input->spriteName = "custom";
        input->SetState(c.state);
        pieces.clear();
        input->Draw();
        std::string drawn;
        for (const std::string& name : c.registered)
            if (!From(name).empty()) drawn += (drawn.empty() ? "" : " ") + name;
        EXPECT_EQ(drawn, c.drawn) << c.name;
    }
    GetRegistry()->SetDefault("sprite", savedDefault);
}

// The overlay named by a text is the registry's sprite of that name, the placeholder for a name the
// registry lacks, and none for an entry that is no sprite.
TEST_F(InputBoxTest, TheOverlayNameGivesTheSpriteElseThePlaceholder) {
    const struct {
        const char* name;
        const char* sprite;  // the registry name of the overlay sprite, "" for none
        float width;         // of the overlay area
    } cases[] = {
        {"icon", "icon", 5}, {"no_such_sprite", "defaultsprite", 7}, {"not_a_sprite", "", -1}, {"", "", -1}};
    Object* savedDefault = GetRegistry()->GetDefault("sprite");
    for (const auto& c : cases) {
        SetUp();
        Solid("icon", 5, 4);
        GetRegistry()->SetDefault("sprite", Solid("defaultsprite", 7, 7));
        GetRegistry()->Set("not_a_sprite", new TData());
        TVec2D pos(10, 10), dim(100, 30);
        auto* input = (new TGUIinput())->Create(&pos, &dim, "x", 20);
        input->SetOverlay(String(c.name).AsObject(), String());
        TSprite* want = *c.sprite ? Cast<TSprite>(GetRegistry()->Get(c.sprite)) : nullptr;
        EXPECT_EQ(input->GetOverlaySprite(), want) << c.name;
        EXPECT_EQ(input->GetOverlayArea()->GetW(), c.width) << c.name;
    }
    GetRegistry()->SetDefault("sprite", savedDefault);
}

// The overlay is a sprite given as one, or the sprite named by a text; any other object names
// nothing, so the field has no overlay icon and no overlay area.
TEST_F(InputBoxTest, AnOverlayGivenAsNeitherSpriteNorTextHasNoIcon) {
    Object* savedDefault = GetRegistry()->GetDefault("sprite");
    TSprite* icon = Solid("icon", 5, 4);
    TSprite* placeholder = Solid("defaultsprite", 7, 7);
    GetRegistry()->SetDefault("sprite", placeholder);
    const struct {
        const char* name;
        Object* overlay;
        TSprite* sprite;
        float width;
    } cases[] = {
        {"a sprite", icon, icon, 5},
        {"a text", String("icon").AsObject(), icon, 5},
        {"a data object", new TData(), nullptr, -1},
        {"a pixmap", TPixmap::Create(2, 2, PF_RGBA8888), nullptr, -1},
    };
    for (const auto& c : cases) {
        TVec2D pos(10, 10), dim(100, 30);
        auto* input = (new TGUIinput())->Create(&pos, &dim, "x", 20);
        input->SetOverlay(c.overlay, String());
        EXPECT_EQ(input->GetOverlaySprite(), c.sprite) << c.name;
        EXPECT_EQ(input->GetOverlayArea()->GetW(), c.width) << c.name;
        EXPECT_EQ(input->overlayPosition.ToUTF8(), "iconLeft") << c.name;
    }
    GetRegistry()->SetDefault("sprite", savedDefault);
}

TEST_F(InputTest, CaretBlinksWithoutNegativeAlpha) {
    const struct {
        int64_t ms;
        float factor;
    } cases[] = {{0, 0}, {100, 1}, {716, 1}, {720, 0}, {1000, 0}, {1080, 0}, {1440, 0}, {1444, 1}};
    for (const auto& c : cases) EXPECT_EQ(GuiCaretBlinkFactor(c.ms), c.factor) << c.ms;
}

}  // namespace
