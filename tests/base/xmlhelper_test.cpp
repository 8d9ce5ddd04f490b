// XML access: loading with its console reports, case-blind element and attribute look-ups, values
// from the three places they may be written, alternatives, typed values and loading into TData.
#include <gtest/gtest.h>

#include "framework/base/localization.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/files.h"
#include "framework/platform/memfile.h"
#include "tests/collector_root_support.h"

namespace {

// Both paths lie under the OSTRAVEL_TEST_DATA directory that the build supplies.
const String kValues = String(OSTRAVEL_TEST_DATA) + "/xmlhelper/values.xml";
const String kBroken = String(OSTRAVEL_TEST_DATA) + "/xmlhelper/broken.xml";

// Derives from RootedFixture so that helper, held in a member, stays reachable for the collector
// during the test.
class XmlHelperTest : public RootedFixture {
protected:
    void SetUp() override {
        // Each test gets a freshly loaded values.xml. A failed load stops the test here, before
        // Node hands out null elements.
        helper = TXmlHelper::Create(kValues);
        ASSERT_NE(helper->xmlDoc, nullptr);
    }
    // Free runs after every test, including one whose SetUp assertion failed.
    void TearDown() override { helper->Free(); }

    // The element of that name below the root.
    TXmlNode* Node(const String& name) { return helper->FindRootChild(name); }

    TXmlHelper* helper = nullptr;
};

// What a call printed on the console.
template <class F> std::string Console(F&& call) {
    // Captures stdout so that a report can be compared exactly, trailing newline included.
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

// Builds a string array from a brace list, in the form the loaders take for their name lists.
TArray<String>* Names(std::initializer_list<String> names) { return TArray<String>::Of(names); }

}  // namespace

TEST_F(XmlHelperTest, ValueComesFromAttributeChildOrDataChildAndTheOwnAttributeWins) {
    struct Case {
        const char* element;
        const char* expected;
    };
    for (const Case& c : {Case{"attribute", "5"}, Case{"child", "5"}, Case{"datachild", "5"},
                          Case{"all", "attribute"}}) {
        // Each element writes x in a different place: as an attribute, as a child, or as a data
        // child. "all" writes it in all three, and its own attribute wins. HasValue finds the name
        // written as "X", so names are matched without regard to case.
        EXPECT_EQ(TXmlHelper::FindValue(Node(c.element), "x", "none").ToUTF8(), c.expected) << c.element;
        EXPECT_EQ(TXmlHelper::HasValue(Node(c.element), "X"), 1) << c.element;
    }
    EXPECT_EQ(TXmlHelper::FindValue(Node("attribute"), "y", "none").ToUTF8(), "none");
    // A null node gives the default for FindValue and 0 for HasValue.
    EXPECT_EQ(TXmlHelper::FindValue(nullptr, "x", "none").ToUTF8(), "none");
    EXPECT_EQ(TXmlHelper::HasValue(nullptr, "x"), 0);
}

TEST_F(XmlHelperTest, AlternativesAreTriedInOrderAndStoredUnderTheFirstName) {
    TXmlNode* node = Node("alternatives");
    // Names separated by "|" are alternatives. Here both orders give "second".
    EXPECT_EQ(TXmlHelper::FindValue(node, "a|b").ToUTF8(), "second");
    EXPECT_EQ(TXmlHelper::FindValue(node, "b|a").ToUTF8(), "second");

    // The found value is stored under the first alternative, "a", not under the name it was found
    // by. A name with no value adds no key.
    auto* data = TXmlHelper::LoadValuesToData(node, new TData(), Names({"a|b", "missing"}));
    EXPECT_EQ(data->GetString("a").ToUTF8(), "second");
    EXPECT_EQ(data->Has("b"), 0);
    EXPECT_EQ(data->Has("missing"), 0);
}

TEST_F(XmlHelperTest, LoadingWithoutOverwriteCollectsTheValuesOfAKey) {
    auto* data = (new TData())->AddString("size", "earlier");
    // With the last argument 0, nothing is overwritten. The value found under "other", then the
    // one under "inner", is added after "earlier".
    TXmlHelper::LoadValuesToData(Node("nested"), data, Names({"size"}), Names({"other"}), 0);
    TXmlHelper::LoadValuesToData(Node("nested"), data, Names({"size"}), Names({"inner"}), 0);
    // Once a key holds several values it becomes a string array, and Cast gives null if it is
    // anything else. The order is earlier, 8, 7.
    auto* values = Cast<TArray<String>>(data->Get("size"));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Length(), 3);
    EXPECT_EQ(((*values)[0] + (*values)[1] + (*values)[2]).ToUTF8(), "earlier87");
}

