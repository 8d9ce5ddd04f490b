// The registry plug-in for plain pictures: "pixmap" elements of registry files become pixel buffers
// and "image" elements drawable images, recoloured when the element gives a colour and followed by
// the scripts of the element; it also makes the default picture that stands in for every missing
// picture. The sprite loader builds on its configuration, flags and scripts. Depends on the
// registry, TXmlHelper, TData, the logger and the image utilities.
#pragma once
#include <cstdint>

#include "framework/base/registry.h"
#include "framework/platform/array.h"
#include "framework/platform/image.h"

class TData;
class TXmlNode;

class TRegistryImageLoader : public TRegistryBaseLoader {
public:
    int32_t _createdDefaults = 0;  // 1 once the default picture exists

    // Sets name "Image" and the types "image|pixmap" (deferred loading) and registers unless
    // registered; returns 0.
    int32_t Init() override;
    // "url" (made absolute), "name", "flags", "frames", "frameW", "frameH", "r", "g", "b" and
    // "scriptsData" of a picture element; null after a warning when the url is missing or empty.
    TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) override;
    // The configuration's "name", else "unknown image".
    String GetNameFromConfig(TData* config) override;
    // Loads "url" as a pixel buffer (recoloured when r, g and b are all at least 0) and stores it, or
    // for "image" an image of it with its scripts run; null after an error line when it fails.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;
    // Makes the 32 x 32 default picture once and sets it as the default "pixmap" and "image"; returns 0.
    int32_t CreateDefaultResource() override;

    // The bitwise or of the words of the "flags" attribute (MASKEDIMAGE, FILTEREDIMAGE,
    // DYNAMICIMAGE; other words ignored); 0 without it.
    static int32_t GetImageFlags(TXmlNode* node);
    // One TData per child of the element's "scripts" block that gives "r", "g" and "b", each at
    // least 0; empty without such a block.
    static TArray<TData*>* LoadScriptsDataFromXML(TXmlNode* node);
    // RunScriptData for every script of a non-empty "scriptsData", in order: 1; else 0.
    virtual int32_t LoadScriptResults(TData* config, Object* target);
    // "COLORIZECOPY" with a "dest" on an image registers a copy recoloured by "r", "g", "b" under
    // dest; anything else does nothing. Returns 0.
    virtual int32_t RunScriptData(TData* script, Object* target);

    static void Describe(TTypeBuilder<TRegistryImageLoader>& t);
};

// The registry's Get(name, defaultObject, "image") when it is an image, else null.
TImage* GetImageFromRegistry(const String& name, Object* defaultObject = nullptr);
// The registry's Get(name, defaultObject, "pixmap") when it is a pixel buffer, else null.
TPixmap* GetPixmapFromRegistry(const String& name, Object* defaultObject = nullptr);

// Start-up of the image loader (after the image utilities): registers the class, then creates the
// loader and enters it under "IMAGE" and "PIXMAP". The sprite loader's start-up comes later, so that
// it takes over "image".
void ImageLoaderStartup();
