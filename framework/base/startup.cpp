/*
 * Starts the whole foundation layer exactly once: the run-time layer first, then each foundation
 * module's start-up in a fixed order, so that each module runs after those it builds on.
 */
#include "framework/base/startup.h"

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/dataxmlstorage.h"
#include "framework/base/directorytree.h"
#include "framework/base/events.h"
#include "framework/base/localization.h"
#include "framework/base/logger.h"
#include "framework/base/lowerstring.h"
#include "framework/base/persistence/persist.h"
#include "framework/base/rectangle.h"
#include "framework/base/registry.h"
#include "framework/base/registryloader.h"
#include "framework/base/seededrandom.h"
#include "framework/base/stringbuffer.h"
#include "framework/base/time.h"
#include "framework/base/vector.h"
#include "framework/base/xmlhelper.h"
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
        DirectoryTreeStartup();
        LocalizationStartup();
        SeededRandomStartup();
        VectorStartup();
        RectangleStartup();
        ColorStartup();
        XmlHelperStartup();
        DataXmlStorageStartup();
        // The registry loader's start-up follows the data and events modules it uses, and comes
        // before the registry's own start-up.
        RegistryLoaderStartup();
        RegistryStartup();
        PersistenceStartup();
    });
}
