// Language files, the language registry with its current and fallback choice, random variants,
// placeholders, the translation report, and localized strings with their text form.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/localization.h"
#include "framework/platform/random.h"
#include "tests/collector_root_support.h"

namespace {

// The fixture directory of this module.
String DataDir() { return String(OSTRAVEL_TEST_DATA) + "/localization"; }

// Every test starts from the registry and language codes that the module start-up leaves.
class Localization : public RootedFixture {
protected:
    // Resetting before each test keeps a registry or language codes changed by an earlier test or
    // by the module start-up from leaking into this one.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Disposes every registered language, then puts the three codes of TLocalizedString back to
    // current "de", default "en" and fallback "de". TearDown runs it again so later tests start
    // from the same state. Dispose leaves TLocalization::languagesCount as it is (see the end of
    // LoadsLanguageFilesAndCountsNewCodes).
    static void Reset() {
        TLocalization::Dispose();
        TLocalizedString::currentLanguage = "de";
        TLocalizedString::defaultLanguage = "en";
        TLocalizedString::fallbackLanguage = "de";
    }
    // The empty code argument makes Create take the code from the file name, "de" from the "_de"
    // suffix.
    static TLocalizationLanguage* German() { return TLocalizationLanguage::Create(DataDir() + "/texts_de.txt", ""); }
    // A language built in memory from key/text pairs.
    static TLocalizationLanguage* Language(const char* code, std::initializer_list<std::pair<const char*, const char*>> entries) {
        // Builds a language without a file. Keys are stored as written, so a grouped entry must be
        // given in its composed form, e.g. "menu::title", which GetString("title", "menu") finds
        // in ChoosesCurrentLanguageThenFallback.
        auto* language = new TLocalizationLanguage();
        language->languageCode = code;
        for (auto& [key, text] : entries) language->map->Insert(key, String(text).AsObject());
        return language;
    }
};

// Converting to UTF-8 lets EXPECT_EQ compare against plain literals and print readable
// differences.
std::string Text(const String& s) { return s.ToUTF8(); }

// Writes one "code=text;" per entry in the map's iteration order, and "" for no entries. The
// expectations list codes in ascending order, e.g. "de=x;fr=f;" where fr was set before de.
std::string Pairs(TLocalizedString* ls) {
    std::string out;
    for (auto& [code, text] : *ls->values) out += Text(code) + "=" + Text(String::FromObject(text)) + ";";
    return out;
}

// --- Language files ---------------------------------------------------------------------------

TEST_F(Localization, LanguageFileReadsSectionsCommentsAndEscapes) {
    TLocalizationLanguage* de = German();
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(Text(de->languageCode), "de");
    // has is the expected Has result. The rows with has 0 also pin what Get returns for a missing
    // key: "group::key", or the key alone when the group is empty.
    struct Case {
        const char* key;
        const char* group;
        const char* text;
        int32_t has;
    };
    const Case cases[] = {
        {"first", "", "Zuerst", 1},                     // the byte-order mark is not part of the key
        {"title", "menu", "Hauptmenü", 1},
        {"TITLE", "MENU", "Hauptmenü", 1},              // keys are case-blind, texts keep their case
        {"title", "", "Hauptmenü", 1},                  // the first section to define a key gives the plain key
        {"title", "options", "Optionen", 1},            // the section name is trimmed
        {"hint", "", "eins\nzwei", 1},
        {"tab", "menu", "x\ty", 1},
        {"slashn", "", "\n", 1},                        // "\\" is unescaped before "\n"
        {"path", "", "c:\\data", 1},
        {"a", "", "b = c", 1},                          // later "=" belong to the value
        {"// not a comment", "", "kept", 1},            // a comment marker after a blank is no comment
        {"greeting", "", "Hallo %1, du hast %2 Punkte", 1},  // an empty header ends the section
        {"greeting", "menu", "menu::greeting", 0},
        {"nothing here", "", "nothing here", 0},        // a line starting with "=" stores nothing
        {"Missing", "Group", "Group::Missing", 0},      // a missing key comes back composed, case unchanged
    };
    // SCOPED_TRACE tags each failure with group::key, so a failing row is named and the loop goes
    // on checking the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "::" + c.key);
        EXPECT_EQ(Text(de->Get(c.key, c.group)), c.text);
        EXPECT_EQ(de->Has(c.key, c.group), c.has);
    }
    // No line of the file, including the one starting with "=", leaves an entry under the empty
    // key.
    EXPECT_FALSE(de->map->Contains(""));
}

