// Framework helpers: curves, shuffling on the seeded generator, the mouse and interval tests, tweened
// points, and deep copies of object graphs (metadata, collections, shared references and cycles).
#include "framework/media/helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "framework/base/seededrandom.h"

namespace {

// A registered type with a number and a text, used as the referenced object and as the element of
// lists, arrays and maps.
class TCloneItem : public Object {
public:
    int32_t value = 0;
    String label;
    static void Describe(TTypeBuilder<TCloneItem>& t) {
        t.Field("value", &TCloneItem::value).Field("label", &TCloneItem::label);
    }
};

// Covers each kind of field that CloneObject is tested with. Its defaults (name "unnamed", id 7,
// level 1, note "fresh", marker 1, 2) are what a new instance starts with, so a copied field can
// be told apart from one that was skipped or marked NoClone.
class TCloneBox : public Object {
public:
    int32_t count = 0;
    String name = "unnamed";
    int32_t id = 7;
    int64_t big = 0;
    float weight = 0;
    double ratio = 0;
    TCloneItem* item = nullptr;
    TCloneItem* sameItem = nullptr;
    TCloneItem* owner = nullptr;
    // Each instance allocates its own vector, which is why a NoClone copy holds a different marker
    // with the values 1, 2.
    TVec2D* marker = new TVec2D(1, 2);
    int32_t level = 1;
    String note = "fresh";
    TCloneBox* partner = nullptr;
    TList* items = nullptr;
    TArray<int32_t>* numbers = nullptr;
    TArray<String>* words = nullptr;
    TArray<TCloneItem*>* itemArray = nullptr;
    TArray<TArray<int32_t>*>* grid = nullptr;
    TMap* byKey = nullptr;
    TStringMap* byName = nullptr;
    TIntMap* byId = nullptr;
    static void Describe(TTypeBuilder<TCloneBox>& t) {
        t.Field("count", &TCloneBox::count).Field("name", &TCloneBox::name).Field("id", &TCloneBox::id);
        t.Field("big", &TCloneBox::big).Field("weight", &TCloneBox::weight).Field("ratio", &TCloneBox::ratio);
        t.Field("item", &TCloneBox::item).Field("sameItem", &TCloneBox::sameItem);
        // The third argument is field metadata. "CloneUseReference" makes the copy point at the
        // same owner object, and "NoClone" leaves the field at the new instance's default.
        t.Field("owner", &TCloneBox::owner, "CloneUseReference").Field("marker", &TCloneBox::marker, "NoClone");
        t.Field("level", &TCloneBox::level, "NoClone").Field("note", &TCloneBox::note, "NoClone");
        t.Field("partner", &TCloneBox::partner).Field("items", &TCloneBox::items);
        t.Field("numbers", &TCloneBox::numbers).Field("words", &TCloneBox::words);
        t.Field("itemArray", &TCloneBox::itemArray).Field("grid", &TCloneBox::grid);
        t.Field("byKey", &TCloneBox::byKey).Field("byName", &TCloneBox::byName).Field("byId", &TCloneBox::byId);
    }
};

// Copies itself and counts the hook calls.
class TSelfCopying : public Object {
public:
    int32_t value = 0;
    int32_t hooked = 0;
    // Multiplies by 10, so a copy made by this method (4 becomes 40) can be told apart from a
    // field-by-field copy, which would keep 4.
    void CloneObject(TSelfCopying* source) { value = source->value * 10; }
    // Keeps the source's value, which shows the hook ran and was passed the source object.
    void onGotCloned(TSelfCopying* source) { hooked = source->value; }
    static void Describe(TTypeBuilder<TSelfCopying>& t) {
        t.Field("value", &TSelfCopying::value).Field("hooked", &TSelfCopying::hooked);
        t.Method("CloneObject", &TSelfCopying::CloneObject).Method("onGotCloned", &TSelfCopying::onGotCloned);
    }
};

// Shares some field names with TCloneBox, one of them with another type.
class TOtherBox : public Object {
public:
    // "NAME" differs from TCloneBox's "name" only in case, and id is a float here but an int
    // there. count defaults to -1 so a skipped field shows.
    int32_t count = -1;
    String name = "other";
    float id = 0.5f;
    TVec2D* marker = nullptr;
    TCloneItem* item = nullptr;
    static void Describe(TTypeBuilder<TOtherBox>& t) {
        t.Field("count", &TOtherBox::count).Field("NAME", &TOtherBox::name).Field("id", &TOtherBox::id);
        t.Field("marker", &TOtherBox::marker).Field("item", &TOtherBox::item);
    }
};

// Never registered, so reflection finds no type for it: CloneObject returns null and
// TakeOverObjectValues leaves it alone.
class TUnregistered : public Object {};

// Registers the described types so CloneObject and TakeOverObjectValues can find their fields and
// methods. Each clone test calls it before building its objects.
void RegisterFixtures() {
    RegisterType<TCloneItem, Object>("TCloneItem");
    RegisterType<TCloneBox, Object>("TCloneBox");
    RegisterType<TSelfCopying, Object>("TSelfCopying");
    RegisterType<TOtherBox, Object>("TOtherBox");
}

TCloneItem* Item(int32_t value, const char* label = "") {
    auto* i = new TCloneItem();
    i->value = value;
    i->label = label;
    return i;
}

// Besides casting, checks that the result is a different object from the source. A result of the
// wrong type casts to null, which the tests then assert against.
TCloneBox* Clone(TCloneBox* box, const char* skip = "") {
    Object* copy = THelper::CloneObject(box, skip);
    EXPECT_NE(copy, box);
    return Cast<TCloneBox>(copy);
}

// Global mouse position returned by ReadMouse. Installing ReadMouse as the position source lets
// tests set the mouse without a window.
TMousePoint mouseAt;
TMousePoint ReadMouse() { return mouseAt; }

}  // namespace

