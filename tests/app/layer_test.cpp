// Layers and the layer manager: names without regard to case, depth order, drawing the visible
// entities shifted, and the single manager.
#include "framework/app/layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/entity.h"
#include "framework/platform/list.h"
#include "tests/collector_root_support.h"

namespace {

// Collects one "name@x,y" entry for each Render call of a TDrawnEntity, so a test can check both
// which entities were drawn and where; SetUp clears it, so each test sees only its own draws.
std::vector<std::string> g_drawn;

class TDrawnEntity : public TEntity {
public:
    explicit TDrawnEntity(const char* label) { name = label; }
    // The offset passed in is added to the entity's screen position and each coordinate is cut to
    // an int. For example, position (10, 20) drawn with offset (5, -3) records "shown@15,17".
    int32_t Render(float x, float y, TVec2D*) override {
        g_drawn.push_back(name.ToUTF8() + "@" + std::to_string(int(GetScreenX() + x)) + "," +
                          std::to_string(int(GetScreenY() + y)));
        return 0;
    }
};

class Layers : public RootedFixture {
protected:
    void SetUp() override {
        // Saves the manager singleton and clears it, so the first GetInstance in each test builds
        // a fresh manager; TearDown puts the saved one back, so other tests never see the managers
        // made here.
        _saved = TLayerManager::_instance;
        TLayerManager::_instance = nullptr;
        g_drawn.clear();
    }
    void TearDown() override { TLayerManager::_instance = _saved; }

private:
    TLayerManager* _saved = nullptr;
};

// Set on "stars" replaces the layer stored under "Stars", so names are matched without regard to
// case both when storing and when looking up; an unknown name gives nullptr.
TEST_F(Layers, TheManagerFindsLayersWithoutRegardToCase) {
    TLayerManager* manager = TLayerManager::GetInstance();
    EXPECT_EQ(TLayerManager::GetInstance(), manager);
    auto* stars = new TLayer();
    manager->Set("Stars", stars);
    EXPECT_EQ(manager->Get("STARS"), stars);
    EXPECT_EQ(manager->Get("stars"), stars);
    auto* other = new TLayer();
    manager->Set("stars", other);
    EXPECT_EQ(manager->Get("Stars"), other);
    EXPECT_EQ(manager->Get("planets"), nullptr);
}

TEST_F(Layers, ASecondManagerIsRefusedHoweverItIsMade) {
    TTypeId* type = TTypeId::ForName("TLayerManager");
    ASSERT_NE(type, nullptr);
    // No instance exists yet, so the registry's NewObject is expected to succeed and the object it
    // returns becomes the instance.
    auto* made = Cast<TLayerManager>(type->NewObject());
    ASSERT_NE(made, nullptr) << "the type registry creates the first manager";
    EXPECT_EQ(TLayerManager::GetInstance(), made);

    // Each way of making a second manager must throw an Object* carrying the message, and
    // afterwards the instance must still be the first manager.
    const struct {
        const char* how;
        Object* (*make)(TTypeId*);
    } ways[] = {
        {"constructor", [](TTypeId*) -> Object* { return new TLayerManager(); }},
        {"type registry", [](TTypeId* t) { return t->NewObject(); }},
    };
    for (const auto& w : ways) {
        try {
            w.make(type);
            // Reached only when make returned normally instead of throwing.
            ADD_FAILURE() << w.how << ": no throw";
        } catch (Object* e) {
            EXPECT_EQ(String::FromObject(e).ToUTF8(), "Multiple TLayerManager not allowed") << w.how;
        }
        EXPECT_EQ(TLayerManager::GetInstance(), made) << w.how;
    }
}

// The start-up's layout check builds managers in place; none of them becomes the instance.
TEST_F(Layers, TheLayoutCheckLeavesTheManagerAlone) {
    TTypeId* type = TTypeId::ForName("TLayerManager");
    ASSERT_NE(type, nullptr);
    // The layout check must report no problems and must leave _instance as it found it, both while
    // it is null and once a manager exists.
    EXPECT_TRUE(type->CheckLayout().empty());
    EXPECT_EQ(TLayerManager::_instance, nullptr);
    TLayerManager* manager = TLayerManager::GetInstance();
    EXPECT_TRUE(type->CheckLayout().empty());
    EXPECT_EQ(TLayerManager::_instance, manager);
}

TEST_F(Layers, LowerDepthSortsFirst) {
    auto* front = new TLayer();
    front->zIndex = 5;
    auto* back = new TLayer();
    back->zIndex = -2;
    // Compare orders by zIndex, so 5 against -2 gives 1; after Sort the -2 layer comes first.
    EXPECT_EQ(front->Compare(back), 1);
    EXPECT_EQ(back->Compare(front), -1);
    auto* list = new TList();
    list->AddLast(front);
    list->AddLast(back);
    list->Sort();
    EXPECT_EQ(list->First(), back);
    // Against a non-layer, or a layer of equal depth, only a nonzero result is required, not its
    // sign; only a layer compared with itself gives 0.
    int vsOther = back->Compare(new TEntity());
    EXPECT_TRUE(vsOther == -1 || vsOther == 1) << "not a layer: identity order";
    auto* same = new TLayer();
    same->zIndex = -2;
    EXPECT_NE(back->Compare(same), 0) << "equal depth: identity order";
    EXPECT_EQ(back->Compare(back), 0);
}

TEST_F(Layers, DrawsTheVisibleEntitiesShifted) {
    auto* layer = new TLayer();
    auto* shown = new TDrawnEntity("shown");
    shown->SetPosition(10, 20);
    auto* hidden = new TDrawnEntity("hidden");
    // With visibility 0 the entity is skipped by Render, so g_drawn holds only the shown entry.
    hidden->SetVisible(0);
    layer->AddEntity(shown);
    layer->AddEntity(hidden);
    EXPECT_EQ(layer->GetEntity("SHOWN"), shown);
    EXPECT_EQ(layer->Render(5, -3), 0);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"shown@15,17"}));

    // "Shown" differs from "shown" only in case, so AddEntity puts it in place of the first entity
    // instead of adding a second one.
    auto* replacement = new TDrawnEntity("Shown");
    layer->AddEntity(replacement);
    EXPECT_EQ(layer->GetEntity("shown"), replacement) << "a name differing in case replaces";
}

}  // namespace
