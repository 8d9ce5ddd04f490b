// Object persistence: graphs written and read back equal in value and in sharing, the exact file
// layout, fields that came or went between versions, text hooks, and damaged documents that must
// end in a caught TPersistException instead of a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "framework/base/data.h"
#include "framework/base/localization.h"
#include "framework/base/lowerstring.h"
#include "framework/base/persistence/persist.h"
#include "framework/base/rectangle.h"
#include "framework/platform/files.h"
#include "framework/platform/stream.h"
#include "tests/filesizelimit_support.h"

namespace {

// A plain object with a name and a number. The graphs use it as the shared element, as an object
// map key, and as the type that the codec turns into an attribute.
class TPersistItem : public Object {
public:
    TPersistItem() = default;
    TPersistItem(const String& name, int32_t value) : name(name), value(value) {}
    String name;
    int32_t value = 0;
    // The names given to Field are the names written into the "field" elements and matched when
    // reading, for example field name="value" in the documents below.
    static void Describe(TTypeBuilder<TPersistItem>& t) {
        t.Field("name", &TPersistItem::name).Field("value", &TPersistItem::value);
    }
};

// Base class, so that the round trip must also carry fields inherited from a parent type
// (baseValue -12 comes back).
class TPersistBase : public Object {
public:
    int32_t baseValue = 0;
    static void Describe(TTypeBuilder<TPersistBase>& t) { t.Field("baseValue", &TPersistBase::baseValue); }
};

// One field of every kind the persistence knows.
class TPersistGraph : public TPersistBase {
public:
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    uint8_t b = 0;
    uint16_t s = 0;
    String text;
    // Starts non-empty so that a reader that skipped the written empty text would show the
    // constructor's text instead of "".
    String emptyText = "from the constructor";
    TArray<int32_t>* ints = nullptr;
    TArray<double>* doubles = nullptr;
    TArray<String>* texts = nullptr;
    TArray<TPersistItem*>* items = nullptr;
    // emptyInts and emptyTexts start with one element each, so a test can tell an array read as
    // empty from a field the reader left alone.
    TArray<int32_t>* emptyInts = TArray<int32_t>::Of({9});
    TArray<String>* emptyTexts = TArray<String>::Of({"from the constructor"});
    TArray<int32_t>* grid = nullptr;
    TPersistItem* item = nullptr;
    TPersistItem* sameItem = nullptr;
    // Starts non-null. MakeGraph sets it to null, and reading must give null back, not this
    // constructor object.
    TPersistItem* none = new TPersistItem("from the constructor", 1);
    TData* data = nullptr;
    TList* list = nullptr;
    TMap* map = nullptr;
    TStringMap* stringMap = nullptr;
    TIntMap* intMap = nullptr;
    TRectangle* rect = nullptr;
    TLocalizedString* title = nullptr;
    Object* back = nullptr;
    // Holds an array through a plain Object field, so the element type of the array must come from
    // the file, not from the field.
    Object* anyArray = nullptr;
    int32_t unsaved = 7;

