#include "framework/media/startup.h"

#include "framework/base/startup.h"
#include "framework/media/helper.h"
#include "framework/media/spriteatlas.h"
#include "framework/platform/startup.h"

void MediaStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        SpriteAtlasStartup();
        HelperStartup();
    });
}
