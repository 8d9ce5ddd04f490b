// The event manager: dispatch order and veto, sender and receiver limits (objects, texts, type
// names), listeners called as functions and as methods by name, unregistering, and the timed queue
// on a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/platform/thread.h"
#include "tests/base/fake_clock.h"
#include "tests/collector_root_support.h"

namespace {

// What the listeners saw, in order.
std::vector<std::string> g_calls;

// Console lines of the logger while a test captures them.
std::vector<std::string> g_console;
// Installed by SetUp as the logger's console writer, so every logged line lands here as UTF-8 and
// tests can compare it with plain std::string tails; SetUp empties the list before each test.
void CaptureConsole(const String& line) { g_console.push_back(line.ToUTF8()); }

// Matches only the end of a line, because each console line carries a prefix before the level
// column that the tests do not pin down. The size check keeps compare from starting before the
// line: for "abc" and tail "bc" it compares from position 1.
bool HasLineEndingWith(const std::string& tail) {
    for (const std::string& line : g_console)
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
}

// Listeners record the trigger as the event stores it, which is lowercased: an event created as
// "Planet.SetOwner" records "planet.setowner".
std::string TriggerOf(TEventBase* e) { return e->getTrigger().ToUTF8(); }

// The return value is not what triggerEvent reports: three of these returning 0 still make a
// dispatch report 3.
int32_t RecordA(TEventBase* e) {
    g_calls.push_back("A:" + TriggerOf(e));
    return 0;
}
int32_t RecordB(TEventBase* e) {
    g_calls.push_back("B:" + TriggerOf(e));
    return 0;
}
int32_t RecordC(TEventBase* e) {
    g_calls.push_back("C:" + TriggerOf(e));
    return 0;
}
// Setting the veto stops the dispatch after this listener and skips the event's onEvent hook, but
// the dispatch result still counts the listeners after it.
int32_t VetoingListener(TEventBase* e) {
    g_calls.push_back("veto");
    e->setVeto(1);
    return 0;
}
// Throw does not return; the thrown value is an Object* that the test catches as such and reads
// back with String::FromObject.
int32_t ThrowingListener(TEventBase*) { Throw("listener failed"); }
// Records the payload's "name" entry, which queue tests use to tell events apart.
int32_t RecordName(TEventBase* e) {
    // Reads the "name" entry that Named puts in the payload; GetData returns the event's data as a
    // TData.
    g_calls.push_back(e->GetData()->GetString("name").ToUTF8());
    return 0;
}

// A widget and a button as the type registry knows them, for limits by object and by type name
// and for listeners called by method name.
class TTestWidget : public Object {
public:
    // Registered as a field in Describe; tests read it to count how often onClick ran.
    int32_t clicks = 0;
    TEventBase* lastEvent = nullptr;
    // Reached by name through registerListenerMethod and TEventListenerRunMethod, where the name
    // matches regardless of case ("ONCLICK" finds it).
    int32_t onClick(TEventBase* e) {
        ++clicks;
        lastEvent = e;
        g_calls.push_back("onClick");
        return 0;
    }
    // Tells the type registry about the fields and the method; method listeners find onClick only
    // through this entry, and TTestButton gets it through its base registered in SetUp.
    static void Describe(TTypeBuilder<TTestWidget>& t) {
        t.Field("clicks", &TTestWidget::clicks).Field("lastEvent", &TTestWidget::lastEvent);
        t.Method("onClick", &TTestWidget::onClick);
    }
};
// Adds nothing, so it serves only to test matching of a subclass object against its base's type
// name and the reverse.
class TTestButton : public TTestWidget {};

// An event whose after-dispatch hook can be seen.
class THookedEvent : public TEventSimple {
public:
    // Runs after the listeners, even when none are registered, but not after a veto or when a
    // listener throws.
    void onEvent() override { g_calls.push_back("hook"); }
};

// Sets _trigger directly, so it lowercases by hand to match what Create stores.
THookedEvent* Hooked(const char* trigger) {
    auto* e = new THookedEvent();
    e->_trigger = String(trigger).ToLower();
    return e;
}

// The start time is set explicitly because queue tests order events by it; the payload's "name"
// tells them apart in RecordName.
TEventSimple* Named(const char* name, int32_t startTime) {
    auto* e = TEventSimple::Create("Queue.Test", (new TData())->AddString("name", name));
    e->setStartTime(startTime);
    return e;
}

// Shorthand for the expected list of recorded calls.
std::vector<std::string> Calls(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// Each test gets a fresh manager in the global EventManager, so listeners and queued events never
// leak between tests; TearDown puts the saved one back.
class Events : public RootedFixture {
protected:
    // The test types must be registered before any limit by type name or method lookup by name can
    // match them.
    void SetUp() override {
        RegisterType<TTestWidget, Object>("TTestWidget");
        RegisterType<TTestButton, TTestWidget>("TTestButton");
        g_calls.clear();
        Time::SetTimeGone(0);  // the manager's clock counts from the start of the test
        g_console.clear();
        TLogger::SetConsoleWriter(&CaptureConsole);
        // Saved so that TearDown can restore the global for code outside these tests.
        _saved = EventManager;
        EventManager = new TEventManager();
    }
    void TearDown() override {
        EventManager = _saved;
        // Clearing the writer ends the capture, so g_console only receives lines from inside a
        // test.
        TLogger::SetConsoleWriter(nullptr);
    }
    TEventManager* M() { return EventManager; }
    // Members are built before SetUp runs, so the fake counter is installed before SetUp zeroes
    // the time gone; advancing it by n ms moves getTicks by n once update runs.
    FakeClock clock;

private:
    TEventManager* _saved = nullptr;
};

// The result counts the listeners run for this trigger: A, B and A again make 3, while RecordC on
// "Other" is left out; the registered count covers all triggers, so it is 4.
TEST_F(Events, ListenersRunInRegistrationOrderAndTheResultCountsThem) {
    M()->registerListenerFunction("Planet.SetOwner", &RecordA);
    M()->registerListenerFunction("Planet.SetOwner", &RecordB);
    M()->registerListenerFunction("Planet.SetOwner", &RecordA);  // twice: runs twice
    M()->registerListenerFunction("Other", &RecordC);
    EXPECT_EQ(M()->triggerEvent(TEventSimple::Create("Planet.SetOwner")), 3);
    EXPECT_EQ(g_calls, Calls({"A:planet.setowner", "B:planet.setowner", "A:planet.setowner"}));
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 4);
}

// Triggers are lowercased both at registration and in the event, and isTrigger ignores case but
// needs the whole name: "planet.setowne" fails.
TEST_F(Events, TriggerNamesIgnoreCase) {
    M()->registerListenerFunction("PLANET.SETOWNER", &RecordA);
    TEventSimple* e = TEventSimple::Create("Planet.SetOwner");
    EXPECT_EQ(e->getTrigger(), String("planet.setowner"));
    EXPECT_TRUE(e->isTrigger("planet.SETOWNER"));
    EXPECT_FALSE(e->isTrigger("planet.setowne"));
    EXPECT_EQ(M()->triggerEvent(e), 1);
    EXPECT_EQ(g_calls, Calls({"A:planet.setowner"}));
}

// The result is 3 although RecordB never runs, so vetoed listeners still count; the hook is
// skipped, and isVeto reports 1.
TEST_F(Events, AVetoStopsLaterListenersAndTheHook) {
    M()->registerListenerFunction("x", &RecordA);
    M()->registerListenerFunction("x", &VetoingListener);
    M()->registerListenerFunction("x", &RecordB);
    THookedEvent* e = Hooked("x");
    EXPECT_EQ(M()->triggerEvent(e), 3);
    EXPECT_EQ(g_calls, Calls({"A:x", "veto"}));
    EXPECT_EQ(e->isVeto(), 1);
}

// The hook runs once per event, with a listener or without; a null event yields 0 and runs
// nothing.
TEST_F(Events, TheHookRunsAfterListenersAndWithoutAny) {
    M()->registerListenerFunction("x", &RecordA);
    EXPECT_EQ(M()->triggerEvent(Hooked("x")), 1);
    EXPECT_EQ(M()->triggerEvent(Hooked("nobody listens")), 0);
    EXPECT_EQ(g_calls, Calls({"A:x", "hook", "hook"}));
    EXPECT_EQ(M()->triggerEvent(nullptr), 0);
}

// isAccepted gives 2 rather than 1, so it returns the raw status bit. After a veto, setAccepted(0)
// clears only its own bit, leaving _status equal to STATUS_VETO alone.
TEST_F(Events, StatusBits) {
    TEventSimple* e = TEventSimple::Create("x");
    e->setAccepted(1);
    EXPECT_EQ(e->isAccepted(), 2);
    EXPECT_EQ(e->isVeto(), 0);
    e->setVeto(1);
    e->setAccepted(0);
    EXPECT_EQ(e->_status, TEventBase::STATUS_VETO);
}

// Registered during a dispatch: called from the next event on. Unregistered during a dispatch:
// still called for the current event.
TLink* g_linkOfB = nullptr;
// The test stores RecordB's link in g_linkOfB before dispatching. The result of 2 shows that the
// current dispatch uses the listeners as they were when it began.
int32_t RegistersAndUnregisters(TEventBase* e) {
    g_calls.push_back("changer:" + TriggerOf(e));
    EventManager->registerListenerFunction("x", &RecordC);
    EventManager->unregisterListenerByLink(g_linkOfB);
    return 0;
}

TEST_F(Events, ChangesDuringADispatchApplyFromTheNextEvent) {
    M()->registerListenerFunction("x", &RegistersAndUnregisters);
    g_linkOfB = M()->registerListenerFunction("x", &RecordB);
    EXPECT_EQ(M()->triggerEvent(TEventSimple::Create("x")), 2);
    EXPECT_EQ(g_calls, Calls({"changer:x", "B:x"}));
    g_calls.clear();
    // Clears every listener on "x", RecordC included, so the second dispatch proves that only the
    // newly registered RecordA remains.
    M()->unregisterListenersByTrigger("x", nullptr, nullptr);
    M()->registerListenerFunction("x", &RecordA);
    M()->triggerEvent(TEventSimple::Create("x"));
    EXPECT_EQ(g_calls, Calls({"A:x"}));
}

// The exception leaves triggerEvent untouched: RecordA is never called and the hook never runs, so
// g_calls stays empty.
TEST_F(Events, AThrowingListenerStopsTheDispatchAndReachesTheCaller) {
    M()->registerListenerFunction("x", &ThrowingListener);
    M()->registerListenerFunction("x", &RecordA);
    try {
        M()->triggerEvent(Hooked("x"));
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e), String("listener failed"));
    }
    EXPECT_TRUE(g_calls.empty());
}