    static void Describe(TTypeBuilder<TPersistGraph>& t) {
        t.Field("i", &TPersistGraph::i).Field("l", &TPersistGraph::l).Field("f", &TPersistGraph::f);
        t.Field("d", &TPersistGraph::d).Field("b", &TPersistGraph::b).Field("s", &TPersistGraph::s);
        t.Field("text", &TPersistGraph::text).Field("emptyText", &TPersistGraph::emptyText);
        t.Field("ints", &TPersistGraph::ints).Field("doubles", &TPersistGraph::doubles);
        t.Field("texts", &TPersistGraph::texts).Field("items", &TPersistGraph::items);
        t.Field("emptyInts", &TPersistGraph::emptyInts).Field("emptyTexts", &TPersistGraph::emptyTexts);
        t.Field("grid", &TPersistGraph::grid);
        t.Field("item", &TPersistGraph::item).Field("sameItem", &TPersistGraph::sameItem);
        t.Field("none", &TPersistGraph::none).Field("data", &TPersistGraph::data);
        t.Field("list", &TPersistGraph::list).Field("map", &TPersistGraph::map);
        t.Field("stringMap", &TPersistGraph::stringMap).Field("intMap", &TPersistGraph::intMap);
        t.Field("rect", &TPersistGraph::rect).Field("title", &TPersistGraph::title);
        t.Field("back", &TPersistGraph::back).Field("anyArray", &TPersistGraph::anyArray);
        // Marked "nosave", so MakeGraph's 8 is not written and a read object keeps the
        // constructor's 7.
        t.Field("unsaved", &TPersistGraph::unsaved, "nosave");
    }
};

// A small class whose written form is checked character by character.
class TPersistTiny : public Object {
public:
    // Defaults matter: field-drift rows expect n to stay 3 when the file omits it, and tiny.xml
    // holds these values.
    int32_t n = 3;
    float f = 0.1f;
    double d = 5.0;
    String s;
    TPersistTiny* other = nullptr;
    TList* list = nullptr;
    static void Describe(TTypeBuilder<TPersistTiny>& t) {
        t.Field("n", &TPersistTiny::n).Field("f", &TPersistTiny::f).Field("d", &TPersistTiny::d);
        t.Field("s", &TPersistTiny::s).Field("other", &TPersistTiny::other).Field("list", &TPersistTiny::list);
    }
};

// One field of each number kind, used for limit values that must come back exactly.
class TPersistNumbers : public Object {
public:
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    uint8_t b = 0;
    uint16_t s = 0;
    static void Describe(TTypeBuilder<TPersistNumbers>& t) {
        t.Field("i", &TPersistNumbers::i).Field("l", &TPersistNumbers::l).Field("f", &TPersistNumbers::f);
        t.Field("d", &TPersistNumbers::d).Field("b", &TPersistNumbers::b).Field("s", &TPersistNumbers::s);
    }
};

// A type the reader leaves out.
class TPersistScratch : public Object {
public:
    int32_t x = 0;
    static void Describe(TTypeBuilder<TPersistScratch>& t) { t.Field("x", &TPersistScratch::x); }
};

// Supplies text hooks for TPersistItem from outside the class.
class TPersistItemCodec : public Object {
public:
    // The hook writes the object as "name#value", and the reading hook splits on '#' to rebuild
    // it. The "decoded " prefix lets a test tell an object built by the hook from one read field
    // by field.
    String SerializeTPersistItemToString(TPersistItem* item) { return item->name + "#" + String::FromInt(item->value); }
    TPersistItem* DeSerializeTPersistItemFromString(const String& text, TPersistItem*) {
        TArray<String>* parts = text.Split("#");
        return new TPersistItem("decoded " + (*parts)[0], (*parts)[1].ToInt());
    }
    // The method names follow the pattern Serialize<Type>ToString and DeSerialize<Type>FromString,
    // the same pattern TLowerString registers for its own hooks. The persistence finds them on the
    // object set as its serializer.
    static void Describe(TTypeBuilder<TPersistItemCodec>& t) {
        t.Method("SerializeTPersistItemToString", &TPersistItemCodec::SerializeTPersistItemToString);
        t.Method("DeSerializeTPersistItemFromString", &TPersistItemCodec::DeSerializeTPersistItemFromString);
    }
};

// Each type is registered with its parent so inherited fields are found. Tests that read or write
// these classes call this first so that the type names in a file resolve.
void RegisterTestTypes() {
    RegisterType<TPersistItem, Object>("TPersistItem");
    RegisterType<TPersistBase, Object>("TPersistBase");
    RegisterType<TPersistGraph, TPersistBase>("TPersistGraph");
    RegisterType<TPersistTiny, Object>("TPersistTiny");
    RegisterType<TPersistNumbers, Object>("TPersistNumbers");
    // The "nosave" flag on the type makes its objects read back as null, while they are still
    // written.
    RegisterType<TPersistScratch, Object>("TPersistScratch", "nosave");
    RegisterType<TPersistItemCodec, Object>("TPersistItemCodec");
}

// A persistence must come from the builder; OnlyBuiltInstancesWork shows that a bare TPersist
// throws on every entry point.
TPersist* NewPersist() { return (new TXMLPersistenceBuilder())->Build(); }

// Sets the persistence's layout global for one test.
class FormatScope {
public:
    // Saves the global layout in the constructor and restores it in the destructor. A failed
    // ASSERT returns from the test, yet the destructor still runs, so later tests never inherit a
    // changed format. Format 1 is indented and 0 is compact.
    explicit FormatScope(int32_t format) : _saved(TPersist::format) { TPersist::format = format; }
    ~FormatScope() { TPersist::format = _saved; }

private:
    int32_t _saved;
};

// Uses a new persistence for each call, so object ids start again at 1 and two writes of equal
// graphs give equal texts.
String Write(Object* o, int32_t format = 1) {
    FormatScope scope(format);
    TPersist* p = NewPersist();
    String text = p->SerializeToString(o);
    p->Free();
    return text;
}

// A fresh persistence per read, so ids recorded by an earlier read can never satisfy a reference
// in this one.
Object* Read(const String& text) {
    TPersist* p = NewPersist();
    Object* o = p->DeSerializeObject(text, nullptr);
    p->Free();
    return o;
}

// The message of the TPersistException that reading throws, or what happened instead.
std::string ReadFailure(const String& text) {
    // Throws arrive as Object pointers. Any other kind is reported with its text, and "no
    // exception" matches no expected message, so such a row fails visibly.
    try {
        Read(text);
    } catch (Object* e) {
        if (!Cast<TPersistException>(e)) return "not a TPersistException: " + String::FromObject(e).ToUTF8();
        return String::FromObject(e).ToUTF8();
    }
    return "no exception";
}

// Loads a stored document from the persistence folder of the test data directory.
String Fixture(const char* name) { return LoadText(String(OSTRAVEL_TEST_DATA) + "/persistence/" + name); }

// Wraps a body in the version 8 root element. The version changes how some fields read, as
// StringFieldTypeDependsOnFileVersion shows.
String Bmo(const std::string& body) { return String("<?xml version=\"1.0\"?><bmo ver=\"8\">" + body + "</bmo>"); }

// Every value is off its default and near a width limit, so a narrowing or sign loss shows.
// 9000000000 does not fit 32 bits, 200 is above 127 and 60000 is above 32767.
TPersistGraph* MakeGraph() {
    auto* g = new TPersistGraph();
    g->baseValue = -12;
    g->i = 42;
    g->l = 9000000000LL;
    g->f = 1.5f;
    g->d = 0.1;
    g->b = 200;
    g->s = 60000;
    // Leading and trailing spaces, XML markup characters, quotes, CR LF, a tab and non-ASCII
    // letters, all of which must read back unchanged.
    g->text = u"  Gr\u00fc\u00dfe <&> \"quoted\"\r\n\tsecond line ";
    g->emptyText = "";
    g->ints = TArray<int32_t>::Of({1, -2, 3});
    g->doubles = TArray<double>::Of({0.5, -1e300});
    g->texts = TArray<String>::Of({"one", "", "two words"});
    g->item = new TPersistItem("shared", 4);
    g->sameItem = g->item;
    // Holds the shared item, a second item and a null, so the array must keep both the reference
    // and the empty slot.
    g->items = TArray<TPersistItem*>::Of({g->item, new TPersistItem("other", 5), nullptr});
    g->emptyInts = TArray<int32_t>::Create(0);
    g->emptyTexts = nullptr;
    g->grid = TArray<int32_t>::Of({1, 2, 3, 4, 5, 6});
    // Makes the six ints a 2 by 3 grid. The reader checks that the scales multiply up to the
    // length (2 * 3 = 6), as the "bad array scales" rows show.
    g->grid->SetScales({2, 3});
    g->none = nullptr;
    auto* nested = new TData();
    nested->AddNumber("deep", 3);
    g->data = (new TData())->AddString("name", "Vega")->AddNumber("mass", 1.25)->Add("nested", nested);
    g->list = new TList();
    // The shared item is now reachable six ways: item, sameItem, items[0], this list, stringMap
    // "a" and intMap 3. All six must read back as one object.
    g->list->AddLast(g->item);
    g->list->AddLast(String("text in a list").AsObject());
    g->list->AddLast(new TDoubleData(2.5));
    g->map = new TMap();
    // The key is an object, not a text, so the map's keys go through the same object writing as
    // its values.
    g->map->Insert(new TPersistItem("key", 1), String("value").AsObject());
    g->stringMap = new TStringMap();
    g->stringMap->Insert("a", g->item);
    g->stringMap->Insert("b", String("bee").AsObject());
    g->intMap = new TIntMap();
    g->intMap->Insert(3, g->item);
    g->intMap->Insert(-7, String("minus seven").AsObject());
    g->rect = new TRectangle(1, 2.5f, 3, 4);
    g->title = (new TLocalizedString())->Set("Hallo", "de")->Set("Hello", "en");
    // A cycle back to the root through an Object field, which only works if the root's id is
    // recorded before its fields are read.
    g->back = g;
    g->anyArray = TArray<String>::Of({"x", "", "y"});
    g->unsaved = 8;
    return g;
}

// Texts that XML cannot hold as they are: markup characters, white space, control characters
// (dropped) and a NUL (dropped), in contents and, through a supplier's hook, in attributes.
TPersistTiny* MakeAwkwardTexts() {
    // Includes control characters, which are dropped, a character outside the Basic Multilingual
    // Plane, and a lone surrogate code unit.
    const char16_t awkward[] = u"<a & b> \"quoted\" 'single'\t\r\n\u0001\u001f\u00e9\u2603\U0001F600 \xD800 end";
    // The length is taken from the array minus its terminating zero, so every code unit, including
    // those after odd ones, goes into the text.
    String text(awkward, int32_t(std::size(awkward) - 1));
    // The NUL is built with an explicit length of 1, so it becomes a character of the text.
    String withNul = String(u"before") + String(u"\0", 1) + String(u"after");
    auto* root = new TPersistTiny();
    root->s = text;
    root->list = new TList();
    root->list->AddLast(new TPersistItem(text, 1));
    root->list->AddLast(String("   ").AsObject());
    root->list->AddLast(withNul.AsObject());
    // An empty nested list, written as an element with no children.
    root->list->AddLast(new TList());
    root->other = new TPersistTiny();
    // A text that is only a line break, which a writer that trims white space would lose.
    root->other->s = "\n";
    return root;
}

// The bytes of a fixture file (the layout is compared byte for byte, so no decoding).
std::string FixtureBytes(const char* name) {
    // Raw bytes, because the comparison is byte for byte and no decoding may change them.
    std::string bytes;
    LoadBytes(String(OSTRAVEL_TEST_DATA) + "/persistence/" + name, bytes);
    return bytes;
}

// What older versions of the program wrote for these graphs, compared byte for byte: through a
// text, a file and a stream, indented and compact.
TEST(Persistence, WrittenBytesMatchTheStoredFiles) {
    RegisterTestTypes();
    struct Row {
        const char* fixture;
        int32_t format;
        bool codec;
        Object* (*make)();
    };
    // Each row gives a stored file, the layout it was written in, whether the codec supplies
    // hooks, and a maker that builds a fresh object graph.
    const Row rows[] = {
        {"graph.xml", 1, false, [] { return static_cast<Object*>(MakeGraph()); }},
        {"graph_compact.xml", 0, false, [] { return static_cast<Object*>(MakeGraph()); }},
        {"awkward_texts.xml", 1, true, [] { return static_cast<Object*>(MakeAwkwardTexts()); }},
        {"awkward_texts_compact.xml", 0, true, [] { return static_cast<Object*>(MakeAwkwardTexts()); }},
    };
    // One persistence writes the same graph four ways. Ids are part of the bytes, so each write on
    // it must number its objects afresh to match the file every time.
    for (const Row& row : rows) {
        std::string expected = FixtureBytes(row.fixture);
        ASSERT_FALSE(expected.empty()) << row.fixture;
        FormatScope scope(row.format);
        TPersist* p = NewPersist();
        if (row.codec) p->serializer = new TPersistItemCodec();

        EXPECT_EQ(p->SerializeToString(row.make()).ToUTF8(), expected) << row.fixture << " as a text";

        ASSERT_TRUE(p->SerializeToFile(row.make(), "persist_bytes.xml")) << row.fixture;
        std::string written;
        ASSERT_TRUE(LoadBytes("persist_bytes.xml", written));
        EXPECT_EQ(written, expected) << row.fixture << " as a file";

        TStream* out = TStream::OpenWrite("persist_bytes.xml");
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(p->SerializeToStream(row.make(), out));
        out->Close();
        ASSERT_TRUE(LoadBytes("persist_bytes.xml", written));
        EXPECT_EQ(written, expected) << row.fixture << " through a stream";

        TXmlDoc* doc = p->SerializeToDoc(row.make());
        ASSERT_NE(doc, nullptr);
        // The document form is turned into text with indentation only for format 1, and must equal
        // the direct writes.
        EXPECT_EQ(doc->ToText(row.format == 1).ToUTF8(), expected) << row.fixture << " as a document";
        doc->Free();
        DeleteFile("persist_bytes.xml");
    }
}

TEST(Persistence, GraphReadsBackEqualAndShared) {
    RegisterTestTypes();
    String text = Write(MakeGraph());
    auto* r = Cast<TPersistGraph>(Read(text));
    ASSERT_NE(r, nullptr) << text.ToUTF8();

    EXPECT_EQ(r->baseValue, -12);
    EXPECT_EQ(r->i, 42);
    EXPECT_EQ(r->l, 9000000000LL);
    EXPECT_EQ(r->f, 1.5f);
    EXPECT_EQ(r->d, 0.1);
    EXPECT_EQ(r->b, 200);
    EXPECT_EQ(r->s, 60000);
    EXPECT_EQ(r->text, String(u"  Gr\u00fc\u00dfe <&> \"quoted\"\r\n\tsecond line "));
    // An empty text reads as empty, replacing the constructor's non-empty text.
    EXPECT_EQ(r->emptyText, String(""));
    ASSERT_EQ(Len(r->ints), 3);
    EXPECT_EQ((*r->ints)[1], -2);
    ASSERT_EQ(Len(r->doubles), 2);
    EXPECT_EQ((*r->doubles)[1], -1e300);
    ASSERT_EQ(Len(r->texts), 3);
    EXPECT_EQ((*r->texts)[1], String(""));
    EXPECT_EQ((*r->texts)[2], String("two words"));
    EXPECT_EQ(Len(r->emptyInts), 0);
    // An array of texts or objects without elements in the file leaves the field as the
    // constructor made it; an array of numbers is read as empty.
    ASSERT_EQ(Len(r->emptyTexts), 1);
    EXPECT_EQ((*r->emptyTexts)[0], String("from the constructor"));
    ASSERT_EQ(Len(r->grid), 6);
    EXPECT_EQ(r->grid->Dimensions(), 2);
    EXPECT_EQ(r->grid->Scales(), (GcVector<int32_t>{2, 3}));
    EXPECT_EQ((*r->grid)[5], 6);
    EXPECT_EQ(r->none, nullptr);
    EXPECT_EQ(r->unsaved, 7);

    // One object reached six ways comes back as one object.
    ASSERT_NE(r->item, nullptr);
    EXPECT_EQ(r->item->name, String("shared"));
    // Pointer equality, not equal values: both fields must hold the very object the read created
    // once.
    EXPECT_EQ(r->sameItem, r->item);
    ASSERT_EQ(Len(r->items), 3);
    EXPECT_EQ((*r->items)[0], r->item);
    EXPECT_EQ((*r->items)[1]->value, 5);
    EXPECT_EQ((*r->items)[2], nullptr);
    EXPECT_EQ(r->back, r);

    ASSERT_NE(r->data, nullptr);
    // The key is looked up as "NAME", so the data's keys are matched without regard to case.
    EXPECT_EQ(r->data->GetString("NAME"), String("Vega"));
    EXPECT_EQ(r->data->GetDouble("mass"), 1.25);
    // The number keeps its stored type, TDoubleData, rather than becoming some other number
    // object.
    EXPECT_NE(Cast<TDoubleData>(r->data->Get("mass")), nullptr);
    // "::" walks into the nested data, reaching "deep" under "nested".
    EXPECT_EQ(r->data->GetInt("nested::deep"), 3);

    ASSERT_NE(r->list, nullptr);
    ASSERT_EQ(r->list->Count(), 3);
    EXPECT_EQ(r->list->First(), r->item);
    EXPECT_EQ(String::FromObject(r->list->ValueAtIndex(1)), String("text in a list"));
    EXPECT_EQ(Cast<TDoubleData>(r->list->Last())->value, 2.5);

    ASSERT_NE(r->map, nullptr);
    ASSERT_EQ(r->map->Count(), 1);
    auto* key = Cast<TPersistItem>(r->map->begin()->first);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->name, String("key"));
    EXPECT_EQ(String::FromObject(r->map->begin()->second), String("value"));

