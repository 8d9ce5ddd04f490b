// The registry plug-in for "bitmapfont" elements, and "bitmapfonts" groups of them: each becomes a
// font of the bitmap-font manager at its size and style words, optionally one of the manager's base
// fonts. Depends on the registry (loader interface and deferred queue), TXmlHelper and the fonts.
#pragma once
#include <cstdint>

#include "framework/base/registry.h"
#include "framework/platform/string.h"

class TRegistryBitmapFontLoader : public TRegistryBaseLoader {
public:
    // Name "BitmapFont", types "bitmapfont|bitmapfonts"; registers unless registered. Returns 1.
    int32_t Init() override;
    // A font element's "name", "url" (made absolute), "size", "default", "flags", "lineHeightModifier",
    // "spaceWidthModifier", "charWidthModifier" and "fixedCharWidth" as texts. A group (type
    // "bitmapfonts") queues each "bitmapfont" child as a deferred resource and yields null.
    TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) override;
    // The configuration's "name", else "unknown bitmapfont".
    String GetNameFromConfig(TData* config) override;
    // The font added to the manager (its default style bits not added); null after an error line when
    // the url or the name is missing.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;

    // The style of comma-separated words: smooth (4), plus 1 per "BOLDFONT", plus 2 per "ITALICFONT",
    // minus 4 per "NOSMOOTH"; other words ignored.
    static int32_t StyleFromFlags(const String& flags);
};

// Registers the class and enters one font loader; runs once, after the fonts' start-up.
void BitmapFontLoaderStartup();
