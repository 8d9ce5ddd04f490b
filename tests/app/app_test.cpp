// The application main loop: the order of work inside a pass, how the loop ends, which
// application the loop timer's callbacks reach, and the bare application's own output.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/app/app.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/media/keymanager.h"
#include "framework/platform/application.h"
#include "framework/platform/input.h"
#include "tests/collector_root_support.h"
#include "tests/media/input_support.h"

namespace {

std::vector<std::string> g_trace;
FakeClock* g_clock = nullptr;
bool g_closeOnUpdate = false;
bool g_closeRequested = false;

void NoSleep(int32_t) {}
void RecordInput() { g_trace.push_back("input"); }
// Polled once after every pass; each pass takes 40 ms of the fake clock.
int32_t PassEnds() {
    g_trace.push_back("pass end");
    g_clock->Advance(40);
    return g_closeRequested ? 1 : 0;
}
// The same, asking the platform whether the window was asked to close.
int32_t PassEndsWithThePlatformsRequest() {
    g_trace.push_back("pass end");
    g_clock->Advance(40);
    return AppTerminate();
}
int32_t RecordEvent(TEventBase* e) {
    g_trace.push_back(e->getTrigger().ToUTF8());
    return 0;
}
// "App.onUpdate" queues an event, which the same pass dispatches after its render.
int32_t OnUpdateQueues(TEventBase* e) {
    RecordEvent(e);
    TEventSimple::Create("queued")->Register();
    if (g_closeOnUpdate) {
        g_closeRequested = true;
        ApplyInputEvent(TInputEvent::Of(TInputEvent::Quit));
    }
    return 0;
}

class TRecordingApp : public TApp {
public:
    explicit TRecordingApp(const char* name = "app", int32_t updatesUntilExit = 1)
        : _name(name), _updatesUntilExit(updatesUntilExit) {}
    void Prepare() override { Record("Prepare"); }
    void Start() override { Record("Start"); }
    void SystemUpdate() override { Record("SystemUpdate"); }
    void Update() override {
        Record("Update");
        if (--_updatesUntilExit == 0) exitApp = 1;
    }
    void Render() override { Record("Render"); }
    void ShutDown() override { Record("ShutDown"); }

private:
    void Record(const char* what) { g_trace.push_back(_name == "app" ? what : _name + "." + what); }
    std::string _name;
    int32_t _updatesUntilExit;
};

class App : public RootedFixture {
protected:
    void SetUp() override {
        _savedEvents = EventManager;
        _savedSnapshot = TApp::inputSnapshot;
        _savedTerminate = TApp::terminateRequested;
        Reset();
    }
    // A fresh event manager, fake clock, loop timer state and no application.
    void Reset() {
        g_trace.clear();
        g_closeOnUpdate = g_closeRequested = false;
        _clock.emplace(5000);
        g_clock = &*_clock;
        EventManager = new TEventManager();
        TApp::_instance = nullptr;
        TApp::inputSnapshot = &RecordInput;
        TApp::terminateRequested = &PassEnds;
        TDeltaTimer* timer = GetDeltaTimer();
        timer->_updateAccumulator = timer->_systemUpdateAccumulator = timer->_renderAccumulator = 0;
        timer->_funcSleep = &NoSleep;
    }
    void TearDown() override {
        GetDeltaTimer()->_funcSleep = &Delay;
        TApp::inputSnapshot = _savedSnapshot;
        TApp::terminateRequested = _savedTerminate;
        TApp::_instance = nullptr;
        EventManager = _savedEvents;
        g_clock = nullptr;
        _clock.reset();
    }
    static void ListenToTheAppEvents() {
        EventManager->registerListenerFunction("App.onSystemUpdate", &RecordEvent);
        EventManager->registerListenerFunction("App.onUpdate", &OnUpdateQueues);
        EventManager->registerListenerFunction("App.onDraw", &RecordEvent);
        EventManager->registerListenerFunction("queued", &RecordEvent);
    }

