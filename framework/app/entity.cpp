/*
 * Entities form a tree: each child keeps a parent pointer, and each parent keeps two index-aligned
 * arrays, one of children and one of their offsets. Rendering and updating walk that tree
 * downward. Screen position and visible size are worked out on demand by walking parent pointers
 * upward, with two option bits that cut that walk short. Moving entities scale the timer delta by
 * a per-entity or global speed factor. The collection maps GUIDs to entities, keeps a lazily
 * recomputed count and serves as its own single-pass iterator.
 */
#include "framework/app/entity.h"

#include <algorithm>
#include <cmath>

#include "framework/base/deltatimer.h"
#include "framework/platform/startup.h"

int32_t TEntityBase::LastID = 0;
float TEntity::globalWorldSpeedFactor = 1.0f;
float TEntity::globalWorldSpeedFactorMod = 1.0f;

// --- TEntityBase -------------------------------------------------------------------------------

TEntityBase::TEntityBase() {
    // The pre-increment means the first entity after start-up gets id 1.
    id = ++LastID;
    // Still a base entity here, so the GUID is the base class's whatever the final class.
    SetGUID("");
}

int32_t TEntityBase::GetID() { return id; }

String TEntityBase::GetGUID() {
    // The GUID is made lazily and then stored, so later calls return the same text even if the id
    // changes.
    if (GUID.IsEmpty()) GUID = GenerateGUID();
    return GUID;
}

int32_t TEntityBase::SetGUID(const String& guid) {
    GUID = guid.IsEmpty() ? GenerateGUID() : guid;
    return 0;
}

String TEntityBase::GenerateGUID() { return "entitybase-" + String::FromInt(id); }

int32_t TEntityBase::Remove() { return 1; }

// --- TRenderableEntity -------------------------------------------------------------------------

String TRenderableEntity::ToString() { return name; }

String TRenderableEntity::GenerateGUID() { return "renderableentity-" + String::FromInt(id); }

// Matches any of the given bits: with options 2, a query for 3 gives 1 and a query for 1 gives 0.
int32_t TRenderableEntity::hasEntityOption(int32_t bits) { return (_entityOptions & bits) != 0 ? 1 : 0; }

void TRenderableEntity::setEntityOption(int32_t bits, int32_t enable) {
    if (enable) _entityOptions |= bits;
    else _entityOptions &= ~bits;
}

int32_t TRenderableEntity::HasChild(TRenderableEntity* entity) {
    if (!entity) return 0;
    for (TRenderableEntity* c : *childEntities)
        if (c == entity) return 1;
    return 0;
}

int32_t TRenderableEntity::AddChild(TRenderableEntity* child, TVec2D* offset, int32_t index) {
    if (!child) return 0;
    // The entity itself or one of its ancestors as a child would make the screen position recurse.
    for (TRenderableEntity* e = this; e; e = e->parent)
        if (e == child) return 0;
    // Each child added without an offset gets its own vector, so the offset array grows with the
    // child array and the two stay index-aligned.
    if (!offset) offset = new TVec2D(0, 0);
    auto& children = childEntities->Items();
    auto& offsets = childOffsets->Items();
    // With three children, index 1 inserts before the second child, while index 3 or -1 appends.
    if (index < 0 || index >= int32_t(children.size())) {
        children.push_back(child);
        offsets.push_back(offset);
    } else {
        children.insert(children.begin() + index, child);
        offsets.insert(offsets.begin() + index, offset);
    }
    child->SetParent(this);
    return 1;
}

int32_t TRenderableEntity::RemoveChild(TRenderableEntity* entity) {
    if (!entity) return 0;
    int32_t removed = 0;
    // The loop runs backwards, so erasing an entry does not shift the indices that are still to be
    // visited.
    for (int32_t i = Len(childEntities) - 1; i >= 0; --i) {
        if ((*childEntities)[i] == entity) removed |= RemoveChildAtIndex(i);
    }
    return removed;
}

int32_t TRenderableEntity::RemoveChildAtIndex(int32_t index) {
    int32_t count = Len(childEntities);
    if (count == 0) return 0;
    // Any negative index means the last child: with four children, both -1 and -7 remove index 3.
    if (index < 0) index = count - 1;
    if (index >= count) return 0;
    // A null entry has no parent to clear, but it is still erased.
    if (TRenderableEntity* child = (*childEntities)[index]) child->SetParent(nullptr);
    childEntities->Items().erase(childEntities->Items().begin() + index);
    if (index < Len(childOffsets)) childOffsets->Items().erase(childOffsets->Items().begin() + index);
    return 1;
}

int32_t TRenderableEntity::Render(float x, float y, TVec2D* alignment) {
    RenderChildren(x, y, alignment);
    return 0;
}

int32_t TRenderableEntity::RenderAt(float x, float y, TVec2D* alignment) {
    // Render is called at (0, 0) because the temporary position already carries the target. The
    // old position is then restored.
    float keptX = area->position->x, keptY = area->position->y;
    SetPosition(x, y);
    Render(0, 0, alignment);
    SetPosition(keptX, keptY);
    return 0;
}

