// Entities: ids and GUIDs, screen position and visible size under a parent, child lists, movement
// with the world speed factors, drawing at a position, and the GUID-keyed collection.
#include "framework/app/entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/deltatimer.h"

namespace {

// Records where it was drawn.
class TTracedEntity : public TEntity {
public:
    // The trace vector belongs to the test and only its pointer is kept; the label becomes the
    // entity name so each trace line says which entity was drawn.
    explicit TTracedEntity(std::vector<std::string>* trace, const char* label) : _trace(trace) { name = label; }
    // Records where the entity lands on screen, then hands over to TEntity::Render so the base
    // drawing still happens and the return value stays the base's.
    int32_t Render(float x, float y, TVec2D* alignment) override {
        // The screen position plus the offset passed in is cut to whole numbers. In the RenderAt
        // test the child gives 50 + 100 + 1 = 151 and 60 + 200 + 2 = 262.
        _trace->push_back(name.ToUTF8() + "@" + std::to_string(int(GetScreenX() + x)) + "," +
                          std::to_string(int(GetScreenY() + y)));
        return TEntity::Render(x, y, alignment);
    }

private:
    std::vector<std::string>* _trace;
};

// Child names in the order of childEntities, so a test can check where an insert or removal put
// each child; childEntities is dereferenced without a null check.
std::vector<std::string> Names(TRenderableEntity* parent) {
    std::vector<std::string> out;
    for (TRenderableEntity* c : *parent->childEntities) out.push_back(c->name.ToUTF8());
    return out;
}

// A plain TEntity whose name is only used to tell children apart in Names.
TEntity* Named(const char* label) {
    auto* e = new TEntity();
    e->name = label;
    return e;
}

TEST(Entity, IdsCountUpAndTheGuidStartsAsTheBaseClasss) {
    // The process-wide counter is saved so the test can start from 0 and still never let later
    // entities reuse an id handed out before or during it.
    int32_t saved = TEntityBase::LastID;
    TEntityBase::LastID = 0;  // as after start-up: the process's first entity
    auto* first = new TEntity();
    EXPECT_EQ(first->GetID(), 1);
    // Before any SetGUID the GUID is made from the base class name and the id.
    EXPECT_EQ(first->GetGUID().ToUTF8(), "entitybase-1");
    // SetGUID with an empty string makes a new GUID from the concrete type, here "entity-1".
    first->SetGUID("");
    EXPECT_EQ(first->GetGUID().ToUTF8(), "entity-1");

    auto* second = new TRenderableEntity();
    EXPECT_EQ(second->id, 2);
    // The field is emptied directly, without SetGUID, to show that GetGUID fills an empty GUID in
    // when asked.
    second->GUID = "";
    EXPECT_EQ(second->GetGUID().ToUTF8(), "renderableentity-2") << "an empty GUID is made on asking";
    second->SetGUID("mine");
    EXPECT_EQ(second->GetGUID().ToUTF8(), "mine");
    EXPECT_EQ(second->ToString().ToUTF8(), "TRenderableEntity");
    EXPECT_EQ(first->ToString().ToUTF8(), "TEntity");
    // The larger of the two values is put back, so ids already given out in this test are not
    // handed out again.
    TEntityBase::LastID = std::max(saved, TEntityBase::LastID);
}

// Parent at x 10 and width 100 has its right edge at 110; the child at 80 appears at 10 + 80 = 90
// and is cut to 110 - 90 = 20 wide. With the parent's position ignored it sits at 80 and shows 110
// - 80 = 30. Y is 5 + 7 = 12, or 7 alone.
TEST(Entity, ScreenPositionAndVisibleSizeUnderAParent) {
    struct Case {
        const char* what;
        float parentWidth, childWidth;
        int32_t options;
        float screenX, screenWidth;
    } cases[] = {
        {"cut at the parent's right edge", 100, 50, 0, 90, 20},
        {"parent limit ignored", 100, 50, TRenderableEntity::OPTION_IGNORE_PARENT_SCREENLIMIT, 90, 50},
        {"negative own width", 100, -5, 0, 90, 0},
        {"negative parent width", -1, 50, 0, 90, 50},
        {"parent position ignored", 100, 50, TRenderableEntity::OPTION_IGNORE_PARENT_SCREENCOORDS, 80, 30},
    };
    for (const Case& c : cases) {
        auto* parent = new TEntity();
        parent->area->Init(10, 5, c.parentWidth, 40);
        auto* child = new TEntity();
        child->area->Init(80, 7, c.childWidth, 10);
        // The options are set before AddChild, and the getters read them when asked.
        child->_entityOptions = c.options;
        parent->AddChild(child);
        EXPECT_FLOAT_EQ(child->GetScreenX(), c.screenX) << c.what;
        EXPECT_FLOAT_EQ(child->GetScreenWidth(), c.screenWidth) << c.what;
        float expectedY = (c.options & TRenderableEntity::OPTION_IGNORE_PARENT_SCREENCOORDS) ? 7 : 12;
        EXPECT_FLOAT_EQ(child->GetScreenY(), expectedY) << c.what;
    }

    // The visible size is whole pixels: the left edge is truncated, so is the cut right edge.
    auto* parent = new TEntity();
    parent->area->Init(0, 0, 50.7f, 10);
    auto* child = new TEntity();
    child->area->Init(20.6f, 0, 100, 10);
    parent->AddChild(child);
    // The parent's right edge 50.7 becomes 50 and the child's left edge 20.6 becomes 20, so the
    // visible width is 50 - 20 = 30.
    EXPECT_FLOAT_EQ(child->GetScreenWidth(), 30);
}

TEST(Entity, ChildListsChangeTogetherWithTheirOffsets) {
    auto* parent = Named("parent");
    TEntity *a = Named("a"), *b = Named("b"), *c = Named("c"), *d = Named("d");
    parent->AddChild(a, new TVec2D(1, 1));
    parent->AddChild(b, new TVec2D(2, 2));
    // Index 0 inserts in front and returns 1. A null offset is stored as 0, 0, and the offsets
    // list moves with the children.
    EXPECT_EQ(parent->AddChild(c, nullptr, 0), 1);
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ((*parent->childOffsets)[0]->ToString().ToUTF8(), "0, 0");
    EXPECT_EQ((*parent->childOffsets)[1]->ToString().ToUTF8(), "1, 1");
    EXPECT_EQ(c->parent, parent);

    auto* two = Named("two");
    two->AddChild(a);
    two->AddChild(b);
    two->AddChild(d, new TVec2D(9, 9), 7);
    EXPECT_EQ(Names(two), (std::vector<std::string>{"a", "b", "d"})) << "an index past the end appends";
    EXPECT_EQ((*two->childOffsets)[2]->x, 9);

    // Three children, so index 5 names none; the call returns 0 and leaves the list as it was.
    EXPECT_EQ(two->RemoveChildAtIndex(5), 0) << "no child at that index";
    EXPECT_EQ(Names(two), (std::vector<std::string>{"a", "b", "d"}));
    // -1 removes d, the last child. Its offset goes with it and its parent pointer is cleared.
    EXPECT_EQ(two->RemoveChildAtIndex(-1), 1) << "negative: the last";
    EXPECT_EQ(Names(two), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Len(two->childOffsets), 2);
    EXPECT_EQ(d->parent, nullptr);
    EXPECT_EQ((new TEntity())->RemoveChildAtIndex(0), 0) << "no children";

    auto* twice = Named("twice");
    twice->AddChild(a);
    twice->AddChild(b);
    // a is added a second time. Whether that second add is kept or refused, RemoveChild leaves no
    // a behind and keeps the offsets list the same length as the children.
    twice->AddChild(a);
    EXPECT_EQ(twice->RemoveChild(a), 1);
    EXPECT_EQ(Names(twice), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Len(twice->childOffsets), 1);
    EXPECT_EQ(twice->HasChild(a), 0);
    // Every null child is turned away with 0.
    EXPECT_EQ(twice->HasChild(nullptr), 0);
    EXPECT_EQ(twice->AddChild(nullptr), 0);
    EXPECT_EQ(twice->RemoveChild(nullptr), 0);
}

TEST(Entity, AChildThatWouldMakeALoopIsRefused) {
    TEntity *top = Named("top"), *middle = Named("middle"), *bottom = Named("bottom");
    top->AddChild(middle);
    middle->AddChild(bottom);
    // top is an ancestor of bottom, so adding it would close a loop. The call returns 0, and top
    // keeps a null parent.
    EXPECT_EQ(bottom->AddChild(top), 0) << "an ancestor";
    EXPECT_EQ(bottom->AddChild(bottom), 0) << "itself";
    EXPECT_EQ(Len(bottom->childEntities), 0);
    EXPECT_EQ(top->parent, nullptr);
    // The walk up the parents still ends, and with every area at 0 the screen x is 0.
    EXPECT_FLOAT_EQ(bottom->GetScreenX(), 0) << "the position still ends";
}

TEST(Entity, VelocityMovesByTheUpdatePeriodAndTheWorldSpeedFactors) {
    // 30 updates a second make the update period 1/30 s, so a velocity of 30 a second moves 1 per
    // update before any factors.
    GetDeltaTimer()->Init(30, 30, 60);
    struct Case {
        const char* what;
        float own, mod;
        float perUpdate;
    } cases[] = {
        {"all factors 1", -1, 1, 1},
        {"own factor 0.5", 0.5f, 1, 0.5f},
        {"modifier 2 without an own factor", -1, 2, 2},
        {"modifier 2 with an own factor 0.5", 0.5f, 2, 1},
    };
    for (const Case& c : cases) {
        TEntity::globalWorldSpeedFactorMod = c.mod;
        auto* e = new TEntity();
        e->SetPosition(10, 20);
        e->SetVelocity(30, 0);
        e->worldSpeedFactor = c.own;
        e->Update();
        EXPECT_NEAR(e->GetX(), 10 + c.perUpdate, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(e->GetY(), 20) << c.what;
        // Update stores the position it started from before it moves.
        EXPECT_FLOAT_EQ(e->oldPosition->x, 10) << c.what;
    }
    TEntity::globalWorldSpeedFactorMod = 1;
    auto* e = new TEntity();
    e->SetVelocity(3, 4);
    // The speed is the length of the velocity: sqrt(3² + 4²) = 5.
    EXPECT_FLOAT_EQ(e->GetSpeed(), 5);
}

TEST(Entity, RenderAtDrawsThereAndKeepsThePosition) {
    std::vector<std::string> trace;
    auto* e = new TTracedEntity(&trace, "e");
    e->SetPosition(3, 4);
    auto* child = new TTracedEntity(&trace, "child");
    child->SetPosition(1, 2);
    e->AddChild(child, new TVec2D(100, 200));
    e->RenderAt(50, 60, nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"e@50,60", "child@151,262"}));
    // RenderAt draws at the given point but puts the entity's own position back afterwards.
    EXPECT_FLOAT_EQ(e->GetX(), 3);
    EXPECT_FLOAT_EQ(e->GetY(), 4);
}

