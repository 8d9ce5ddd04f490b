#include "framework/base/startup.h"

#include "framework/base/color.h"
#include "framework/base/gamecolor.h"
#include "framework/base/rectangle.h"
#include "framework/base/seededrandom.h"
#include "framework/base/vector.h"
#include "framework/platform/startup.h"

void BaseStartup() {
    static bool done = false;
    RunOnce(done, [] {
        PlatformStartup();
        SeededRandomStartup();
        VectorStartup();
        RectangleStartup();
        ColorStartup();
        GameColorStartup();
    });
}