TEST(HelperCurves, MatchTheirFormulas) {
    struct Case {
        const char* title;
        float got;
        double expected;
    };
    const Case cases[] = {
        {"atan at 0", THelper::ATanFunction(0, 3), 0},
        {"atan at 1", THelper::ATanFunction(1, 3), 1},
        {"atan halfway", THelper::ATanFunction(0.5f, 2), 0.7093881343802614},
        {"logistic at t = 0 is start", THelper::logisticFunction(0, 100, 0.01f, 10), 10},
        {"logistic grows", THelper::logisticFunction(2, 100, 0.01f, 10), 45.085306037928376},
        {"logistic levels off at limit", THelper::logisticFunction(1000, 100, 0.01f, 10), 100},
        {"influence at 0", THelper::LogisticalInfluence(0, 1), 0.999},
        {"influence falls", THelper::LogisticalInfluence(0.05f, 1), 0.8706541180743467},
        {"tangens at 0", THelper::LogisticalInfluence_Tangens(0, 1, 1), 0},
        {"tangens ripple in degrees", THelper::LogisticalInfluence_Tangens(1, 0, 1), 0.029885840942752366},
        {"tangens limited to 1", THelper::LogisticalInfluence_Tangens(10, 10, 1), 1},
        {"euler at 0", THelper::LogisticalInfluence_Euler(0, 1, 0), 0},
        {"euler ripple in degrees", THelper::LogisticalInfluence_Euler(1, 0, 1), -0.004226182617407037},
        {"euler levels off", THelper::LogisticalInfluence_Euler(100, 1, 0), 1},
    };
    // The tolerance is relative with a floor: an expected 45.085 allows about 4.5e-5, while an
    // expected 0 allows 1e-6.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected))) << c.title;
}

// Entries whose value is null are not counted: the TMap holds three entries, one of them null, and
// gives 2. The same rule holds for int and string maps. A null map counts 0.
TEST(HelperCollections, CountMapCountsNonNullValues) {
    auto* map = new TMap();
    map->Insert(String("a").AsObject(), Item(1));
    map->Insert(String("b").AsObject(), nullptr);
    map->Insert(Item(2), Item(3));
    auto* ints = new TIntMap();
    ints->Insert(1, nullptr);
    ints->Insert(2, Item(1));
    auto* names = new TStringMap();
    names->Insert("x", nullptr);
    EXPECT_EQ(THelper::CountMap(map), 2);
    EXPECT_EQ(THelper::CountMap(ints), 1);
    EXPECT_EQ(THelper::CountMap(names), 0);
    EXPECT_EQ(THelper::CountMap(static_cast<TMap*>(nullptr)), 0);
}

