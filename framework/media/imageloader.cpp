/*
 * Implements the registry loader for pictures. GetConfigFromXML turns a picture element into a
 * TData configuration, which includes its flags and colour scripts. LoadFromConfig later reads the
 * file named by "url", recolours it when a colour is given, stores it in the registry and, for
 * images, runs the stored scripts. CreateDefaultResource builds the default picture once.
 * ImageLoaderStartup registers the class and creates the loader, whose Init registers it with the
 * registry.
 */
#include "framework/media/imageloader.h"

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/xmlhelper.h"
#include "framework/media/imageutils.h"
#include "framework/platform/startup.h"

namespace {

// Names the function in the file error lines that LoadFromConfig writes.
const char* const kLoadFunction = "TRegistryImageLoader.LoadFromConfig()";

// The value names of a picture element copied into its configuration; the first name is the key.
TArray<String>* PictureFields() {
    return TArray<String>::Of({"frames|f", "frameW|cellwidth|cw", "frameH|cellheight|ch", "r", "g", "b"});
}

// The keys a script may give.
TArray<String>* ScriptFields() {
    // Only these keys are read from a script element; any others are ignored.
    return TArray<String>::Of({"do", "src", "dest", "r", "g", "b", "x", "y", "w", "h", "frames", "offsetTop",
                               "offsetLeft", "offsetBottom", "offsetRight"});
}

void LogFileError(const String& url, const char* problem) {
    TLogger::Log(kLoadFunction, "File \"" + url + "\" " + problem, LOG_ERROR);
}

// The default picture: a transparent ring carrying black nine-patch marks in the middle of each
// side, red corner squares and a white cross inside.
TPixmap* DefaultPicture() {
    constexpr int32_t kSize = 32;
    constexpr int32_t kBlack = int32_t(0xFF000000u), kRed = int32_t(0xFFFF0000u), kWhite = int32_t(0xFFFFFFFFu);
    TPixmap* pixmap = TPixmap::Create(kSize, kSize, PF_RGBA8888);
    // On the border, positions 12 to 18 of a side become black marks, and other border pixels are
    // not written. Inside, a pixel is red only when both coordinates lie in 1 to 10 or 21 to 30.
    // So (5, 5) and (25, 25) are red, while (15, 5) is white and forms part of the cross.
    auto middle = [](int32_t v) { return v >= 12 && v <= 18; };
    auto corner = [](int32_t v) { return v <= 10 || v >= 21; };
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            bool ringRow = y == 0 || y == kSize - 1, ringColumn = x == 0 || x == kSize - 1;
            if (ringRow || ringColumn) {
                if ((ringRow && middle(x)) || (ringColumn && middle(y))) pixmap->WritePixel(x, y, kBlack);
            } else {
                pixmap->WritePixel(x, y, corner(x) && corner(y) ? kRed : kWhite);
            }
        }
    }
    return pixmap;
}

}  // namespace

int32_t TRegistryImageLoader::Init() {
    name = "Image";
    resourceNames = "image|pixmap";
    directLoading = 0;
    // The registered check keeps repeated Init calls from registering the loader twice.
    if (!registered) Register();
    return 0;
}

TData* TRegistryImageLoader::GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) {
    if (!registryLoader || !node) return nullptr;
    String url = TXmlHelper::FindValue(node, "url");
    if (url.IsEmpty()) {
        TLogger::Log("TRegistryImageLoader.LoadFromXML",
                     "Node \"<" + node->Name() + ">\" contained no or empty url field. Skipped.", LOG_WARNING);
        return nullptr;
    }
    // GetUri makes a relative url absolute, and that absolute form is stored.
    url = registryLoader->GetUri(url);
    auto* config = (new TData())->AddString("url", url);

    String resourceName = TXmlHelper::FindValue(node, "name", node->Name());
    // The name falls back to the element's own name. When that is empty or "image" in any case,
    // the url becomes the name, so <image url="a.png"/> is stored under its absolute url.
    if (resourceName.IsEmpty() || resourceName.ToUpper() == "IMAGE") resourceName = url;
    config->AddString("name", resourceName);
    config->AddNumber("flags", GetImageFlags(node));
    TXmlHelper::LoadValuesToData(node, config, PictureFields());

    TArray<TData*>* scripts = LoadScriptsDataFromXML(node);
    // "scriptsData" is added only when at least one script survived filtering.
    if (Len(scripts) > 0) config->Add("scriptsData", scripts);
    return config;
}

String TRegistryImageLoader::GetNameFromConfig(TData* config) {
    return config ? config->GetString("name", "unknown image") : String("unknown image");
}