TEST_F(XmlHelperTest, SearchGoesIntoTheFirstNamedChildOnly) {
    struct Case {
        const char* element;
        TArray<String>* searchIn;
        const char* expected;
    };
    // Without a list only the element itself is searched, and nested has no size of its own. "*"
    // enters the first child (7), and "other" enters that child (8). "OTHER" finds nothing, so
    // these child names are matched case by case. In "stops", "*" finds nothing while naming
    // "other" still finds 8.
    for (const Case& c : {Case{"nested", nullptr, "none"}, Case{"nested", Names({"*"}), "7"},
                          Case{"nested", Names({"other"}), "8"}, Case{"nested", Names({"OTHER"}), "none"},
                          Case{"stops", Names({"*"}), "none"}, Case{"stops", Names({"other"}), "8"}}) {
        // The searched names for the failure message; "-" marks that no list was given.
        String searchIn = c.searchIn ? String(",").Join(c.searchIn) : String("-");
        EXPECT_EQ(TXmlHelper::FindValue(Node(c.element), "size", "none", "", c.searchIn).ToUTF8(), c.expected)
            << c.element << " in " << searchIn.ToUTF8();
    }
}

TEST_F(XmlHelperTest, TypedValuesConvertLenientlyAndFallBackToTheDefault) {
    TXmlNode* node = Node("numbers");
    // "padded" gives 42, so surrounding blanks do not stop the conversion. An empty or missing
    // value falls back to the default, 9.
    EXPECT_EQ(TXmlHelper::FindValueInt(node, "padded", 9), 42);
    EXPECT_EQ(TXmlHelper::FindValueInt(node, "empty", 9), 9);
    EXPECT_EQ(TXmlHelper::FindValueInt(node, "missing", 9), 9);
    EXPECT_EQ(TXmlHelper::FindValueFloat(node, "float", 9), 2.5f);
    EXPECT_EQ(TXmlHelper::FindValueFloat(node, "empty", 9), 9.0f);

    struct Case {
        const char* name;
        int32_t defaultValue;
        float expected;
    };
    // A missing value gives the default. "upper", "one" and "padded" read as true, and "false" and
    // "zero" as false. "yes" is not taken as true: it gives whichever default is passed.
    for (const Case& c : {Case{"missing", 1, 1.0f}, Case{"upper", 0, 1.0f}, Case{"one", 0, 1.0f},
                          Case{"yes", 0, 0.0f}, Case{"yes", 1, 1.0f}, Case{"false", 1, 0.0f},
                          Case{"zero", 1, 0.0f}, Case{"padded", 1, 1.0f}}) {
        EXPECT_EQ(TXmlHelper::FindValueBool(node, c.name, c.defaultValue), c.expected)
            << c.name << " with default " << c.defaultValue;
    }
}

TEST_F(XmlHelperTest, TheLogTextIsPrintedOnlyWhenNothingIsFound) {
    EXPECT_EQ(Console([&] { TXmlHelper::FindValue(Node("attribute"), "x", "", "no x"); }), "");
    EXPECT_EQ(Console([&] { TXmlHelper::FindValueInt(Node("attribute"), "y", 0, "no y"); }), "no y\n");
    EXPECT_EQ(Console([&] { TXmlHelper::FindValue(Node("attribute"), "y"); }), "");
}