TEST_F(Localization, CrLfFileKeepsEntriesButLosesSectionHeaders) {
    // The code "en" comes from the "_en" part of the file name.
    TLocalizationLanguage* en = TLocalizationLanguage::Create(DataDir() + "/crlf_en.txt", "");
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(Text(en->languageCode), "en");
    EXPECT_EQ(Text(en->Get("title")), "Main menu");
    EXPECT_EQ(Text(en->Get("hint")), "one\ntwo");
    // The CR left on the section header line keeps it from being read as a header, so "title" is
    // not filed under "menu".
    EXPECT_EQ(en->Has("title", "menu"), 0);
}

// The count starts at 1 for the plain key whether or not it exists, then adds 1 per consecutive
// variant from 1. "hello" has hello1 and hello2 but no hello3, so it gives 1+2=3 even though
// hello4 exists. "many" has 20 variants but stops at 1+11=12.
TEST_F(Localization, CountsNumberedVariantsUpToEleven) {
    TLocalizationLanguage* de = German();
    EXPECT_EQ(de->HasSub("hello"), 3);   // 1 and 2; the gap before 4 ends the count
    EXPECT_EQ(de->HasSub("single"), 1);  // no variants
    EXPECT_EQ(de->HasSub("absent"), 1);
    EXPECT_EQ(de->HasSub("many"), 12);   // 20 stored, counting stops after 11
}

TEST_F(Localization, LanguageCodeComesFromArgumentOrFileName) {
    struct Case {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"texts_de.txt", "de"}, {"texts_pt_br.txt", "br"}, {"dir_a/texts.txt", "a/texts"},
        {"texts.txt", ""},      {"lang/texts_en", "en"},   {"texts_.txt", ""},
    };
    // The code is taken from after the last "_" in the whole path, with any extension after a "."
    // cut off. "texts_pt_br.txt" gives "br". "dir_a/texts.txt" gives "a/texts" because the only
    // "_" is in the directory. No "_", or nothing after it, gives "".
    for (const auto& c : cases) EXPECT_EQ(Text(TLocalization::GetLanguageCodeFromFilename(c.name)), c.code) << c.name;

    // An explicit code overrides the file name: texts_de.txt is registered as "fr".
    TLocalizationLanguage* fr = TLocalizationLanguage::Create(DataDir() + "/texts_de.txt", "fr");
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(Text(fr->languageCode), "fr");
}

TEST_F(Localization, FileWithoutLanguageThrowsAndMissingFileRegistersNothing) {
    try {
        TLocalizationLanguage::Create(DataDir() + "/plain.txt", "");
        ADD_FAILURE() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(Text(String::FromObject(e)),
                  "No language was specified for loading the resource file and the language could not be detected "
                  "from the filename itself.\r\nPlease specify the language or use the format "
                  "\"name_language.extension\" for the resource files.");
    }
    // A missing file makes LoadLanguageFile return nullptr without registering a language or
    // raising the count.
    int32_t count = TLocalization::languagesCount;
    EXPECT_EQ(TLocalization::LoadLanguageFile(DataDir() + "/missing_de.txt"), nullptr);
    EXPECT_EQ(TLocalization::GetLanguage("de"), nullptr);
    EXPECT_EQ(TLocalization::languagesCount, count);
}

