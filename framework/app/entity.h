// Entities: drawable, nestable objects outside the widget system. Each has a process-unique id and a
// text GUID, an area relative to its parent, a visibility flag and children placed at per-child
// offsets; the moving variant advances by its velocity every update, scaled by world speed factors;
// the sprite entity draws a sprite with frame animations. The entity collection keeps entities by
// GUID. Depends on the foundation (vectors, rectangles, data, logger, loop timer) and the media
// layer's sprites and frame animations.
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TData;

class TEntityBase : public Object {
public:
    int32_t id = 0;
    String GUID;

    // The id of the latest entity; every construction counts it up. Savegames keep it.
    static int32_t LastID;

    // Takes the next id; the GUID starts as "entitybase-" + id, whatever the class.
    TEntityBase();

    virtual int32_t GetID();
    // The GUID; an empty one is made by GenerateGUID and kept.
    virtual String GetGUID();
    // Stores the text, or GenerateGUID() for empty text. Returns 0.
    virtual int32_t SetGUID(const String& guid);
    // "entitybase-" + id; subclasses name their own prefix.
    virtual String GenerateGUID();
    // Returns 1 and does nothing else.
    virtual int32_t Remove();

    static void Describe(TTypeBuilder<TEntityBase>& t) { t.Field("id", &TEntityBase::id).Field("GUID", &TEntityBase::GUID); }
};

class TRenderableEntity : public TEntityBase {
public:
    static constexpr int32_t OPTION_IGNORE_PARENT_SCREENLIMIT = 1;
    static constexpr int32_t OPTION_IGNORE_PARENT_SCREENCOORDS = 2;

    TRectangle* area = new TRectangle();  // relative to the parent (absolute without one), virtual pixels
    String name = "TRenderableEntity";
    int32_t visible = 1;
    TRenderableEntity* parent = nullptr;
    TArray<TRenderableEntity*>* childEntities = new TArray<TRenderableEntity*>();  // drawing order
    TArray<TVec2D*>* childOffsets = new TArray<TVec2D*>();  // one per child, same index
    int32_t _entityOptions = 0;

    String ToString() override;
    String GenerateGUID() override;

    // 1 when any of the bits is set.
    virtual int32_t hasEntityOption(int32_t bits);
    virtual void setEntityOption(int32_t bits, int32_t enable);
    // 1 when the child list holds the entity (never for null).
    virtual int32_t HasChild(TRenderableEntity* entity);
    // Inserts the child with its offset (null: (0, 0)) before the index, or appends it for a negative
    // index or one at or past the end, and becomes its parent. Returns 1; 0 for a null child, or for
    // this entity or one of its ancestors, which would make a loop.
    virtual int32_t AddChild(TRenderableEntity* child, TVec2D* offset = nullptr, int32_t index = -1);
    // Removes every occurrence of the entity; 1 when one was there.
    virtual int32_t RemoveChild(TRenderableEntity* entity);
    // Removes the child at the index (negative: the last) and clears its parent. 1, or 0 when there
    // is no child at the index.
    virtual int32_t RemoveChildAtIndex(int32_t index);
    // Draws the entity offset by (x, y); here only its children. Returns 0.
    virtual int32_t Render(float x, float y, TVec2D* alignment = nullptr);
    // Draws the entity as if its position were (x, y), then puts the position back.
    virtual int32_t RenderAt(float x, float y, TVec2D* alignment = nullptr);
    // Here only the children. Returns 0.
    virtual int32_t Update();
    // Each child drawn at (x, y) plus its offset.
    virtual void RenderChildren(float x, float y, TVec2D* alignment = nullptr);
    virtual void UpdateChildren();
    // Whether the screen bounding boxes intersect; 0 for null.
    virtual int32_t OverlapsVisually(TRenderableEntity* other);
    virtual float GetX();
    virtual float GetY();
    virtual float GetWidth();
    virtual float GetHeight();
    // The area itself (not a copy).
    virtual TRectangle* GetBoundingBox();
    // New rectangles of the screen position and visible size.
    virtual TRectangle* GetScreenBoundingBox();
    virtual TRectangle* GetScreenArea();
    // The parent's screen position and child placement plus the own area position; the own area
    // position alone without a parent or with OPTION_IGNORE_PARENT_SCREENCOORDS.
    virtual float GetScreenX();
    virtual float GetScreenY();
    // The visible size: cut at the parent's visible right (bottom) edge unless
    // OPTION_IGNORE_PARENT_SCREENLIMIT is set or the parent's own size is negative; never negative.
    virtual float GetScreenWidth();
    virtual float GetScreenHeight();
    virtual TRectangle* GetScreenRect();
    virtual TVec2D* GetScreenPos();
    // Where a child sits inside this entity; 0 here, containers place their children.
    virtual float GetChildX(TRenderableEntity* child);
    virtual float GetChildY(TRenderableEntity* child);
    virtual int32_t SetParent(TRenderableEntity* entity);
    virtual int32_t SetVisible(int32_t flag);
    virtual void SetSize(float w, float h);
    virtual void SetPosition(float x, float y);
    virtual int32_t IsVisible();
    // 1 when width and height are both above 0.
    virtual int32_t HasSize();

