#include "framework/media/startup.h"

#include "framework/base/startup.h"
#include "framework/media/helper.h"
#include "framework/media/imageutils.h"
#include "framework/media/keymanager.h"
#include "framework/media/keywrapper.h"
#include "framework/media/mousemanager.h"
#include "framework/media/spriteatlas.h"
#include "framework/platform/startup.h"

void MediaStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        MouseManagerStartup();
        KeyManagerStartup();
        KeyWrapperStartup();
        ImageUtilsStartup();
        SpriteAtlasStartup();
        HelperStartup();
    });
}