TEST(HelperCollections, ShuffleListRepeatsWithTheSeedAndKeepsTheElements) {
    auto* list = new TList();
    std::vector<Object*> originals;
    for (int32_t i = 0; i < 8; ++i) originals.push_back(list->AddLast(Item(i))->Value());

    // Reseeds before each shuffle, so the order depends only on the seed.
    auto order = [&](int32_t seed) {
        SeedRand(seed);
        std::vector<Object*> out;
        for (Object* o : *THelper::ShuffleList(list)) out.push_back(o);
        return out;
    };
    std::vector<Object*> first = order(42);
    EXPECT_EQ(order(42), first);
    EXPECT_EQ(std::multiset<Object*>(first.begin(), first.end()),
              std::multiset<Object*>(originals.begin(), originals.end()));
    std::set<std::vector<Object*>> seen;
    // Ten seeds must give at least two different orders, which fails if the shuffle ignores the
    // generator.
    for (int32_t seed = 1; seed <= 10; ++seed) seen.insert(order(seed));
    EXPECT_GT(seen.size(), 1u);
    EXPECT_EQ(list->Count(), 8);
    EXPECT_EQ(list->First(), originals.front());  // the source keeps its order

    // One draw of the seeded generator per element.
    SeedRand(7);
    THelper::ShuffleList(list);
    uint32_t after = Rand32();
    SeedRand(7);
    for (int32_t i = 0; i < 8; ++i) Rand32();
    EXPECT_EQ(Rand32(), after);

    // An empty input still gives a new list rather than the same one, and a null input gives an
    // empty list.
    TList* empty = new TList();
    TList* shuffled = THelper::ShuffleList(empty);
    EXPECT_NE(shuffled, empty);
    EXPECT_TRUE(shuffled->IsEmpty());
    EXPECT_TRUE(THelper::ShuffleList(nullptr)->IsEmpty());
}

TEST(HelperGeometry, MouseTestsCutToWholePixelsAndExcludeFarEdges) {
    auto* rect = new TRectangle(10, 10, 5, 5);
    // Both rectangles are cut to whole pixels and treated as half-open. The plain one accepts x
    // from 10 up to but not including 15, so 14.9 is inside and 15 is outside. The fractional one
    // becomes 10, 10, 4, 5, so x 14 is already out, and MouseIn on the cut integers agrees in each
    // case.
    auto* fractional = new TRectangle(10.7f, 10.2f, 4.9f, 5.9f);  // cut to 10, 10, 4, 5
    struct Case {
        float mx, my;
        const TRectangle* rect;
        bool in;
    };
    const Case cases[] = {
        {14.9f, 10, rect, true},        {15, 10, rect, false},        {10, 10, rect, true},
        {9.99f, 12, rect, false},       {12, 14.99f, rect, true},     {12, 15, rect, false},
        {13.9f, 14.9f, fractional, true}, {14, 12, fractional, false}, {12, 15, fractional, false},
    };
    THelper::SetMousePositionSource(&ReadMouse);
    for (const Case& c : cases) {
        mouseAt = {c.mx, c.my};
        EXPECT_EQ(THelper::MouseInRect(c.rect), c.in) << c.mx << "," << c.my;
        EXPECT_EQ(THelper::MouseIn(c.rect->GetIntX(), c.rect->GetIntY(), c.rect->GetIntW(), c.rect->GetIntH()), c.in);
    }
    // A null rectangle and a missing position source both report the mouse as outside.
    mouseAt = {12, 12};
    EXPECT_FALSE(THelper::MouseInRect(nullptr));
    THelper::SetMousePositionSource(nullptr);
    EXPECT_FALSE(THelper::MouseInRect(rect));
}

