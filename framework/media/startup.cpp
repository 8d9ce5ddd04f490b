/*
 * Brings up the graphics, input and audio layer in one pass. The foundation starts first, then
 * virtual graphics, graphics manager, render configuration, mouse and keys, image utilities and
 * sound. The registry loaders and sprites follow, and helpers and bitmap fonts come last. Each
 * module's own start-up is called in this fixed order, so a later one finds what an earlier one
 * set up.
 */
#include "framework/media/startup.h"

#include "framework/base/startup.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/bitmapfontloader.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/helper.h"
#include "framework/media/imageloader.h"
#include "framework/media/imageutils.h"
#include "framework/media/keymanager.h"
#include "framework/media/keywrapper.h"
#include "framework/media/mousemanager.h"
#include "framework/media/renderconfig.h"
#include "framework/media/soundloader.h"
#include "framework/media/soundmanager.h"
#include "framework/media/soundsource.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteanimation.h"
#include "framework/media/spriteatlas.h"
#include "framework/media/spriteloader.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/startup.h"

void MediaStartup() {
    static bool done = false;
    RunOnce(done, [] {
        // The foundation's start-up comes before every media module so that they can rely on it.
        BaseStartup();
        VirtualGfxStartup();
        GraphicsManagerStartup();
        RenderConfigStartup();
        MouseManagerStartup();
        // The mouse manager reads the mouse in designed coordinates.
        TMouseManager::toVirtual = [](float& x, float& y) {
            // The window coordinates passed in are replaced, not converted: VMouseX and VMouseY
            // read the mouse themselves and clamp it to the designed area.
            x = VMouseX();
            y = VMouseY();
        };
        KeyManagerStartup();
        KeyWrapperStartup();
        ImageUtilsStartup();
        SoundSourceStartup();
        SoundManagerStartup();
        // Registry loaders in id order: images, then sounds.
        ImageLoaderStartup();
        SoundLoaderStartup();
        SpriteAtlasStartup();
        SpriteStartup();
        // After the image loader: the sprite loader takes over "image" elements.
        SpriteLoaderStartup();
        SpriteAnimationStartup();
        HelperStartup();
        BitmapFontStartup();
        BitmapFontLoaderStartup();
    });
}
