// The collector with our containers: a graph held only through GC-aware containers survives
// forced collections, and cyclic garbage is reclaimed so that the heap stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/platform/array.h"
#include "framework/platform/gc.h"
#include "framework/platform/map.h"
#include "tests/watches_support.h"

namespace {

class TNode : public Object {
public:
    int32_t id = 0;
    String label;
    TNode* next = nullptr;
    GcVector<TNode*> children;
    GcVector<String> tags;
    TList* list = nullptr;
    TMap* byKey = nullptr;
    TStringMap* byName = nullptr;
    TIntMap* byId = nullptr;
    TArray<String>* texts = nullptr;
};

String Label(int32_t id) { return String("node ") + String::FromInt(id) + " " + String("x").Slice(0, id % 40); }

// Builds the graph; only the root leaves this function. Every leaf is reachable through exactly one
// kind of container.
[[gnu::noinline]] TNode* BuildGraph(Watches& watches, int32_t leaves) {
    auto* root = new TNode();
    root->list = new TList();
    root->byKey = new TMap();
    root->byName = new TStringMap();
    root->byId = new TIntMap();
    root->texts = TArray<String>::Create(0);
    for (int32_t i = 0; i < leaves; ++i) {
        auto* leaf = new TNode();
        leaf->id = i;
        leaf->label = Label(i);
        leaf->tags.push_back(Label(i + 1000));
        watches.Watch(leaf);
        watches.Watch(leaf->label.Handle());
        switch (i % 6) {
            case 0: root->children.push_back(leaf); break;
            case 1: root->list->AddLast(leaf); break;
            case 2: root->byKey->Insert(Label(i).AsObject(), leaf); break;
            case 3: root->byName->Insert(Label(i), leaf); break;
            case 4: root->byId->Insert(i, leaf); break;
            case 5: {
                // held only as the successor of another leaf in a cycle through the list
                auto* holder = new TNode();
                holder->id = -1;
                holder->next = leaf;
                leaf->next = holder;
                root->list->AddFirst(holder);
                break;
            }
        }
        root->texts->Add(Label(i + 2000));
    }
    return root;
}

// Allocates and drops objects of the sizes of the graph's, to reuse any memory wrongly freed.
[[gnu::noinline]] void Churn(int32_t rounds) {
    for (int32_t r = 0; r < rounds; ++r) {
        auto* junk = new TNode();
        junk->id = 7777;
        junk->label = Label(r % 97 + 5000);
        junk->tags.push_back("junk");
        junk->next = new TNode();
        if (r % 1000 == 0) CollectFully();
    }
}

// Overwrites the dead part of the stack so that old pointers there do not keep garbage alive.
[[gnu::noinline]] void ScrubStack() {
    volatile char area[64 * 1024];
    for (size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

std::vector<int32_t> LeafIds(TNode* root, bool& labelsIntact) {
    std::vector<int32_t> ids;
    labelsIntact = true;
    auto visit = [&](Object* o) {
        auto* n = Cast<TNode>(o);
        if (!n) {
            labelsIntact = false;
            return;
        }
        if (n->id == -1) n = n->next;
        ids.push_back(n->id);
        labelsIntact = labelsIntact && n->label == Label(n->id) && n->tags.size() == 1 &&
                       n->tags[0] == Label(n->id + 1000);
    };
    for (TNode* n : root->children) visit(n);
    for (Object* o : *root->list) visit(o);
    for (auto& [k, v] : *root->byKey) {
        labelsIntact = labelsIntact && String::FromObject(k) == Cast<TNode>(v)->label;
        visit(v);
    }
    for (auto& [k, v] : *root->byName) {
        labelsIntact = labelsIntact && k == Cast<TNode>(v)->label;
        visit(v);
    }
    for (auto& [k, v] : *root->byId) {
        labelsIntact = labelsIntact && k == Cast<TNode>(v)->id;
        visit(v);
    }
    for (int32_t i = 0; i < root->texts->Length(); ++i)
        labelsIntact = labelsIntact && (*root->texts)[i] == Label(i + 2000);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(Collector, GraphHeldThroughContainersSurvivesCollections) {
    constexpr int32_t kLeaves = 600;
    Watches watches;
    TNode* root = BuildGraph(watches, kLeaves);
    ScrubStack();
    for (int round = 0; round < 3; ++round) {
        CollectFully();
        Churn(20000);
        CollectFully();
    }
    EXPECT_EQ(watches.Alive(), watches.Count());
    bool intact = false;
    std::vector<int32_t> ids = LeafIds(root, intact);
    EXPECT_TRUE(intact);
    ASSERT_EQ(ids.size(), size_t(kLeaves));
    for (int32_t i = 0; i < kLeaves; ++i) EXPECT_EQ(ids[size_t(i)], i);
}

// One piece of cyclic garbage: a ring of nodes that list each other, with texts and maps.
[[gnu::noinline]] TNode* MakeRing(int32_t size) {
    GcVector<TNode*> ring;  // scanned: it alone holds the nodes until they are linked
    for (int32_t i = 0; i < size; ++i) {
        auto* n = new TNode();
        n->id = i;
        n->label = Label(i) + Label(i + 1);
        n->list = new TList();
        n->byName = new TStringMap();
        ring.push_back(n);
    }
    for (int32_t i = 0; i < size; ++i) {
        TNode* n = ring[size_t(i)];
        n->next = ring[size_t((i + 1) % size)];
        n->children.push_back(ring[size_t((i + size - 1) % size)]);
        n->list->AddLast(n->next);
        n->list->AddLast(n);
        n->byName->Insert(n->label, n->next);
        n->tags.push_back(n->label.ToUpper());
    }
    return ring[0];
}

[[gnu::noinline]] void DropRings(int32_t count, Watches* watches) {
    for (int32_t i = 0; i < count; ++i) {
        TNode* n = MakeRing(12);
        if (watches) watches->Watch(n);
    }
}

TEST(Collector, CyclicGarbageIsReclaimed) {
    Watches watches;
    DropRings(200, &watches);
    ScrubStack();
    CollectFully();
    CollectFully();
    // The collector is conservative: a stray word may keep a few rings, never most of them.
    EXPECT_LE(watches.Alive(), watches.Count() / 10);
}

TEST(Collector, HeapStaysBoundedUnderCyclicChurn) {
    DropRings(500, nullptr);
    CollectFully();
    const size_t warm = CollectorHeapSize();
    const size_t before = GC_get_total_bytes();
    size_t peak = warm;
    for (int round = 0; round < 4000; ++round) {
        DropRings(1, nullptr);
        if (round % 100 == 0) peak = std::max(peak, CollectorHeapSize());
    }
    CollectFully();
    peak = std::max(peak, CollectorHeapSize());
    const size_t allocated = GC_get_total_bytes() - before;
    ASSERT_GT(allocated, 32u * 1024 * 1024);
    // Reclaimed garbage is reused: the heap stays flat, growing by at most 2% of what was allocated
    // (a leak of one ring in fifty fails).
    EXPECT_LE(peak, warm + allocated / 50) << "warm-up heap " << warm << ", allocated " << allocated;
}

}  // namespace