int32_t TRenderableEntity::Update() {
    UpdateChildren();
    return 0;
}

void TRenderableEntity::RenderChildren(float x, float y, TVec2D* alignment) {
    // The count is taken once, so children appended while drawing are not drawn until the next
    // pass.
    int32_t count = Len(childEntities);
    // Children drawn meanwhile may remove siblings: stop at the end of what is left.
    for (int32_t i = 0; i < count && i < Len(childEntities); ++i) {
        TRenderableEntity* child = (*childEntities)[i];
        if (!child) continue;
        TVec2D* offset = i < Len(childOffsets) ? (*childOffsets)[i] : nullptr;
        float ox = offset ? offset->x : 0, oy = offset ? offset->y : 0;
        child->Render(x + ox, y + oy, alignment);
    }
}

void TRenderableEntity::UpdateChildren() {
    // The length is read again on each step, so children added during an update are updated in the
    // same pass.
    for (int32_t i = 0; i < Len(childEntities); ++i) {
        if (TRenderableEntity* child = (*childEntities)[i]) child->Update();
    }
}

int32_t TRenderableEntity::OverlapsVisually(TRenderableEntity* other) {
    if (!other) return 0;
    return GetScreenBoundingBox()->Intersects(other->GetScreenBoundingBox()) ? 1 : 0;
}

float TRenderableEntity::GetX() { return area->GetX(); }
float TRenderableEntity::GetY() { return area->GetY(); }
float TRenderableEntity::GetWidth() { return area->GetW(); }
float TRenderableEntity::GetHeight() { return area->GetH(); }
TRectangle* TRenderableEntity::GetBoundingBox() { return area; }