TEST_F(XmlHelperTest, ElementsAndAttributesAreFoundWithoutRegardToCase) {
    TXmlNode* root = helper->GetRootNode();
    // The search starts at the given node itself, so "CONFIG" matches the root. It also reaches
    // elements deeper down, such as inner below nested.
    EXPECT_EQ(TXmlHelper::FindElementNode(root, "CONFIG"), root);
    EXPECT_EQ(TXmlHelper::FindElementNode(root, "Inner"), TXmlHelper::FindChild(Node("nested"), "inner"));
    // With a null start, the member form searches the helper's whole document.
    EXPECT_EQ(helper->FindElementNodeLS(nullptr, new TLowerString("OTHER")),
              TXmlHelper::FindChild(Node("nested"), "other"));
    EXPECT_EQ(TXmlHelper::FindElementNode(root, "nowhere"), nullptr);
    EXPECT_EQ(TXmlHelper::FindElementNode(nullptr, "config"), nullptr);
    EXPECT_EQ(helper->FindRootChild("ALTERNATIVES"), Node("alternatives"));

    TXmlNode* attribute = Node("attribute");
    EXPECT_EQ(TXmlHelper::HasAttribute(attribute, "x"), 1);
    EXPECT_EQ(TXmlHelper::GetAttribute(attribute, "x").ToUTF8(), "5");
    EXPECT_EQ(TXmlHelper::FindAttribute(attribute, "y", "d").ToUTF8(), "d");
    EXPECT_EQ(TXmlHelper::FindAttribute(nullptr, "x", "d").ToUTF8(), "d");
    EXPECT_EQ(TXmlHelper::GetAttribute(nullptr, "x").ToUTF8(), "");

    // Only element children are counted. A null node gives an empty collection, not null.
    EXPECT_EQ(TXmlHelper::GetNodeChildElements(Node("nested"))->Count(), 2);
    EXPECT_EQ(TXmlHelper::GetNodeChildElements(nullptr)->Count(), 0);
}