// The filter is split at "*" into a directory, a name prefix and a suffix. A "\" separator is
// accepted, but the listed paths use "/". Each row without a usable "*", directory or readable
// directory lists nothing.
TEST_F(Localization, ListsLanguageFilesByFilter) {
    const String lang = DataDir() + "/lang";
    struct Case {
        String filter;
        std::string files;
    };
    const Case cases[] = {
        {lang + "/texts_*.txt", Text(lang) + "/texts_de.txt," + Text(lang) + "/texts_en.txt,"},
        {lang + "\\texts_*.txt", Text(lang) + "/texts_de.txt," + Text(lang) + "/texts_en.txt,"},
        {lang + "/*_fr.txt", Text(lang) + "/other_fr.txt,"},
        {lang + "/texts_de.txt", ""},            // no "*"
        {"texts_*.txt", ""},                     // no directory
        {DataDir() + "/absent/texts_*.txt", ""},     // unreadable directory
        {lang + "/texts_de.txt*.txt", ""},       // prefix and suffix may not overlap
    };
    for (const auto& c : cases) {
        std::string got;
        // Each listed path is followed by ",", so an empty result compares as "".
        for (Object* o : *TLocalization::GetLanguageFiles(c.filter)) got += Text(String::FromObject(o)) + ",";
        EXPECT_EQ(got, c.files) << Text(c.filter);
    }
}

TEST_F(Localization, LoadsLanguageFilesAndCountsNewCodes) {
    // languagesCount counts codes newly added to the registry: de and en here give +2.
    int32_t before = TLocalization::languagesCount;
    TLocalization::LoadLanguageFiles(DataDir() + "/lang/texts_*.txt");
    ASSERT_NE(TLocalization::GetLanguage("de"), nullptr);
    ASSERT_NE(TLocalization::GetLanguage("en"), nullptr);
    EXPECT_EQ(TLocalization::languagesCount, before + 2);

    // Replacing a language counts nothing and leaves the current language object in place.
    ASSERT_EQ(TLocalization::SetCurrentLanguage("de"), 1);
    TLocalizationLanguage* current = TLocalization::currentLanguage;
    // Loading a second "de" file replaces the registry entry with a new object but does not raise
    // the count. TLocalization::currentLanguage still points at the object that SetCurrentLanguage
    // chose, and GetString is expected to answer "Beenden" for menu::quit.
    TLocalization::LoadLanguageFile(DataDir() + "/texts_de.txt");
    EXPECT_EQ(TLocalization::languagesCount, before + 2);
    EXPECT_NE(TLocalization::GetLanguage("de"), current);
    EXPECT_EQ(TLocalization::currentLanguage, current);
    EXPECT_EQ(Text(TLocalization::GetString("quit", "menu")), "Beenden");

    // Dispose empties the registry and the current code but not languagesCount, which stays at
    // before+2.
    TLocalization::Dispose();
    EXPECT_EQ(TLocalization::GetLanguage("de"), nullptr);
    EXPECT_EQ(Text(TLocalization::GetCurrentLanguageCode()), "");
    EXPECT_EQ(TLocalization::languagesCount, before + 2);
}

// --- Look-ups through the registry -------------------------------------------------------------

TEST_F(Localization, WithoutLanguagesLookUpsReturnTheirKeys) {
    // With nothing registered, a look-up returns the bare key, not the composed "menu::title".
    EXPECT_EQ(Text(TLocalization::GetString("title", "menu")), "title");
    EXPECT_EQ(Text(GetLocale("Title")), "Title");
    EXPECT_EQ(Pairs(TLocalization::GetLocalizedString("title", "menu")), "");
    EXPECT_EQ(Text(GetRandomLocale("hello")), "hello");
    // With no languages, the first key of the array comes back, "b" here. A null array gives "".
    EXPECT_EQ(Text(GetRandomLocale2(TArray<String>::Of({"b", "c"}))), "b");
    EXPECT_EQ(Text(GetRandomLocale2(nullptr)), "");
    EXPECT_EQ(Pairs(GetRandomLocalizedString("hello")), "");
    EXPECT_EQ(Text(TLocalization::GetCurrentLanguageCode()), "");
    EXPECT_EQ(Text(TLocalization::GetFallbackLanguageCode()), "");
}

