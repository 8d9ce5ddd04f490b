#include "framework/base/startup.h"

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/base/lowerstring.h"
#include "framework/base/stringbuffer.h"
#include "framework/base/time.h"
#include "framework/platform/startup.h"

void BaseStartup() {
    static bool done = false;
    RunOnce(done, [] {
        PlatformStartup();
        TimeStartup();
        LoggerStartup();
        LowerStringStartup();
        StringBufferStartup();
        DataStartup();
        EventsStartup();
    });
}