    void (*_savedSnapshot)() = nullptr;
    int32_t (*_savedTerminate)() = nullptr;

private:
    TEventManager* _savedEvents = nullptr;
    std::optional<FakeClock> _clock;
};

TEST_F(App, APassRunsSystemUpdatesUpdatesARenderThenQueuedEvents) {
    // Ending through the application's Update and through a close request of the platform made
    // during the pass: either way that pass finishes before ShutDown.
    struct Case {
        const char* what;
        int32_t updatesUntilExit;
        bool closeOnUpdate;
        int32_t (*passEnds)();
    } cases[] = {{"exitApp set by Update", 1, false, &PassEnds},
                 {"close request during the update", -1, true, &PassEnds},
                 {"the window asked to close during the update", -1, true, &PassEndsWithThePlatformsRequest}};
    const std::vector<std::string> expected = {
        "Prepare", "Start",
        // First pass: no time has gone yet, only the event queued before Run is due.
        "queued", "pass end",
        // Second pass, 40 ms: two system updates at 60 a second, one update and one render at 30.
        "app.onsystemupdate", "SystemUpdate", "app.onsystemupdate", "SystemUpdate",
        "input", "app.onupdate", "Update",
        "app.ondraw", "Render",
        "queued", "pass end",
        "ShutDown"};
    for (const Case& c : cases) {
        Reset();
        ResetInput();
        TApp::terminateRequested = c.passEnds;
        ListenToTheAppEvents();
        g_closeOnUpdate = c.closeOnUpdate;
        auto* app = new TRecordingApp("app", c.updatesUntilExit);
        TEventSimple::Create("queued")->Register();
        app->Run();
        EXPECT_EQ(g_trace, expected) << c.what;
    }
    ResetInput();
}

int32_t g_hitSeen = -1;
int32_t SeeKeyHit(TEventBase*) {
    g_hitSeen = KEYMANAGER->isHit('Q');
    return 0;
}

TEST_F(App, TheUpdateEventSeesTheInputOfItsOwnStep) {
    // The installed snapshot of the mouse and keyboard managers runs before "App.onUpdate".
    TApp::inputSnapshot = _savedSnapshot;
    InputFixture input;
    TKeyManager* savedKeys = KEYMANAGER;
    KEYMANAGER = new TKeyManager();
    EventManager->registerListenerFunction("App.onUpdate", &SeeKeyHit);
    new TRecordingApp();
    InputFixture::Press('Q');
    TApp::__Update();
    EXPECT_EQ(g_hitSeen, 1);
    TApp::__Update();
    EXPECT_EQ(g_hitSeen, 0) << "held, no longer hit";
    KEYMANAGER = savedKeys;
}

TEST_F(App, ConstructionInstallsTheRatesAndCallbacks) {
    auto* app = new TRecordingApp();
    TDeltaTimer* timer = GetDeltaTimer();
    EXPECT_FLOAT_EQ(timer->_updateRate, 1.0f / 30);
    EXPECT_FLOAT_EQ(timer->_renderRate, 1.0f / 30);
    EXPECT_FLOAT_EQ(timer->_systemUpdateRate, 1.0f / 60);
    timer->_funcUpdate = nullptr;
    EXPECT_EQ(app->Init(20, -1, 50), app);
    EXPECT_FLOAT_EQ(timer->_updateRate, 1.0f / 20);
    EXPECT_FLOAT_EQ(timer->_renderRate, -1.0f);
    EXPECT_FLOAT_EQ(timer->_systemUpdateRate, 1.0f / 50);
    EXPECT_EQ(timer->_funcUpdate, &TApp::__Update);
    EXPECT_EQ(timer->_funcSystemUpdate, &TApp::__SystemUpdate);
    EXPECT_EQ(timer->_funcRender, &TApp::__Render);
    EXPECT_EQ(app->exitApp, 0);
    EXPECT_EQ(app->debugLevel, 0);
}

TEST_F(App, TheCallbacksReachTheLatestApplication) {
    auto* first = new TRecordingApp("first");
    auto* second = new TRecordingApp("second");
    EXPECT_EQ(TApp::GetInstance(), second);
    TApp::__SystemUpdate();
    TApp::__Update();
    TApp::__Render();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"second.SystemUpdate", "input", "second.Update", "second.Render"}));
    EXPECT_EQ(first->exitApp, 0);
}

TEST_F(App, ACallbackWithoutAnApplicationMakesAPlainOne) {
    TApp::inputSnapshot = nullptr;  // no input layer: the update goes on without a snapshot
    testing::internal::CaptureStdout();
    TApp::__Update();
    std::string out = testing::internal::GetCapturedStdout();
    TApp* app = TApp::_instance;
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(typeid(*app), typeid(TApp));
    EXPECT_EQ(app->exitApp, 1);
    EXPECT_EQ(out, "just exiting the app now\n");
}

TEST_F(App, TheTitleGoesToThePlatform) {
    (new TRecordingApp())->SetTitle("Ostravel");
    EXPECT_EQ(AppTitle(), String("Ostravel"));
}

std::vector<std::string> ReadLines(const char* path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AppDeathTest, ABareApplicationRunsUntilItsFirstUpdateAndExitsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* path = "bare_app_stdout.txt";
    std::remove(path);
    EXPECT_EXIT(
        {
            if (!std::freopen(path, "w", stdout)) std::abort();
            TApp::_instance = nullptr;
            (new TApp())->Run();
        },
        testing::ExitedWithCode(0), "");
    std::vector<std::string> own;  // the application's lines, without the log lines
    for (const std::string& line : ReadLines(path))
        if (line.empty() || line[0] != '[') own.push_back(line);
    EXPECT_EQ(own, (std::vector<std::string>{"App starting now.", "just exiting the app now",
                                              "App shutdown completed. Bye."}));
}

}  // namespace