TEST_F(Localization, ChoosesCurrentLanguageThenFallback) {
    TLocalization::AddLanguage(Language("de", {{"menu::title", "Hauptmenü"}, {"menu::quit", "Beenden"}}));
    TLocalization::AddLanguage(Language("en", {{"menu::title", "Main menu"}}));

    // An unregistered code is refused with 0 and leaves the TLocalizedString codes as Reset set
    // them.
    EXPECT_EQ(TLocalization::SetCurrentLanguage("xx"), 0);
    EXPECT_EQ(TLocalization::SetFallbackLanguage("xx"), 0);
    EXPECT_EQ(Text(TLocalizedString::currentLanguage), "de");
    EXPECT_EQ(Text(TLocalizedString::defaultLanguage), "en");

    // SetCurrentLanguage also copies the code into TLocalizedString::currentLanguage, which is how
    // localized strings follow the switch.
    ASSERT_EQ(TLocalization::SetCurrentLanguage("en"), 1);
    EXPECT_EQ(Text(TLocalization::GetCurrentLanguageCode()), "en");
    EXPECT_EQ(Text(TLocalizedString::currentLanguage), "en");
    // Without a fallback the current language answers, with the composed key when it lacks one.
    EXPECT_EQ(Text(TLocalization::GetString("title", "menu")), "Main menu");
    EXPECT_EQ(Text(TLocalization::GetString("quit", "menu")), "menu::quit");

    // Setting the registry's fallback changes TLocalizedString::defaultLanguage, not
    // TLocalizedString::fallbackLanguage.
    ASSERT_EQ(TLocalization::SetFallbackLanguage("de"), 1);
    EXPECT_EQ(Text(TLocalization::GetFallbackLanguageCode()), "de");
    EXPECT_EQ(Text(TLocalizedString::defaultLanguage), "de");
    // The current language wins where it has the key, e.g. "Main menu". "quit" is missing in en,
    // so the fallback de answers "Beenden". "none" is missing in both and comes back composed.
    EXPECT_EQ(Text(TLocalization::GetString("title", "menu")), "Main menu");
    EXPECT_EQ(Text(TLocalization::GetString("quit", "menu")), "Beenden");
    EXPECT_EQ(Text(TLocalization::GetString("none", "menu")), "menu::none");

    // Every registered language contributes, a missing key as its composed key.
    EXPECT_EQ(Pairs(TLocalization::GetLocalizedString("quit", "menu")), "de=Beenden;en=menu::quit;");
    // The free GetLocalizedString takes a key that is already composed.
    EXPECT_EQ(Pairs(GetLocalizedString("menu::title")), "de=Hauptmenü;en=Main menu;");

    // Localized strings follow the switched current language.
    auto* ls = (new TLocalizedString())->Set("Hallo", "de")->Set("Hello", "en");
    EXPECT_EQ(Text(ls->Get()), "Hello");
    TLocalization::SetCurrentLanguage("de");
    EXPECT_EQ(Text(ls->Get()), "Hallo");
}

TEST_F(Localization, LookUpsTurnBackslashNIntoCarriageReturns) {
    // The C++ "\\n" stores a backslash and an n; every look-up path shown turns them into "\r",
    // not "\n".
    TLocalization::AddLanguage(Language("de", {{"two", "a\\nb"}, {"two1", "c\\nd"}}));
    TLocalization::SetCurrentLanguage("de");
    EXPECT_EQ(Text(TLocalization::GetString("two")), "a\rb");
    // A single unseeded call is expected to give "c\rd". Once variant two1 exists, the text of the
    // plain key "two" is not among the draws.
    EXPECT_EQ(Text(GetRandomLocale("two")), "c\rd");
    EXPECT_EQ(Pairs(GetLocalizedString("two")), "de=a\rb;");
}

TEST_F(Localization, FillsNumberedPlaceholders) {
    TLocalization::AddLanguage(German());
    TLocalization::SetCurrentLanguage("de");
    auto* params = TArray<String>::Of({"Ann", "3"});
    // "%1" and "%2" are replaced by the params in order.
    EXPECT_EQ(Text(TLocalization::GetStringWithParams("greeting", "", params)), "Hallo Ann, du hast 3 Punkte");
    // With null params the placeholders stay as they are.
    EXPECT_EQ(Text(TLocalization::GetStringWithParams("greeting", "", nullptr)), "Hallo %1, du hast %2 Punkte");
    // A missing key comes back as the key, and the params fill that too.
    EXPECT_EQ(Text(TLocalization::GetStringWithParams("absent %1", "", params)), "absent Ann");
    // "%10" is changed by the replacement for "%1" before its own turn comes.
    auto* ten = TArray<String>::Of({"one", "2", "3", "4", "5", "6", "7", "8", "9", "ten"});
    EXPECT_EQ(Text(TLocalization::GetStringWithParams("ten", "", ten)), "one|one0");
}

