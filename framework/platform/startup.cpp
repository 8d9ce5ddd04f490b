/*
 * Runs the run-time layer's start-up exactly once per process through the RunOnce flag, in a fixed
 * order: the collector first, then the main-thread mark and the uncaught-exception handler, then
 * reflection, the built-in container types, the embedded version file and the random generator.
 */
#include "framework/platform/startup.h"

#include "framework/platform/exceptions.h"
#include "framework/platform/gc.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/random.h"
#include "framework/platform/reflection.h"
#include "framework/platform/thread.h"

void RegisterEmbeddedVersionFile();

void PlatformStartup() {
    static bool done = false;
    RunOnce(done, [] {
        CollectorStartup();
        TThread::MarkMainThread();
        InstallUncaughtHandler();
        ReflectionStartup();
        RegisterType<TLink, Object>("TLink");
        RegisterType<TList, Object>("TList");
        RegisterType<TMap, Object>("TMap");
        RegisterType<TStringMap, Object>("TStringMap");
        RegisterType<TIntMap, Object>("TIntMap");
        RegisterEmbeddedVersionFile();
        ProcessRandomStartup();
    });
}
