/*
 * Reduces loaded sprite-pack images to the game palette and adds a registry loader for
 * "gamespritepack" elements. LoadSpritePackFromConfig loads the image and hands it to
 * TGameSpritePack::Init, which converts it with CreatePalettedImage and builds the two base-colour
 * variants from the converted image. It then creates each child sprite against the pack and
 * registers it by name. GetImage chooses between the converted image and a variant from the
 * palette collection's alternatePalettes and evenFrame flags, so the same pack shows a different
 * variant on alternate frames.
 */
#include "source/frontend/gamesprite.h"

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/platform/startup.h"
#include "source/sim/gamecolor.h"

namespace {

// The origin shown on the loader's error and warning lines.
const char* const kPackFunction = "TRegistryGameSpriteLoader.LoadSpritePackFromConfig()";

// A new single-frame dynamic image of the source's size: no flag of the source is taken over.
TImage* NewFrameLike(TImage* source) { return TImage::Create(source->Width(), source->Height(), 1, 0); }

// Alpha comes from the colour's packed value, and the channels come from its r, g and b fields.
int32_t Packed(const TColor* c) { return ARGB_Color(ARGB_Alpha(c->ToInt()), c->r, c->g, c->b); }

// The nearest entry is found from the red, green and blue channels only; alpha plays no part in
// the match.
TGameColor* PaletteEntry(int32_t argb) {
    return GameColorCollection->FindSimilarRGB(ARGB_Red(argb), ARGB_Green(argb), ARGB_Blue(argb));
}

}  // namespace

TImage* CreatePalettedImage(TImage* source, TImage* target) {
    // A null source or a failed lock returns target as it came, possibly null, and creates
    // nothing.
    TPixmap* from = source ? source->Lock(0, true, false) : nullptr;
    if (!from) return target;
    if (!target) target = NewFrameLike(source);
    TPixmap* to = target->Lock(0, false, true);
    for (int32_t x = 0; x < from->Width(); ++x) {
        for (int32_t y = 0; y < from->Height(); ++y) {
            const int32_t p = from->ReadPixel(x, y);
            // Fully transparent pixels are copied with their colour bits untouched; every other
            // pixel takes the effective colour of its nearest palette entry.
            to->WritePixel(x, y, ARGB_Alpha(p) == 0 ? p : Packed(PaletteEntry(p)->GetEffectiveColor()));
        }
    }
    target->Unlock(0);
    // The source stays locked until the loop ends because from reads from it.
    source->Unlock(0);
    return target;
}

void CreatePalettedImageVariants(TImage* source, TImage*& variant1, TImage*& variant2) {
    TPixmap* from = source ? source->Lock(0, true, false) : nullptr;
    // With no readable source, both variants are left exactly as they were passed in.
    if (!from) return;
    if (!variant1) variant1 = NewFrameLike(source);
    if (!variant2) variant2 = NewFrameLike(source);
    TPixmap* first = variant1->Lock(0, false, true);
    TPixmap* second = variant2->Lock(0, false, true);
    for (int32_t x = 0; x < from->Width(); ++x) {
        for (int32_t y = 0; y < from->Height(); ++y) {
            const int32_t p = from->ReadPixel(x, y);
            if (ARGB_Alpha(p) == 0) {
                first->WritePixel(x, y, p);
                second->WritePixel(x, y, p);
                continue;
            }
            TGameColor* entry = PaletteEntry(p);
            // The same palette entry gives both variants, so a pixel differs between them only
            // where the entry's two base colours differ.
            first->WritePixel(x, y, Packed(entry->GetBaseColor(1)));
            second->WritePixel(x, y, Packed(entry->GetBaseColor(2)));
        }
    }
    variant1->Unlock(0);
    variant2->Unlock(0);
    source->Unlock(0);
}

TSpritePack* TGameSpritePack::Init(TImage* source, const String& packName) {
    // Conversion comes first, so the base Init stores the paletted image as the pack image and the
    // variants start from colours already on the palette.
    TImage* converted = CreatePalettedImage(source);
    TSpritePack::Init(converted, packName);
    CreatePalettedImageVariants(converted, baseImage1, baseImage2);
    return this;
}

