// Case-insensitive keys: ordering through the Unicode 5.1 lower-case mapping, lazy lower-casing
// of the working copy, prefix and split-field matching, and the savegame text hooks.
#include <gtest/gtest.h>

#include "framework/base/lowerstring.h"

namespace {

struct CompareCase {
    const char* key;
    const char16_t* other;
    int expected;
};

TEST(LowerString, ComparesThroughTheLowerCaseMapping) {
    const CompareCase cases[] = {
        {"Data", u"DATA", 0},
        {"DATA", u"data", 0},
        {"a", u"B", 'a' - 'b'},
        {"B", u"a", 'b' - 'a'},
        {"ab", u"a", 1},
        {"a", u"abc", -2},
        {"\u00C4RGER", u"\u00E4rger", 0},            // umlauts: U+00C4 maps to U+00E4
        {"\u03A3\u039F\u03A6", u"\u03C3\u03BF\u03C6", 0},  // Greek capitals to small letters
        {"\u03A3", u"\u03C2", 0x03C3 - 0x03C2},       // final sigma is its own letter
        {"\u1E9E", u"\u00DF", 0},                     // capital sharp s, new in 5.1
        {"\u2C7E", u"\u023F", 0x2C7E - 0x023F},       // added after 5.1: left as it is
        {"\uFF3A", u"\uFF5A", 0},                     // last pair of the table
    };
    for (const auto& c : cases) {
        const String other(c.other);
        EXPECT_EQ(TLowerString::Create(c.key)->Compare(TLowerString::Create(other)), c.expected)
            << c.key << " against a key";
        EXPECT_EQ(TLowerString::Create(c.key)->Compare(other.AsObject()), c.expected) << c.key << " against a text";
    }
}

TEST(LowerString, ComparesEqualToTheEmptyTextAndToObjectsThatAreNotText) {
    TLowerString* key = TLowerString::Create("abc");
    EXPECT_EQ(key->Compare(String().AsObject()), 0);
    EXPECT_EQ(key->Compare(new Object()), 0);
    EXPECT_EQ(key->Compare(nullptr), 0);
    EXPECT_EQ(key->Compare(key), 0);
    EXPECT_LT(TLowerString::Create("")->Compare(key), 0);
}

TEST(LowerString, LowerCasesOnlyAsFarAsAComparisonNeedsAndOnlyOnce) {
    TLowerString* key = TLowerString::Create("ABCDEF");
    EXPECT_EQ(key->LoweredLength(), 0);
    EXPECT_NE(key->Compare(String("abX").AsObject()), 0);
    EXPECT_EQ(key->LoweredLength(), 3);
    EXPECT_NE(key->Compare(String("aBy").AsObject()), 0);
    EXPECT_EQ(key->LoweredLength(), 3);
    EXPECT_EQ(key->EqualsLower("abcdef"), 1);
    EXPECT_EQ(key->LoweredLength(), 6);
    EXPECT_EQ(key->ToString(), String("ABCDEF"));
    EXPECT_EQ(key->orig, String("ABCDEF"));
    // The other key of a comparison is lower-cased lazily as well.
    TLowerString* other = TLowerString::Create("ABZZZZ");
    EXPECT_LT(key->Compare(other), 0);
    EXPECT_EQ(other->LoweredLength(), 3);
}

TEST(LowerString, EqualsLowerAndStartsWithLower) {
    TLowerString* key = TLowerString::Create("dev_Stra\u00DFe");
    EXPECT_EQ(key->EqualsLower("DEV_STRA\u00DFE"), 1);
    EXPECT_EQ(key->EqualsLower("dev_strasse"), 0);
    EXPECT_EQ(key->EqualsLower("dev_stra"), 0);
    EXPECT_EQ(key->StartsWithLower("DEV_"), 1);
    EXPECT_EQ(key->StartsWithLower(""), 1);
    EXPECT_EQ(key->StartsWithLower("dev_x"), 0);
    EXPECT_EQ(key->StartsWithLower("dev_Stra\u00DFe!"), 0);
    EXPECT_EQ(TLowerString::Create("\u00C4pfel")->StartsWithLower("\u00E4P"), 1);
}

TEST(LowerString, FindSearchesFromTheStart) {
    TLowerString* key = TLowerString::Create("a::b::c");
    EXPECT_EQ(TLowerString::Create("a::b")->Find("::", 0), 1);
    EXPECT_EQ(key->Find("::", 2), 4);
    EXPECT_EQ(key->Find("::", -3), 1);
    EXPECT_EQ(key->Find("::", 6), -1);
    EXPECT_EQ(key->Find("x", 0), -1);
    EXPECT_EQ(key->Find("a::b::c::", 0), -1);
}

TEST(LowerString, MatchesSplitFieldsWithoutRegardToCase) {
    TLowerString* state = TLowerString::Create("MainMenu|InGame");
    EXPECT_EQ(state->HasSplitFieldInSplitText("|", "settings|INGAME", "|"), 1);
    EXPECT_EQ(state->HasSplitFieldInSplitText("|", "mainmenu", "|"), 1);
    EXPECT_EQ(state->HasSplitFieldInSplitText("|", "main", "|"), 0);
    EXPECT_EQ(state->HasSplitFieldInSplitText("|", "", "|"), 0);
    // The key's fields are kept from the first call, whatever separator later calls pass.
    EXPECT_EQ(state->HasSplitFieldInSplitText(",", "x,ingame", ","), 1);
    EXPECT_EQ(state->HasSplitFieldInSplitText(",", "mainmenu|ingame", ","), 0);
    // Empty fields equal each other; a trailing separator adds no field.
    EXPECT_EQ(TLowerString::Create("|a")->HasSplitFieldInSplitText("|", "|b", "|"), 1);
    EXPECT_EQ(TLowerString::Create("a|")->HasSplitFieldInSplitText("|", "|b", "|"), 0);
    // Every field of a long list takes part.
    String many;
    for (int i = 0; i < 40; ++i) many += String("S") + String::FromInt(i) + "|";
    EXPECT_EQ(TLowerString::Create(many)->HasSplitFieldInSplitText("|", "s39", "|"), 1);
    // An empty separator leaves the whole text one field.
    EXPECT_EQ(TLowerString::Create("A|B")->HasSplitFieldInSplitText("", "a|b", ""), 1);
}

TEST(LowerString, SavesOnlyItsTextThroughTheRegisteredHooks) {
    TTypeId* type = TTypeId::ForName("TLowerString");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FindField("orig")->MetaData("nosave"), String(""));
    EXPECT_EQ(type->FindField("data")->MetaData("nosave"), String("1"));

    TLowerString* key = TLowerString::Create("Hello");
    key->EqualsLower("hello");
    TMethod* save = type->FindMethod("SerializeTLowerStringToString");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(String::FromObject(save->Invoke(key, nullptr)), String("Hello"));

    auto* loaded = Cast<TLowerString>(type->NewObject());
    ASSERT_NE(loaded, nullptr);
    TMethod* load = type->FindMethod("DeSerializeTLowerStringFromString");
    ASSERT_NE(load, nullptr);
    load->Invoke(loaded, TArray<Object*>::Of({String("WORLD").AsObject()}));
    EXPECT_EQ(loaded->orig, String("WORLD"));
    EXPECT_EQ(loaded->Compare(String("world").AsObject()), 0);

    // Reading a new text over a used key starts a fresh working copy.
    key->DeSerializeTLowerStringFromString("ABC");
    EXPECT_EQ(key->LoweredLength(), 0);
    EXPECT_EQ(key->EqualsLower("abc"), 1);
    EXPECT_EQ(key->HasSplitFieldInSplitText("|", "abc", "|"), 1);
}

}  // namespace