// The base listener has no handler, and a function listener built with a null function throws for
// a real event. A null event returns 0 before the missing handler is noticed.
TEST_F(Events, ListenersWithoutAHandlerThrow) {
    auto* base = new TEventListenerBase();
    EXPECT_THROW(base->OnEvent(TEventSimple::Create("x")), Object*);
    auto* noFunction = TEventListenerRunFunction::Create(nullptr);
    EXPECT_THROW(noFunction->OnEvent(TEventSimple::Create("x")), Object*);
    EXPECT_EQ(noFunction->OnEvent(nullptr), 0);
}

// The first argument is the party and the second the limit. A text limit matches an object whose
// type is that name or a subclass of it, ignoring case. Two texts compare as texts,
// case-sensitively. Unknown or empty names never match. The last row swaps the roles and gets 0,
// so the comparison is not symmetric.
TEST_F(Events, ObjectsAreEqual) {
    auto* widget = new TTestWidget();
    auto* button = new TTestButton();
    struct Case {
        const char* what;
        Object* first;
        Object* second;
        int32_t expected;
    } cases[] = {
        {"null first", nullptr, widget, 0},
        {"null second", widget, nullptr, 0},
        {"same object", widget, widget, 1},
        {"another object", widget, button, 0},
        {"equal texts", String("alpha").AsObject(), String("alpha").AsObject(), 1},
        {"texts differing in case", String("alpha").AsObject(), String("Alpha").AsObject(), 0},
        {"object and its class name", widget, String("TTestWidget").AsObject(), 1},
        {"class name in other case", widget, String("ttestwidget").AsObject(), 1},
        {"subclass object and base name", button, String("TTestWidget").AsObject(), 1},
        {"base object and subclass name", widget, String("TTestButton").AsObject(), 0},
        {"unknown type name", widget, String("TNoSuchType").AsObject(), 0},
        {"empty text limit", widget, String("").AsObject(), 0},
        {"text is not compared as a type", String("alpha").AsObject(), String("String").AsObject(), 0},
        {"object and text object", String("TTestWidget").AsObject(), widget, 0},
    };
    // c.what names the failing row in the message.
    for (const Case& c : cases)
        EXPECT_EQ(TEventManager::ObjectsAreEqual(c.first, c.second), c.expected) << c.what;
}

