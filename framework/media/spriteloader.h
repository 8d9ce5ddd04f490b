// The registry plug-in for sprites: "sprite" and "image" elements become sprites covering one picture,
// "spritepack" elements a pack image with the sprites of its "children" block; scripts derive
// recoloured copies and sprites copied within the pack image. Also the default sprite and pack and the
// look-ups by name that the rest of the program uses. Depends on the image loader, sprites and the
// registry.
#pragma once
#include <cstdint>

#include "framework/media/imageloader.h"
#include "framework/media/sprite.h"

class TRegistrySpriteLoader : public TRegistryImageLoader {
public:
    // Sets name "Sprite" and the types "sprite|spritepack|image" and registers unless registered; 0.
    int32_t Init() override;
    // The image loader's configuration plus the sprite attributes (name, id, area, offsets, paddings,
    // colour, frames, nine-patch, tile mode, rotation) and, for packs, "childrenData": one TData per
    // child of the "children" block. Null when the url is missing.
    TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) override;
    // "sprite" and "image": LoadSpriteFromConfig; "spritepack": LoadSpritePackFromConfig; else null.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;
    // Once the default image exists: "defaultsprite", a nine-patch over it, becomes the default
    // "sprite" and its pack the default "spritepack". Returns 0.
    int32_t CreateDefaultResource() override;
    // Runs one "COLORIZECOPY", "COPYSPRITE" or "ADDCOPYSPRITE" script against a loaded sprite or pack;
    // throws for any other command. Returns 0.
    int32_t RunScriptData(TData* script, Object* target) override;
    // A sprite covering the configured picture, registered with its scripts run; null after an error
    // line when the picture does not load.
    virtual TSprite* LoadSpriteFromConfig(TData* config);
    // The pack image with its children, all registered, and the pack's scripts run; null after an
    // error line when the url is missing or the image does not load.
    virtual TSpritePack* LoadSpritePackFromConfig(TData* config);

    // Logs a warning under the function name when the sprite's area or its frames reach outside its
    // pack image (areas come from the files unchecked; the pixels outside are never shown).
    static void WarnIfOutsidePackImage(TSprite* sprite, const char* function);

    static void Describe(TTypeBuilder<TRegistrySpriteLoader>& t);
};

// The registry's sprite of that name, else the default (an object or another entry's name), else the
// default sprite; null when that is no sprite.
TSprite* GetSpriteFromRegistry(const String& name, Object* defaultObject = nullptr);
// Likewise for sprite packs.
TSpritePack* GetSpritePackFromRegistry(const String& name, Object* defaultObject = nullptr);
// The sprites baseName + "1", baseName + "2", ... up to the first missing one; when there is none, the
// default sprite (or the sprite registered under a text default) alone, else an empty array.
TArray<TSprite*>* GetSpriteGroupFromRegistry(const String& baseName, Object* defaultObject = nullptr);

// Start-up of the sprite loader, after the image loader's, so that it takes over "image".
void SpriteLoaderStartup();