TRectangle* TRenderableEntity::GetScreenBoundingBox() {
    // Each call allocates a new rectangle; OverlapsVisually and the three aliases below each make
    // fresh ones.
    return new TRectangle(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
}
TRectangle* TRenderableEntity::GetScreenArea() { return GetScreenBoundingBox(); }
TRectangle* TRenderableEntity::GetScreenRect() { return GetScreenBoundingBox(); }
TVec2D* TRenderableEntity::GetScreenPos() { return new TVec2D(GetScreenX(), GetScreenY()); }

float TRenderableEntity::GetScreenX() {
    if (!parent || hasEntityOption(OPTION_IGNORE_PARENT_SCREENCOORDS)) return area->GetX();
    // This recurses up the whole parent chain. With a parent at screen x 100, GetChildX 0 and an
    // own x of 10, the result is 110.
    return parent->GetScreenX() + parent->GetChildX(this) + area->GetX();
}

float TRenderableEntity::GetScreenY() {
    if (!parent || hasEntityOption(OPTION_IGNORE_PARENT_SCREENCOORDS)) return area->GetY();
    return parent->GetScreenY() + parent->GetChildY(this) + area->GetY();
}

float TRenderableEntity::VisibleSize(bool horizontal) {
    float own = horizontal ? area->GetW() : area->GetH();
    // The parent's visible end below also comes from this method, so clipping accumulates through
    // every ancestor.
    if (!parent || hasEntityOption(OPTION_IGNORE_PARENT_SCREENLIMIT)) return std::max(0.0f, own);
    float parentOwn = horizontal ? parent->area->GetW() : parent->area->GetH();
    // A negative parent size switches off clipping against that parent.
    if (parentOwn < 0) return std::max(0.0f, own);
    if (own < 0) return 0;
    float start = horizontal ? GetScreenX() : GetScreenY();
    float parentEnd = horizontal ? parent->GetScreenX() + parent->GetScreenWidth()
                                 : parent->GetScreenY() + parent->GetScreenHeight();
    // Both edges are truncated toward zero. With start 90.6, width 30 and a parent spanning 50 to
    // 110, left is 90 and right is trunc(min(120.6, 110)) = 110, giving 20.
    float left = std::trunc(start);
    float right = std::trunc(std::min(start + own, parentEnd));
    return std::max(0.0f, right - left);
}

float TRenderableEntity::GetScreenWidth() { return VisibleSize(true); }
float TRenderableEntity::GetScreenHeight() { return VisibleSize(false); }

float TRenderableEntity::GetChildX(TRenderableEntity*) { return 0; }
float TRenderableEntity::GetChildY(TRenderableEntity*) { return 0; }

int32_t TRenderableEntity::SetParent(TRenderableEntity* entity) {
    parent = entity;
    return 0;
}

int32_t TRenderableEntity::SetVisible(int32_t flag) {
    visible = flag;
    return 0;
}

void TRenderableEntity::SetSize(float w, float h) { area->SetWH(w, h); }
void TRenderableEntity::SetPosition(float x, float y) { area->SetXY(x, y); }
int32_t TRenderableEntity::IsVisible() { return visible; }
int32_t TRenderableEntity::HasSize() { return area->GetW() > 0 && area->GetH() > 0 ? 1 : 0; }

// --- TEntity -----------------------------------------------------------------------------------

TEntity::TEntity() { name = "TEntity"; }

String TEntity::GenerateGUID() { return "entity-" + String::FromInt(id); }

int32_t TEntity::Update() {
    UpdateChildren();
    Move();
    return 0;
}

float TEntity::GetGlobalWorldSpeedFactor() { return globalWorldSpeedFactor * globalWorldSpeedFactorMod; }

int32_t TEntity::HasCustomSpeedFactorFunc() { return 0; }
float TEntity::RunCustomSpeedFactorFunc() { return 0.0f; }

float TEntity::GetWorldSpeedFactor() {
    // Only a negative own factor falls back. The global path already includes the modifier, so it
    // is applied once in every branch. With global 2, modifier 0.5 and own factor 3, the result is
    // 1.5; with own factor -1, it is 1.0.
    if (worldSpeedFactor < 0) {
        if (HasCustomSpeedFactorFunc()) return RunCustomSpeedFactorFunc() * globalWorldSpeedFactorMod;
        return GetGlobalWorldSpeedFactor();
    }
    return worldSpeedFactor * globalWorldSpeedFactorMod;
}

void TEntity::SetVelocity(float vx, float vy) {
    if (!velocity) velocity = new TVec2D();
    velocity->SetXY(vx, vy);
}

TVec2D* TEntity::GetVelocity() { return velocity; }

float TEntity::GetSpeed() {
    if (!velocity) return 0;
    // The length is computed in double and narrowed to float only at the end.
    double vx = velocity->x, vy = velocity->y;
    return float(std::sqrt(vx * vx + vy * vy));
}

float TEntity::GetDeltaTime() { return GetDeltaTimer()->GetDelta() * GetWorldSpeedFactor(); }

int32_t TEntity::Move() {
    // oldPosition is updated even without a velocity, so after a pass without a move it equals the
    // current position.
    if (!oldPosition) oldPosition = new TVec2D();
    oldPosition->SetXY(area->GetX(), area->GetY());
    if (!velocity) return 0;
    float delta = GetDeltaTime();
    // For example, velocity (40, -20) with a scaled delta of 0.05 moves the area by (2, -1).
    area->MoveXY(velocity->x * delta, velocity->y * delta);
    return 0;
}

// --- TEntityCollection -------------------------------------------------------------------------

TEntityCollection* TEntityCollection::Initialize() {
    entries->Clear();
    // -1 forces GetCount to count again.
    entriesCount = -1;
    return this;
}

TEntityBase* TEntityCollection::GetByGUID(const String& guid) { return Cast<TEntityBase>(entries->ValueForKey(guid)); }

int32_t TEntityCollection::GetCount() {
    // Only map values that cast to TEntityBase are counted; other stored objects are skipped.
    if (entriesCount == -1) {
        entriesCount = 0;
        for (auto& kv : *entries)
            if (Cast<TEntityBase>(kv.second)) ++entriesCount;
    }
    return entriesCount;
}

int32_t TEntityCollection::Add(TEntityBase* entity) {
    if (!entity) return 0;
    // GetGUID gives an entity without a GUID a generated one before it is used as the key.
    entries->Insert(entity->GetGUID(), entity);
    entriesCount = -1;
    return 1;
}

int32_t TEntityCollection::Remove(TEntityBase* entity) {
    // This reads the field rather than GetGUID, so an entity that never received a GUID gets none
    // here and 0 is returned.
    if (!entity || entity->GUID.IsEmpty()) return 0;
    if (!entries->Remove(entity->GUID)) return 0;
    entriesCount = -1;
    return 1;
}

TEntityCollection* TEntityCollection::ObjectEnumerator() {
    _entriesMapEnumerator = entries->Values()->FirstLink();
    return this;
}

int32_t TEntityCollection::HasNext() { return _entriesMapEnumerator ? 1 : 0; }

TEntityBase* TEntityCollection::NextObject() {
    if (!_entriesMapEnumerator) return nullptr;
    Object* value = _entriesMapEnumerator->Value();
    // The link moves forward before returning, so HasNext tells whether anything is left after
    // this object.
    _entriesMapEnumerator = _entriesMapEnumerator->NextLink();
    // A value that is not an entity yields null, but the iteration still moves past it.
    return Cast<TEntityBase>(value);
}

void EntityStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TEntityBase, Object>("TEntityBase");
        RegisterType<TRenderableEntity, TEntityBase>("TRenderableEntity");
        RegisterType<TEntity, TRenderableEntity>("TEntity");
        RegisterType<TEntityCollection, Object>("TEntityCollection");
        // The counter and both factors are reset inside RunOnce, so only on the first start-up
        // call.
        TEntityBase::LastID = 0;
        TEntity::globalWorldSpeedFactor = 1.0f;
        TEntity::globalWorldSpeedFactorMod = 1.0f;
    });
}
