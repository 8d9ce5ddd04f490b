/*
 * Reads bitmap font definitions from the registry's XML into TData configs and turns each config
 * into a font through the manager. Init registers the loader under its resource names.
 * GetConfigFromXML either expands a group node into one lazily loaded resource per child font
 * node, or copies one font's fields and resolves its url. LoadFromConfig later turns the flags
 * into style bits, adds the font with its style kept as given, and may make it one of the
 * manager's base fonts. BitmapFontLoaderStartup starts the font module before registering the
 * loader.
 */
#include "framework/media/bitmapfontloader.h"

#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/base/xmlhelper.h"
#include "framework/media/bitmapfont.h"
#include "framework/platform/startup.h"

namespace {

const char* const kLoadFunction = "TRegistryBitmapFontLoader.LoadFromConfig()";

TArray<String>* FontFields() {
    return TArray<String>::Of({"name", "url", "size", "default", "flags", "lineHeightModifier",
                               "spaceWidthModifier", "charWidthModifier", "fixedCharWidth"});
}

}  // namespace

int32_t TRegistryBitmapFontLoader::Init() {
    name = "BitmapFont";
    resourceNames = "bitmapfont|bitmapfonts";
    // The registered flag keeps a second Init from registering the loader twice.
    if (!registered) Register();
    return 1;
}

TData* TRegistryBitmapFontLoader::GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) {
    if (!node) return nullptr;
    // A group is known by its name value, or by its element name when it has none.
    String groupName = TXmlHelper::FindValue(node, "name");
    if (groupName.IsEmpty()) groupName = node->Name();
    // A group yields no config itself; each child named bitmapfont (any case) becomes its own
    // lazily loaded resource, while other children are skipped.
    if (groupName.ToLower() == "bitmapfonts") {
        for (Object* o : *TXmlHelper::GetNodeChildElements(node)) {
            auto* child = Cast<TXmlNode>(o);
            if (!child || child->Name().ToLower() != "bitmapfont") continue;
            if (TData* config = GetConfigFromXML(registryLoader, child))
                TRegistryLoader::AddLazyLoadedResource(GetNameFromConfig(config), "bitmapfont", config);
        }
        return nullptr;
    }
    // Only the listed fields are copied from the node.
    TData* config = TXmlHelper::LoadValuesToData(node, new TData(), FontFields());
    // An empty url stays empty: it names no file.
    if (!config->GetString("url").IsEmpty())
        config->AddString("url", registryLoader ? registryLoader->GetUri(config->GetString("url"))
                                                : config->GetString("url"));
    return config;
}

String TRegistryBitmapFontLoader::GetNameFromConfig(TData* config) {
    return config ? config->GetString("name", "unknown bitmapfont") : String("unknown bitmapfont");
}

int32_t TRegistryBitmapFontLoader::StyleFromFlags(const String& flags) {
    // Starts from smooth; the words are comma-separated, trimmed and compared in upper case, and
    // unknown words are ignored. E.g. "boldfont, nosmooth" gives STYLE_BOLD alone.
    int32_t style = TBitmapFont::STYLE_SMOOTH;
    if (flags.IsEmpty()) return style;
    TArray<String>* words = flags.Split(",");
    for (int32_t i = 0; i < Len(words); ++i) {
        const String word = (*words)[i].Trim().ToUpper();
        if (word == "BOLDFONT") style += TBitmapFont::STYLE_BOLD;
        else if (word == "ITALICFONT") style += TBitmapFont::STYLE_ITALIC;
        else if (word == "NOSMOOTH") style -= TBitmapFont::STYLE_SMOOTH;
    }
    return style;
}

Object* TRegistryBitmapFontLoader::LoadFromConfig(TData* config, const String&) {
    if (!config) return nullptr;
    const String fontName = GetNameFromConfig(config).ToLower();
    const String url = config->GetString("url");
    if (url.IsEmpty() || fontName.IsEmpty()) {
        // When both the url and the name are missing, only the url is reported.
        TLogger::Log(kLoadFunction, url.IsEmpty() ? "Url is missing." : "Name is missing.", LOG_ERROR);
        return nullptr;
    }
    const int32_t style = StyleFromFlags(config->GetString("flags"));
    TBitmapFontManager* manager = GetBitmapFontManager();
    // keepStyle 1 stops _defaultFlags from joining the style; size defaults to 10 and the width
    // settings reach the glyph build.
    TBitmapFont* font = manager->Add(fontName, url, config->GetInt("size", 10), style, 1,
                                     config->GetInt("fixedCharWidth", -1), config->GetFloat("charWidthModifier", 1.0f));
    if (config->GetBool("default", 0)) {
        // One font fills at most one base slot: bold is checked first, then italic, then the name
        // "smalldefault", and any other font becomes baseFont.
        if (style & TBitmapFont::STYLE_BOLD) {
            manager->baseFontBold = font;
        } else if (style & TBitmapFont::STYLE_ITALIC) {
            manager->baseFontItalic = font;
        } else if (fontName == "smalldefault") {
            manager->baseFontSmall = font;
        } else {
            manager->baseFont = font;
            // Later fonts whose file does not load fall back to this one.
            SetCurrentFont(font->FImageFont);
        }
    }
    // These are set after Add, since the glyph and charmap build never reads them.
    font->lineHeightModifier = config->GetFloat("lineHeightModifier", font->lineHeightModifier);
    font->spaceWidthModifier = config->GetFloat("spaceWidthModifier", font->spaceWidthModifier);
    return font;
}

void BitmapFontLoaderStartup() {
    static bool done = false;
    RunOnce(done, [] {
        BitmapFontStartup();
        RegisterType<TRegistryBitmapFontLoader, TRegistryBaseLoader>("TRegistryBitmapFontLoader");
        (new TRegistryBitmapFontLoader())->Init();
    });
}