TEST_F(Localization, DrawsNumberedVariants) {
    // The fixed seed makes the 200 draws repeat across runs, so the expected sets stay stable.
    SeedProcessRandom(7);
    TLocalization::AddLanguage(German());
    TLocalization::AddLanguage(Language("en", {{"hello1", "Hi"}}));
    // Reset disposed the registry, so no current language is set and every draw reads the fallback
    // language.
    TLocalization::SetFallbackLanguage("de");  // no current language: draws use the fallback

    // Collects the distinct results of 200 calls; with the fixed seed every variant is expected to
    // show up at least once.
    auto draws = [](auto draw) {
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) seen.insert(Text(draw()));
        return seen;
    };
    using Seen = std::set<std::string>;
    EXPECT_EQ(draws([] { return TLocalization::GetRandomString("hello"); }), (Seen{"Hallo", "Servus"}));
    EXPECT_EQ(draws([] { return GetRandomLocale("lonely"); }), (Seen{"Allein"}));   // no variant 1
    // Text equal to its own key counts as missing, so the key itself comes back.
    EXPECT_EQ(draws([] { return GetRandomLocale("self"); }), (Seen{"self"}));       // a text equal to its key is missing
    EXPECT_EQ(draws([] { return GetRandomLocale("absent"); }), (Seen{"absent"}));
    auto* keys = TArray<String>::Of({"absent", "hello", "single"});
    // GetRandomString2 draws over the given keys. "absent" has no text and never appears; the
    // results come from hello's variants and from "single".
    EXPECT_EQ(draws([&] { return TLocalization::GetRandomString2(keys); }), (Seen{"Hallo", "Servus", "Nur"}));
    EXPECT_EQ(draws([] { return GetRandomLocale2(TArray<String>::Of({"single"})); }), (Seen{"Nur"}));
    // When none of the keys has text, the first key is returned rather than a drawn one.
    EXPECT_EQ(Text(GetRandomLocale2(TArray<String>::Of({"absent", "other"}))), "absent");
    EXPECT_EQ(Text(GetRandomLocale2(new TArray<String>())), "");

    // Languages without a variant of the key are left out.
    TLocalizedString* ls = GetRandomLocalizedString("hello");
    EXPECT_EQ(Text(ls->Get("en", 0)), "Hi");
    EXPECT_TRUE(Text(ls->Get("de", 0)) == "Hallo" || Text(ls->Get("de", 0)) == "Servus");
    // en has no "single" at all, so only de appears.
    EXPECT_EQ(Pairs(GetRandomLocalizedString("single")), "de=Nur;");
}

TEST_F(Localization, PrintsTranslationStateAgainstGerman) {
    TLocalization::AddLanguage(Language("en", {{"a", "Ay"}, {"c", "c"}}));
    testing::internal::CaptureStdout();
    // The report compares against "de"; with no "de" registered it prints nothing.
    TLocalization::PrintCurrentTranslationState("en");  // no "de": nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The entry under the empty key does not appear in the expected report.
    TLocalization::AddLanguage(Language("de", {{"", "empty"}, {"a", "A"}, {"b", "B"}, {"c", "C"}}));
    testing::internal::CaptureStdout();
    TLocalization::PrintCurrentTranslationState("fr");  // not registered: nothing
    // Keys with text in both languages go under AVAILABLE. Keys whose en text is missing, or equal
    // to the key like "c", go under MISSING with an empty en text.
    TLocalization::PrintCurrentTranslationState("en");
    // Each de/en pair is followed by a line holding only the zero-width space U+200B.
    const std::string zwsp = "\u200B\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "=== LANGUAGE FILES =============\nAVAILABLE:\n----------\n"
              "de |a = A\nen |a = Ay\n" + zwsp +
              "\t\nMISSING:\n--------\n"
              "de |b = B\nen |b = \n" + zwsp +
              "de |c = C\nen |c = \n" + zwsp +
              "================================\n");
}

// --- Localized strings -----------------------------------------------------------------------

