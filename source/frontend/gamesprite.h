// Paletted game sprites: sprite packs whose image is reduced to the game palette when loaded, with two
// ready-made variants that show every mixed pixel in one or the other of its base colours, handed out
// by the palette's frame flip; and the registry plug-in for "gamespritepack" elements. Depends on the
// sprite loader and the game palette.
#pragma once
#include <cstdint>

#include "framework/media/spriteloader.h"

class TGameSpritePack : public TSpritePack {
public:
    TImage* baseImage1 = nullptr;  // every mixed pixel in its first base colour
    TImage* baseImage2 = nullptr;  // ... in its second

    // Converts the image to the palette, takes the converted image and the name, and makes the variants.
    TSpritePack* Init(TImage* image, const String& name) override;
    // The variant of the current frame while the palette alternates, else the converted image.
    TImage* GetImage() override;

    static void Describe(TTypeBuilder<TGameSpritePack>& t);
};

// A sprite of a game sprite pack, kept apart in the registry.
class TGameSprite : public TSprite {
public:
    static void Describe(TTypeBuilder<TGameSprite>&) {}
};

// Frame 0 of source reduced to the palette: visible pixels become their nearest entry's (averaged)
// colour, opaque; transparent pixels stay. Into target, or a new single-frame dynamic image (no other
// image flag) when null.
TImage* CreatePalettedImage(TImage* source, TImage* target = nullptr);
// The two variants of a converted image: mixed pixels in their first (variant1) or second (variant2)
// base colour. A null variant is made as a new single-frame dynamic image of the source's size.
void CreatePalettedImageVariants(TImage* source, TImage*& variant1, TImage*& variant2);

class TRegistryGameSpriteLoader : public TRegistrySpriteLoader {
public:
    // Name "Sprite", type "gamespritepack"; registers unless registered. Returns 0.
    int32_t Init() override;
    // "gamespritepack": LoadSpritePackFromConfig; anything else null.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;
    // Once the default image exists: "defaultgamesprite" becomes the default "gamesprite" and its
    // pack the default "gamespritepack". Returns 0.
    int32_t CreateDefaultResource() override;
    // A TGameSpritePack of the image with its children as game sprites, registered, scripts run; null
    // after an error line when the url is missing or the image does not load.
    TSpritePack* LoadSpritePackFromConfig(TData* config) override;

    static void Describe(TTypeBuilder<TRegistryGameSpriteLoader>&) {}
};

// The registry's entry of that name (else the default, else the default "gamespritepack") as a
// game sprite pack, or null.
TGameSpritePack* GetGameSpritePackFromRegistry(const String& name, Object* defaultObject = nullptr);
// The same with the default "gamesprite", as a sprite, or null.
TSprite* GetGameSpriteFromRegistry(const String& name, Object* defaultObject = nullptr);

// Registers the classes and enters one game sprite loader; after the media start-up.
void GameSpriteStartup();
