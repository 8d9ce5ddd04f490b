// TData XML storage: the written layout and value texts, reading values from attributes or text,
// round trips, and saves that fail without touching the old file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "framework/base/dataxmlstorage.h"
#include "framework/base/logger.h"
#include "framework/platform/clock.h"
#include "framework/platform/files.h"
#include "framework/platform/stream.h"

namespace {

// Folder of the fixture files for these cases; the trailing slash lets a file name be appended
// directly, as in kData + "nested.xml".
const String kData = String(OSTRAVEL_TEST_DATA) + "/dataxmlstorage/";

// The last line of the application log.
std::string LastLogLine() { return String::FromObject(AppLog->Strings->Last()).ToUTF8(); }

// The keys as stored, in key order.
std::string KeyNames(TData* data) {
    // Walks the map inside TData in its own iteration order, so the joined text shows how the map
    // sorts its keys and what case it keeps.
    auto* names = new TArray<String>();
    for (auto& [key, value] : *data->data) names->Add(String::FromObject(key));
    return String(",").Join(names).ToUTF8();
}

// What a call printed on the console.
template <class F> std::string Console(F&& call) {
    // Only stdout is captured, so the check shows that nothing was printed to the console; the
    // application log is not seen here.
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// The expected text shows the rules. Keys are sorted without regard to case (A before b, big
// before block). Keys that begin with DEV_ in any case are left out, but xDEV_ is kept because
// only a leading prefix counts. Whole numbers are written without a fraction, even 3000000000,
// which is beyond the 32-bit range. Other numbers get 16 decimals, or exponent form for 1e20. Each
// nesting level adds a tab, and no newline follows the closing root tag.
TEST(DataXmlStorage, SavesKeysInCaseBlindOrderIndentedByTabsWithNumberTexts) {
    auto* block = (new TData())->AddNumber("z", 2.5)->AddString("Y", "a&<b");
    auto* data = (new TData())
                     ->AddString("b", "x")
                     ->AddNumber("A", 5)
                     ->Add("block", block)
                     ->AddString("DEV_test", "no")
                     ->AddString("dev_x", "no")
                     ->AddString("xDEV_", "yes")
                     ->AddNumber("big", 3000000000.0)
                     ->AddNumber("neg", -7)
                     ->AddNumber("huge", 1e20)
                     ->AddString("empty", "");
    // Save returns 1 on success and 0 on failure, as the failing cases below show.
    ASSERT_EQ((new TDataXmlStorage())->Save("layout.xml", data), 1);

    std::string text = LoadText("layout.xml").ToUTF8();
    std::smatch saved;
    // The saved attribute holds the current time, so it is first checked to exist and then
    // replaced by a fixed S before the whole text is compared.
    ASSERT_TRUE(std::regex_search(text, saved, std::regex(" saved=\"([^\"]*)\"")));
    EXPECT_EQ(std::regex_replace(text, std::regex(" saved=\"[^\"]*\""), " saved=\"S\""),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><data saved=\"S\">\n"
              "\t<A value=\"5\" />\n"
              "\t<b value=\"x\" />\n"
              "\t<big value=\"3000000000\" />\n"
              "\t<block>\n"
              "\t\t<Y value=\"a&amp;&lt;b\" />\n"
              "\t\t<z value=\"2.5000000000000000\" />\n"
              "\t</block>\n"
              "\t<empty value=\"\" />\n"
              "\t<huge value=\"1.0000000000000000e+20\" />\n"
              "\t<neg value=\"-7\" />\n"
              "\t<xDEV_ value=\"yes\" />\n"
              "</data>");
}

TEST(DataXmlStorage, TheSavedAttributeHoldsTheLocalTimeToTheMinute) {
    // The minute is read before and after the save, so a save that crosses a minute boundary still
    // matches one of the two.
    std::string before = FormatLocalTime("%d.%m.%Y %H:%M");
    ASSERT_EQ((new TDataXmlStorage())->Save("saved.xml", new TData()), 1);
    std::string after = FormatLocalTime("%d.%m.%Y %H:%M");
    // The written file is read back through TXmlHelper; Free releases the helper once the
    // attribute has been copied out.
    TXmlHelper* helper = TXmlHelper::Create("saved.xml");
    std::string saved = TXmlHelper::GetAttribute(helper->GetRootNode(), "saved").ToUTF8();
    helper->Free();
    EXPECT_TRUE(std::regex_match(saved, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)"))) << saved;
    EXPECT_TRUE(saved == before || saved == after) << saved;
}

// Lookups ignore case: "screen_width" finds the element Screen_Width and "BLOCK" finds block.
// Where an element has both a value attribute and text, as in both, the attribute wins.
TEST(DataXmlStorage, LoadsValuesFromTheValueAttributeOrTheText) {
    TData* data = (new TDataXmlStorage())->Load(kData + "nested.xml");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetString("volume_sfx").ToUTF8(), "80");
    EXPECT_EQ(data->GetInt("screen_width"), 640);
    EXPECT_EQ(data->GetString("both").ToUTF8(), "attribute");
    TData* block = data->GetData("BLOCK");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetString("a").ToUTF8(), "1");
    EXPECT_EQ(block->GetString("b").ToUTF8(), "two");
    // Keys keep the case of the element names.
    EXPECT_EQ(KeyNames(data), "block,both,Screen_Width,volume_sfx");
}

// Each of these three files must give null without printing anything.
TEST(DataXmlStorage, MissingBrokenOrRootlessFilesLoadAsNull) {
    auto* storage = new TDataXmlStorage();
    for (const String& file : {String("nothere.xml"), kData + "nodata.xml",
                               String(OSTRAVEL_TEST_DATA) + "/xmlhelper/broken.xml"}) {
        EXPECT_EQ(Console([&] { EXPECT_EQ(storage->Load(file), nullptr) << file.ToUTF8(); }), "");
    }
    // A failed load of a missing file does not create it.
    EXPECT_EQ(FileType("nothere.xml"), FILETYPE_NONE);
}

TEST(DataXmlStorage, FilesNestedDeeperThanTheStackCanTakeLoadAsNull) {
    // depth elements <a> inside each other below the root, the innermost holding the text x.
    auto write = [](const std::string& file, const std::string& root, int32_t depth) {
        std::string text = "<" + root + ">";
        for (int32_t i = 0; i < depth; ++i) text += "<a>";
        text += "x";
        for (int32_t i = 0; i < depth; ++i) text += "</a>";
        std::ofstream(file, std::ios::binary) << text << "</" + root + ">";
    };
    struct Case {
        const char* root;
        int32_t depth;
        bool reads;
    };
    // The first two cases nest 200000 levels, too deep to read. The last nests 1000 levels and
    // must be read completely.
    const Case cases[] = {
        {"data", 200000, false},  // the tree below the root
        {"cfg", 200000, false},   // the search for the root element
        {"data", 1000, true},
    };
    auto* storage = new TDataXmlStorage();
    for (const Case& c : cases) {
        // The name is the root plus the depth, for example data200000.xml, which the log check
        // below expects.
        const std::string file = std::string(c.root) + std::to_string(c.depth) + ".xml";
        SCOPED_TRACE(file);
        write(file, c.root, c.depth);
        TData* read = storage->Load(String(file));
        if (!c.reads) {
            EXPECT_EQ(read, nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        // The root's first a counts as level 1, so depth-1 GetData calls (999 for depth 1000)
        // reach the last element that has a child. That innermost a is a plain value holding x.
        for (int32_t level = 1; level < c.depth; ++level) {
            read = read->GetData("a");
            ASSERT_NE(read, nullptr) << level;
        }
        EXPECT_EQ(read->GetString("a").ToUTF8(), "x");
    }
    // Only the first case writes this line, and the two cases after it add none, so it is still
    // the last line of the log.
    EXPECT_NE(LastLogLine().find("\"data200000.xml\" is nested too deeply to be read."), std::string::npos)
        << LastLogLine();
}

// The values cover non-ASCII text including a character outside the BMP, line breaks, tabs and
// carriage returns, leading and trailing spaces, and every XML special character.
TEST(DataXmlStorage, WhatIsSavedReadsBack) {
    auto* data = (new TData())
                     ->AddString("umlauts", "Grüße 🌙")
                     ->AddString("lines", "l1\nl2\tx\r\n")
                     ->AddString("padded", "  pad  ")
                     ->AddString("quotes", "\"'<>&")
                     ->AddString("control", String(u"a\u0001b\u001fc"))
                     ->Add("block", (new TData())->Add("inner", (new TData())->AddNumber("n", 0.1)));
    ASSERT_EQ((new TDataXmlStorage())->Save("roundtrip.xml", data), 1);
    TData* read = (new TDataXmlStorage())->Load("roundtrip.xml");
    ASSERT_NE(read, nullptr);
    // These four must come back byte for byte; control and the number are checked separately
    // because they come back changed.
    for (const char* key : {"umlauts", "lines", "padded", "quotes"}) {
        EXPECT_EQ(read->GetString(key).ToUTF8(), data->GetString(key).ToUTF8()) << key;
    }
    EXPECT_EQ(read->GetString("control").ToUTF8(), "abc");  // characters XML cannot hold are dropped
    // A :: in the key walks into nested blocks. 0.1 reads back as the 17-significant-digit text it
    // was written with.
    EXPECT_EQ(read->GetString("block::inner::n").ToUTF8(), "0.10000000000000001");
}

TEST(DataXmlStorage, TheRootNameAndTheIgnoredPrefixCanBeChanged) {
    // An empty prefix turns off the dropping of keys, so DEV_x is written this time.
    auto* storage = (new TDataXmlStorage())->SetRootNodeKey("Settings")->SetIgnoreKeysStartingWith("");
    ASSERT_EQ(storage->Save("root.xml", (new TData())->AddString("DEV_x", "1")), 1);
    EXPECT_TRUE(LoadText("root.xml").ToUTF8().find("<Settings saved=") != std::string::npos);
    // The root name is matched without regard to case, so SETTINGS finds Settings. The key is
    // found the same way, as dev_x.
    TData* read = (new TDataXmlStorage())->SetRootNodeKey(TLowerString::Create("SETTINGS"))->Load("root.xml");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetString("dev_x").ToUTF8(), "1");
    // A storage with the default root name data finds no root in this file and gives null.
    EXPECT_EQ((new TDataXmlStorage())->Load("root.xml"), nullptr);
}

// A null root name is stored as given: no element is the tree's, and nothing can be written.
TEST(DataXmlStorage, WithoutARootNameNothingIsReadOrWritten) {
    auto* storage = new TDataXmlStorage();
    ASSERT_EQ(storage->Save("root.xml", (new TData())->AddString("k", "old")), 1);
    const String before = LoadText("root.xml");
    // The null is kept as given rather than replaced by a default, as the next line checks.
    storage->SetRootNodeKey(static_cast<TLowerString*>(nullptr));
    EXPECT_EQ(storage->rootNodeKey, nullptr);
    EXPECT_EQ(storage->Load("root.xml"), nullptr);
    // With no root name the save fails, writes a log line and leaves the earlier file in place.
    EXPECT_EQ(storage->Save("root.xml", (new TData())->AddString("k", "new")), 0);
    EXPECT_NE(LastLogLine().find("\"root.xml\" is not written"), std::string::npos) << LastLogLine();
    EXPECT_TRUE(LoadText("root.xml") == before) << "the old file stays";
    // Set again, the name reads the file.
    TData* read = storage->SetRootNodeKey("data")->Load("root.xml");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetString("k").ToUTF8(), "old");
}

// The root call writes into the document's root, whatever parent it is given; other keys go into
// the parent.
TEST(DataXmlStorage, TheRootCallWritesIntoTheRoot) {
    // _SaveValueToXml takes the helper, the parent node, the key, the value and the depth, and
    // returns 1 when it wrote something.
    auto* storage = new TDataXmlStorage();
    TXmlHelper* helper = TXmlHelper::CreateFromString("<data><sub/></data>");
    TXmlNode* sub = helper->FindRootChild("sub");
    ASSERT_NE(sub, nullptr);
    // Key data at depth 0 is the root call: k lands directly under the document root, not under
    // sub.
    EXPECT_EQ(storage->_SaveValueToXml(helper, sub, "data", (new TData())->AddString("k", "v"), 0), 1);
    EXPECT_EQ(TXmlHelper::GetAttribute(helper->FindRootChild("k"), "value").ToUTF8(), "v");
    EXPECT_EQ(TXmlHelper::FindChild(sub, "k"), nullptr);
    // Any other key makes a child of the given parent, here sub/x/k.
    EXPECT_EQ(storage->_SaveValueToXml(helper, sub, "x", (new TData())->AddString("k", "w"), 0), 1);
    EXPECT_EQ(TXmlHelper::GetAttribute(TXmlHelper::FindChild(TXmlHelper::FindChild(sub, "x"), "k"), "value").ToUTF8(),
              "w");
    helper->Free();
}

// An existing element found without regard to case (a for key A) gets its text replaced and gains
// no value attribute. A key with no element yet (c) is added with a value attribute.
TEST(DataXmlStorage, WritingIntoAReadDocumentReplacesTextAndAddsMissingKeys) {
    auto* storage = new TDataXmlStorage();
    TXmlHelper* helper = TXmlHelper::CreateFromString("<data>\n\t<a>old</a>\n</data>");
    auto* data = (new TData())->AddString("A", "new")->AddString("c", "added");
    EXPECT_EQ(storage->_SaveValueToXml(helper, nullptr, "data", data, 0), 1);
    // A null value writes nothing and returns 0.
    EXPECT_EQ(storage->_SaveValueToXml(helper, nullptr, "c", nullptr, 1), 0);
    TXmlNode* a = helper->FindRootChild("a");
    EXPECT_EQ(a->Content().ToUTF8(), "new");
    EXPECT_EQ(a->AttributeCount(), 0);
    EXPECT_EQ(TXmlHelper::GetAttribute(helper->FindRootChild("c"), "value").ToUTF8(), "added");
    helper->Free();
}

// U+FEFF reads back from a value attribute and from text content written into a read document.
TEST(DataXmlStorage, ByteOrderMarkInValuesReadsBack) {
    // U+FEFF is the byte order mark character, written here inside a value.
    const String text(u"a\uFEFFb");
    auto* storage = new TDataXmlStorage();
    ASSERT_EQ(storage->Save("bom.xml", (new TData())->AddString("attribute", text)), 1);
    std::string written = LoadText("bom.xml").ToUTF8();
    // In an attribute it is written as a character reference rather than as the raw character.
    EXPECT_NE(written.find("value=\"a&#xFEFF;b\""), std::string::npos) << written;
    TData* read = storage->Load("bom.xml");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetString("attribute").ToUTF8(), text.ToUTF8());

