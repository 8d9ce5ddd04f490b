// Key/value data: keys that ignore case, typed getters and their conversions, "::" key paths,
// deep copies, joining, differences, the dump text and the savegame hooks of boxed numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "framework/base/data.h"
#include "framework/base/persistence/persist.h"

namespace {

TEST(Data, KeysIgnoreCase) {
    // Keys compare without regard to case, including non-ASCII letters such as Ä.
    TData* d = (new TData())->AddString("MixedCase", "v")->AddNumber("Ä-Key", 4);
    for (const char* key : {"MixedCase", "MIXEDCASE", "mixedcase"}) {
        EXPECT_EQ(d->Has(key), 1) << key;
        EXPECT_EQ(d->GetString(key, "default"), String("v")) << key;
        // GetBool of the present text "v" gives 0: the default 1 is used only when nothing can be
        // read.
        EXPECT_EQ(d->GetBool(key, 1), 0) << key;
    }
    EXPECT_EQ(d->GetInt("ä-key"), 4);
    EXPECT_EQ(d->GetInt(TLowerString::Create("Ä-KEY")), 4);

    // Adding under a key that differs only in case replaces the entry, so the count stays 2 and
    // the newest value is read.
    d->AddString("MIXEDCASE", "w");
    EXPECT_EQ(d->data->Count(), 2);
    EXPECT_EQ(d->GetString("mixedCase"), String("w"));

    // Remove hands back the stored object, and a second Remove finds nothing and returns nullptr.
    Object* removed = d->Remove("mixedcase");
    EXPECT_EQ(String::FromObject(removed), String("w"));
    EXPECT_EQ(d->Has("MixedCase"), 0);
    EXPECT_EQ(d->Remove("MixedCase"), nullptr);
}

// Each case stores one value and lists what every typed getter must make of it.
struct GetterCase {
    const char* name;
    Object* value;
    const char* text;
    int32_t asInt;
    int64_t asLong;
    float asFloat;
    double asDouble;
    int32_t asBool;
};

TEST(Data, TypedGettersConvertTheStoredValue) {
    auto* block = (new TData())->AddString("x", "1");
    // Texts are read from their leading digits after spaces, so "  42abc" gives 42. Boxed doubles
    // print with 16 decimals and truncate toward zero, so -2.7 gives -2. "TRUE" and "Yes" count as
    // true but read as 0 for numbers. A boxed 3.0 reads as false while the text "2" reads as true.
    // "0.9" gives int 0 and false.
    const GetterCase cases[] = {
        {"leading digits", String("  42abc").AsObject(), "  42abc", 42, 42, 42.0f, 42.0, 1},
        {"whole number", new TDoubleData(3.0), "3.0000000000000000", 3, 3, 3.0f, 3.0, 0},
        {"negative fraction", new TDoubleData(-2.7), "-2.7000000000000002", -2, -2, -2.7f, -2.7, 0},
        {"TRUE", String("TRUE").AsObject(), "TRUE", 0, 0, 0.0f, 0.0, 1},
        {"yes", String("Yes").AsObject(), "Yes", 0, 0, 0.0f, 0.0, 1},
        {"2", String("2").AsObject(), "2", 2, 2, 2.0f, 2.0, 1},
        {"FALSE", String("FALSE").AsObject(), "FALSE", 0, 0, 0.0f, 0.0, 0},
        {"0", String("0").AsObject(), "0", 0, 0, 0.0f, 0.0, 0},
        {"0.9", String("0.9").AsObject(), "0.9", 0, 0, 0.9f, 0.9, 0},
        {"empty text", String("").AsObject(), "", 0, 0, 0.0f, 0.0, 0},
        {"wrapping digits", String("12345678901").AsObject(), "12345678901", int32_t(-539222987), 12345678901LL,
         12345678901.0f, 12345678901.0, 0},
        {"not a text", block, "TData\n|- x = 1\n'-------\n", 0, 0, 0.0f, 0.0, 0},
    };
    // The key is always present, so the default of 77 must never show up, not even for the empty
    // text.
    for (const auto& c : cases) {
        TData* d = (new TData())->Add("k", c.value);
        EXPECT_EQ(d->GetString("k", "default").ToUTF8(), c.text) << c.name;
        EXPECT_EQ(d->GetInt("k", 77), c.asInt) << c.name;
        EXPECT_EQ(d->GetLong("k", 77), c.asLong) << c.name;
        EXPECT_EQ(d->GetFloat("k", 77), c.asFloat) << c.name;
        EXPECT_EQ(d->GetDouble("k", 77), c.asDouble) << c.name;
        EXPECT_EQ(d->GetBool("k", 77), c.asBool) << c.name;
    }
}

TEST(Data, BoxedNumbersOutsideTheIntegerRangeReadSafely) {
    // Boxed doubles are clamped when read as integers: NaN gives 0, 1e300 saturates, and 5e9
    // overflows int32 but fits int64.
    TData* d = (new TData())
                   ->AddNumber("nan", std::nan(""))
                   ->AddNumber("huge", 1e300)
                   ->AddNumber("tiny", -1e300)
                   ->AddNumber("long", 5e9);
    EXPECT_EQ(d->GetInt("nan"), 0);
    EXPECT_EQ(d->GetLong("nan"), 0);
    EXPECT_EQ(d->GetInt("huge"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(d->GetLong("huge"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(d->GetInt("tiny"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(d->GetLong("tiny"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(d->GetInt("long"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(d->GetLong("long"), 5000000000LL);
}

TEST(Data, AbsentKeysAndStoredNullsGiveTheDefault) {
    // A stored nullptr counts for Has, yet every getter treats it as absent and returns the
    // default.
    TData* d = (new TData())->Add("nothing", nullptr);
    EXPECT_EQ(d->Has("nothing"), 1);
    EXPECT_EQ(d->Has("absent"), 0);
    for (const char* key : {"nothing", "absent"}) {
        EXPECT_EQ(d->GetString(key, "def"), String("def"));
        EXPECT_EQ(d->GetInt(key, -3), -3);
        EXPECT_EQ(d->GetLong(key, -4), -4);
        EXPECT_EQ(d->GetFloat(key, 1.5f), 1.5f);
        EXPECT_EQ(d->GetDouble(key, 2.5), 2.5);
        EXPECT_EQ(d->GetBool(key, 1), 1);
        TData* fallback = new TData();
        EXPECT_EQ(d->GetData(key, fallback), fallback);
        EXPECT_EQ(d->Get(key), nullptr);
    }
    d->AddString("text", "x");
    // GetData on a key holding a text returns nullptr, not the fallback.
    EXPECT_EQ(d->GetData("text", new TData()), nullptr);
}

TEST(Data, BooleansAreStoredAsTrueOrFalseTexts) {
    // Only "yes", "true" and "1" in any case become TRUE. "2", a leading space and empty text all
    // become FALSE.
    const std::pair<const char*, const char*> cases[] = {
        {"yes", "TRUE"}, {"TRUE", "TRUE"}, {"True", "TRUE"}, {"1", "TRUE"}, {"YeS", "TRUE"},
        {"no", "FALSE"}, {"0", "FALSE"}, {"2", "FALSE"}, {" yes", "FALSE"}, {"", "FALSE"},
    };
    for (const auto& [given, stored] : cases) {
        EXPECT_EQ((new TData())->AddBoolString("b", given)->GetString("b").ToUTF8(), stored) << given;
    }
    // AddBool stores TRUE for any non-zero value.
    TData* d = (new TData())->AddBool("on", 2)->AddBool("off", 0);
    EXPECT_EQ(d->GetString("on"), String("TRUE"));
    EXPECT_EQ(d->GetString("off"), String("FALSE"));
    EXPECT_EQ(d->GetBool("on"), 1);
    EXPECT_EQ(d->GetBool("off", 1), 0);
}

TEST(Data, KeyPathsReachIntoNestedBlocks) {
    TData* inner = (new TData())->AddString("C", "deep")->AddNumber("n", 7.9);
    TData* middle = (new TData())->Add("b", inner)->AddString("t", "text");
    TData* d = (new TData())->Add("A", middle)->AddString("flat", "plain");
    EXPECT_EQ(d->GetString("a::b::c"), String("deep"));
    EXPECT_EQ(d->GetInt("A::B::N"), 7);
    EXPECT_EQ(d->GetString("a::t"), String("text"));
    EXPECT_EQ(d->GetData("a::b"), inner);
    // Inside an existing block a missing tail gives the default, even when the whole path is a key.
    d->AddString("a::missing", "whole key");
    EXPECT_EQ(d->GetString("a::missing", "def"), String("def"));
    // With the head absent or not a block, the whole path is an ordinary key.
    d->AddString("nope::x", "whole key");
    EXPECT_EQ(d->GetString("nope::x"), String("whole key"));
    // "flat" holds a text, so "flat::x" is looked up as a whole key and is absent at first.
    EXPECT_EQ(d->GetString("flat::x", "def"), String("def"));
    d->AddString("flat::x", "flat whole");
    EXPECT_EQ(d->GetString("flat::x"), String("flat whole"));
    EXPECT_EQ(d->GetString("::b", "def"), String("def"));
    // Has and Remove take "::" as part of the key.
    EXPECT_EQ(d->Has("a::t"), 0);
    EXPECT_EQ(d->Remove("a::t"), nullptr);
    EXPECT_EQ(middle->Has("t"), 1);
}

TEST(Data, TheEmptyKeyIsStoredButNeverRead) {
    TData* d = (new TData())->AddString("", "hidden");
    EXPECT_EQ(d->Has(""), 1);
    EXPECT_EQ(d->GetString("", "def"), String("def"));
    // A key that is not a text stands for the empty text.
    d->AddString(new Object(), "other");
    // The non-text key overwrote the entry under the empty key, so one entry remains, and
    // Remove(nullptr) takes out that same entry.
    EXPECT_EQ(d->data->Count(), 1);
    EXPECT_EQ(String::FromObject(d->Remove(nullptr)), String("other"));
}

// Copy duplicates nested TData blocks at every depth but shares texts and arrays: the copy's "t"
// and "list" are the source's own objects, and replacing "t" in the copy leaves the source's entry
// in place.
TEST(Data, CopyIsDeepForNestedBlocksOnly) {
    Object* text = String("shared").AsObject();
    TData* source = (new TData())->Add("t", text)->Add("sub", (new TData())->AddString("x", "1"));
    source->GetData("sub")->Add("deeper", (new TData())->AddString("z", "2"));
    source->Add("list", TArray<TData*>::Of({new TData()}));
    TData* copy = source->Copy();
    copy->GetData("sub")->AddString("x", "changed")->AddString("y", "new");
    copy->GetData("sub::deeper")->AddString("z", "changed");
    EXPECT_EQ(source->GetString("sub::x"), String("1"));
    EXPECT_EQ(source->GetString("sub::deeper::z"), String("2"));
    EXPECT_NE(copy->GetData("sub::deeper"), source->GetData("sub::deeper"));
    EXPECT_EQ(source->GetData("sub")->Has("y"), 0);
    EXPECT_NE(copy->GetData("sub"), source->GetData("sub"));
    EXPECT_EQ(copy->Get("t"), text);
    EXPECT_EQ(copy->Get("list"), source->Get("list"));
    copy->AddString("t", "other");
    EXPECT_EQ(source->Get("t"), text);
}

TEST(Data, JoinsOverwriteTheTarget) {
    TData* a = (new TData())->AddString("x", "a")->AddString("only", "a");
    TData* b = (new TData())->AddString("X", "b")->AddString("more", "b");
    // JoinData returns 0 when either side is null. Append copies b into a, overwriting "x"
    // whatever its case, for three entries in all.
    EXPECT_EQ(TData::JoinData(nullptr, a), 0);
    EXPECT_EQ(TData::JoinData(a, nullptr), 0);
    EXPECT_EQ(a->Append(b), a);
    EXPECT_EQ(a->GetString("x"), String("b"));
    EXPECT_EQ(a->data->Count(), 3);
    // AppendTo(nullptr) changes nothing and still returns the source.
    EXPECT_EQ(b->AppendTo(nullptr), b);

    TData* target = (new TData())->AddString("x", "t");
    (new TData())->AddString("x", "source")->AppendTo(target);
    EXPECT_EQ(target->GetString("x"), String("source"));

    TData* sets = new TData();
    // AppendDataSets skips null entries and applies the sets in order, so "K" = 2 overwrites "k" =
    // 1. It returns 1 even for a null list.
    auto* list = TArray<TData*>::Of({(new TData())->AddString("k", "1"), nullptr, (new TData())->AddString("K", "2")});
    EXPECT_EQ(sets->AppendDataSets(list), 1);
    EXPECT_EQ(sets->GetString("k"), String("2"));
    EXPECT_EQ(sets->AppendDataSets(nullptr), 1);
}

TEST(Data, DifferenceReportsNewAndChangedTexts) {
    TData* a = (new TData())->AddString("x", "1")->AddString("onlyA", "a");
    TData* b = (new TData())->AddString("X", "2")->AddString("y", "3");
    // The difference keeps the entries of the second block that are new or hold a different text.
    // Keys found only in the first are dropped.
    TData* diff = TData::GetDataDifference(a, b);
    EXPECT_EQ(diff->data->Count(), 2);
    EXPECT_EQ(diff->GetString("x"), String("2"));
    EXPECT_EQ(diff->GetString("y"), String("3"));
    EXPECT_EQ(diff->Has("onlyA"), 0);
    EXPECT_EQ(b->GetDifferenceTo(a)->data->Count(), 2);

    TData* n1 = (new TData())->AddNumber("x", 1);
    TData* n2 = (new TData())->AddNumber("x", 2);
    // Boxed numbers are not compared, so 1 against 2 yields no entry.
    EXPECT_EQ(TData::GetDataDifference(n1, n2)->data->Count(), 0);

    // A text replaced by a block is reported with the block's own difference.
    TData* before = (new TData())->AddString("sub", "text");
    TData* after = (new TData())->Add("sub", (new TData())->AddString("k", "v"));
    EXPECT_EQ(TData::GetDataDifference(before, after)->GetString("sub::k"), String("v"));
    EXPECT_NE(TData::GetDataDifference(before, after)->GetData("sub"), after->GetData("sub"));

    // With the first block null everything in the second counts as new. With the second null the
    // difference is empty.
    EXPECT_EQ(TData::GetDataDifference(nullptr, b)->data->Count(), 2);
    EXPECT_EQ(TData::GetDataDifference(a, nullptr)->data->Count(), 0);
}

TEST(Data, DumpsEntriesInKeyOrderWithIndentedBlocks) {
    TData* d = (new TData())->AddString("name", "Ostravel")->AddNumber("Speed", 2.5)->Add("empty", nullptr);
    d->Add("sub", (new TData())->AddString("x", "1")->Add("deeper", (new TData())->AddBool("on", 1)));
    d->Add("list", TArray<String>::Of({"a", "b"}));
    d->Add("blocks", TArray<TData*>::Of({(new TData())->AddString("k", "v"), nullptr}));
    // Keys sort without regard to case (name before Speed). Each nested block indents by "|  " and
    // closes with "'-------" and a blank line. An array writes one line per element under its key
    // and leaves out null blocks, and a null value prints NULL.
    const char* expected =
        "TData\n"
        "|- blocks = TData\n"
        "|  |- k = v\n"
        "|  '-------\n"
        "\n"
        "|- empty = NULL\n"
        "|- list = a\n"
        "|- list = b\n"
        "|- name = Ostravel\n"
        "|- Speed = 2.5000000000000000\n"
        "|- sub = TData\n"
        "|  |- deeper = TData\n"
        "|  |  |- on = TRUE\n"
        "|  |  '-------\n"
        "\n"
        "|  |- x = 1\n"
        "|  '-------\n"
        "\n"
        "'-------\n";
    EXPECT_EQ(d->ToString().ToUTF8(), expected);
    // ToStringFormat's argument is the indent depth, so an empty block prints only its closing
    // line, two levels in.
    EXPECT_EQ((new TData())->ToStringFormat(2).ToUTF8(), "TData\n|  |  '-------\n");
}

// A map read from a damaged savegame summary can hold an entry without a key; the dump shows it
// under the empty key instead of crashing.
TEST(Data, DumpShowsAnEntryWithoutAKeyUnderTheEmptyKey) {
    auto* built = (new TData())->AddString("name", "Vega");
    // The entry with a null key is inserted into the map directly, which the Add methods cannot
    // do.
    built->data->Insert(nullptr, (new TData())->AddString("x", "1"));
    TPersist* persist = (new TXMLPersistenceBuilder())->Build();
    const String fixture = String(OSTRAVEL_TEST_DATA) + "/persistence/summary_without_key.xml";
    // The fixture is read through the XML persistence layer. Its map must hold two entries, one of
    // them without a key.
    auto* read = Cast<TData>(persist->DeSerializeFromFile(fixture));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->data->Count(), 2);
    const std::pair<TData*, const char*> rows[] = {
        {built, "TData\n|-  = TData\n|  |- x = 1\n|  '-------\n\n|- name = Vega\n'-------\n"},
        {read, "TData\n|-  = Vega\n|- game_version = 1.0\n'-------\n"},
    };
    // Both dumps show the keyless entry first, as "|-  =", ahead of the named keys.
    for (const auto& [data, expected] : rows) EXPECT_EQ(data->ToString().ToUTF8(), expected);
}

TEST(Data, InitTakesTheEntriesOfAMap) {
    auto* map = new TMap();
    map->Insert(String("Alpha").AsObject(), String("1").AsObject());
    map->Insert(String("beta").AsObject(), String("2").AsObject());
    map->Insert(nullptr, String("dropped").AsObject());
    TData* d = (new TData())->AddString("old", "x");
    // Init discards the old entries and takes the map's entries, dropping one with a null key.
    // Init(nullptr) leaves the entries as they are, and Clear returns 1.
    EXPECT_EQ(d->Init(map), d);
    EXPECT_EQ(d->Has("old"), 0);
    EXPECT_EQ(d->GetInt("ALPHA"), 1);
    EXPECT_EQ(d->GetInt("Beta"), 2);
    EXPECT_EQ(d->data->Count(), 2);
    d->Init(nullptr);
    EXPECT_EQ(d->data->Count(), 2);
    EXPECT_EQ(d->Clear(), 1);
    EXPECT_EQ(d->data->Count(), 0);
}

TEST(Data, BoxedNumbersSaveWholeValuesWithoutDecimals) {
    // The save and load hooks are found through reflection by name. Whole values are saved without
    // decimals, other values with 16 decimals, and very large ones in exponent form.
    TTypeId* type = TTypeId::ForName("TDoubleData");
    ASSERT_NE(type, nullptr);
    TMethod* save = type->FindMethod("SerializeTDoubleDataToString");
    TMethod* load = type->FindMethod("DeSerializeTDoubleDataFromString");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"}, {-4.0, "-4"}, {0.0, "0"}, {2.5, "2.5000000000000000"}, {1e300, "1.0000000000000001e+300"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(String::FromObject(save->Invoke(new TDoubleData(value), nullptr)).ToUTF8(), text) << value;
    }
    // A box made by reflection starts at 0. Loading reads the leading number of " 2.5x", skipping
    // the space and the trailing text.
    auto* box = Cast<TDoubleData>(type->NewObject());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value, 0.0);
    load->Invoke(box, TArray<Object*>::Of({String(" 2.5x").AsObject()}));
    EXPECT_EQ(box->value, 2.5);
    EXPECT_EQ(box->ToString(), String("2.5000000000000000"));

    TTypeId* data = TTypeId::ForName("TData");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->FindField("data"), nullptr);
    // A TData made through reflection can take entries straight away, and its keys still ignore
    // case.
    auto* made = Cast<TData>(data->NewObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->AddString("a", "b")->GetString("A"), String("b"));
}

}  // namespace
