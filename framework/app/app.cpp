/*
 * Connects the loop timer to one application object: Init gives the timer three static callbacks,
 * and each one raises its named event and then forwards to the virtual method of the object
 * GetInstance returns. A subclass object that exists before the timer runs therefore gets the
 * calls. Run repeats passes and drains the event queue after each timer pass. The two static
 * function pointers start null, and only AppModuleStartup fills them.
 */
#include "framework/app/app.h"

#include <cstdio>

#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/media/inputsnapshot.h"
#include "framework/platform/application.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/input.h"
#include "framework/platform/startup.h"

namespace {
// Flushes after every line, so each message is written out before the program goes on, whatever
// the buffering of stdout.
void WriteLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void TriggerAppEvent(const char* trigger) {
    EventManager->triggerEvent(TEventSimple::Create(trigger, nullptr, nullptr, nullptr, 0));
}
}  // namespace

TApp* TApp::_instance = nullptr;
void (*TApp::inputSnapshot)() = nullptr;
int32_t (*TApp::terminateRequested)() = nullptr;

TApp::TApp() {
    _instance = this;
    Init(30, 30, 60);
}

TApp* TApp::GetInstance() {
    // The constructor stores the new object in _instance, so the result of new does not need to be
    // kept here.
    if (!_instance) new TApp();
    return _instance;
}

TApp* TApp::Init(int32_t updateRate, int32_t renderRate, int32_t systemUpdateRate) {
    TDeltaTimer* timer = GetDeltaTimer();
    timer->Init(updateRate, renderRate, systemUpdateRate);
    timer->_funcUpdate = &TApp::__Update;
    timer->_funcSystemUpdate = &TApp::__SystemUpdate;
    timer->_funcRender = &TApp::__Render;
    return this;
}

void TApp::SetTitle(const String& title) { SetAppTitle(title); }

int32_t TApp::__SystemUpdate() {
    TriggerAppEvent("App.onSystemUpdate");
    GetInstance()->SystemUpdate();
    return 0;
}

int32_t TApp::__Update() {
    // The snapshot is taken before the event, so App.onUpdate handlers and Update both see this
    // pass's input.
    if (inputSnapshot) inputSnapshot();
    TriggerAppEvent("App.onUpdate");
    GetInstance()->Update();
    return 0;
}

int32_t TApp::__Render() {
    TriggerAppEvent("App.onDraw");
    GetInstance()->Render();
    return 0;
}

void TApp::SystemUpdate() {}

void TApp::Update() {
    WriteLine("just exiting the app now");
    GetInstance()->exitApp = 1;
}

void TApp::Render() {}

void TApp::ShutDown() {
    WriteLine("App shutdown completed. Bye.");
    EndProgram(0);
}

void TApp::Prepare() { WriteLine("App starting now."); }

void TApp::Start() {}

void TApp::Run() {
    Prepare();
    EventManager->Init();
    Start();
    for (;;) {
        GetDeltaTimer()->Loop();
        EventManager->update(0);
        // The test follows the pass: a pass that asks to end still renders and dispatches.
        bool terminate = terminateRequested && terminateRequested();
        if (terminate || exitApp) break;
    }
    ShutDown();
}

void AppModuleStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TApp, Object>("TApp");
        TApp::inputSnapshot = &TakeInputSnapshot;
        TApp::terminateRequested = &AppTerminate;
    });
}