TEST(Entity, VisualOverlapUsesTheScreenBoxes) {
    auto* a = new TEntity();
    a->area->Init(0, 0, 10, 10);
    auto* b = new TEntity();
    b->area->Init(9, 9, 10, 10);
    auto* touching = new TEntity();
    touching->area->Init(10, 0, 10, 10);
    // The boxes 0..10 and 9..19 share a one-pixel strip, so they overlap.
    EXPECT_EQ(a->OverlapsVisually(b), 1);
    // Boxes that only share the edge at x = 10 do not count as overlapping.
    EXPECT_EQ(a->OverlapsVisually(touching), 0);
    EXPECT_EQ(a->OverlapsVisually(nullptr), 0);
}

TEST(EntityCollection, KeepsEntitiesByGuidAndIteratesInGuidOrder) {
    auto* collection = new TEntityCollection();
    TEntity *b = Named("b"), *a = Named("a"), *c = Named("c");
    b->SetGUID("guid-b");
    a->SetGUID("guid-a");
    c->SetGUID("guid-c");
    // Added in the order b, a, c; the enumerator below still yields GUID order.
    for (TEntity* e : {b, a, c}) EXPECT_EQ(collection->Add(e), 1);
    EXPECT_EQ(collection->GetCount(), 3);
    EXPECT_EQ(collection->GetByGUID("guid-a"), a);
    EXPECT_EQ(collection->GetByGUID("nope"), nullptr);

    std::vector<std::string> order;
    for (auto* it = collection->ObjectEnumerator(); it->HasNext();) order.push_back(it->NextObject()->GUID.ToUTF8());
    EXPECT_EQ(order, (std::vector<std::string>{"guid-a", "guid-b", "guid-c"}));

    EXPECT_EQ(collection->Remove(b), 1);
    EXPECT_EQ(collection->Remove(b), 0);
    EXPECT_EQ(collection->GetCount(), 2) << "the count is made again after a change";
    auto* unnamed = new TEntity();
    unnamed->GUID = "";
    // An entity whose GUID is empty is not found, so Remove returns 0.
    EXPECT_EQ(collection->Remove(unnamed), 0);

    auto* other = Named("other");
    other->SetGUID("guid-a");
    collection->Add(other);
    // A second entity with GUID "guid-a" takes the first one's place, so the count stays 2.
    EXPECT_EQ(collection->GetCount(), 2) << "the same GUID replaces";
    EXPECT_EQ(collection->GetByGUID("guid-a"), other);
    // Initialize empties the collection and returns the same collection, so it can be chained.
    EXPECT_EQ(collection->Initialize()->GetCount(), 0);
}

}  // namespace