Object* TRegistryImageLoader::LoadFromConfig(TData* config, const String& resourceType) {
    if (!config) return nullptr;
    const String url = config->GetString("url");
    TPixmap* buffer = TPixmap::Load(url);
    // A missing channel reads as -1, so r=255 with g=0 and no b gives no recolouring.
    const int32_t r = config->GetInt("r", -1), g = config->GetInt("g", -1), b = config->GetInt("b", -1);
    // The recoloured copy replaces the buffer. If recolouring returns null, the error below
    // reports the file as missing or corrupt.
    if (buffer && r >= 0 && g >= 0 && b >= 0) buffer = ColorizePixmapCopy(buffer, TColor::Create(r, g, b, 1.0f), 0);
    if (!buffer) {
        LogFileError(url, "is missing or corrupt.");
        return nullptr;
    }
    const String resourceName = GetNameFromConfig(config);

    // Any resource type other than "image", such as "pixmap", stores the raw buffer instead.
    if (resourceType.ToLower() == "image") {
        TImage* image = TImage::FromPixmap(buffer, config->GetInt("flags", 0));
        if (!image) {
            LogFileError(url, "could not be loaded as image.");
            return nullptr;
        }
        // The image is stored before its scripts run, so each script works on the registered
        // image.
        GetRegistry()->Set(resourceName, image);
        LoadScriptResults(config, image);
        return image;
    }
    GetRegistry()->Set(resourceName, buffer);
    return buffer;
}

int32_t TRegistryImageLoader::CreateDefaultResource() {
    // The guard makes later calls return at once without building another picture.
    if (_createdDefaults) return 0;
    TPixmap* pixmap = DefaultPicture();
    TImage* image = TImage::FromPixmap(pixmap, FILTEREDIMAGE | DYNAMICIMAGE);
    GetRegistry()->SetDefault("pixmap", pixmap);
    GetRegistry()->SetDefault("image", image);
    _createdDefaults = 1;
    return 0;
}

int32_t TRegistryImageLoader::GetImageFlags(TXmlNode* node) {
    // Words are comma-separated, trimmed and compared in upper case, so "masked, Filtered" gives
    // MASKEDIMAGE | FILTEREDIMAGE.
    const String words = TXmlHelper::FindValue(node, "flags");
    if (words.IsEmpty()) return 0;
    int32_t flags = 0;
    TArray<String>* parts = words.Split(",");
    for (int32_t i = 0; i < Len(parts); ++i) {
        const String word = (*parts)[i].Trim().ToUpper();
        if (word == "MASKEDIMAGE") flags |= MASKEDIMAGE;
        if (word == "FILTEREDIMAGE") flags |= FILTEREDIMAGE;
        if (word == "DYNAMICIMAGE") flags |= DYNAMICIMAGE;
    }
    return flags;
}

TArray<TData*>* TRegistryImageLoader::LoadScriptsDataFromXML(TXmlNode* node) {
    auto* scripts = new TArray<TData*>();
    TXmlNode* block = TXmlHelper::FindChild(node, "scripts");
    if (!block) return scripts;
    for (Object* o : *TXmlHelper::GetNodeChildElements(block)) {
        TData* script = TXmlHelper::LoadValuesToData(Cast<TXmlNode>(o), new TData(), ScriptFields());
        bool fullColour = true;
        for (const char* channel : {"r", "g", "b"}) {
            // Scripts without all three channels at 0 or above are dropped here, so the 0 defaults
            // in RunScriptData never apply to a stored script.
            if (!script->Has(channel) || script->GetInt(channel, -1) < 0) fullColour = false;
        }
        if (fullColour) scripts->Add(script);
    }
    return scripts;
}

int32_t TRegistryImageLoader::LoadScriptResults(TData* config, Object* target) {
    auto* scripts = config ? Cast<TArray<TData*>>(config->Get("scriptsData")) : nullptr;
    // A missing or empty "scriptsData" returns 0 without running anything.
    if (Len(scripts) == 0) return 0;
    for (int32_t i = 0; i < Len(scripts); ++i) {
        if (TData* script = (*scripts)[i]) RunScriptData(script, target);
    }
    return 1;
}

int32_t TRegistryImageLoader::RunScriptData(TData* script, Object* target) {
    if (!script || script->GetString("do").ToUpper() != "COLORIZECOPY") return 0;
    // The destination is lower-cased, so the copy is registered under a lower-case name.
    const String dest = script->GetString("dest").ToLower();
    if (dest.IsEmpty() || !Cast<TImage>(target)) return 0;
    TColor* colour = TColor::Create(script->GetInt("r", 0), script->GetInt("g", 0), script->GetInt("b", 0), 1.0f);
    // Nothing is registered when no copy comes back, and the result stays 0 either way.
    if (TImage* copy = ColorizeImageCopy(target, colour, 0, 0, 0, 1, 0, 0)) GetRegistry()->Set(dest, copy);
    return 0;
}

void TRegistryImageLoader::Describe(TTypeBuilder<TRegistryImageLoader>& t) {
    t.Field("_createdDefaults", &TRegistryImageLoader::_createdDefaults);
}

TImage* GetImageFromRegistry(const String& name, Object* defaultObject) {
    // The cast yields null when the registry returns something other than an image.
    return Cast<TImage>(GetRegistry()->Get(name, defaultObject, "image"));
}

TPixmap* GetPixmapFromRegistry(const String& name, Object* defaultObject) {
    return Cast<TPixmap>(GetRegistry()->Get(name, defaultObject, "pixmap"));
}

void ImageLoaderStartup() {
    static bool done = false;
    RunOnce(done, [] {
        ImageUtilsStartup();
        // The type is registered with its base class before the instance is created, so the
        // loader's Init runs on a registered class.
        RegisterType<TRegistryImageLoader, TRegistryBaseLoader>("TRegistryImageLoader");
        (new TRegistryImageLoader())->Init();
    });
}