TEST(HelperGeometry, IntervalAndPointTests) {
    EXPECT_TRUE(THelper::IsIn(0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(THelper::IsIn(1, 0, 0, 0, 1, 1));
    EXPECT_FALSE(THelper::IsIn(0, -1, 0, 0, 1, 1));
    // The far edge INT32_MAX - 5 + 100 is beyond the int32 range, yet the point still counts as
    // inside.
    EXPECT_TRUE(THelper::IsIn(INT32_MAX - 1, 0, INT32_MAX - 5, 0, 100, 1));  // no overflow at the far edge

    struct Case {
        float a1, a2, b1, b2;
        bool meet;
    };
    // Intervals are closed (meeting only at 10 counts) and the order of the two ends does not
    // matter: 10, 0 meets 20, 10, and 3, 2 lies inside 0, 10. A gap of 0.5 does not meet.
    const Case cases[] = {
        {0, 10, 10, 20, true},  {0, 10, 10.5f, 20, false}, {10, 0, 20, 10, true}, {0, 10, 3, 2, true},
        {5, 5, 5, 5, true},     {0, 1, -3, -1, false},     {20, 10, 0, 10, true}, {-1, -2, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(THelper::DoMeet(c.a1, c.a2, c.b1, c.b2), c.meet) << c.a1 << " " << c.a2 << " " << c.b1 << " " << c.b2;
}

TEST(HelperGeometry, TweenedPointIsNewAndSteadySnapsToTheTarget) {
    auto* current = new TVec2D(10, 20);
    auto* previous = new TVec2D(0, 0);
    // The result is a new vector, and 0.5 lands halfway between previous and current. At 0.999 a
    // plain tween stays short of the target, while steady returns the target exactly. A null
    // previous gives the same halfway point as 0, 0 here.
    TVec2D* half = THelper::GetTweenedPoint(current, previous, 0.5f, false);
    EXPECT_NE(half, current);
    EXPECT_FLOAT_EQ(half->x, 5);
    EXPECT_FLOAT_EQ(half->y, 10);
    TVec2D* near = THelper::GetTweenedPoint(current, previous, 0.999f, false);
    EXPECT_LT(near->x, 10);
    TVec2D* steady = THelper::GetTweenedPoint(current, previous, 0.999f, true);
    EXPECT_EQ(steady->x, 10);
    EXPECT_EQ(steady->y, 20);
    TVec2D* fromNull = THelper::GetTweenedPoint(current, nullptr, 0.5f, false);
    EXPECT_FLOAT_EQ(fromNull->x, 5);
}

// Numbers are copied as they are, including a 2^40 int64 and a NaN. A referenced object and the
// list are new instances. The list's null element is dropped, so three source elements become two
// copies.
TEST(HelperClone, CopiesFieldsDeeplyAndListsElementWise) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    box->count = 5;
    box->name = "crate";
    box->big = int64_t(1) << 40;
    box->weight = std::numeric_limits<float>::quiet_NaN();
    box->ratio = 0.1;
    box->item = Item(3, "three");
    box->items = new TList();
    box->items->AddLast(Item(1));
    box->items->AddLast(nullptr);
    box->items->AddLast(Item(2));

    TCloneBox* copy = Clone(box);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 5);
    EXPECT_EQ(copy->name, String("crate"));
    EXPECT_EQ(copy->big, int64_t(1) << 40);
    EXPECT_TRUE(std::isnan(copy->weight));
    EXPECT_EQ(copy->ratio, 0.1);
    ASSERT_NE(copy->item, nullptr);
    EXPECT_NE(copy->item, box->item);
    EXPECT_EQ(copy->item->value, 3);
    EXPECT_EQ(copy->item->label, String("three"));
    ASSERT_NE(copy->items, nullptr);
    EXPECT_NE(copy->items, box->items);
    ASSERT_EQ(copy->items->Count(), 2);  // null elements are not copied
    for (int32_t i = 0; i < 2; ++i) {
        auto* got = Cast<TCloneItem>(copy->items->ValueAtIndex(i));
        ASSERT_NE(got, nullptr);
        // Because the null was dropped, copy index 1 corresponds to source index 2.
        EXPECT_NE(got, box->items->ValueAtIndex(i == 0 ? 0 : 2));
        EXPECT_EQ(got->value, i + 1);
    }
    EXPECT_EQ(copy->partner, nullptr);  // null stays null
}

// NoClone fields read as in a freshly constructed box, whatever the source holds.
TEST(HelperClone, MetadataKeepsDefaultsOrSharesTheOriginal) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    box->marker = new TVec2D(50, 60);
    box->owner = Item(9);
    box->level = 5;
    box->note = "changed";
    TCloneBox* copy = Clone(box);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->marker, box->marker);  // NoClone: the new instance's own vector
    EXPECT_EQ(copy->marker->x, 1);
    EXPECT_EQ(copy->marker->y, 2);
    EXPECT_EQ(copy->level, 1);  // NoClone numbers and texts keep their defaults too
    EXPECT_EQ(copy->note.ToUTF8(), "fresh");
    EXPECT_EQ(copy->owner, box->owner);  // CloneUseReference
}

// The skip list is split on spaces (here two of them) and matched without regard to case, since
// "Id" skips id. It applies only to the object passed in: the partner box keeps its name and id.
TEST(HelperClone, SkippedFieldsKeepDefaultsAtTheTopLevelOnly) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    box->name = "crate";
    box->id = 99;
    box->count = 3;
    box->partner = new TCloneBox();
    box->partner->name = "inner";
    box->partner->id = 42;
    TCloneBox* copy = Clone(box, "name  Id");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, String("unnamed"));
    EXPECT_EQ(copy->id, 7);
    EXPECT_EQ(copy->count, 3);
    ASSERT_NE(copy->partner, nullptr);
    EXPECT_EQ(copy->partner->name, String("inner"));
    EXPECT_EQ(copy->partner->id, 42);
}