    ASSERT_NE(r->stringMap, nullptr);
    EXPECT_EQ(r->stringMap->ValueForKey("a"), r->item);
    EXPECT_EQ(String::FromObject(r->stringMap->ValueForKey("b")), String("bee"));
    ASSERT_NE(r->intMap, nullptr);
    EXPECT_EQ(r->intMap->ValueForKey(3), r->item);
    EXPECT_EQ(String::FromObject(r->intMap->ValueForKey(-7)), String("minus seven"));

    ASSERT_NE(r->rect, nullptr);
    // Whole coordinates are written as integers and 2.5 with eight decimals, so this text pins
    // both the value and the hook's format.
    EXPECT_EQ(r->rect->SerializeTRectangleToString(), String("1,2.50000000,3,4"));
    ASSERT_NE(r->title, nullptr);
    EXPECT_EQ(r->title->Get("de"), String("Hallo"));
    EXPECT_EQ(r->title->Get("en"), String("Hello"));

    // The element type came from the file, since the field itself is typed only as Object.
    auto* any = Cast<TArray<String>>(r->anyArray);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->Length(), 3);
    EXPECT_EQ((*any)[2], String("y"));

    // Reading what was read writes the same document again, once the field the reader left as
    // the constructor made it is as it was written.
    r->emptyTexts = nullptr;
    // Rewriting gives the same bytes, which also shows that a read keeps the object order that
    // numbering depends on.
    EXPECT_EQ(Write(r).ToUTF8(), text.ToUTF8());
}

