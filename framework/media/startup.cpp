#include "framework/media/startup.h"

#include "framework/base/startup.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/renderconfig.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/startup.h"

void MediaStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        VirtualGfxStartup();
        GraphicsManagerStartup();
        RenderConfigStartup();
    });
}