TImage* TGameSpritePack::GetImage() {
    // Both variants must exist; otherwise the converted image is used even while palettes
    // alternate.
    if (TGameColorCollection::alternatePalettes && baseImage1 && baseImage2)
        return TGameColorCollection::evenFrame ? baseImage1 : baseImage2;
    return image;
}

void TGameSpritePack::Describe(TTypeBuilder<TGameSpritePack>& t) {
    // Made again from the pack image whenever a pack is loaded; never written into savegames.
    t.Internal("baseImage1", &TGameSpritePack::baseImage1).Internal("baseImage2", &TGameSpritePack::baseImage2);
}

int32_t TRegistryGameSpriteLoader::Init() {
    name = "Sprite";
    resourceNames = "gamespritepack";
    directLoading = 0;
    // The registered flag keeps a second Init from registering the loader again.
    if (!registered) Register();
    return 0;
}

Object* TRegistryGameSpriteLoader::LoadFromConfig(TData* config, const String& resourceType) {
    // The type name is compared in lower case, so "GameSpritePack" is matched as well.
    if (resourceType.ToLower() == "gamespritepack") return LoadSpritePackFromConfig(config);
    return nullptr;
}

int32_t TRegistryGameSpriteLoader::CreateDefaultResource() {
    if (_createdDefaults) return 0;
    auto* image = Cast<TImage>(GetRegistry()->GetDefault("image"));
    // Without a default image nothing is marked as done, so a later call can still create the
    // defaults.
    if (!image) return 0;
    auto* sprite = new TGameSprite();
    sprite->InitFromImage(image, "defaultgamesprite", 1);
    sprite->EnableNinePatch();
    GetRegistry()->SetDefault("gamesprite", sprite);
    // The default pack is the parent the default sprite was built into, so the two defaults stay
    // consistent.
    GetRegistry()->SetDefault("gamespritepack", sprite->parent);
    _createdDefaults = 1;
    return 0;
}

TSpritePack* TRegistryGameSpriteLoader::LoadSpritePackFromConfig(TData* config) {
    if (!config) return nullptr;
    const String url = config->GetString("url");
    if (url.IsEmpty()) {
        TLogger::Log(kPackFunction, "Url is missing.", LOG_ERROR);
        return nullptr;
    }
    TImage* image = TImage::Load(url, config->GetInt("flags", 0));
    if (!image) {
        TLogger::Log(kPackFunction, "File \"" + url + "\" is missing or corrupt.", LOG_ERROR);
        return nullptr;
    }
    auto* pack = new TGameSpritePack();
    pack->Init(image, config->GetString("name"));
    // The pack is registered before its children are made, and each child gets the pack as its
    // "parent" entry.
    GetRegistry()->Set(pack->name, pack);
    auto* children = Cast<TArray<TData*>>(config->Get("childrenData"));
    for (int32_t i = 0; i < Len(children); ++i) {
        TData* entry = (*children)[i];
        // Empty child entries are skipped.
        if (!entry) continue;
        entry->Add("parent", pack);
        auto* sprite = new TGameSprite();
        sprite->InitFromConfig(entry);
        // A sprite that reaches outside the pack image only causes a warning; it is still
        // registered.
        WarnIfOutsidePackImage(sprite, kPackFunction);
        GetRegistry()->Set(entry->GetString("name"), sprite);
    }
    LoadScriptResults(config, pack);
    return pack;
}

TGameSpritePack* GetGameSpritePackFromRegistry(const String& name, Object* defaultObject) {
    return Cast<TGameSpritePack>(GetRegistry()->Get(name, defaultObject, "gamespritepack"));
}

TSprite* GetGameSpriteFromRegistry(const String& name, Object* defaultObject) {
    return Cast<TSprite>(GetRegistry()->Get(name, defaultObject, "gamesprite"));
}

void GameSpriteStartup() {
    static bool done = false;
    // The static flag makes later calls do nothing, so only one game sprite loader is ever created
    // and initialised.
    RunOnce(done, [] {
        SpriteLoaderStartup();
        RegisterType<TGameSpritePack, TSpritePack>("TGameSpritePack");
        RegisterType<TGameSprite, TSprite>("TGameSprite");
        RegisterType<TRegistryGameSpriteLoader, TRegistrySpriteLoader>("TRegistryGameSpriteLoader");
        (new TRegistryGameSpriteLoader())->Init();
    });
}