TEST(Persistence, NumbersReadBackExactly) {
    RegisterTestTypes();
    struct Row {
        int32_t i;
        int64_t l;
        float f;
        double d;
        uint8_t b;
        uint16_t s;
    };
    // Rows at the limits of each width. 2147483648.0f is the first float past INT32_MAX, 4.9e-324
    // is the smallest double above zero, and 1.0e-45f is the smallest float above zero.
    const Row rows[] = {
        {0, 0, 0.0f, 0.0, 0, 0},
        {INT32_MIN, INT64_MIN, 0.1f, 0.1, 255, 65535},
        {INT32_MAX, INT64_MAX, -1.5f, -1e-300, 1, 1},
        {-1, -1, 2147483520.0f, 1.7976931348623157e308, 128, 32768},
        {7, 5, 2147483648.0f, 4.9e-324, 2, 3},
        {7, 5, -3.0e38f, 123456789.125, 2, 3},
        {7, 5, 1.0e-45f, -5.0, 2, 3},
    };
    for (const Row& row : rows) {
        auto* n = new TPersistNumbers();
        n->i = row.i;
        n->l = row.l;
        n->f = row.f;
        n->d = row.d;
        n->b = row.b;
        n->s = row.s;
        String text = Write(n, 0);
        auto* r = Cast<TPersistNumbers>(Read(text));
        ASSERT_NE(r, nullptr) << text.ToUTF8();
        EXPECT_EQ(r->i, row.i) << text.ToUTF8();
        EXPECT_EQ(r->l, row.l) << text.ToUTF8();
        // Compares the float bit for bit, so a denormal like 1.0e-45f must come back as exactly
        // the bits written.
        EXPECT_EQ(std::memcmp(&r->f, &row.f, sizeof(float)), 0) << r->f << " from " << text.ToUTF8();
        EXPECT_EQ(r->d, row.d) << text.ToUTF8();
        EXPECT_EQ(r->b, row.b) << text.ToUTF8();
        EXPECT_EQ(r->s, row.s) << text.ToUTF8();
    }
}

// Whole floats are written as integers with every digit of their exact value: 1.0e20f is stored as
// 100000002004087734272. Other floats get nine significant digits, as in "0.100000001" and
// "1.50000000".
TEST(Persistence, FloatTextIsIntegerForEveryWholeValue) {
    RegisterTestTypes();
    struct Row {
        float value;
        const char* text;
    };
    const Row rows[] = {
        {5.0f, "5"},
        {-7.0f, "-7"},
        {0.1f, "0.100000001"},
        {2147483520.0f, "2147483520"},
        {-2147483520.0f, "-2147483520"},
        {2147483648.0f, "2147483648"},
        {-2147483648.0f, "-2147483648"},
        {3.0e9f, "3000000000"},
        {1.0e20f, "100000002004087734272"},
        {-3.4028235e38f, "-340282346638528859811704183484516925440"},
        {1.5f, "1.50000000"},
    };
    for (const Row& row : rows) {
        auto* n = new TPersistNumbers();
        n->f = row.value;
        std::string text = Write(n, 0).ToUTF8();
        // Searches the compact output for the whole field element, so the type name and the
        // absence of white space are checked too.
        std::string expected = std::string("<field name=\"f\" type=\"float\">") + row.text + "</field>";
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    }
    // Files written before whole values of 2^31 and more became integers still read.
    const Row older[] = {{2147483648.0f, "2.14748365e+09"}, {3.0e9f, "3.00000000e+09"}, {1.0e20f, "1.00000002e+20"}};
    for (const Row& row : older) {
        // A minimal document without the XML declaration, which the reader accepts as long as the
        // root element is there.
        String text = String("<bmo ver=\"8\"><TPersistNumbers id=\"1\"><field name=\"f\" type=\"float\">") +
                      row.text + "</field></TPersistNumbers></bmo>";
        auto* r = Cast<TPersistNumbers>(Read(text));
        ASSERT_NE(r, nullptr) << text.ToUTF8();
        EXPECT_EQ(r->f, row.value) << row.text;
    }
}

TEST(Persistence, WrittenLayoutIsExact) {
    RegisterTestTypes();
    // The graph holds a cycle through "other", a list that holds its own owner, and an empty list.
    // All three shapes must match tiny.xml and read back.
    auto* root = new TPersistTiny();
    root->other = new TPersistTiny();
    root->other->n = -1;
    root->other->s = "x";
    root->other->other = root;
    root->other->list = new TList();
    root->other->list->AddLast(root->other);
    root->list = new TList();
    String expected = Fixture("tiny.xml");
    ASSERT_FALSE(expected.IsEmpty());
    EXPECT_EQ(Write(root).ToUTF8(), expected.ToUTF8());

    auto* r = Cast<TPersistTiny>(Read(expected));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->other, nullptr);
    EXPECT_EQ(r->other->other, r);
    EXPECT_EQ(r->other->list->First(), r->other);
    ASSERT_NE(r->list, nullptr);
    // An empty list reads back as an empty list, not as null.
    EXPECT_TRUE(r->list->IsEmpty());
}

TEST(Persistence, CompactLayoutHasNoLineBreaks) {
    RegisterTestTypes();
    // Compact layout: no line break before the root. The root, the first object with id 1 and its
    // first field run on without spaces.
    std::string text = Write(new TPersistTiny(), 0).ToUTF8();
    EXPECT_EQ(text.find("\n<bmo"), std::string::npos) << text;
    EXPECT_NE(text.find("<bmo ver=\"8\"><TPersistTiny id=\"1\"><field name=\"n\" type=\"int\">3</field>"),
              std::string::npos)
        << text;
}

TEST(Persistence, ReferencesCountUpInBase36) {
    TPersist* p = NewPersist();
    // Digits are 0-9 then upper-case A-Z: 36 is "10" and 1295 (35 * 36 + 35) is "ZZ".
    const std::pair<uint64_t, const char*> rows[] = {{0, "0"}, {9, "9"}, {10, "A"}, {35, "Z"}, {36, "10"},
                                                     {1295, "ZZ"}, {4294967295u, "1Z141Z3"}};
    for (auto& [value, text] : rows) EXPECT_EQ(p->Base36(value), String(text)) << value;

    auto* a = new TPersistItem();
    auto* b = new TPersistItem();
    // Ids are handed out from 1 in the order objects are first seen. Asking again for the same
    // object gives its old id.
    EXPECT_EQ(p->GetObjRef(a), String("1"));
    EXPECT_EQ(p->GetObjRef(b), String("2"));
    EXPECT_EQ(p->GetObjRef(a), String("1"));
}

