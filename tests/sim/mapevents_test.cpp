// Map events: fixed and drawn times, the notice before the event, execution by type through the
// match and front-end hooks, and the per-tick pass over the scheduled events.
#include "source/sim/mapevents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/seededrandom.h"
#include "source/sim/frontendlink.h"
#include "source/sim/gametime.h"
#include "source/sim/simworld.h"
#include "tests/collector_root_support.h"

namespace {

// What the hooks were called with, one line per call, tagged with the game time of the call.
std::vector<std::string> g_calls;
// The only player ID that AlivePlayer reports as still in the match; SetUp sets it back to 3 so
// each test starts with player 3 alive.
int32_t g_alivePlayer = 3;

// Tags every record with the game clock, so "@80500 " means the hook ran while
// GameTime::GetTimeGone returned 80500; tests check both which hook ran and when.
std::string At() { return "@" + std::to_string(GameTime::GetTimeGone()) + " "; }
void RecordRebels() { g_calls.push_back(At() + "rebels"); }
// Returns 1 only for g_alivePlayer, so a support event for any other player must send nothing.
int32_t AlivePlayer(int32_t id) { return id == g_alivePlayer ? 1 : 0; }
// Records the arguments in call order; in the dispatch test "support 5 3 -1" is that event's
// amount 5, player 3 and planet -1.
void RecordSupport(int32_t count, int32_t player, int32_t planet) {
    g_calls.push_back(At() + "support " + std::to_string(count) + " " + std::to_string(player) + " " +
                      std::to_string(planet));
}
// The front end's side: notices and message windows, recorded in the same list.
class EventFrontEnd : public TMatchFrontEnd {
public:
    // The refuse flag is not recorded; std::to_string prints the lifetime with six decimals, so
    // 2.5 shows as "2.500000" and an event left at its default lifetime shows "5.000000".
    void ShowNotice(const String& caption, const String& text, float lifetime, int32_t /*refuse*/) override {
        g_calls.push_back(At() + "notice " + caption.ToUTF8() + "|" + text.ToUTF8() + "|" + std::to_string(lifetime));
    }
    void OpenMessageWindow(const String& caption, const String& text) override {
        g_calls.push_back(At() + "message " + caption.ToUTF8() + "|" + text.ToUTF8());
    }
};

// Every link of map events to the match and the front end back to none.
void ClearLinks() {
    // Each hook and the front end go back to null, for the test that checks Execute and DoNotify
    // do nothing when no match or front end is linked.
    SimWorld.startRebels = nullptr;
    SimWorld.isPlayerAlive = nullptr;
    SimWorld.startSolarSupport = nullptr;
    SetMatchFrontEnd(nullptr);
}

// English is always set and German only when given; with SetUp's current language "de" and default
// "en", a title shows "Titel" and a text without German falls back to "Body".
TLocalizedString* Texts(const char* en, const char* de) {
    auto* s = new TLocalizedString();
    s->Set(en, "en");
    if (de) s->Set(de, "de");
    return s;
}

// A gameTime of -1 leaves the time to be drawn from gameTimeFrom..gameTimeTo by CalculateTime; a
// value of 0 or more is used as the time, and the fixed-time test shows the window is then
// ignored.
TMapEvent* Event(const char* type, int64_t gameTime) {
    auto* e = new TMapEvent();
    e->eventType = type;
    e->gameTime = gameTime;
    e->title = Texts("Title", "Titel");
    e->text = Texts("Body", nullptr);
    return e;
}

class MapEvent : public RootedFixture {
protected:
    void SetUp() override {
        g_calls.clear();
        g_alivePlayer = 3;
        GameTime::Reset();
        // The whole world is kept and assigned back in TearDown, so the hooks installed here do
        // not leak into later tests.
        _world = SimWorld;
        SimWorld.startRebels = &RecordRebels;
        SimWorld.isPlayerAlive = &AlivePlayer;
        SimWorld.startSolarSupport = &RecordSupport;
        SetMatchFrontEnd(new EventFrontEnd());
        _language = TLocalizedString::currentLanguage;
        _default = TLocalizedString::defaultLanguage;
        // Current language German with English as default lets the texts show whether a
        // translation or the fallback was used.
        TLocalizedString::currentLanguage = "de";
        TLocalizedString::defaultLanguage = "en";
    }
    void TearDown() override {
        SimWorld = _world;
        SetMatchFrontEnd(nullptr);
        GameTime::Reset();
        TLocalizedString::currentLanguage = _language;
        TLocalizedString::defaultLanguage = _default;
    }