    static void Describe(TTypeBuilder<TRenderableEntity>& t) {
        t.Field("area", &TRenderableEntity::area)
            .Field("name", &TRenderableEntity::name)
            .Field("visible", &TRenderableEntity::visible)
            .Field("parent", &TRenderableEntity::parent)
            .Field("childEntities", &TRenderableEntity::childEntities)
            .Field("childOffsets", &TRenderableEntity::childOffsets)
            .Field("_entityOptions", &TRenderableEntity::_entityOptions);
    }

private:
    float VisibleSize(bool horizontal);
};

class TEntity : public TRenderableEntity {
public:
    TVec2D* oldPosition = new TVec2D();  // the position before the last move
    TVec2D* velocity = new TVec2D();     // virtual pixels per second
    float worldSpeedFactor = -1.0f;      // negative: no factor of its own

    // Savegames keep both.
    static float globalWorldSpeedFactor;
    static float globalWorldSpeedFactorMod;

    TEntity();
    String GenerateGUID() override;
    // Children, then Move. Returns 0.
    int32_t Update() override;

    // globalWorldSpeedFactor x globalWorldSpeedFactorMod.
    static float GetGlobalWorldSpeedFactor();
    // Hooks for subclasses that compute their own factor: 0 and 0.0 here.
    virtual int32_t HasCustomSpeedFactorFunc();
    virtual float RunCustomSpeedFactorFunc();
    // The own factor (or the custom one, or the global one) times globalWorldSpeedFactorMod.
    virtual float GetWorldSpeedFactor();
    virtual void SetVelocity(float vx, float vy);
    // The velocity vector itself.
    virtual TVec2D* GetVelocity();
    // The velocity's length; 0 without a velocity vector.
    virtual float GetSpeed();
    // The loop timer's update period times the world speed factor.
    virtual float GetDeltaTime();
    // Keeps the position in oldPosition, then moves by velocity x GetDeltaTime(). Returns 0.
    virtual int32_t Move();

    static void Describe(TTypeBuilder<TEntity>& t) {
        t.Field("oldPosition", &TEntity::oldPosition)
            .Field("velocity", &TEntity::velocity)
            .Field("worldSpeedFactor", &TEntity::worldSpeedFactor);
    }
};

// Entities by GUID, iterated in ascending GUID order. The collection is its own enumerator: one
// iteration at a time.
class TEntityCollection : public Object {
public:
    TStringMap* entries = new TStringMap();
    int32_t entriesCount = -1;  // cached count; -1: count again
    TLink* _entriesMapEnumerator = nullptr;  // the next entity of the iteration in progress

    // Empties the collection; returns it.
    virtual TEntityCollection* Initialize();
    virtual TEntityBase* GetByGUID(const String& guid);
    virtual int32_t GetCount();
    // Stores the entity under its GUID, replacing one of the same GUID. Returns 1.
    virtual int32_t Add(TEntityBase* entity);
    // 1 when an entity was stored under the entity's GUID and is removed; 0 otherwise.
    virtual int32_t Remove(TEntityBase* entity);
    // Starts an iteration over the entities; returns the collection.
    virtual TEntityCollection* ObjectEnumerator();
    virtual int32_t HasNext();
    virtual TEntityBase* NextObject();

    static void Describe(TTypeBuilder<TEntityCollection>& t) {
        t.Field("entries", &TEntityCollection::entries)
            .Field("entriesCount", &TEntityCollection::entriesCount)
            .Field("_entriesMapEnumerator", &TEntityCollection::_entriesMapEnumerator, "nosave");
    }
};

// Registers the entity classes and sets the id counter and the world speed factors.
void EntityStartup();