// Contains returns 1 when the id maps to this very object and 0 when the id is unknown. It throws
// a collision when the id maps to another object, and obj2 is the object already recorded.
TEST(Persistence, ReferenceToAnotherObjectIsACollision) {
    TPersist* p = NewPersist();
    auto* a = new TPersistItem();
    p->objectMap->Insert("1", a);
    EXPECT_EQ(p->Contains("1", a), 1);
    EXPECT_EQ(p->Contains("2", a), 0);
    try {
        p->Contains("1", new TPersistItem());
        ADD_FAILURE() << "no collision";
    } catch (Object* e) {
        auto* collision = Cast<TPersistCollisionException>(e);
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->obj2, a);
        EXPECT_EQ(String::FromObject(e), String("Persist Collision. Matching ref '1' for different objects"));
    }
}

// An object read from an element is recorded under the element's id as it stands; an element
// without one (or with an empty one) records it under the empty text.
TEST(Persistence, ObjectsAreRecordedUnderTheirElementsId) {
    RegisterTestTypes();
    struct Row {
        const char* element;
        const char* key;
    };
    const Row rows[] = {{"<TPersistItem id=\"7\"/>", "7"},
                        {"<TPersistItem/>", ""},
                        {"<TPersistItem id=\"\"/>", ""}};
    TTypeId* type = TTypeId::ForName("TPersistItem");
    for (const Row& row : rows) {
        TXmlDoc* doc = TXmlDoc::ParseText(row.element);
        ASSERT_NE(doc, nullptr) << row.element;
        TPersist* p = NewPersist();
        Object* created = p->CreateObjectInstance(type, doc->Root());
        ASSERT_NE(Cast<TPersistItem>(created), nullptr) << row.element;
        // Creating the instance records it at once, under the element's id or under the empty
        // text.
        EXPECT_EQ(p->objectMap->Count(), 1) << row.element;
        EXPECT_TRUE(p->objectMap->Contains(String(row.key))) << row.element;
        EXPECT_EQ(p->objectMap->ValueForKey(String(row.key)), created) << row.element;

        auto* other = new TPersistItem();
        // Recording under the same element replaces the entry instead of adding one, so the count
        // stays 1.
        p->AddObjectRef(other, doc->Root());
        EXPECT_EQ(p->objectMap->Count(), 1) << row.element;
        EXPECT_EQ(p->objectMap->ValueForKey(String(row.key)), other) << row.element;
        doc->Free();
    }
}

// An object of a type marked "nosave" is written like any other and read as nothing: a list
// keeps a null entry in its place, and a second reference to it reads the same nothing instead of
// failing as a reference to an object never read.
TEST(Persistence, ObjectsOfAnUnsavedTypeAreWrittenAndReadAsNothing) {
    RegisterTestTypes();
    auto* key = new TList();
    // The element's type is evidently unsaved: it is still written, ahead of the String, but reads
    // back as null.
    key->AddLast(new TLowerStringData(String("Key")));
    key->AddLast(String("t").AsObject());
    std::string text = Write(key, 0).ToUTF8();
    const size_t unsaved = text.find("<TLowerStringData id=\"");
    EXPECT_NE(unsaved, std::string::npos) << text;
    EXPECT_LT(unsaved, text.find("<String id=\"")) << text;
    auto* list = Cast<TList>(Read(String(text)));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->First(), nullptr);
    EXPECT_EQ(String::FromObject(list->Last()), String("t"));

    auto* g = new TPersistTiny();
    // The same scratch object twice. The second time is written as a ref, which must read as null
    // too, not fail as an unknown reference.
    auto* scratch = new TPersistScratch();
    g->list = new TList();
    g->list->AddLast(scratch);
    g->list->AddLast(new TPersistTiny());
    g->list->AddLast(scratch);
    text = Write(g).ToUTF8();
    EXPECT_NE(text.find("<TPersistScratch ref=\""), std::string::npos) << text;
    auto* r = Cast<TPersistTiny>(Read(String(text)));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->list->Count(), 3);
    GcVector<Object*> items;
    for (Object* item : *r->list) items.push_back(item);
    EXPECT_EQ(items[0], nullptr);
    EXPECT_NE(Cast<TPersistTiny>(items[1]), nullptr);
    EXPECT_EQ(items[2], nullptr);
}

TEST(Persistence, SupplierHooksReplaceTheObject) {
    RegisterTestTypes();
    auto* g = new TPersistTiny();
    g->list = new TList();
    g->list->AddLast(new TPersistItem("ship", 3));
    TPersist* p = NewPersist();
    p->serializer = new TPersistItemCodec();
    std::string text = p->SerializeToString(g).ToUTF8();
    p->Free();
    // The item is written as an empty element with its text in "serialized". Its id is 3 because
    // the root is 1 and the list is 2.
    EXPECT_NE(text.find("<TPersistItem id=\"3\" serialized=\"ship#3\" />"), std::string::npos) << text;

    auto* r = Cast<TPersistTiny>(p->DeSerializeObject(String(text), nullptr));
    ASSERT_NE(r, nullptr);
    auto* item = Cast<TPersistItem>(r->list->First());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, String("decoded ship"));
    EXPECT_EQ(item->value, 3);
}