    // Ticks of step ms from the clock's current reading up to and including until.
    void RunUntil(TIntMap* events, int64_t until, int64_t step) {
        // The clock is set directly instead of through GameTime::Update, so ticks land exactly on
        // multiples of step: from 0 with step 500 they are 500, 1000, …, and a later call
        // continues from where the previous one stopped.
        while (GameTime::gameMillisecs < until) {
            GameTime::gameMillisecs += step;
            UpdateMapEvents(events);
        }
    }

    String _language, _default;
    TSimWorld _world;
};

TEST_F(MapEvent, ExecuteDispatchesOnTheTypeInAnyCase) {
    struct Case {
        const char* type;
        const char* call;
    };
    const Case cases[] = {
        {"rebellion", "@0 rebels"},
        {"REBELLION", "@0 rebels"},
        {"message", "@0 message Titel|Body"},
        {"MESSAGE", "@0 message Titel|Body"},
        {"Support", "@0 support 5 3 -1"},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        TMapEvent* e = Event(c.type, 0);
        e->playerID = 3;
        e->amount = 5;
        // Execute returns 0 for every type here; the type is matched without regard to case.
        EXPECT_EQ(e->Execute(), 0);
        EXPECT_EQ(g_calls, std::vector<std::string>{c.call}) << c.type;
    }
}

TEST_F(MapEvent, AnUnknownTypeIsReportedAndDoesNothingElse) {
    // An unknown type is reported only on standard output, so that output is captured and compared
    // exactly.
    testing::internal::CaptureStdout();
    Event("Quake", 0)->Execute();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "unsupported event :Quake\n");
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MapEvent, SupportReachesOnlyAPlayerStillInTheMatch) {
    TMapEvent* e = Event("support", 0);
    e->amount = 4;
    e->playerID = 2;  // lost or never there
    e->Execute();
    EXPECT_TRUE(g_calls.empty());

    // Without a match nothing is sent either.
    SimWorld.isPlayerAlive = nullptr;
    e->playerID = 3;
    e->Execute();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MapEvent, WithoutLinksEveryTypeDoesNothing) {
    ClearLinks();
    for (const char* type : {"rebellion", "message", "support"}) {
        TMapEvent* e = Event(type, 0);
        e->playerID = 3;
        e->Execute();
        e->DoNotify();
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MapEvent, TheNoticeShowsTitleTextAndLifetimeOnce) {
    TMapEvent* e = Event("message", 0);
    e->notifyLifetime = 2.5f;
    // notifyDone becomes 1 once the notice has been shown.
    EXPECT_EQ(e->DoNotify(), 0);
    EXPECT_EQ(e->notifyDone, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"@0 notice Titel|Body|2.500000"});

    // A title alone still makes a notice; with neither, nothing is shown and it stays pending.
    g_calls.clear();
    TMapEvent* titleOnly = Event("message", 0);
    titleOnly->text = nullptr;
    titleOnly->DoNotify();
    EXPECT_EQ(g_calls, std::vector<std::string>{"@0 notice Titel||5.000000"});

    g_calls.clear();
    TMapEvent* silent = Event("message", 0);
    silent->title = silent->text = nullptr;
    silent->DoNotify();
    EXPECT_TRUE(g_calls.empty());
    // Nothing was shown, so the notice stays pending and a later pass may try again.
    EXPECT_EQ(silent->notifyDone, 0);
}

TEST_F(MapEvent, FixedTimesAndTimesDrawnFromTheWindow) {
    TMapEvent* fixed = Event("message", 90000);
    fixed->gameTimeFrom = 1;
    fixed->gameTimeTo = 2;
    fixed->CalculateTime();
    EXPECT_EQ(fixed->GetTime(), 90000);

    std::vector<int64_t> first, second;
    for (std::vector<int64_t>* run : {&first, &second}) {
        // The same seed before each run must give the same 20 times, within the inclusive window
        // 30000..60000, and the first and last draws must differ so the times are really drawn.
        SeedRand(4711);
        for (int32_t i = 0; i < 20; ++i) {
            TMapEvent* drawn = Event("message", -1);
            drawn->gameTimeFrom = 30000;
            drawn->gameTimeTo = 60000;
            drawn->CalculateTime();
            run->push_back(drawn->GetTime());
        }
    }
    EXPECT_EQ(first, second);
    for (int64_t t : first) {
        EXPECT_GE(t, 30000);
        EXPECT_LE(t, 60000);
    }
    EXPECT_NE(first.front(), first.back());
}