TEST_F(Localization, LocalizedStringFallsBackToDefaultThenFallbackLanguage) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> pairs;
        const char* language;
        int32_t useFallback;
        const char* fallback;  // TLocalizedString::fallbackLanguage for this case
        const char* expected;
    };
    // An empty language means the current code, "de" after Reset. The lookup order is the asked
    // code, then defaultLanguage "en", then fallbackLanguage. A present but empty "de" text is
    // returned as is, so presence, not emptiness, stops the search. With useFallback 0 only the
    // asked code counts.
    const Case cases[] = {
        {"only en", {{"en", "E"}}, "", 1, "de", "E"},
        {"only another code", {{"fr", "F"}}, "", 1, "de", ""},
        {"empty de does not fall back", {{"de", ""}, {"en", "E"}}, "", 1, "de", ""},
        {"no fallback wanted", {{"en", "E"}}, "", 0, "de", ""},
        {"asked code missing", {{"de", "D"}, {"en", "E"}}, "fr", 1, "de", "E"},
        {"second fallback", {{"fr", "F"}}, "", 1, "fr", "F"},
        {"second fallback after default", {{"fr", "F"}, {"en", "E"}}, "it", 1, "fr", "E"},
        {"asked code present", {{"fr", "F"}, {"en", "E"}}, "fr", 0, "de", "F"},
    };
    for (const auto& c : cases) {
        // Set per row; the next test's Reset puts it back to "de".
        TLocalizedString::fallbackLanguage = c.fallback;
        auto* ls = new TLocalizedString();
        // Set takes the text first and the code second.
        for (auto& [code, text] : c.pairs) ls->Set(text, code);
        EXPECT_EQ(Text(ls->Get(c.language, c.useFallback)), c.expected) << c.name;
    }
}

TEST_F(Localization, LocalizedStringEditsEveryLanguage) {
    // Set without a code writes TLocalizedString::defaultLanguage, "en" after Reset.
    auto* ls = (new TLocalizedString())->Set("Karte %n", "de")->Set("Map %n");
    EXPECT_EQ(Pairs(ls), "de=Karte %n;en=Map %n;");  // Set without a code writes the default language
    // The copy stays unchanged by the later Replace on ls, so it holds texts of its own.
    TLocalizedString* copy = ls->Copy();
    ls->Replace("%n", "1");
    EXPECT_EQ(Pairs(ls), "de=Karte 1;en=Map 1;");
    EXPECT_EQ(Pairs(copy), "de=Karte %n;en=Map %n;");

    auto* name = (new TLocalizedString())->Set("Erde", "de");
    // Each language takes the name's text through Get for that language. The name lacks en and has
    // no default "en", so the fallback "de" gives "Erde".
    copy->ReplaceLocalized("%n", name);  // the name has no English text: English falls back to German
    EXPECT_EQ(Pairs(copy), "de=Karte Erde;en=Map Erde;");
    // A null replacement leaves every text unchanged.
    copy->ReplaceLocalized("Map", nullptr);
    EXPECT_EQ(Pairs(copy), "de=Karte Erde;en=Map Erde;");

    // Append takes over the other string's pairs, overwriting en and adding fr while keeping de.
    // Append(nullptr) changes nothing, and Append returns the object so calls chain.
    ls->Append((new TLocalizedString())->Set("Carte 1", "fr")->Set("Map one", "en"))->Append(nullptr);
    EXPECT_EQ(Pairs(ls), "de=Karte 1;en=Map one;fr=Carte 1;");
    EXPECT_EQ(Text(ls->ToString()), "de: Karte 1\nen: Map one\nfr: Carte 1\n");
    EXPECT_EQ(Text(String(",").Join(ls->GetLanguageKeys())), "de,en,fr");
    EXPECT_EQ(Text(ls->GetFirstLanguageKey()), "de");
    EXPECT_EQ(ls->HasLanguageKey("fr"), 1);
    EXPECT_EQ(ls->HasLanguageKey("it"), 0);

    // An empty code is never reported.
    ls->values->Insert("", String("none").AsObject());
    EXPECT_EQ(ls->HasLanguageKey(""), 0);
    EXPECT_EQ(Text(ls->GetFirstLanguageKey()), "de");
    EXPECT_EQ(Len(ls->GetLanguageKeys()), 3);
    EXPECT_EQ(Text(ls->SerializeTLocalizedStringToString()), "de::Karte 1::en::Map one::fr::Carte 1");
    auto* empty = new TLocalizedString();
    EXPECT_EQ(Text(empty->ToString()), "");
    EXPECT_EQ(Text(empty->GetFirstLanguageKey()), "");
}

