/*
 * Loads sprites and sprite packs for the resource registry from configuration data read out of
 * XML, and runs the scripts attached to them. GetConfigFromXML turns an element into data,
 * including a "children" list of sprite entries. LoadFromConfig then builds a single sprite, or a
 * pack with one sprite per child, registers each under its name and runs the config's scripts
 * through RunScriptData. It also makes the default sprite and pack from the default image, and
 * offers lookups of sprites, packs and numbered sprite groups.
 */
#include "framework/media/spriteloader.h"

#include <algorithm>

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/xmlhelper.h"
#include "framework/media/imageutils.h"
#include "framework/platform/files.h"
#include "framework/platform/startup.h"

namespace {

// Function names used as the source of log lines.
const char* const kSpriteFunction = "TRegistrySpriteLoader.LoadSpriteFromConfig()";
const char* const kPackFunction = "TRegistrySpriteLoader.LoadSpritePackFromConfig()";
const char* const kScriptFunction = "TRegistrySpriteLoader.RunScriptData()";

// The sprite attributes of an element; the first name of an alternative pair is the key.
TArray<String>* SpriteFields() {
    return TArray<String>::Of({"name", "id", "x", "y", "w", "h", "offsetLeft", "offsetTop", "offsetRight",
                               "offsetBottom", "paddingLeft", "paddingTop", "paddingRight", "paddingBottom", "r",
                               "g", "b", "frames|f", "ninepatch", "tilemode", "rotated"});
}

// The picture of a script's source: an image itself, a pack's image, a sprite's area.
Object* PictureOf(Object* source) {
    // COLORIZECOPY uses this to find the pixels to tint; any other kind of source gives null.
    if (auto* image = Cast<TImage>(source)) return image;
    if (auto* pack = Cast<TSpritePack>(source)) return pack->GetImage();
    if (auto* sprite = Cast<TSprite>(source)) return sprite->GetImage(-1, 0);
    return nullptr;
}

}  // namespace

void TRegistrySpriteLoader::WarnIfOutsidePackImage(TSprite* sprite, const char* function) {
    TImage* image = sprite ? sprite->PackImage() : nullptr;
    if (!image) return;
    const TRectangle* a = sprite->area;
    // Frames lie side by side, so a strip of frames reaches frames * frameW to the right.
    const float framesWidth = sprite->frames > 0 ? float(sprite->frames) * float(sprite->frameW) : 0.0f;
    // Example: x 10, w 32 and 4 frames of 32 wide give right = 10 + 128 = 138. That is past a
    // 128-wide image, so a warning is logged with width 128.
    const float right = a->GetX() + std::max(a->GetW(), framesWidth);
    const float bottom = a->GetY() + std::max(a->GetH(), float(sprite->frameH));
    // This is only a warning: the sprite is still registered.
    if (a->GetX() >= 0 && a->GetY() >= 0 && right <= float(image->Width()) && bottom <= float(image->Height())) return;
    TLogger::Log(function,
                 "Sprite \"" + sprite->name + "\" (" + String::FromInt(a->GetIntX()) + ", " +
                     String::FromInt(a->GetIntY()) + ", " + String::FromInt(int32_t(right - a->GetX())) + " x " +
                     String::FromInt(int32_t(bottom - a->GetY())) + ") reaches outside its pack image (" +
                     String::FromInt(image->Width()) + " x " + String::FromInt(image->Height()) + ").",
                 LOG_LOADING | LOG_WARNING);
}

int32_t TRegistrySpriteLoader::Init() {
    name = "Sprite";
    // The resource types this loader accepts; LoadFromConfig dispatches on them.
    resourceNames = "sprite|spritepack|image";
    directLoading = 0;
    // Register is called only while registered is unset.
    if (!registered) Register();
    return 0;
}

TData* TRegistrySpriteLoader::GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) {
    // Starts from the image loader's config and adds the sprite attributes; when the base gives
    // null, so does this.
    TData* config = TRegistryImageLoader::GetConfigFromXML(registryLoader, node);
    if (!config) return nullptr;
    TXmlHelper::LoadValuesToData(node, config, SpriteFields());
    if (TXmlNode* children = TXmlHelper::FindChild(node, "children")) {
        auto* childrenData = new TArray<TData*>();
        for (Object* o : *TXmlHelper::GetNodeChildElements(children))
            childrenData->Add(TXmlHelper::LoadValuesToData(Cast<TXmlNode>(o), new TData(), SpriteFields()));
        // The key is added only when the children element holds at least one child.
        if (Len(childrenData) > 0) config->Add("childrenData", childrenData);
    }
    return config;
}

Object* TRegistrySpriteLoader::LoadFromConfig(TData* config, const String& resourceType) {
    const String type = resourceType.ToLower();
    // "image" entries are loaded as sprites too.
    if (type == "sprite" || type == "image") return LoadSpriteFromConfig(config);
    if (type == "spritepack") return LoadSpritePackFromConfig(config);
    return nullptr;
}