// Each limit is checked against its party as ObjectsAreEqual checks them, and a limit whose party
// is missing rejects the event. With no limits, every event passes.
TEST_F(Events, SenderAndReceiverLimits) {
    auto* widget = new TTestWidget();
    auto* otherWidget = new TTestWidget();
    auto* button = new TTestButton();
    Object* widgetType = String("TTestWidget").AsObject();
    Object* buttonType = String("TTestButton").AsObject();
    struct Case {
        const char* what;
        Object* limitSender;
        Object* limitReceiver;
        Object* sender;
        Object* receiver;
        bool called;
    } cases[] = {
        {"no limits, no parties", nullptr, nullptr, nullptr, nullptr, true},
        {"sender limit met by the object", widget, nullptr, widget, nullptr, true},
        {"sender limit, another object", widget, nullptr, otherWidget, nullptr, false},
        {"sender limit, no sender", widget, nullptr, nullptr, widget, false},
        {"sender type name, object of the class", widgetType, nullptr, otherWidget, nullptr, true},
        {"sender type name, subclass object", widgetType, nullptr, button, nullptr, true},
        {"sender subclass name, base object", buttonType, nullptr, widget, nullptr, false},
        {"sender text limit, equal text", String("menu").AsObject(), nullptr, String("menu").AsObject(), nullptr, true},
        {"sender text limit, other case", String("menu").AsObject(), nullptr, String("MENU").AsObject(), nullptr, false},
        {"receiver limit met", nullptr, widget, button, widget, true},
        {"receiver limit, no receiver", nullptr, widget, widget, nullptr, false},
        {"receiver type name", nullptr, buttonType, widget, button, true},
        {"both limits met", widget, buttonType, widget, button, true},
        {"both limits, receiver misses", widget, buttonType, widget, otherWidget, false},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        // The arguments run function, sender limit, receiver limit.
        auto* listener = TEventListenerRunFunction::Create(&RecordA, c.limitSender, c.limitReceiver);
        // The arguments run trigger, payload, sender, receiver.
        TEventSimple* e = TEventSimple::Create("x", nullptr, c.sender, c.receiver);
        // ignoreEvent returns 1 when a limit rejects the event and 0 when the listener should run.
        EXPECT_EQ(listener->ignoreEvent(e), c.called ? 0 : 1) << c.what;
        // An ignored event counts as handled (1) without a call.
        int32_t result = listener->OnEvent(e);
        EXPECT_EQ(g_calls.size(), c.called ? 1u : 0u) << c.what;
        if (!c.called) {
            EXPECT_EQ(result, 1) << c.what;
        }
    }
}