TEST_F(MapEvent, ResetForgetsTheTimeAndTheNotice) {
    TMapEvent* e = Event("message", -1);
    e->gameTimeFrom = e->gameTimeTo = 42000;
    e->calculatedGameTime = 7;
    e->notifyDone = 1;
    EXPECT_EQ(e->Reset(), 0);
    EXPECT_EQ(e->calculatedGameTime, -1);
    EXPECT_EQ(e->notifyDone, 0);
    // The time is calculated again when asked for.
    EXPECT_EQ(e->GetTime(), 42000);
    e->notifyDelay = -2000;
    // The notice time is the event time plus notifyDelay: 42000 + (-2000) = 40000.
    EXPECT_EQ(e->GetNotifyTime(), 40000);
}

TEST_F(MapEvent, AnEventFiresInTheFirstTickAtItsTimeAfterItsNotice) {
    TMapEvent* e = Event("rebellion", 90000);
    e->notifyEnabled = 1;
    e->notifyDelay = -10000;
    auto* events = new TIntMap();
    ScheduleMapEvents(events, TArray<TMapEvent*>::Of({e}));

    // The notice is due at 90000 - 10000 = 80000, but it appears at the 80500 tick: it needs the
    // clock past its time, while the event itself fires on the tick that lands on 90000.
    RunUntil(events, 89500, 500);
    EXPECT_EQ(g_calls, std::vector<std::string>{"@80500 notice Titel|Body|5.000000"});
    // The notice does not remove the event; executing it does, which leaves the map empty.
    EXPECT_EQ(events->Count(), 1);
    RunUntil(events, 95000, 500);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"@80500 notice Titel|Body|5.000000", "@90000 rebels"}));
    EXPECT_TRUE(events->IsEmpty());
}

TEST_F(MapEvent, ANoticeDueWithTheEventComesFirstInThatTick) {
    struct Case {
        int64_t tick;
        std::vector<std::string> calls;
    };
    // With no delay the notice needs the clock strictly past the event time: a tick landing on the
    // time executes the event without it.
    const Case cases[] = {
        {60500, {"@60500 notice Titel|Body|5.000000", "@60500 message Titel|Body"}},
        {60000, {"@60000 message Titel|Body"}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        TMapEvent* e = Event("message", 60000);
        e->notifyEnabled = 1;
        auto* events = new TIntMap();
        ScheduleMapEvents(events, TArray<TMapEvent*>::Of({e}));
        GameTime::gameMillisecs = c.tick;
        // UpdateMapEvents returns how many events it executed, 1 in both cases whether or not the
        // notice came first.
        EXPECT_EQ(UpdateMapEvents(events), 1);
        EXPECT_EQ(g_calls, c.calls) << c.tick;
    }
}

TEST_F(MapEvent, DueEventsRunInTimeOrderAndOnlyOnce) {
    TMapEvent* late = Event("rebellion", 2000);
    TMapEvent* early = Event("message", 1000);
    TMapEvent* pending = Event("support", 5000);
    pending->playerID = 3;
    auto* events = new TIntMap();
    ScheduleMapEvents(events, TArray<TMapEvent*>::Of({late, nullptr, early, pending}));
    // The null entry is skipped, so only three events are scheduled, keyed by their times.
    EXPECT_EQ(events->Count(), 3);

    GameTime::gameMillisecs = 2500;
    EXPECT_EQ(UpdateMapEvents(events), 2);
    // The message at 1000 runs before the rebellion at 2000 although it comes later in the array,
    // because the pass goes by time.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"@2500 message Titel|Body", "@2500 rebels"}));
    // Executed events are removed, so a second pass at the same time runs nothing and only the
    // event at 5000 is left.
    EXPECT_EQ(UpdateMapEvents(events), 0);
    EXPECT_EQ(events->Count(), 1);
    EXPECT_EQ(events->ValueForKey(5000), pending);
}

TEST_F(MapEvent, OfTwoEventsAtOneTimeTheLaterInTheFileTakesPlace) {
    TMapEvent* first = Event("rebellion", 60000);
    TMapEvent* second = Event("message", 60000);
    auto* events = new TIntMap();
    ScheduleMapEvents(events, TArray<TMapEvent*>::Of({first, second}));
    // Events are keyed by time, so the second event at 60000 replaces the first.
    ASSERT_EQ(events->Count(), 1);
    EXPECT_EQ(events->ValueForKey(60000), second);
}

TEST_F(MapEvent, ATimeBeyondTheKeyRangeDoesNotFireAtTheStart) {
    // 3,000,000,000 ms is larger than INT32_MAX; the test requires that such an event neither
    // fires nor notifies at game time 1000.
    TMapEvent* far = Event("rebellion", int64_t(3000000) * 1000);
    auto* events = new TIntMap();
    ScheduleMapEvents(events, TArray<TMapEvent*>::Of({far}));
    GameTime::gameMillisecs = 1000;
    EXPECT_EQ(UpdateMapEvents(events), 0);
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