TEST(Persistence, TopLevelObjectsReadOneAfterAnother) {
    RegisterTestTypes();
    // The second object refers to a field of the first: nested reads must not move the position.
    String text = Bmo(
        "<TPersistItem id=\"1\"><field name=\"name\" type=\"String\"><String id=\"2\">first</String></field></TPersistItem>"
        "<TPersistItem id=\"3\"><field name=\"name\" ref=\"2\" type=\"String\" /></TPersistItem>");
    TPersist* p = NewPersist();
    // Each DeSerialize call on the same text returns the next top-level object. Once none are left
    // it gives null, as checked below.
    auto* first = Cast<TPersistItem>(p->DeSerialize(text.AsObject()));
    auto* second = Cast<TPersistItem>(p->DeSerialize(text.AsObject()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, String("first"));
    EXPECT_NE(first, second);
    EXPECT_EQ(p->DeSerialize(text.AsObject()), nullptr);
    p->Free();
}

TEST(Persistence, FieldDriftBetweenVersions) {
    RegisterTestTypes();
    struct Row {
        const char* name;
        int32_t strictMode;
        std::string body;
        int32_t n;         // expected value of n
        const char* s;     // expected value of s
        std::string printed;
    };
    // A strict read warns and skips a field the class no longer has. A lenient read keeps the
    // dropped field's object under its id, so a later ref to it still resolves ("old"). Array data
    // for a non-array field is ignored silently: n stays 3 and nothing is printed.
    const Row rows[] = {
        {"missing field keeps the constructor value", 1,
         "<TPersistTiny id=\"1\"><field name=\"s\" type=\"String\"><String id=\"2\">kept</String></field></TPersistTiny>", 3,
         "kept", ""},
        {"field no longer in the class", 1,
         "<TPersistTiny id=\"1\"><field name=\"gone\" type=\"int\">5</field><field name=\"n\" type=\"int\">4</field>"
         "</TPersistTiny>",
         4, "", "[WARNING] TPersistence: field \"gone\" is no longer available.\n"},
        {"lenient reading keeps the dropped object's id", 0,
         "<TPersistTiny id=\"1\"><field name=\"gone\" type=\"String\"><String id=\"2\">old</String></field>"
         "<field name=\"s\" ref=\"2\" type=\"String\" /></TPersistTiny>",
         3, "old",
         "[WARNING] TPersistence: field \"gone\" is no longer available. Created WorkAround-Storage.\n"},
        {"array data for a field that is no array", 1,
         "<TPersistTiny id=\"1\"><field name=\"n\" type=\"array:Int[]\">1 2</field></TPersistTiny>", 3, "", ""},
    };
    for (const Row& row : rows) {
        TPersist* p = NewPersist();
        p->strictMode = row.strictMode;
        // Warnings go to standard output, so it is captured and compared per row.
        testing::internal::CaptureStdout();
        auto* r = Cast<TPersistTiny>(p->DeSerializeObject(Bmo(row.body), nullptr));
        std::string printed = testing::internal::GetCapturedStdout();
        p->Free();
        ASSERT_NE(r, nullptr) << row.name;
        EXPECT_EQ(r->n, row.n) << row.name;
        EXPECT_EQ(r->s, String(row.s)) << row.name;
        EXPECT_EQ(printed, row.printed) << row.name;
    }
}

TEST(Persistence, StringFieldTypeDependsOnFileVersion) {
    RegisterTestTypes();
    const std::string field = "<field name=\"s\" type=\"string\">plain<String id=\"2\">element</String></field>";
    // With version 7, a "string" field takes its plain text content. With version 8 it takes the
    // String element inside.
    const std::pair<const char*, const char*> rows[] = {{"7", "plain"}, {"8", "element"}};
    for (auto& [version, expected] : rows) {
        String text = String("<bmo ver=\"") + version + "\"><TPersistTiny id=\"1\">" + field + "</TPersistTiny></bmo>";
        auto* r = Cast<TPersistTiny>(Read(text));
        ASSERT_NE(r, nullptr) << version;
        EXPECT_EQ(r->s, String(expected)) << version;
    }
}

TEST(Persistence, DamagedDocumentsThrowAPersistException) {
    RegisterTestTypes();
    String tiny = Fixture("tiny.xml");
    std::string deep;
    // 50000 nested lists, each opened before any closes. The read must stop with a message rather
    // than run out of stack.
    for (int32_t i = 0; i < 50000; ++i) deep += "<TList id=\"L" + std::to_string(i) + "\">";
    for (int32_t i = 0; i < 50000; ++i) deep += "</TList>";
    struct Row {
        const char* name;
        String text;
        const char* message;  // start of the expected message
    };
    // Cases of note: a ref to id 2 before element 2 is read is not yet mapped; "Int" is a number
    // type, not an object type; scales -1,-3 multiply to 3 yet are still rejected.
    const Row rows[] = {
        {"file cut in half", tiny.Left(tiny.Length() / 2), "Cannot parse the document"},
        {"not XML", "persistence", "Cannot parse the document"},
        {"forward reference", Bmo("<TPersistTiny id=\"1\"><field name=\"other\" ref=\"2\" type=\"TPersistTiny\" />"
                                  "</TPersistTiny><TPersistTiny id=\"2\" />"),
         "Reference not mapped yet : 2"},
        {"reference as the top object", Bmo("<TPersistTiny ref=\"Q\" />"), "Reference not mapped yet : Q"},
        {"unknown element type", Bmo("<TNoSuchType id=\"1\" />"), "Unknown type : TNoSuchType"},
        {"number type as element", Bmo("<Int id=\"1\">5</Int>"), "Unknown type : Int"},
        {"unknown array element type", Bmo("<_array_ id=\"1\" type=\"TNoSuchType\" size=\"1\"><val /></_array_>"),
         "Unknown array element type : TNoSuchType"},
        {"bad array scales",
         Bmo("<TPersistGraph id=\"1\"><field name=\"grid\" scales=\"2,4\" type=\"array:Int[]\">1 2 3</field>"
             "</TPersistGraph>"),
         "Bad array scales : 2,4"},
        {"negative array scales that multiply up to the length",
         Bmo("<TPersistGraph id=\"1\"><field name=\"grid\" scales=\"-1,-3\" type=\"array:Int[]\">1 2 3</field>"
             "</TPersistGraph>"),
         "Bad array scales : -1,-3"},
        {"wrongly typed object", Bmo("<TPersistTiny id=\"1\"><field name=\"other\" type=\"TPersistTiny\">"
                                     "<TPersistItem id=\"2\" /></field></TPersistTiny>"),
         "Field \"other\" of type TPersistTiny cannot hold TPersistItem"},
        {"wrongly typed text field", Bmo("<TPersistTiny id=\"1\"><field name=\"s\" type=\"String\">"
                                         "<TPersistItem id=\"2\" /></field></TPersistTiny>"),
         "Field \"s\" of type String cannot hold TPersistItem"},
        {"wrongly typed array element",
         Bmo("<TPersistGraph id=\"1\"><field name=\"items\" type=\"array:TPersistItem[]\"><val><TPersistTiny id=\"2\" />"
             "</val></field></TPersistGraph>"),
         "An array of TPersistItem cannot hold TPersistTiny"},
        {"nested too deeply", Bmo(deep), "Document nested too deeply"},
    };
    for (const Row& row : rows) {
        std::string failure = ReadFailure(row.text);
        // rfind with start 0 is a prefix test: the message must begin with the expected text.
        EXPECT_EQ(failure.rfind(row.message, 0), 0u) << row.name << ": " << failure;
    }
}

TEST(Persistence, ArrayLengthsFollowThePartsPresent) {
    RegisterTestTypes();
    // The length is the smaller of the size and the parts present: size 5 with "1 2" gives 2, and
    // size 2 with four numbers gives 2. A missing size, one without digits, or one below zero
    // gives 0.
    const std::pair<std::string, int32_t> rows[] = {
        {"<_array_ id=\"1\" type=\"Int\" size=\"5\">1 2</_array_>", 2},
        {"<_array_ id=\"1\" type=\"Int\" size=\"2\">1 2 3 4</_array_>", 2},
        {"<_array_ id=\"1\" type=\"String\" size=\"9\"><val>a</val></_array_>", 1},
        {"<_array_ id=\"1\" type=\"Null\" size=\"3\"><val /><val /></_array_>", 2},
        {"<_array_ id=\"1\" type=\"Int\" size=\"0\" />", 0},
        // The size is a number as any other: however large, the parts present bound it; without
        // digits it is 0, and below 0 it gives no elements either.
        {"<_array_ id=\"1\" type=\"Int\" size=\"16777217\">1</_array_>", 1},
        {"<_array_ id=\"1\" type=\"Int\" size=\"99999999999\">1 2</_array_>", 2},
        {"<_array_ id=\"1\" type=\"Int\">1</_array_>", 0},
        {"<_array_ id=\"1\" type=\"Int\" size=\"many\">1</_array_>", 0},
        {"<_array_ id=\"1\" type=\"Int\" size=\"-1\">1</_array_>", 0},
        {"<_array_ id=\"1\" type=\"String\" size=\"-2\"><val>a</val></_array_>", 0},
    };
    for (auto& [body, length] : rows) {
        auto* array = Cast<TArrayBase>(Read(Bmo(body)));
        ASSERT_NE(array, nullptr) << body;
        EXPECT_EQ(array->Length(), length) << body;
    }
}

TEST(Persistence, MutatedDocumentsNeverCrash) {
    RegisterTestTypes();
    const std::string valid = Write(MakeGraph()).ToUTF8();
    // Edits that mostly keep the document well-formed, so that the reader itself is exercised.
    const char* values[] = {"", "0", "1", "2", "Z", "-1", "99999999999", "3,2", "Int", "Null", "String", "TList",
                            "TMap", "TPersistItem", "TPersistGraph", "TData", "Object", "array:Int[]", "nan", "1e999"};
    const char* names[] = {"TList", "TMap", "TStringMap", "TIntMap", "TData", "TPersistItem", "TPersistGraph",
                           "TRectangle", "_array_", "String", "field", "val", "n", "e", "Int", "TPersistScratch"};
    // A fixed seed makes every run apply the same 3000 mutated documents, so a failure can be
    // reproduced.
    std::mt19937 random(20240517u);
    // Gives 0..n-1. Using max(n, 1) avoids a modulo by zero when cuts have emptied the text.
    auto pick = [&](size_t n) { return size_t(random() % std::max<size_t>(n, 1)); };
    // Start and end of a random run of characters between two delimiters (an attribute value, a
    // text content or an element name).
    auto span = [&](const std::string& text, char open, const char* close, size_t& from, size_t& to) {
        from = text.find(open, pick(text.size()));
        if (from == std::string::npos) return false;
        to = text.find_first_of(close, ++from);
        return to != std::string::npos;
    };
    int32_t failures = 0, reads = 0;
    testing::internal::CaptureStdout();  // warnings for mangled field names
    for (int32_t round = 0; round < 3000; ++round) {
        std::string text = valid;
        for (int32_t edits = 1 + int32_t(pick(3)); edits > 0; --edits) {
            size_t from = 0, to = 0;
            // Eight choices, with cases 6 and 7 both falling to default, so number edits come up
            // twice as often as any other kind.
            switch (pick(8)) {
                case 0:  // an attribute value
                    if (span(text, '"', "\"", from, to)) text.replace(from, to - from, values[pick(std::size(values))]);
                    break;
                case 1:  // a text content
                    if (span(text, '>', "<", from, to)) text.replace(from, to - from, values[pick(std::size(values))]);
                    break;
                case 2: {  // every element of one name renamed
                    const std::string a = names[pick(std::size(names))], b = names[pick(std::size(names))];
                    for (const char* prefix : {"<", "</"}) {
                        for (const char* suffix : {" ", ">"}) {
                            const std::string what = prefix + a + suffix, with = prefix + b + suffix;
                            // Searching on from the end of the replacement means that renaming a
                            // name to one that contains it never matches its own output again.
                            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
                                text.replace(at, what.size(), with);
                        }
                    }
                    break;
                }
                case 3: {  // a line holding whole elements, dropped or doubled
                    from = text.find('\n', pick(text.size()));
                    to = from == std::string::npos ? from : text.find('\n', from + 1);
                    if (to == std::string::npos) break;
                    std::string line = text.substr(from, to - from);
                    // Only lines holding a closing tag are dropped or doubled, so the edit mostly
                    // moves whole elements and the document stays parseable.
                    if (line.find("/>") == std::string::npos && line.find("</") == std::string::npos) break;
                    if (random() % 2) text.erase(from, to - from);
                    else text.insert(to, line);
                    break;
                }
                case 4:  // a character
                    // A printable ASCII character, 32 to 126.
                    text[pick(text.size())] = char(32 + pick(95));
                    break;
                case 5:  // a cut
                    text.erase(pick(text.size()), 1 + pick(200));
                    break;
                default:  // a number in a content or value
                    // mt19937 gives 0..4294967295, so after subtracting 2147483648 the number
                    // spans the whole int32 range, -2147483648 to 2147483647.
                    if (span(text, '"', "\"", from, to) || span(text, '>', "<", from, to))
                        text.replace(from, to - from, std::to_string(int64_t(random()) - 2147483648LL));
            }
        }
        try {
            Read(String(text));
            ++reads;
        } catch (Object* e) {
            // Only TPersistException may come out. Any other thrown object fails the test and
            // shows the document that caused it.
            if (!Cast<TPersistException>(e)) ADD_FAILURE() << String::FromObject(e).ToUTF8() << " from\n" << text;
            ++failures;
        }
    }
    testing::internal::GetCapturedStdout();
    // Both counts must be positive, so the edits neither all break the reading nor all leave it
    // harmless.
    EXPECT_GT(failures, 0);
    EXPECT_GT(reads, 0);
}

TEST(Persistence, FilesAndStreamsRoundTrip) {
    RegisterTestTypes();
    auto* item = new TPersistItem(u"\u00c4gir \u2603", 6);
    TPersist* p = NewPersist();
    ASSERT_TRUE(p->SerializeToFile(item, "persist_item.xml"));
    auto* fromFile = Cast<TPersistItem>(p->DeSerializeFromFile("persist_item.xml"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->name, item->name);
    // After a file read, the persistence no longer holds the parsed document.
    EXPECT_EQ(p->doc, nullptr);

    TStream* out = TStream::OpenWrite("persist_stream.xml");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(p->SerializeToStream(item, out));
    out->Close();
    TStream* in = TStream::OpenRead("persist_stream.xml");
    auto* fromStream = Cast<TPersistItem>(p->DeSerialize(in));
    in->Close();
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->name, item->name);

    TXmlDoc* doc = p->SerializeToDoc(item);
    ASSERT_NE(doc, nullptr);
    auto* fromDoc = Cast<TPersistItem>(p->DeSerialize(doc));
    ASSERT_NE(fromDoc, nullptr);
    EXPECT_EQ(fromDoc->value, 6);
    // Reading from a document leaves it to its owner, who frees it afterwards.
    EXPECT_FALSE(doc->IsFreed());  // the document stays the caller's
    doc->Free();

    // Writing into a directory that does not exist returns false and creates nothing.
    EXPECT_FALSE(p->SerializeToFile(item, "no/such/directory/item.xml"));
    EXPECT_EQ(FileType("no/such/directory/item.xml"), FILETYPE_NONE);
    // A file that is missing or does not parse gives null; the persistence reads on afterwards.
    ASSERT_TRUE(SaveTextAtomically("persist_broken.xml", "<bmo ver=\"8\"><TPersistItem id=\"1\">"));
    for (const char* file : {"no_such_file.xml", "persist_broken.xml"}) {
        EXPECT_EQ(p->DeSerializeFromFile(file), nullptr) << file;
        EXPECT_EQ(p->doc, nullptr) << file;
    }
    auto* again = Cast<TPersistItem>(p->DeSerializeFromFile("persist_item.xml"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->value, 6);
}

// U+FEFF in a text reads back from every written form: as an object's text content and, through a
// supplier's hook, in an attribute; it is written as a character reference.
TEST(Persistence, ByteOrderMarkInTextsReadsBack) {
    RegisterTestTypes();
    const String text(u"a\uFEFFb");
    auto* root = new TPersistTiny();
    root->s = text;
    root->list = new TList();
    root->list->AddLast(new TPersistItem(text, 2));
    TPersist* p = NewPersist();
    p->serializer = new TPersistItemCodec();
    auto check = [&](Object* read, const char* how) {
        auto* back = Cast<TPersistTiny>(read);
        ASSERT_NE(back, nullptr) << how;
        EXPECT_EQ(back->s.ToUTF8(), text.ToUTF8()) << how;
        auto* item = Cast<TPersistItem>(back->list ? back->list->First() : nullptr);
        ASSERT_NE(item, nullptr) << how;
        EXPECT_EQ(item->name.ToUTF8(), ("decoded " + text).ToUTF8()) << how;
    };
    for (int32_t format : {1, 0}) {
        FormatScope scope(format);
        const std::string written = p->SerializeToString(root).ToUTF8();
        // U+FEFF is written as a character reference both in text content and in the hook's
        // attribute, in either layout.
        EXPECT_NE(written.find(">a&#xFEFF;b</String>"), std::string::npos) << written;
        EXPECT_NE(written.find("serialized=\"a&#xFEFF;b#2\""), std::string::npos) << written;
        check(p->DeSerializeObject(String(written), nullptr), "from a text");

        ASSERT_TRUE(p->SerializeToFile(root, "persist_bom.xml"));
        std::string file;
        ASSERT_TRUE(LoadBytes("persist_bom.xml", file));
        // The file holds exactly the bytes of the text form.
        EXPECT_EQ(file, written);
        check(p->DeSerializeFromFile("persist_bom.xml"), "from a file");
    }
    DeleteFile("persist_bom.xml");
}

TEST(Persistence, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    RegisterTestTypes();
    TPersist* p = NewPersist();
    ASSERT_TRUE(p->SerializeToFile(new TPersistItem("old", 1), "persist_full.xml"));
    std::string old;
    ASSERT_TRUE(LoadBytes("persist_full.xml", old));
    auto* big = new TPersistTiny();
    big->list = new TList();
    // 5000 items make the document far larger than the 8192-byte limit below.
    for (int32_t i = 0; i < 5000; ++i) big->list->AddLast(new TPersistItem("item", i));
    {
        // Caps the size of files written while in scope. Leaving the block lifts the cap, and the
        // last write shows it.
        FileSizeLimit full(8192);
        EXPECT_FALSE(p->SerializeToFile(big, "persist_full.xml"));
    }
    std::string kept;
    ASSERT_TRUE(LoadBytes("persist_full.xml", kept));
    // The failed write leaves the old file unchanged.
    EXPECT_EQ(kept, old);
    // The temporary file is named after the target plus ".tmp" and the process id, and must not be
    // left behind.
    EXPECT_EQ(FileType("persist_full.xml.tmp" + String::FromInt(int32_t(getpid()))), FILETYPE_NONE);
    EXPECT_TRUE(p->SerializeToFile(big, "persist_full.xml"));  // with room again
    DeleteFile("persist_full.xml");
}

TEST(Persistence, BuilderEquipsEachPersistenceOnItsOwn) {
    RegisterTestTypes();
    auto* builder = new TXMLPersistenceBuilder();
    TPersist* first = builder->Build();
    TPersist* second = builder->Build();
    for (TPersist* p : {first, second}) {
        // Each built persistence gets four serializers. Each one points back to the persistence it
        // belongs to, not to the first one built.
        EXPECT_EQ(p->serializers->Count(), 4);
        for (auto& [name, s] : *p->serializers) EXPECT_EQ(static_cast<TXMLSerializer*>(s)->persist, p);
    }
    auto* g = new TPersistTiny();
    g->list = new TList();
    g->list->AddLast(new TPersistTiny());
    auto* r = Cast<TPersistTiny>(first->DeSerializeObject(first->SerializeToString(g), nullptr));
    first->Free();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->list->Count(), 1);
}

// Every way into writing and reading throws on a persistence not made by the builder, whatever
// it is handed (a source of no readable kind too).
TEST(Persistence, OnlyBuiltInstancesWork) {
    RegisterTestTypes();
    auto* p = new TPersist();
    const String text = Bmo("<TPersistItem id=\"1\"><field name=\"value\" type=\"int\">3</field></TPersistItem>");
    TXmlDoc* doc = TXmlDoc::ParseText(text);
    ASSERT_NE(doc, nullptr);
    TXmlNode* node = doc->Root()->FirstChild();
    TTypeId* type = TTypeId::ForName("TPersistItem");
    TStream* stream = TStream::OpenWrite("stream.xml");
    ASSERT_NE(stream, nullptr);
    Object* object = new TPersistItem();
    // Each entry point is called on a bare TPersist, and each must throw the fixed message as a
    // text object.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"SerializeToString", [&] { p->SerializeToString(new TPersistItem()); }},
        {"SerializeToFile", [&] { p->SerializeToFile(new TPersistItem(), "unused.xml"); }},
        {"SerializeToDoc", [&] { p->SerializeToDoc(new TPersistItem()); }},
        {"SerializeToStream", [&] { p->SerializeToStream(new TPersistItem(), stream); }},
        {"DeSerialize a document", [&] { p->DeSerialize(doc); }},
        {"DeSerialize a stream", [&] { p->DeSerialize(stream); }},
        {"DeSerialize a text", [&] { p->DeSerialize(text.AsObject()); }},
        {"DeSerialize another object", [&] { p->DeSerialize(new TData()); }},
        {"DeSerializeFromDoc", [&] { p->DeSerializeFromDoc(doc); }},
        {"DeSerializeFromFile", [&] { p->DeSerializeFromFile("unused.xml"); }},
        {"DeSerializeFromStream", [&] { p->DeSerializeFromStream(stream); }},
        {"DeSerializeObject", [&] { p->DeSerializeObject(text, nullptr); }},
        {"DeserializeByType", [&] { p->DeserializeByType(type, node); }},
        {"AddObjectRef", [&] { p->AddObjectRef(object, node); }},
        {"CreateObjectInstance", [&] { p->CreateObjectInstance(type, node); }},
        {"DeserializeFields", [&] { p->DeserializeFields(type, object, node); }},
        {"CustomDeserializeByType", [&] { p->CustomDeserializeByType(type, object, node); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << ": no exception";
        } catch (Object* e) {
            EXPECT_NE(Cast<TStringObject>(e), nullptr) << name << ": the text itself is thrown";
            EXPECT_EQ(String::FromObject(e), String("Use TXMLPersistenceBuilder to create TPersist instance.")) << name;
        }
    }
    stream->Close();
    // The checks after the loop show that each call threw before doing any work: nothing was
    // written, the object kept its default value, and no id was recorded.
    EXPECT_EQ(FileType("unused.xml"), FILETYPE_NONE);
    EXPECT_EQ(Cast<TPersistItem>(object)->value, 0);
    EXPECT_TRUE(p->objectMap->IsEmpty());
    // Made by the builder, it reads nothing from a source of no readable kind.
    EXPECT_EQ(NewPersist()->DeSerialize(new TData()), nullptr);
}

}  // namespace