// Within one call, an object reached more than once (through a field, a list, an array or a cycle)
// maps to a single copy, and references to it in the copy point at that copy.
TEST(HelperClone, SharedReferencesAndCyclesAreCopiedOnce) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    auto* other = new TCloneBox();
    box->item = Item(1);
    box->sameItem = box->item;
    box->partner = other;
    other->partner = box;  // a cycle through two objects
    box->items = new TList();
    box->items->AddLast(box);
    box->items->AddLast(box->item);
    box->itemArray = TArray<TCloneItem*>::Of({box->item, Item(2)});

    TCloneBox* copy = Clone(box);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->item, box->item);
    EXPECT_EQ(copy->sameItem, copy->item);
    ASSERT_NE(copy->partner, nullptr);
    EXPECT_NE(copy->partner, other);
    EXPECT_EQ(copy->partner->partner, copy);
    EXPECT_EQ(copy->items->First(), copy);
    EXPECT_EQ(copy->items->Last(), copy->item);
    EXPECT_EQ((*copy->itemArray)[0], copy->item);

    // A later copy is a new one again.
    TCloneBox* second = Clone(box);
    EXPECT_NE(second, copy);
    EXPECT_NE(second->item, copy->item);
}

// Arrays of numbers, texts and objects are copied element by element, and nested arrays are copied
// too. A null element stays null, and an empty array, nested or held directly in a field, becomes
// null in the copy.
TEST(HelperClone, ArraysAreCopiedElementWise) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    box->numbers = TArray<int32_t>::Of({1, 2, 3});
    box->words = TArray<String>::Of({"a", "b"});
    box->itemArray = TArray<TCloneItem*>::Of({Item(4), nullptr});
    box->grid = TArray<TArray<int32_t>*>::Of({TArray<int32_t>::Of({5}), TArray<int32_t>::Of({})});
    TCloneBox* copy = Clone(box);
    ASSERT_NE(copy, nullptr);

    ASSERT_NE(copy->numbers, nullptr);
    EXPECT_NE(copy->numbers, box->numbers);
    EXPECT_EQ(copy->numbers->Items(), box->numbers->Items());
    ASSERT_NE(copy->words, nullptr);
    EXPECT_EQ((*copy->words)[1], String("b"));
    ASSERT_NE(copy->itemArray, nullptr);
    ASSERT_EQ(copy->itemArray->Length(), 2);
    ASSERT_NE((*copy->itemArray)[0], nullptr);
    EXPECT_NE((*copy->itemArray)[0], (*box->itemArray)[0]);
    EXPECT_EQ((*copy->itemArray)[0]->value, 4);
    EXPECT_EQ((*copy->itemArray)[1], nullptr);
    ASSERT_NE(copy->grid, nullptr);
    ASSERT_NE((*copy->grid)[0], nullptr);
    EXPECT_NE((*copy->grid)[0], (*box->grid)[0]);
    EXPECT_EQ((*(*copy->grid)[0])[0], 5);
    EXPECT_EQ((*copy->grid)[1], nullptr);  // an empty array is not copied

    box->numbers = new TArray<int32_t>();
    copy = Clone(box);
    EXPECT_EQ(copy->numbers, nullptr);

    // A flat array of 4 scaled to 2 x 2 keeps its two dimensions, and flat index 3 holds the
    // copied item.
    auto* table = new TArray<TCloneItem*>(4);
    table->SetScales({2, 2});
    (*table)[3] = Item(8);
    auto* tableCopy = Cast<TArray<TCloneItem*>>(THelper::CloneObject(table));
    ASSERT_NE(tableCopy, nullptr);
    EXPECT_EQ(tableCopy->Dimensions(), 2);
    EXPECT_EQ((*tableCopy)[3]->value, 8);
}