TSprite* TRegistrySpriteLoader::LoadSpriteFromConfig(TData* config) {
    if (!config) return nullptr;
    TSprite* sprite = nullptr;
    // InitFromConfig may throw an object when the picture fails. That case and a null result both
    // end in the error logged below.
    try {
        sprite = (new TSprite())->InitFromConfig(config);
    } catch (Object*) {
        sprite = nullptr;  // the picture did not load; reported below
    }
    if (!sprite) {
        TLogger::Log(kSpriteFunction, "File \"" + config->GetString("url") + "\" could not be loaded as sprite.",
                     LOG_ERROR);
        return nullptr;
    }
    WarnIfOutsidePackImage(sprite, kSpriteFunction);
    // The sprite is registered under the config's name, then the config's scripts run on it.
    GetRegistry()->Set(GetNameFromConfig(config), sprite);
    LoadScriptResults(config, sprite);
    return sprite;
}

TSpritePack* TRegistrySpriteLoader::LoadSpritePackFromConfig(TData* config) {
    if (!config) return nullptr;
    String url = config->GetString("url");
    if (url.IsEmpty()) {
        TLogger::Log(kPackFunction, "Url is missing.", LOG_ERROR);
        return nullptr;
    }
    // A url relative to the registry file's own folder.
    const String source = config->GetString("_xmlSource");
    // Example: a url "hero.png" that is not a file, with the registry file in "data/sprites", is
    // tried as "data/sprites/hero.png". If that is not a file either, the original url is kept.
    if (FileType(url) != FILETYPE_FILE && !source.IsEmpty()) {
        const String besideSource = ExtractDir(source) + "/" + url;
        if (FileType(besideSource) == FILETYPE_FILE) url = besideSource;
    }
    TImage* image = TImage::Load(url, config->GetInt("flags", 0));
    if (!image) {
        TLogger::Log(kPackFunction, "File \"" + url + "\" is missing or corrupt.", LOG_ERROR);
        return nullptr;
    }
    TSpritePack* pack = (new TSpritePack())->Init(image, config->GetString("name"));
    // The pack is registered before its children, and each child entry receives it under "parent"
    // before InitFromConfig reads the entry.
    GetRegistry()->Set(pack->name, pack);

    auto* children = Cast<TArray<TData*>>(config->Get("childrenData"));
    for (int32_t i = 0; i < Len(children); ++i) {
        TData* entry = (*children)[i];
        if (!entry) continue;
        entry->Add("parent", pack);
        TSprite* sprite = (new TSprite())->InitFromConfig(entry);
        WarnIfOutsidePackImage(sprite, kPackFunction);
        // Child sprites are registered under the names in their own entries.
        GetRegistry()->Set(entry->GetString("name"), sprite);
    }
    LoadScriptResults(config, pack);
    return pack;
}