// The button listener has a receiver limit of the button itself. The widget's event gets 2
// although the button's onClick is skipped, so ignored listeners still count. The unlimited widget
// listener runs for both events, so widget->clicks reaches 2. A lone method listener returns 1 for
// an event and 0 for null.
TEST_F(Events, MethodListenersAreCalledByName) {
    auto* widget = new TTestWidget();
    auto* button = new TTestButton();
    M()->registerListenerMethod("guiobject.onClick", widget, "onClick");
    M()->registerListenerMethod("guiobject.onClick", button, "ONCLICK", button);  // inherited, only its own clicks
    TEventSimple* fromWidget = TEventSimple::Create("guiobject.onClick", nullptr, widget);
    EXPECT_EQ(M()->triggerEvent(fromWidget), 2);
    EXPECT_EQ(widget->clicks, 1);
    EXPECT_EQ(widget->lastEvent, fromWidget);
    EXPECT_EQ(button->clicks, 0);
    M()->triggerEvent(TEventSimple::Create("guiobject.onClick", nullptr, button));
    EXPECT_EQ(widget->clicks, 2);
    EXPECT_EQ(button->clicks, 1);
    auto* listener = TEventListenerRunMethod::Create(widget, "onClick");
    EXPECT_EQ(listener->OnEvent(TEventSimple::Create("x")), 1);
    EXPECT_EQ(listener->OnEvent(nullptr), 0);
}

