/*
 * Runs the application layer's start-up behind a static flag given to RunOnce: the media layer
 * first, then entities, sprite entities, layers, screens, toasts and the graphical app, in that
 * order.
 */
#include "framework/app/startup.h"

#include "framework/app/app.h"
#include "framework/app/entity.h"
#include "framework/app/graphicalapp.h"
#include "framework/app/layer.h"
#include "framework/app/screen.h"
#include "framework/app/spriteentity.h"
#include "framework/app/toastmessage.h"
#include "framework/media/startup.h"
#include "framework/platform/startup.h"

void AppStartup() {
    static bool done = false;
    RunOnce(done, [] {
        MediaStartup();
        AppModuleStartup();
        EntityStartup();
        SpriteEntityStartup();
        LayerStartup();
        ScreenStartup();
        ToastMessageStartup();
        GraphicalAppStartup();
    });
}