TEST_F(XmlHelperTest, LocalizedTextsComeFromTheChildElementsWithContent) {
    // Each child element that has content becomes the text for the language of its name. No child
    // for "fr" means no key.
    TLocalizedString* text = TXmlHelper::GetLocalizedStringFromNode(Node("names"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Get("de", 0).ToUTF8(), "Hallo");
    EXPECT_EQ(text->Get("en", 0).ToUTF8(), "Hello");
    EXPECT_EQ(text->HasLanguageKey("fr"), 0);
    EXPECT_EQ(TXmlHelper::GetLocalizedStringFromNode(nullptr), nullptr);
}

TEST_F(XmlHelperTest, LoadingEverythingKeepsRepeatedNamesAndNestsBlocks) {
    // Names to skip are matched without regard to case, so "SKIP" drops the element skip.
    TData* data = TXmlHelper::LoadAllValuesToData(Node("all-values"), new TData(), Names({"SKIP"}));
    EXPECT_EQ(data->GetString("id").ToUTF8(), "7");
    EXPECT_EQ(data->Has("skip"), 0);

    // A repeated simple element becomes a string array in document order.
    auto* tags = Cast<TArray<String>>(data->Get("tag"));
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(String("|").Join(tags).ToUTF8(), "one|two");

    // Repeated elements with children become an array of TData, one per element. A single such
    // element, data, stays one TData.
    auto* blocks = Cast<TArray<TData*>>(data->Get("block"));
    ASSERT_NE(blocks, nullptr);
    ASSERT_EQ(blocks->Length(), 2);
    EXPECT_EQ((*blocks)[0]->GetString("part").ToUTF8(), "p");
    EXPECT_EQ((*blocks)[1]->GetString("size").ToUTF8(), "2");
    ASSERT_NE(data->GetData("data"), nullptr);
    EXPECT_EQ(data->GetData("data")->GetString("colour").ToUTF8(), "red");
    EXPECT_EQ(data->data->Count(), 4);  // id, tag, block, data: the comment is no element
}

TEST(XmlHelperLoading, MissingAndBrokenFilesAreReportedAndGiveNoDocument) {
    TXmlHelper* helper = nullptr;
    // A missing file still gives a helper: it keeps the filename, has no document and prints this
    // report.
    EXPECT_EQ(Console([&] { helper = TXmlHelper::Create("nothere.xml"); }), "Document ~nothere.xml~ not found.\n");
    EXPECT_EQ(helper->xmlDoc, nullptr);
    EXPECT_EQ(helper->GetRootNode(), nullptr);
    EXPECT_EQ(helper->filename.ToUTF8(), "nothere.xml");
    EXPECT_EQ(FileType("nothere.xml"), FILETYPE_NONE);  // looking for a file never creates it

    // A parse failure also leaves no document, with a different report.
    EXPECT_EQ(Console([&] { helper->LoadDocument(kBroken); }),
              "Document ~" + kBroken.ToUTF8() + "~ not parsed successfully.\n");
    EXPECT_EQ(helper->xmlDoc, nullptr);
}

TEST(XmlHelperLoading, AMissingDocumentCanBeCreatedInstead) {
    TXmlHelper* helper = nullptr;
    // With the last argument 1, a missing file gives a new document whose root is "settings", and
    // nothing is printed.
    EXPECT_EQ(Console([&] { helper = TXmlHelper::Create("nothere.xml", "settings", 1); }), "");
    ASSERT_NE(helper->GetRootNode(), nullptr);
    EXPECT_EQ(helper->GetRootNode()->Name().ToUTF8(), "settings");
    EXPECT_EQ(helper->GetRootNode()->Content().ToUTF8(), "\n");

    // With an empty root name, the new document has no root node.
    helper->LoadDocument("nothere.xml", "", 1);
    ASSERT_NE(helper->xmlDoc, nullptr);
    EXPECT_EQ(helper->GetRootNode(), nullptr);
    // An empty name gives a root named "root", and a null document gives null.
    EXPECT_EQ(TXmlHelper::CreateRootNode(helper->xmlDoc, "")->Name().ToUTF8(), "root");
    EXPECT_EQ(TXmlHelper::CreateRootNode(nullptr, "x"), nullptr);
    helper->Free();
}

TEST(XmlHelperLoading, CompiledInFilesAndTextsAreRead) {
    static const char kText[] = "<a><b>1</b></a>";
    // The text is registered as a file under that path, so Create reads it without the disk.
    // Subtracting 1 from sizeof leaves out the closing NUL.
    RegisterMemoryFile("compiled/in.xml", reinterpret_cast<const unsigned char*>(kText), sizeof kText - 1);
    TXmlHelper* helper = TXmlHelper::Create("compiled/in.xml");
    EXPECT_EQ(TXmlHelper::FindValue(helper->GetRootNode(), "B").ToUTF8(), "1");

    TXmlHelper* memory = TXmlHelper::CreateFromString("<x y='2'/>");
    EXPECT_EQ(memory->filename.ToUTF8(), "memory");
    EXPECT_EQ(TXmlHelper::FindValue(memory->GetRootNode(), "y").ToUTF8(), "2");
    EXPECT_EQ(TXmlHelper::CreateFromString("<x>")->xmlDoc, nullptr);

    // Loading another document releases the one held: its nodes read as empty.
    TXmlNode* old = memory->GetRootNode();
    memory->LoadDocument("compiled/in.xml");
    EXPECT_EQ(old->Name().ToUTF8(), "");
    EXPECT_EQ(memory->GetRootNode()->Name().ToUTF8(), "a");
    // Both helpers are freed by hand, since they are not members of a fixture.
    helper->Free();
    memory->Free();
}