// A missing method or a method unknown to the class logs a warning and is skipped, yet all three
// listeners count in the result.
TEST_F(Events, AMissingMethodIsLoggedAndSkipped) {
    auto* widget = new TTestWidget();
    M()->registerListenerMethod("x", widget, "onMissing");
    M()->registerListenerMethod("x", new TData(), "onClick");  // a class without that method
    M()->registerListenerFunction("x", &RecordA);
    M()->Init();  // a line of another function, so that the next one shows its function name
    EXPECT_EQ(M()->triggerEvent(TEventSimple::Create("x")), 3);
    // Three lines: Init's own line and the two warnings.
    ASSERT_EQ(g_console.size(), 3u);
    EXPECT_TRUE(HasLineEndingWith("DBG WRN  | TEVENTLISTENER.ONEVENT: Tried to call non-existing method \"onMissing\"."));
    // The same function and type again: spaces in place of the function name.
    EXPECT_TRUE(HasLineEndingWith("DBG WRN  | " + std::string(22, ' ') +
                                  ": Tried to call non-existing method \"onClick\"."));
    EXPECT_EQ(g_calls, Calls({"A:x"}));
    // Called directly, a listener whose method is missing returns 0.
    EXPECT_EQ(TEventListenerRunMethod::Create(widget, "onMissing")->OnEvent(TEventSimple::Create("x")), 0);
}

// Removing a link twice or removing null does nothing. Links match across the case of triggers
// ("X" removes b). Arrays may hold nulls, and list entries that are not links are passed over.
TEST_F(Events, UnregisteringByLinks) {
    TLink* a = M()->registerListenerFunction("x", &RecordA);
    TLink* b = M()->registerListenerFunction("X", &RecordB);
    TLink* c = M()->registerListenerFunction("y", &RecordC);
    M()->unregisterListenerByLink(a);
    M()->unregisterListenerByLink(a);  // twice: harmless
    M()->unregisterListenerByLink(nullptr);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 2);
    M()->unregisterListenersByLinks(TArray<TLink*>::Of({nullptr, b}));
    M()->unregisterListenersByLinks(nullptr);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 1);
    auto* links = new TList();
    links->AddLast(String("not a link").AsObject());
    links->AddLast(c);
    M()->unregisterListenersByLinkList(links);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 0);
    M()->triggerEvent(TEventSimple::Create("x"));
    M()->triggerEvent(TEventSimple::Create("y"));
    EXPECT_TRUE(g_calls.empty());
}

// Once the trigger's list is gone, the stale link a removes nothing, not even RecordB, which was
// registered afterwards on the same trigger.
TEST_F(Events, UnregisteringAfterTheListWasDroppedIsHarmless) {
    TLink* a = M()->registerListenerFunction("x", &RecordA);
    M()->unregisterListenersByTrigger("X", nullptr, nullptr);
    M()->unregisterListenersByTrigger("never registered", nullptr, nullptr);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 0);
    M()->registerListenerFunction("x", &RecordB);
    M()->unregisterListenerByLink(a);
    M()->unregisterListenerByLink(a);
    EXPECT_EQ(M()->triggerEvent(TEventSimple::Create("x")), 1);
    EXPECT_EQ(g_calls, Calls({"B:x"}));
}

// The trigger is matched regardless of case, and an unknown trigger leaves everything as it was.
TEST_F(Events, UnregisteringAListenerObject) {
    auto* listener = TEventListenerRunFunction::Create(&RecordA);
    M()->registerListener("x", listener);
    M()->registerListenerFunction("x", &RecordB);
    M()->unregisterListener("X", listener);
    M()->unregisterListener("no such trigger", listener);
    M()->triggerEvent(TEventSimple::Create("x"));
    EXPECT_EQ(g_calls, Calls({"B:x"}));
}