    TXmlHelper* helper = TXmlHelper::CreateFromString("<data>\n\t<content>old</content>\n</data>");
    // Writing into a read document puts the value into the element's text, so this checks the
    // second path through the writer.
    storage->_SaveValueToXml(helper, nullptr, "data", (new TData())->AddString("content", text), 0);
    ASSERT_TRUE(helper->xmlDoc->SaveFile("bom.xml", false));
    helper->Free();
    written = LoadText("bom.xml").ToUTF8();
    EXPECT_NE(written.find("<content>a&#xFEFF;b</content>"), std::string::npos) << written;
    read = storage->Load("bom.xml");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetString("content").ToUTF8(), text.ToUTF8());
    // The scratch file is removed so that later runs start without it.
    DeleteFile("bom.xml");
}

TEST(DataXmlStorage, AFailedSaveReportsFailureAndKeepsTheOldFile) {
    auto* storage = new TDataXmlStorage();
    auto* data = (new TData())->AddString("k", "new");

    // A save into a missing directory fails with a log line and does not create that directory.
    EXPECT_EQ(storage->Save("missing/settings.xml", data), 0);
    EXPECT_NE(LastLogLine().find("Cannot write \"missing/settings.xml\""), std::string::npos) << LastLogLine();
    EXPECT_EQ(FileType("missing"), FILETYPE_NONE);

    // A plain file named plain stands where a directory is expected.
    ASSERT_TRUE(CreateFile("plain"));
    EXPECT_EQ(storage->Save("plain/settings.xml", data), 0);
    // The failed save leaves that file as a file rather than turning it into a directory.
    EXPECT_EQ(FileType("plain"), FILETYPE_FILE);

    // A directory where the new file would be written first makes the save fail after the
    // point where deleting the old file first would already have lost it.
    ASSERT_TRUE(SaveTextAtomically("kept.xml", "old"));
    // The saved path plus .tmp plus this process's id, for example kept.xml.tmp4321 for id 4321. A
    // directory of that name makes the first write fail.
    String blocker = "kept.xml.tmp" + String::FromInt(int32_t(getpid()));
    ASSERT_TRUE(CreateDir(blocker));
    EXPECT_EQ(storage->Save("kept.xml", data), 0);
    EXPECT_EQ(LoadText("kept.xml").ToUTF8(), "old");
    // Removes the blocking directory so that later cases and runs can save kept.xml.
    DeleteDir(blocker);
}
