// The sprite entity: an entity that draws a sprite, the whole sprite or the current image frame of
// its frame animations, and can be built as a tree from configuration data. Depends on entity.h,
// the media layer's sprites and frame animations, data and the logger.
#pragma once
#include <cstdint>

#include "framework/app/entity.h"
#include "framework/base/data.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteanimation.h"

class TSpriteEntity : public TEntity {
public:
    TSprite* sprite = nullptr;
    TSpriteFrameAnimationCollection* frameAnimations = nullptr;

    TSpriteEntity();
    // SetSprite.
    virtual TSpriteEntity* Init(TSprite* sprite);
    // A sprite entity tree from the data: "name", "x", "y", "w", "h", "sprite", "frameAnimations"
    // and "childrenData" (each child with "offsetLeft" and "offsetTop"). Null for no data, and null,
    // with a logged error, when a child fails to load.
    static TSpriteEntity* InitFromConfig(TData* data);
    // Stores the sprite and takes its size (0 x 0 for none).
    virtual void SetSprite(TSprite* sprite);
    // Draws at (x, y) with the named animation made current for the time being (none: as it is).
    virtual void RenderAnimationAt(float x, float y, const String& animationName, TVec2D* alignment = nullptr);
    // The frame animations, made empty on first use.
    virtual TSpriteFrameAnimationCollection* GetFrameAnimations();
    // The sprite (whole without frame animations, else the current image frame; a negative frame
    // draws no sprite), then the children.
    int32_t Render(float x, float y, TVec2D* alignment = nullptr) override;
    // The frame animations, then children and movement.
    int32_t Update() override;

    static void Describe(TTypeBuilder<TSpriteEntity>& t) {
        t.Field("sprite", &TSpriteEntity::sprite).Field("frameAnimations", &TSpriteEntity::frameAnimations);
    }
};

// Registers TSpriteEntity.
void SpriteEntityStartup();