// A listener goes when its sender limit equals the first argument or its receiver limit equals the
// second. Afterwards "a" from widget reaches no one, because RecordC's sender limit is other, and
// only "C:b" is recorded.
TEST_F(Events, UnregisteringByLimit) {
    auto* widget = new TTestWidget();
    auto* other = new TTestWidget();
    M()->registerListenerFunction("a", &RecordA, widget);           // sender limit: goes
    M()->registerListenerFunction("b", &RecordB, nullptr, widget);  // receiver limit: goes
    M()->registerListenerFunction("a", &RecordC, other);            // stays
    M()->registerListenerFunction("b", &RecordC);                   // no limit: stays
    M()->unregisterListenerByLimit(widget, widget);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 2);
    M()->triggerEvent(TEventSimple::Create("a", nullptr, widget, widget));
    M()->triggerEvent(TEventSimple::Create("b", nullptr, widget, widget));
    EXPECT_EQ(g_calls, Calls({"C:b"}));
}

// The trigger name is matched regardless of case, and each call removes only the listener whose
// limit matches.
TEST_F(Events, UnregisteringOneTriggerByLimit) {
    auto* widget = new TTestWidget();
    M()->registerListenerFunction("a", &RecordA, widget);
    M()->registerListenerFunction("a", &RecordB, nullptr, widget);
    M()->registerListenerFunction("b", &RecordC, widget);
    // first is matched against receiver limits, second against sender limits.
    M()->unregisterListenersByTrigger("A", nullptr, widget);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 2);
    M()->unregisterListenersByTrigger("a", widget, nullptr);
    EXPECT_EQ(M()->GetRegisteredListenersCount(), 1);
    M()->triggerEvent(TEventSimple::Create("b", nullptr, widget));
    EXPECT_EQ(g_calls, Calls({"C:b"}));
}

// The fifth argument sets the channel. A new event's start time is the manager's ticks, -1 before
// any update. delayStart adds to it and returns the event: 250 + 40 = 290. GetData gives null when
// the data is not a TData.
TEST_F(Events, NewEventsCarryTheTicksAndAnEmptyPayload) {
    TEventSimple* e = TEventSimple::Create("Planet.SetOwner", nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(e->getStartTime(), -1);  // not started yet
    ASSERT_NE(e->GetData(), nullptr);
    EXPECT_EQ(e->GetData()->data->Count(), 0);
    EXPECT_EQ(e->_channel, 1);
    clock.Advance(250);
    M()->update(0);
    EXPECT_EQ(M()->getTicks(), 250);
    EXPECT_EQ(TEventSimple::Create("x")->getStartTime(), 250);
    EXPECT_EQ(TEventSimple::Create("x")->delayStart(40)->getStartTime(), 290);
    e->_data = String("not a payload").AsObject();
    EXPECT_EQ(e->GetData(), nullptr);
}

TEST_F(Events, QueuedEventsAreSortedByStartTimeWhenTheManagerStarts) {
    M()->registerListenerFunction("Queue.Test", &RecordName);
    // Made in one order and queued in another, so that an order by identity would show.
    TEventSimple* a = Named("a", 500);
    TEventSimple* b = Named("b", 100);
    TEventSimple* c = Named("c", 500);
    TEventSimple* d = Named("d", 100);
    TEventSimple* e = Named("e", 300);
    // Queue order is c, d, e, a, b, so a stable sort by start time gives d, b, e, c, a.
    for (TEventSimple* queued : {c, d, e, a, b}) M()->registerEvent(queued);
    EXPECT_EQ(M()->isStarted(), 0);
    M()->Init();
    EXPECT_EQ(M()->isStarted(), 1);
    EXPECT_EQ(M()->getTicks(), 0);
    clock.Advance(1000);
    M()->update(0);  // dispatches what was due at the ticks of the start
    EXPECT_TRUE(g_calls.empty());
    // Ticks are now 1000, so all five are due.
    M()->update(0);
    // Equal start times keep their queued order.
    EXPECT_EQ(g_calls, Calls({"d", "b", "e", "c", "a"}));
    EXPECT_EQ(M()->isFinished(), 1);
}

// The second Init neither resets ticks nor re-sorts the queue, so "late" stays ahead of "early";
// ticks remain 0 because no update has run.
TEST_F(Events, InitASecondTimeChangesNothing) {
    M()->Init();
    clock.Advance(100);
    M()->registerEvent(Named("late", 50));
    M()->registerEvent(Named("early", 10));
    M()->Init();
    EXPECT_EQ(M()->getTicks(), 0);
    EXPECT_EQ(Cast<TEventBase>(M()->_events->First())->getStartTime(), 50);
}

// When update starts the manager it takes the current ticks (30) as the start, sorts the queue,
// and dispatches everything due in that same update.
TEST_F(Events, UpdateStartsTheManager) {
    M()->registerListenerFunction("Queue.Test", &RecordName);
    M()->registerEvent(Named("b", 20));
    M()->registerEvent(Named("a", 10));
    clock.Advance(30);
    M()->update(0);
    // Started at 30 ms, so both were due in this update, in start time order.
    EXPECT_EQ(M()->getTicks(), 30);
    EXPECT_EQ(g_calls, Calls({"a", "b"}));
}

// Events registered after the start are appended without sorting, so "later" sits at the head, and
// a head that is not due blocks everything behind it. Ticks lag one update: they are 0, 500, 900,
// then 1100 when the final update finds "later" due.
TEST_F(Events, AHeadThatIsNotDueHoldsBackTheQueue) {
    M()->registerListenerFunction("Queue.Test", &RecordName);
    M()->Init();
    M()->registerEvent(Named("later", 1000));
    M()->registerEvent(Named("due", 0));
    struct Step {
        int32_t advanceMs;
        std::vector<std::string> calls;
    } steps[] = {
        {500, {}},   // ticks 0 while processing: nothing due
        {400, {}},   // ticks 500: "due" is due but waits behind "later"
        {200, {}},   // ticks 900
        {0, {"later", "due"}},  // ticks 1100
    };
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        M()->update(0);
        EXPECT_EQ(g_calls, s.calls) << "at ticks " << M()->getTicks();
        g_calls.clear();
    }
    EXPECT_EQ(M()->isFinished(), 1);
}