// Each pair is written as code::text, with "::" between pairs. In both code and text, "\" becomes
// "\\" and ":" becomes "\:". Row "d:e" with text "\:" gives code "d\:e" and text "\\\:".
TEST_F(Localization, TextFormEscapesSeparatorsAndBackslashes) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> pairs;
        const char* form;
    };
    const Case cases[] = {
        {{{"de", "a:b"}, {"en", "c\\d"}}, "de::a\\:b::en::c\\\\d"},
        {{}, ""},
        {{{"de", "x:"}, {"en", "y"}}, "de::x\\:::en::y"},
        {{{"de", ""}}, "de::"},
        {{{"de", "\\"}, {"en", "::"}}, "de::\\\\::en::\\:\\:"},
        {{{"d:e", "\\:"}}, "d\\:e::\\\\\\:"},
    };
    for (const auto& c : cases) {
        auto* ls = new TLocalizedString();
        for (auto& [code, text] : c.pairs) ls->Set(text, code);
        String form = ls->SerializeTLocalizedStringToString();
        EXPECT_EQ(Text(form), c.form);
        // Reading the form back must reproduce the same pairs, which checks that escaping and
        // parsing agree.
        auto* back = (new TLocalizedString())->DeSerializeTLocalizedStringFromString(form);
        EXPECT_EQ(Pairs(back), Pairs(ls)) << c.form;
    }
}

TEST_F(Localization, ReadingTextFormKeepsOtherCodesAndIgnoresAnUnpairedPart) {
    struct Case {
        const char* form;
        const char* pairs;
    };
    // Reading adds or overwrites pairs and keeps fr=f unless the form names fr. A trailing code
    // with no text ("de::x::en") is dropped, and "" changes nothing.
    const Case cases[] = {
        {"de::x::en", "de=x;fr=f;"},
        {"", "fr=f;"},
        {"fr::neu", "fr=neu;"},
        {"de:x", "fr=f;"},                // a single ":" does not separate
        {"de::a\\\\::en::b", "de=a\\;en=b;fr=f;"},
        {"::orphan", "en=orphan;fr=f;"},  // an empty code is set as the default language
    };
    for (const auto& c : cases) {
        auto* ls = (new TLocalizedString())->Set("f", "fr");
        ls->DeSerializeTLocalizedStringFromString(c.form);
        EXPECT_EQ(Pairs(ls), c.pairs) << c.form;
    }
}

TEST_F(Localization, TextFormIsReachedThroughTheTypeRegistry) {
    // The test looks the class up by name, creates it and calls its text-form methods through the
    // registry instead of directly.
    TTypeId* type = TTypeId::ForName("TLocalizedString");
    ASSERT_NE(type, nullptr);
    TMethod* write = type->FindMethod("SerializeTLocalizedStringToString");
    TMethod* read = type->FindMethod("DeSerializeTLocalizedStringFromString");
    ASSERT_NE(write, nullptr);
    ASSERT_NE(read, nullptr);
    Object* created = type->NewObject();
    ASSERT_NE(Cast<TLocalizedString>(created), nullptr);
    // Invoke takes the target and an array of Object* arguments; the "\:" in the argument
    // unescapes to ":".
    read->Invoke(created, TArray<Object*>::Of({String("de::a\\:b::en::c").AsObject()}));
    EXPECT_EQ(Pairs(Cast<TLocalizedString>(created)), "de=a:b;en=c;");
    // A method without arguments is invoked with nullptr and returns its String as an Object*.
    EXPECT_EQ(Text(String::FromObject(write->Invoke(created, nullptr))), "de::a\\:b::en::c");
    EXPECT_NE(TTypeId::ForName("TLocalizationLanguage"), nullptr);
    EXPECT_NE(TTypeId::ForName("TLocalization"), nullptr);
}

}  // namespace