int32_t TRegistrySpriteLoader::RunScriptData(TData* script, Object* target) {
    if (!script) return 0;
    // dest is lower-cased as a registry key, while src stays as written for the pack lookup. The
    // command is matched in upper case, so "colorizecopy" works too.
    const String dest = script->GetString("dest").ToLower();
    const String src = script->GetString("src");
    // A missing r, g or b counts as 0.
    TColor colour(script->GetInt("r", 0), script->GetInt("g", 0), script->GetInt("b", 0), 1.0f);
    const String command = script->GetString("do").ToUpper();
    auto* pack = Cast<TSpritePack>(target);

    if (command == "COLORIZECOPY") {
        // With a src name and a pack as target, the source is that sprite in the pack; otherwise
        // it is the target itself.
        Object* sourceObject = (!src.IsEmpty() && pack) ? static_cast<Object*>(pack->GetSprite(src)) : target;
        Object* picture = PictureOf(sourceObject);
        if (dest.IsEmpty() || !picture) return 0;
        TImage* copy = ColorizeImageCopy(picture, &colour, 0, 0, 0, 1, 0, 0);
        if (!copy) return 0;
        // The copy is registered under dest as the same kind of resource as its source: the image
        // itself, a new pack around it, or a sprite made from it.
        if (Cast<TImage>(sourceObject)) GetRegistry()->Set(dest, copy);
        else if (Cast<TSpritePack>(sourceObject)) GetRegistry()->Set(dest, (new TSpritePack())->Init(copy, dest));
        else if (Cast<TSprite>(sourceObject)) GetRegistry()->Set(dest, (new TSprite())->InitFromImage(copy, dest, 1));
        return 0;
    }
    if (command == "COPYSPRITE" || command == "ADDCOPYSPRITE") {
        if (dest.IsEmpty() || src.IsEmpty() || !pack) return 0;
        TSprite* from = pack->GetSprite(src);
        if (!from) {
            TLogger::Log(kScriptFunction,
                         "\"" + script->GetString("do") + "\" from \"" + src + "\" to \"" + dest + "\" skipped: the pack \"" +
                             pack->name + "\" has no sprites.",
                         LOG_LOADING | LOG_WARNING);
            return 0;
        }
        // COPYSPRITE only repaints an existing sprite named dest in the pack; if there is none,
        // nothing happens.
        if (command == "COPYSPRITE") {
            if (TSprite* to = pack->GetSprite(dest)) to->SetImageContent(from->GetImage(-1, 0), &colour);
            return 0;
        }
        // ADDCOPYSPRITE builds a new sprite in the pack. Each area, offset and frames value comes
        // from the script when given, and from the source sprite otherwise.
        const TRectangle* a = from->area;
        TRectangle area(float(script->GetInt("x", a->GetIntX())), float(script->GetInt("y", a->GetIntY())),
                        float(script->GetInt("w", a->GetIntW())), float(script->GetInt("h", a->GetIntH())));
        const TRectangle* o = from->offset;
        TRectangle offset;
        // setTLBR takes top, left, bottom, right, so the script keys are read in that order.
        offset.setTLBR(float(script->GetInt("offsetTop", int32_t(o->GetTop()))),
                       float(script->GetInt("offsetLeft", int32_t(o->GetLeft()))),
                       float(script->GetInt("offsetBottom", int32_t(o->GetBottom()))),
                       float(script->GetInt("offsetRight", int32_t(o->GetRight()))));
        TSprite* copy = (new TSprite())->Init(pack, dest, &area, &offset, script->GetInt("frames", from->frames),
                                              nullptr, 0);
        WarnIfOutsidePackImage(copy, kScriptFunction);
        copy->SetImageContent(from->GetImage(-1, 0), &colour);
        GetRegistry()->Set(dest, copy);
        return 0;
    }
    // Any other command ends in a thrown error, not a return value.
    Throw("sprite script contains unknown command: \"" + script->GetString("do") + "\"");
}

int32_t TRegistrySpriteLoader::CreateDefaultResource() {
    // Runs until it has succeeded once.
    if (_createdDefaults) return 0;
    auto* image = Cast<TImage>(GetRegistry()->GetDefault("image"));
    if (!image) return 0;  // the image loader has not made it yet: a later call will
    TSprite* sprite = (new TSprite())->InitFromImage(image, "defaultsprite", 1);
    sprite->EnableNinePatch();
    GetRegistry()->SetDefault("sprite", sprite);
    // The sprite made from the image brings its own pack, which becomes the default sprite pack.
    GetRegistry()->SetDefault("spritepack", sprite->parent);
    _createdDefaults = 1;
    return 0;
}

void TRegistrySpriteLoader::Describe(TTypeBuilder<TRegistrySpriteLoader>&) {}

TSprite* GetSpriteFromRegistry(const String& name, Object* defaultObject) {
    return Cast<TSprite>(GetRegistry()->Get(name, defaultObject, "sprite"));
}

TSpritePack* GetSpritePackFromRegistry(const String& name, Object* defaultObject) {
    return Cast<TSpritePack>(GetRegistry()->Get(name, defaultObject, "spritepack"));
}

TArray<TSprite*>* GetSpriteGroupFromRegistry(const String& baseName, Object* defaultObject) {
    auto* group = new TArray<TSprite*>();
    // Names are numbered from 1 with no gaps: for "walk", walk1 and walk2 are taken, and a missing
    // walk3 ends the search even if walk4 exists.
    for (int32_t i = 1; i <= 999; ++i) {
        auto* sprite = Cast<TSprite>(GetRegistry()->Get(baseName + String::FromInt(i)));
        if (!sprite) break;
        group->Add(sprite);
    }
    // The fallback is used only when no numbered sprite was found; with a null fallback the group
    // stays empty.
    if (Len(group) > 0 || !defaultObject) return group;
    if (auto* sprite = Cast<TSprite>(defaultObject)) {
        group->Add(sprite);
    } else if (Cast<TStringObject>(defaultObject)) {
        const String text = String::FromObject(defaultObject);
        if (!text.IsEmpty()) {
            // Only a sprite of that name: the registry's default sprite does not stand in for it.
            if (auto* sprite = Cast<TSprite>(GetRegistry()->Get(text))) group->Add(sprite);
        }
    }
    return group;
}

void SpriteLoaderStartup() {
    static bool done = false;
    RunOnce(done, [] {
        // The image loader and sprite types start first, because this loader derives from the
        // image loader and builds sprites.
        ImageLoaderStartup();
        SpriteStartup();
        RegisterType<TRegistrySpriteLoader, TRegistryImageLoader>("TRegistrySpriteLoader");
        (new TRegistrySpriteLoader())->Init();
    });
}