// An event with an empty trigger is removed from the queue without reaching even a listener
// registered for "".
TEST_F(Events, AQueuedEventWithAnEmptyTriggerIsDropped) {
    M()->registerListenerFunction("", &RecordA);
    M()->Init();
    M()->registerEvent(new TEventSimple());
    M()->update(0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(M()->isFinished(), 1);
}

// Register appends to the queue, while Trigger dispatches at once, so "now" is recorded before
// "second", which waits for the next update.
TEST_F(Events, TriggerDispatchesAtOnceAndRegisterQueues) {
    M()->registerListenerFunction("Queue.Test", &RecordName);
    M()->Init();
    M()->registerEvent(Named("first", 0));
    M()->update(0);
    EXPECT_EQ(g_calls, Calls({"first"}));
    // Trigger and Register go through EventManager.
    Named("second", 0)->Register();
    Named("now", 0)->Trigger();
    M()->update(0);
    EXPECT_EQ(g_calls, Calls({"first", "now", "second"}));
}

// A thread returns an Object*, so the dispatch count comes back as text.
Object* TriggerOnWorkerThread(Object* event) {
    auto* e = Cast<TEventBase>(event);
    return String::FromInt(EventManager->triggerEvent(e)).AsObject();
}

// Triggered from another thread, a channel 1 event returns 0 and waits in the queue (isFinished is
// 0) until update runs on the main thread. A channel 0 event is dispatched at once on the worker.
TEST_F(Events, ChannelOneEventsFromOtherThreadsWaitForTheMainThread) {
    M()->registerListenerFunction("x", &RecordA);
    M()->Init();
    TEventSimple* onMainOnly = TEventSimple::Create("x", nullptr, nullptr, nullptr, 1);
    TEventSimple* anywhere = TEventSimple::Create("x");
    EXPECT_EQ(String::FromObject(TThread::Create(&TriggerOnWorkerThread, onMainOnly)->Join()), String("0"));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(M()->isFinished(), 0);
    EXPECT_EQ(String::FromObject(TThread::Create(&TriggerOnWorkerThread, anywhere)->Join()), String("1"));
    EXPECT_EQ(g_calls.size(), 1u);
    M()->update(0);
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(M()->isFinished(), 1);
}

TEST_F(Events, StartingLogsOnce) {
    // A line of another function first, so that the next one shows its function name.
    TEventListenerRunMethod::Create(new TTestWidget(), "nothing")->OnEvent(TEventSimple::Create("x"));
    M()->Init();
    // The repeated Init adds no line.
    M()->Init();
    ASSERT_EQ(g_console.size(), 2u);
    EXPECT_TRUE(HasLineEndingWith("LOAD     | TEVENTMANAGER.INIT(): OK"));
}

}  // namespace
