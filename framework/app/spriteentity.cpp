/*
 * Draws an entity as a sprite, optionally choosing the frame from a collection of frame animations
 * that advance on each update, and then draws its children. InitFromConfig builds an entity tree
 * from configuration data, recursing into child entries and failing as a whole when any child
 * fails.
 */
#include "framework/app/spriteentity.h"

#include "framework/base/logger.h"
#include "framework/platform/startup.h"

TSpriteEntity::TSpriteEntity() { name = "TSpriteEntity"; }

TSpriteEntity* TSpriteEntity::Init(TSprite* newSprite) {
    SetSprite(newSprite);
    return this;
}

void TSpriteEntity::SetSprite(TSprite* newSprite) {
    sprite = newSprite;
    // The size follows the sprite, so the entity's size changes with each sprite it is given; a
    // null sprite gives 0 by 0.
    if (sprite) SetSize(float(sprite->GetWidth(1)), float(sprite->GetHeight(1)));
    else SetSize(0, 0);
}

TSpriteFrameAnimationCollection* TSpriteEntity::GetFrameAnimations() {
    if (!frameAnimations) frameAnimations = new TSpriteFrameAnimationCollection();
    return frameAnimations;
}

int32_t TSpriteEntity::Render(float x, float y, TVec2D* alignment) {
    if (sprite) {
        // Frame -1 is passed when there is no current animation; an animation reporting a negative
        // frame hides the sprite for this draw.
        int32_t frame = -1;
        bool draw = true;
        if (frameAnimations) {
            if (TSpriteFrameAnimation* current = frameAnimations->GetCurrent()) {
                frame = current->GetCurrentImageFrame();
                draw = frame >= 0;
            }
        }
        if (draw) sprite->Draw(GetScreenX() + x, GetScreenY() + y, frame, alignment, 1.0f, 0);
    }
    // Children are drawn even when there is no sprite or the frame was skipped.
    RenderChildren(x, y, alignment);
    return 0;
}

void TSpriteEntity::RenderAnimationAt(float x, float y, const String& animationName, TVec2D* alignment) {
    if (animationName.IsEmpty() || !frameAnimations) {
        RenderAt(x, y, alignment);
        return;
    }
    // The current animation name is swapped only for this one draw and then restored.
    String kept = frameAnimations->currentAnimationName;
    frameAnimations->currentAnimationName = animationName;
    RenderAt(x, y, alignment);
    frameAnimations->currentAnimationName = kept;
}

int32_t TSpriteEntity::Update() {
    // Animations advance before the base entity update runs.
    if (frameAnimations) frameAnimations->Update(GetDeltaTime());
    return TEntity::Update();
}

TSpriteEntity* TSpriteEntity::InitFromConfig(TData* data) {
    if (!data) return nullptr;
    auto* entity = new TSpriteEntity();
    entity->name = data->GetString("name", "unknownSpriteEntity");
    entity->SetPosition(float(data->GetInt("x")), float(data->GetInt("y")));
    entity->SetSize(float(data->GetInt("w")), float(data->GetInt("h")));
    // Set after the configured size, so a sprite replaces the w and h read from the data.
    if (TSprite* s = Cast<TSprite>(data->Get("sprite"))) entity->SetSprite(s);
    if (TData* animations = data->GetData("frameAnimations"))
        entity->frameAnimations = (new TSpriteFrameAnimationCollection())->InitFromData(animations);
    if (auto* children = Cast<TArrayBase>(data->Get("childrenData"))) {
        for (int32_t i = 0; i < children->Length(); ++i) {
            Object* element = children->GetAsObject(i);
            if (!element) continue;
            // An element that is not data gives null here, which fails InitFromConfig and is
            // logged under the default name.
            auto* childData = Cast<TData>(element);
            TSpriteEntity* child = InitFromConfig(childData);
            if (!child) {
                String childName = childData ? childData->GetString("name", "unknownSpriteEntity") : "unknownSpriteEntity";
                TLogger::Log("TSpriteEntity.InitFromConfig()",
                             "Child \"" + childName + "\" of \"" + entity->name + "\" failed to load.", LOG_ERROR);
                // One failed child makes the whole entity null, and children already added are
                // dropped with it.
                return nullptr;
            }
            int32_t left = childData->GetInt("offsetLeft"), top = childData->GetInt("offsetTop");
            // An offset is made only when either value is non-zero: offsets 0 and 0 pass null, 5
            // and 0 pass (5, 0).
            entity->AddChild(child, (left != 0 || top != 0) ? new TVec2D(float(left), float(top)) : nullptr, -1);
        }
    }
    return entity;
}

void SpriteEntityStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TSpriteEntity, TEntity>("TSpriteEntity"); });
}
