// The headless application: owns the exit request and the single application instance, installs
// its update, system-update and render callbacks in the loop timer and runs the main loop,
// dispatching the queued events once per pass. Windows and drawing come with subclasses.
// Depends on deltatimer.h, events.h, the media layer's input snapshot and the platform's
// application title and terminate request.
#pragma once
#include <cstdint>

#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TApp : public Object {
public:
    int32_t exitApp = 0;     // 1 leaves the main loop after the current pass
    int32_t debugLevel = 0;  // above 0: subclasses draw debug output

    // The most recently constructed application.
    static TApp* _instance;

    // Takes the mouse and keyboard snapshot at the start of every fixed update (the module's
    // start-up installs the mouse and keyboard managers' snapshot; null takes none).
    static void (*inputSnapshot)();
    // Whether the platform asks the application to close (its window was closed); the start-up
    // installs the platform's request, null reports no request.
    static int32_t (*terminateRequested)();

    // Becomes the instance and installs 30 updates, 30 renders and 60 system updates per second.
    TApp();

    // The instance; a plain TApp is made when there is none.
    static TApp* GetInstance();
    // Sets the loop timer's rates (per second; a render rate of -1 renders every pass) and
    // installs the three callbacks.
    virtual TApp* Init(int32_t updateRate, int32_t renderRate, int32_t systemUpdateRate);
    // Sets the application title, which the window takes when it opens.
    virtual void SetTitle(const String& title);
    // Loop timer callbacks: each triggers its event ("App.onSystemUpdate", "App.onUpdate" after
    // the input snapshot, "App.onDraw") and then calls the instance's method.
    static int32_t __SystemUpdate();
    static int32_t __Update();
    static int32_t __Render();
    // Does nothing here.
    virtual void SystemUpdate();
    // Writes "just exiting the app now" and asks the instance to exit; subclasses replace it.
    virtual void Update();
    // Does nothing here.
    virtual void Render();
    // Writes "App shutdown completed. Bye." and ends the process with status 0.
    virtual void ShutDown();
    // Writes "App starting now."; subclasses open their window and load their data here.
    virtual void Prepare();
    // Does nothing here.
    virtual void Start();
    // Prepare, start the event manager, Start, then loop passes (loop timer, queued events) until
    // a terminate request or exitApp, then ShutDown.
    virtual void Run();

    static void Describe(TTypeBuilder<TApp>& t) {
        t.Field("exitApp", &TApp::exitApp).Field("debugLevel", &TApp::debugLevel);
    }
};

// Start-up of the application module: registers TApp and installs the input snapshot and the
// terminate request.
void AppModuleStartup();
