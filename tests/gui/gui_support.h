// Shared pieces of the widget tests: a fixture with a fresh manager state, fresh input managers fed
// by the polled-input fake on a hand-driven clock (33 ms per update), the game's update order in one
// tick, and a recorder of widget events (trigger, sender, receiver, data, veto and accepted).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/base/events.h"
#include "framework/gui/guiobject.h"
#include "framework/gui/tooltip.h"
#include "framework/media/keymanager.h"
#include "framework/media/keywrapper.h"
#include "framework/media/mousemanager.h"
#include "tests/collector_root_support.h"
#include "tests/gui/widgetstate_support.h"
#include "tests/media/input_support.h"

struct RecordedEvent {
    std::string trigger;  // lower-cased
    Object* sender = nullptr;
    Object* receiver = nullptr;
    std::string data;  // "key=value" pairs in key order
    int tick = -1;
    bool veto = false;
    bool accepted = false;
};

// Records every event of the triggers it listens to; can veto or accept chosen triggers.
class EventRecorder {
public:
    std::vector<RecordedEvent> events;
    std::set<std::string> vetoes, accepts;
    int tick = -1;

    explicit EventRecorder(std::initializer_list<const char*> triggers) {
        _current = this;
        for (const char* t : triggers) Listen(t);
    }
    ~EventRecorder() {
        for (auto& [trigger, link] : _links) EventManager->unregisterListenerByLink(link);
        _current = nullptr;
    }
    void Listen(const std::string& trigger) {
        _links.push_back({trigger, EventManager->registerListenerFunction(String(trigger), &OnEvent)});
    }
    // The recorded events of one trigger (any case).
    std::vector<RecordedEvent> Of(const std::string& trigger) const {
        std::vector<RecordedEvent> out;
        std::string t = Lower(trigger);
        for (const auto& e : events)
            if (e.trigger == t) out.push_back(e);
        return out;
    }
    // Ticks of the events of one trigger, joined by spaces.
    std::string Ticks(const std::string& trigger) const {
        std::string s;
        for (const auto& e : Of(trigger)) s += (s.empty() ? "" : " ") + std::to_string(e.tick);
        return s;
    }
    // "trigger@tick" of every event, joined by spaces; trigger names without "guiobject.".
    std::string Trace(const std::string& leaveOut = "") const {
        std::string s;
        for (const auto& e : events) {
            if (!leaveOut.empty() && e.trigger == Lower(leaveOut)) continue;
            std::string t = e.trigger;
            if (t.rfind("guiobject.", 0) == 0) t = t.substr(10);
            if (!s.empty()) s += ' ';
            s += t + "@" + std::to_string(e.tick);
        }
        return s;
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string DataText(TData* d) {
        std::string s;
        if (!d) return s;
        std::map<std::string, std::string> sorted;
        for (auto& kv : *d->data) {
            Object* v = kv.second;
            std::string text;
            if (auto* vec = Cast<TVec2D>(v)) text = "(" + vec->ToString().ToUTF8() + ")";
            else if (auto* num = Cast<TDoubleData>(v)) text = Number(num->value);
            else if (Cast<TGUIobject>(v)) text = "widget";
            else text = String::FromObject(v).ToUTF8();
            sorted[Lower(String::FromObject(kv.first).ToUTF8())] = text;
        }
        for (auto& [k, v] : sorted) s += (s.empty() ? "" : " ") + k + "=" + v;
        return s;
    }

    static std::string Number(double v) {
        if (v == double(int64_t(v))) return std::to_string(int64_t(v));
        return std::to_string(v);
    }

private:
    static inline EventRecorder* _current = nullptr;
    std::vector<std::pair<std::string, TLink*>> _links;
    static int32_t OnEvent(TEventBase* e) {
        EventRecorder* r = _current;
        if (!r) return 0;
        std::string trigger = e->getTrigger().ToUTF8();
        if (r->vetoes.count(trigger)) e->setVeto(1);
        if (r->accepts.count(trigger)) e->setAccepted(1);
        r->events.push_back({trigger, e->GetSender(), e->GetReceiver(), DataText(e->GetData()), r->tick,
                             e->isVeto() != 0, e->isAccepted() != 0});
        return 1;
    }
};

// A widget that records its hooks and draws nothing.
class TTestWidget : public TGUIobject {
public:
    std::vector<std::string> hooks;
    int32_t removeFocusCalls = 0;
    TTestWidget* Create(float x, float y, float w, float h, const String& limit = String()) {
        TVec2D pos(x, y), dim(w, h);
        CreateBase(&pos, &dim, limit);
        GUIManager->Add(this, 0);
        return this;
    }
    void DrawContent() override {}
    int32_t onClick(TEventBase* e) override {
        hooks.push_back("onClick" + std::to_string(e->GetData()->GetInt("button")));
        return 0;
    }
    int32_t removeFocus() override {
        ++removeFocusCalls;
        return 1;
    }
};

class GuiTest : public RootedFixture {
protected:
    InputFixture input;
    int tick = -1;
    // Runs after the manager's update, before EndUpdates (a screen's polls).
    std::function<void()> polls;
    String guiState;

    void SetUp() override {
        // Window events left from a closed window (focus loss) must not reach this test's input.
        PollInput();
        ResetInput();
        MOUSEMANAGER = new TMouseManager();
        KEYMANAGER = new TKeyManager();
        KEYWRAPPER = new TKeyWrapper();
        for (int32_t key = 0; key < 256; ++key) KEYWRAPPER->allowKey(key, 3, 600, 100);
        ResetManager();
    }
    void TearDown() override { ResetManager(); }
    static void ResetManager() {
        ClearWidgetState();
        GUIManager->StartUpdates();
    }
    // One update of the game: input snapshot, StartUpdates, the manager's update, polls, EndUpdates.
    void Tick(int32_t ms = 33) {
        ++tick;
        if (recorder) recorder->tick = tick;
        input.clock.Advance(ms);
        MOUSEMANAGER->Update();
        KEYMANAGER->Update();
        GUIManager->StartUpdates();
        GUIManager->Update(guiState, -1000, -1000, 3);
        if (polls) polls();
        GUIManager->EndUpdates();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    EventRecorder* recorder = nullptr;
};