// In a TMap, only text keys are kept, and the empty text key is dropped as well, leaving "one" and
// "none". A null value is kept. A TStringMap drops its "" entry. A TIntMap keeps both -1 and 0 and
// copies their values instead of sharing them.
TEST(HelperClone, MapsCopyTheirEntriesByTheirKeyRules) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    box->byKey = new TMap();
    box->byKey->Insert(String("one").AsObject(), Item(1));
    box->byKey->Insert(String("").AsObject(), Item(2));
    box->byKey->Insert(Item(0), Item(3));  // not a text key: not copied
    box->byKey->Insert(String("none").AsObject(), nullptr);
    box->byName = new TStringMap();
    box->byName->Insert("a", Item(4));
    box->byName->Insert("", Item(5));
    box->byId = new TIntMap();
    box->byId->Insert(-1, Item(6));
    box->byId->Insert(0, Item(7));
    TCloneBox* copy = Clone(box);
    ASSERT_NE(copy, nullptr);

    ASSERT_NE(copy->byKey, nullptr);
    EXPECT_NE(copy->byKey, box->byKey);
    EXPECT_EQ(copy->byKey->Count(), 2);
    auto* one = Cast<TCloneItem>(copy->byKey->ValueForKey(String("one").AsObject()));
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, box->byKey->ValueForKey(String("one").AsObject()));
    EXPECT_EQ(one->value, 1);
    EXPECT_TRUE(copy->byKey->Contains(String("none").AsObject()));

    ASSERT_NE(copy->byName, nullptr);
    EXPECT_EQ(copy->byName->Count(), 1);
    EXPECT_EQ(Cast<TCloneItem>(copy->byName->ValueForKey("a"))->value, 4);

    ASSERT_NE(copy->byId, nullptr);
    EXPECT_EQ(copy->byId->Count(), 2);
    EXPECT_EQ(Cast<TCloneItem>(copy->byId->ValueForKey(-1))->value, 6);
    EXPECT_NE(copy->byId->ValueForKey(0), box->byId->ValueForKey(0));
}

TEST(HelperClone, ClassesCopyingThemselvesAndHooks) {
    RegisterFixtures();
    auto* self = new TSelfCopying();
    self->value = 4;
    auto* copy = Cast<TSelfCopying>(THelper::CloneObject(self));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 40);  // its own method, not field by field
    EXPECT_EQ(copy->hooked, 4);  // onGotCloned with the source
}

// A text comes back as the same object, and null gives null. Inside a list, an element that cannot
// be copied becomes a null entry, so the count stays 2, while the text element is the same object
// as in the source.
TEST(HelperClone, TextsNullAndUnknownClasses) {
    Object* text = String("same").AsObject();
    EXPECT_EQ(THelper::CloneObject(text), text);
    EXPECT_EQ(THelper::CloneObject(nullptr), nullptr);
    EXPECT_EQ(THelper::CloneObject(new TUnregistered()), nullptr);
    auto* list = new TList();
    list->AddLast(new TUnregistered());
    list->AddLast(String("kept").AsObject());
    auto* listCopy = Cast<TList>(THelper::CloneObject(list));
    ASSERT_NE(listCopy, nullptr);
    EXPECT_EQ(listCopy->Count(), 2);
    EXPECT_EQ(listCopy->First(), nullptr);
    EXPECT_EQ(listCopy->Last(), list->Last());
}

// Fields are matched by name without regard to case, and names in the skip list are left alone. A
// field whose type differs (int against float) is not touched. Object references are shared, not
// copied. The target passed in is returned.
TEST(HelperTakeOver, CopiesMatchingFieldsWithoutCloning) {
    RegisterFixtures();
    auto* box = new TCloneBox();
    box->count = 12;
    box->name = "crate";
    box->id = 3;
    box->marker = new TVec2D(5, 6);
    box->item = Item(1);
    auto* other = new TOtherBox();
    Object* target = other;
    EXPECT_EQ(THelper::TakeOverObjectValues(box, target, "count"), other);
    EXPECT_EQ(other->count, -1);              // skipped
    EXPECT_EQ(other->name, String("crate"));  // field names compare without regard to case
    EXPECT_EQ(other->id, 0.5f);               // a float is no int: left alone
    EXPECT_EQ(other->marker, box->marker);    // the same object, not a copy
    EXPECT_EQ(other->item, box->item);

    // A target of an unregistered type is returned as it is, and the reference passed in still
    // points at it.
    Object* unknown = new TUnregistered();
    Object* kept = unknown;
    EXPECT_EQ(THelper::TakeOverObjectValues(box, kept), unknown);
    EXPECT_EQ(kept, unknown);

    // With a null source, the call returns null and also sets the target passed by reference to
    // null.
    EXPECT_EQ(THelper::TakeOverObjectValues(nullptr, target), nullptr);
    EXPECT_EQ(target, nullptr);
}
