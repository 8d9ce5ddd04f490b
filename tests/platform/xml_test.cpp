// XML documents: parsing, navigation, editing and the two written layouts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/platform/files.h"
#include "framework/platform/memfile.h"
#include "framework/platform/stream.h"
#include "framework/platform/thread.h"
#include "framework/platform/xml.h"

namespace {

// Path of the sample document inside the test data directory.
const char* const kSample = OSTRAVEL_TEST_DATA "/xml/sample.xml";

// The indented form of the sample: its tab indentation replaced, comments and CDATA kept.
const char* const kSampleIndented =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- campaign sample -->\n"
    "<campaigns version=\"2\">\n"
    "  <campaign guid=\"c1\" name=\"Erste Schritte \u2013 Gr\u00fc\u00dfe\">\n"
    "    <!-- the first map -->\n"
    "    <map>Sonne &amp; Mond \U0001F319</map>\n"
    "    <message><![CDATA[<b>raw</b>]]></message>\n"
    "  </campaign>\n"
    "  <campaign guid=\"c2\" />\n"
    "</campaigns>\n";

// Passes the byte count explicitly rather than relying on a terminating NUL.
String Utf8(const std::string& bytes) { return String::FromUTF8(bytes.data(), bytes.size()); }

// Returns true only if both writing and closing succeed.
bool WriteBytes(const char* path, const std::string& bytes) {
    TStream* out = TStream::OpenWrite(path);
    if (!out) return false;
    bool ok = out->WriteBytes(bytes.data(), bytes.size());
    // Close comes first in the expression, so the stream is closed even when the write failed.
    return out->Close() && ok;
}

// A savegame-like tree: nested elements, attributes, leaf text and an empty element.
TXmlDoc* BuildSmallTree(const String& text, const String& attribute) {
    TXmlDoc* doc = TXmlDoc::Create();
    TXmlNode* root = doc->CreateRoot("bmo");
    root->SetAttribute("ver", "8");
    TXmlNode* game = root->AddChild("TSaveGame");
    game->SetAttribute("id", "1");
    TXmlNode* a = game->AddChild("field", text);
    a->SetAttribute("name", "a");
    a->SetAttribute("type", "String");
    TXmlNode* b = game->AddChild("field");
    b->SetAttribute("name", attribute);
    b->SetAttribute("type", "TData");
    // The inner TData has only an attribute, so the writers give it as an empty element.
    b->AddChild("TData")->SetAttribute("id", "2");
    return doc;
}

// Names, attributes and leaf contents of two trees agree.
void ExpectSameTree(TXmlNode* a, TXmlNode* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(a->Name().ToUTF8());
    EXPECT_EQ(a->Name(), b->Name());
    ASSERT_EQ(a->AttributeCount(), b->AttributeCount());
    for (int32_t i = 0; i < a->AttributeCount(); ++i) {
        EXPECT_EQ(a->AttributeName(i), b->AttributeName(i));
        EXPECT_EQ(a->AttributeValue(i), b->AttributeValue(i));
    }
    // Content is compared only for leaves, the elements without element children.
    if (!a->FirstChild()) {
        EXPECT_EQ(a->Content(), b->Content());
    }
    // Checking the counts first keeps cb from running out while ca still walks the children.
    ASSERT_EQ(a->ChildElements()->Count(), b->ChildElements()->Count());
    TXmlNode* cb = b->FirstChild();
    for (TXmlNode* ca = a->FirstChild(); ca; ca = ca->NextSibling(), cb = cb->NextSibling()) ExpectSameTree(ca, cb);
}

TEST(XmlDoc, RoundTripsTextsAndAttributesInBothLayouts) {
    const String text = Utf8("a & b < c > d \"q\" \xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80\n  two");
    const String attribute = Utf8("x&<>\"'\t\nline \xc3\x84 \xf0\x9f\x98\x80");
    // The first 18 units are ASCII, then come four two-byte characters of one unit each and a
    // space, so index 23 holds the first half of the pair.
    EXPECT_EQ(text[23], 0xD83D);  // the 4-byte character is a surrogate pair
    TXmlDoc* doc = BuildSmallTree(text, attribute);
    // The tree must survive both the compact and the indented layout, read back from text and from
    // a file.
    for (bool indent : {false, true}) {
        SCOPED_TRACE(indent ? "indented" : "compact");
        TXmlDoc* fromText = TXmlDoc::ParseText(doc->ToText(indent));
        ASSERT_NE(fromText, nullptr) << TXmlDoc::LastError().ToUTF8();
        ExpectSameTree(doc->Root(), fromText->Root());
        ASSERT_TRUE(doc->SaveFile("roundtrip.xml", indent));
        TXmlDoc* fromFile = TXmlDoc::ParseFile("roundtrip.xml");
        ASSERT_NE(fromFile, nullptr);
        ExpectSameTree(doc->Root(), fromFile->Root());
        // The path is root, TSaveGame, first field; the text's line feed and leading spaces must
        // survive even the indented layout.
        EXPECT_EQ(fromFile->Root()->FirstChild()->FirstChild()->Content(), text);
        fromText->Free();
        fromFile->Free();
    }
    doc->Free();
}

TEST(XmlDoc, IndentedLayoutIsExact) {
    TXmlDoc* doc = BuildSmallTree("5 & 6", "b");
    const std::string indented =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<bmo ver=\"8\">\n"
        "  <TSaveGame id=\"1\">\n"
        "    <field name=\"a\" type=\"String\">5 &amp; 6</field>\n"
        "    <field name=\"b\" type=\"TData\">\n"
        "      <TData id=\"2\" />\n"
        "    </field>\n"
        "  </TSaveGame>\n"
        "</bmo>\n";
    EXPECT_EQ(doc->ToText(true).ToUTF8(), indented);
    EXPECT_EQ(doc->ToText(false).ToUTF8(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><bmo ver=\"8\"><TSaveGame id=\"1\">"
              "<field name=\"a\" type=\"String\">5 &amp; 6</field><field name=\"b\" type=\"TData\">"
              "<TData id=\"2\" /></field></TSaveGame></bmo>");
    // Reading the indented form and writing it again neither doubles nor loses the layout.
    TXmlDoc* again = TXmlDoc::ParseText(doc->ToText(true));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ToText(true).ToUTF8(), indented);
    // Leaf text is content: blank text of an element without element children stays.
    again->Root()->FirstChild()->AddChild("field", "  ");
    // Find returns -1 when the text is absent.
    EXPECT_NE(again->ToText(true).Find("    <field>  </field>\n  </TSaveGame>"), -1);
    again->Free();
    doc->Free();
    TXmlDoc* empty = TXmlDoc::Create();
    // A document without a root writes only the declaration and its line feed.
    EXPECT_EQ(empty->ToText(true).ToUTF8(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    empty->Free();
}

TEST(XmlDoc, ReindentsAParsedFileAndKeepsCommentsAndCData) {
    TXmlDoc* doc = TXmlDoc::ParseFile(kSample);
    ASSERT_NE(doc, nullptr) << TXmlDoc::LastError().ToUTF8();
    EXPECT_EQ(doc->ToText(true).ToUTF8(), kSampleIndented);
    // Compact writing keeps every byte of text as it was read.
    std::string bytes;
    ASSERT_TRUE(LoadBytes(kSample, bytes));
    // The compact form lacks the line feed that ends the sample file, so one is appended before
    // comparing.
    EXPECT_EQ(doc->ToText(false).ToUTF8() + "\n", bytes);
    doc->Free();
}

TEST(XmlDoc, ParsesFromFileStreamTextAndMemoryFile) {
    std::string bytes;
    ASSERT_TRUE(LoadBytes(kSample, bytes));
    static std::string memoryCopy = bytes;  // memory files must outlive the program
    // Registered with forward slashes; the "memory file" source opens it with a backslash, so both
    // separators must reach the same file.
    RegisterMemoryFile("memory/sample.xml", reinterpret_cast<const unsigned char*>(memoryCopy.data()),
                       memoryCopy.size());
    // Builds a UTF-16 little-endian copy: the byte order mark, then each code unit with its low
    // byte first.
    std::string utf16 = "\xff\xfe";
    for (char16_t c : Utf8(bytes).ToU16()) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    ASSERT_TRUE(WriteBytes("sample16.xml", utf16));

    // The lambdas capture nothing, so each converts to a plain function pointer.
    struct Source {
        const char* label;
        TXmlDoc* (*parse)();
    };
    const Source sources[] = {
        {"file", [] { return TXmlDoc::ParseFile(kSample); }},
        {"memory file", [] { return TXmlDoc::ParseFile("memory\\sample.xml"); }},
        {"UTF-16 file", [] { return TXmlDoc::ParseFile("sample16.xml"); }},
        {"text", [] {
             std::string utf8;
             return LoadBytes(kSample, utf8) ? TXmlDoc::ParseText(Utf8(utf8)) : nullptr;
         }},
        {"stream", [] {
             TStream* in = TStream::OpenRead(kSample);
             TXmlDoc* doc = TXmlDoc::ParseStream(in);
             in->Close();
             return doc;
         }},
        {"memory stream", [] {
             TStream* in = TStream::OpenRead("memory/sample.xml");
             TXmlDoc* doc = TXmlDoc::ParseStream(in);
             in->Close();
             return doc;
         }},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.label);
        XmlDocGuard doc(source.parse());
        ASSERT_NE(doc.Get(), nullptr) << TXmlDoc::LastError().ToUTF8();
        TXmlNode* root = doc.Get()->Root();
        EXPECT_EQ(root->Name(), String("campaigns"));
        TXmlNode* campaign = root->FirstChild();
        // Every source must decode to the same name attribute and map text, whatever the encoding
        // or origin.
        EXPECT_EQ(campaign->Attribute("name"), String(u"Erste Schritte \u2013 Gr\u00fc\u00dfe"));
        EXPECT_EQ(campaign->FirstChild()->Content(), String(u"Sonne & Mond \U0001F319"));
        // The second campaign is reached through NextSibling from the first one.
        EXPECT_EQ(campaign->NextSibling()->Attribute("guid"), String("c2"));
    }
}

TEST(XmlDoc, DamagedInputGivesNull) {
    const std::string whole = "<?xml version=\"1.0\"?>\n<r a=\"1\">\n  <b c=\"2\">x &amp; y</b>\n  <e />\n</r>";
    ASSERT_NE(XmlDocGuard(TXmlDoc::ParseText(whole)).Get(), nullptr);
    // Every cut before the end of the root's end tag is damaged.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(whole.substr(0, cut));
        // Each prefix must give nullptr and leave a message in LastError.
        EXPECT_EQ(TXmlDoc::ParseText(whole.substr(0, cut)), nullptr);
        EXPECT_NE(TXmlDoc::LastError(), String());
    }
    // Control characters in text and attributes, a reference to a control character, an embedded
    // NUL (the explicit length 10 keeps it), an incomplete multi-byte sequence, misnested tags,
    // two roots, trailing junk, an unknown entity, a declaration only, and blank input.
    const std::string damaged[] = {
        std::string("<a>\x01</a>"),
        std::string("<a>&#1;</a>"),
        std::string("<a b=\"\x02\" />"),
        std::string("<a>x\0y</a>", 10),
        std::string("<a>\xc3</a>"),
        std::string("<a><b></a></b>"),
        std::string("<a/><b/>"),
        std::string("<a/>junk"),
        std::string("<a>&nosuch;</a>"),
        std::string("<?xml version=\"1.0\"?>"),
        std::string("   "),
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        // The same cases, read from a file this time.
        ASSERT_TRUE(WriteBytes("damaged.xml", text));
        EXPECT_EQ(TXmlDoc::ParseFile("damaged.xml"), nullptr);
        EXPECT_NE(TXmlDoc::LastError(), String());
    }
    ASSERT_TRUE(WriteBytes("half.xml", whole.substr(0, whole.size() / 2)));
    EXPECT_EQ(TXmlDoc::ParseFile("half.xml"), nullptr);
    // Neither a missing file nor a null stream yields a document.
    EXPECT_EQ(TXmlDoc::ParseFile("missing.xml"), nullptr);
    EXPECT_EQ(TXmlDoc::ParseStream(nullptr), nullptr);
    EXPECT_NE(XmlDocGuard(TXmlDoc::ParseFile(kSample)).Get(), nullptr);
    // A successful parse clears the message left by the failures above.
    EXPECT_EQ(TXmlDoc::LastError(), String());
}

TEST(XmlDoc, WriterDropsControlCharactersSoTheFileReadsBack) {
    TXmlDoc* doc = TXmlDoc::Create();
    TXmlNode* root = doc->CreateRoot("r");
    // Control characters other than the tab must not reach the file.
    root->SetAttribute("v", "a\x01" "b\x1f" "c\td");
    root->AddChild("t", "x\x01y\x0bz\r\n");
    // The explicit length 3 keeps the NUL inside the value.
    root->SetAttribute("nul", String(u"a\0b", 3));
    ASSERT_TRUE(doc->SaveFile("control.xml", false));
    doc->Free();
    TXmlDoc* back = TXmlDoc::ParseFile("control.xml");
    ASSERT_NE(back, nullptr) << TXmlDoc::LastError().ToUTF8();
    // Only the control characters are dropped; the tab stays, as do the carriage return and line
    // feed in the content below.
    EXPECT_EQ(back->Root()->Attribute("v"), String("abc\td"));
    EXPECT_EQ(back->Root()->Attribute("nul"), String("ab"));
    EXPECT_EQ(back->Root()->FirstChild()->Content(), String("xyz\r\n"));
    back->Free();
}

// Readers drop U+FEFF as raw bytes wherever it stands, so both writers give it as a character
// reference, in texts and in attribute values; the characters beside it in UTF-8 stay bytes.
TEST(XmlDoc, WritersGiveTheByteOrderMarkAsAReferenceSoItReadsBack) {
    struct Row {
        const char* name;
        // The text is stored as UTF-8 bytes.
        std::string text;     // UTF-8
        // Compact output holds the same escaped form in the attribute value and in the element
        // text.
        std::string written;  // as the text and the attribute value hold it in the file
    };
    const Row rows[] = {
        {"inside", "a\xef\xbb\xbf" "b", "a&#xFEFF;b"},
        {"first and twice", "\xef\xbb\xbf\xef\xbb\xbf" "x", "&#xFEFF;&#xFEFF;x"},
        {"alone", "\xef\xbb\xbf", "&#xFEFF;"},
        {"its neighbours", "\xef\xbb\xbe \xef\xbf\xbd \xef\xbc\xa1 \xe2\x80\x8b", "\xef\xbb\xbe \xef\xbf\xbd \xef\xbc\xa1 \xe2\x80\x8b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const String text = Utf8(row.text);
        XmlDocGuard doc(TXmlDoc::Create());
        TXmlNode* root = doc.Get()->CreateRoot("r");
        root->SetAttribute("v", text);
        root->SetContent(text);
        // The compact text of one element whose attribute and content are both the row's text.
        const std::string expected =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><r v=\"" + row.written + "\">" + row.written + "</r>";
        EXPECT_EQ(doc.Get()->ToText(false).ToUTF8(), expected);
        // The standalone writer must give byte for byte what the document's writer gives for the
        // same element.
        XmlWriter writer(false);
        writer.StartElement("r");
        writer.Attribute("v", text);
        writer.Text(text);
        writer.EndElement();
        EXPECT_EQ(writer.Result(), expected);
        // The fast reader takes the written text; a comment in front leaves it to Mini-XML.
        for (const std::string& written : {expected, "<!-- Mini-XML -->" + expected.substr(expected.find("<r"))}) {
            // Both the plain text and the one led by a comment must read the row's text back.
            XmlDocGuard back(TXmlDoc::ParseText(Utf8(written)));
            ASSERT_NE(back.Get(), nullptr) << TXmlDoc::LastError().ToUTF8();
            EXPECT_EQ(back.Get()->Root()->Attribute("v").ToUTF8(), row.text) << written;
            EXPECT_EQ(back.Get()->Root()->Content().ToUTF8(), row.text) << written;
        }
    }
}

TEST(XmlDoc, ParsesAndWritesOnAnotherThread) {
    TThread* worker = TThread::Create(
        [](Object*) -> Object* {
            // The worker first checks that damaged input also gives nullptr on that thread.
            if (TXmlDoc::ParseText("<a>\x01</a>")) return String("damaged text parsed").AsObject();
            XmlDocGuard doc(TXmlDoc::ParseFile(kSample));
            // The thread's result is either the indented text or the error message, so a failure
            // shows up as a mismatch.
            return doc.Get() ? doc.Get()->ToText(true).AsObject() : TXmlDoc::LastError().AsObject();
        },
        nullptr);
    EXPECT_EQ(String::FromObject(worker->Join()).ToUTF8(), kSampleIndented);
}

TEST(XmlDoc, LongAttributeListsStayOnOneLine) {
    TXmlDoc* doc = TXmlDoc::Create();
    TXmlNode* field = doc->CreateRoot("bmo")->AddChild("field");
    for (int i = 0; i < 20; ++i)
        field->SetAttribute("attribute" + String::FromInt(i), "a rather long value number " + String::FromInt(i));
    // Split at every line feed; the text's last line feed leaves an empty fifth entry.
    TArray<String>* lines = doc->ToText(true).Split("\n");
    ASSERT_EQ(lines->Length(), 5);  // declaration, root, field, end tag, the final line feed
    // All twenty attributes share the field's line, indented by two spaces.
    EXPECT_TRUE((*lines)[2].StartsWith("  <field attribute0=\"a rather long value number 0\" attribute1="));
    EXPECT_TRUE((*lines)[2].EndsWith("attribute19=\"a rather long value number 19\" />"));
    // Compact output contains no line feed at all.
    EXPECT_EQ(doc->ToText(false).Find("\n"), -1);
    doc->Free();
}

TEST(XmlNode, AttributesAreCaseSensitiveAndMissingOnesReadEmpty) {
    XmlDocGuard doc(TXmlDoc::ParseText("<r Name=\"big\" name=\"small\" empty=\"\" />"));
    TXmlNode* root = doc.Get()->Root();
    EXPECT_EQ(root->Attribute("Name"), String("big"));
    EXPECT_EQ(root->Attribute("name"), String("small"));
    // Names are case-sensitive, and a missing name reads as an empty string.
    EXPECT_EQ(root->Attribute("NAME"), String(""));
    EXPECT_FALSE(root->HasAttribute("NAME"));
    // HasAttribute tells an empty value from a missing one.
    EXPECT_TRUE(root->HasAttribute("empty"));
    EXPECT_EQ(root->Attribute("missing"), String(""));
    EXPECT_EQ(root->AttributeCount(), 3);
    EXPECT_EQ(root->AttributeName(1), String("name"));
    // Only indices 0 to 2 exist; index 3 reads as an empty string.
    EXPECT_EQ(root->AttributeValue(3), String(""));
    // Setting an existing name replaces its value and adds nothing, so removing "Name" leaves 2.
    root->SetAttribute("name", "replaced");
    root->RemoveAttribute("Name");
    EXPECT_EQ(root->AttributeCount(), 2);
    EXPECT_EQ(root->Attribute("name"), String("replaced"));
}

TEST(XmlNode, NavigationSkipsTextCommentsAndCData) {
    XmlDocGuard doc(TXmlDoc::ParseText(
        "<!-- lead --><!DOCTYPE r><r>\n <!-- c --><a/>text<![CDATA[<z>]]><b><inner/></b><!-- d -->\n</r>"));
    ASSERT_NE(doc.Get(), nullptr) << TXmlDoc::LastError().ToUTF8();
    TXmlNode* root = doc.Get()->Root();
    EXPECT_EQ(root->Name(), String("r"));
    // The root has no parent and no sibling, even with a comment and a DOCTYPE before it.
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->NextSibling(), nullptr);
    TXmlNode* a = root->FirstChild();
    TXmlNode* b = root->LastChild();
    EXPECT_EQ(a->Name(), String("a"));
    EXPECT_EQ(b->Name(), String("b"));
    EXPECT_EQ(a->NextSibling(), b);  // one handle per element
    EXPECT_EQ(b->PreviousSibling(), a);
    EXPECT_EQ(a->PreviousSibling(), nullptr);
    EXPECT_EQ(b->NextSibling(), nullptr);
    EXPECT_EQ(b->FirstChild()->Parent(), b);
    EXPECT_EQ(a->FirstChild(), nullptr);
    EXPECT_EQ(root->ChildElements()->Count(), 2);
    // Content joins the direct text pieces, "\n " + "text" + "\n", and leaves out comments and
    // CDATA.
    EXPECT_EQ(root->Content(), String("\n text\n"));
    // The compact writer reproduces the comments, DOCTYPE and CDATA and writes empty elements as
    // "<a />".
    EXPECT_EQ(doc.Get()->ToText(false).ToUTF8(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- lead --><!DOCTYPE r><r>\n <!-- c --><a />text<![CDATA[<z>]]>"
              "<b><inner /></b><!-- d -->\n</r>");
}

TEST(XmlNode, ContentIsTheDirectTextVerbatim) {
    XmlDocGuard doc(TXmlDoc::ParseText("<r>\n\t<a> one &lt;1&gt; </a>\n\t<b>x<c>inner</c>y</b>\n</r>"));
    TXmlNode* root = doc.Get()->Root();
    // Only the whitespace between the child elements remains.
    EXPECT_EQ(root->Content(), String("\n\t\n\t\n"));
    // Entity references are decoded, and the spaces at both ends are kept.
    EXPECT_EQ(root->FirstChild()->Content(), String(" one <1> "));
    TXmlNode* b = root->LastChild();
    // Text from both sides of the child c is joined.
    EXPECT_EQ(b->Content(), String("xy"));
    // SetContent replaces all direct text and keeps the child elements.
    b->SetContent("new");
    EXPECT_EQ(b->Content(), String("new"));
    EXPECT_EQ(b->FirstChild()->Content(), String("inner"));
    b->SetContent("");
    EXPECT_EQ(b->Content(), String(""));
    EXPECT_EQ(b->ChildElements()->Count(), 1);
    // The new text is written before the first child element, as the text below shows.
    b->SetContent("front");
    // Offset 38 is the length of the declaration "<?xml version=\"1.0\" encoding=\"utf-8\"?>", so
    // the comparison starts at the root.
    EXPECT_EQ(doc.Get()->ToText(false).ToUTF8().substr(38),
              "<r>\n\t<a> one &lt;1&gt; </a>\n\t<b>front<c>inner</c></b>\n</r>");
}

// A parsed document reads the same before its first change and after it, through the same handles.
TEST(XmlNode, ReadingIsTheSameBeforeAndAfterTheFirstChange) {
    XmlDocGuard doc(TXmlDoc::ParseText("<bmo ver=\"8\">\n  <a id=\"1\" k='&#x1F319; &amp; &quot;'>x &lt; y</a>\n  "
                                       "<b>1<c/>2</b>\n</bmo>"));
    ASSERT_NE(doc.Get(), nullptr);
    TXmlNode* root = doc.Get()->Root();
    TXmlNode* a = root->FirstChild();
    TXmlNode* b = root->LastChild();
    auto expectReadable = [&] {
        std::string scratch;
        EXPECT_EQ(doc.Get()->Root(), root);
        EXPECT_EQ(a->NextSibling(), b);
        EXPECT_EQ(b->PreviousSibling(), a);
        EXPECT_EQ(b->Parent(), root);
        EXPECT_EQ(a->Attribute("k"), String(u"\U0001F319 & \""));
        // AttributeText and ContentText return UTF-8 text; one scratch string is reused for every
        // call.
        EXPECT_EQ(a->AttributeText("k", scratch), "\U0001F319 & \"");
        EXPECT_EQ(a->AttributeText("missing", scratch), "");
        EXPECT_EQ(a->ContentText(scratch), "x < y");
        // Text around the empty child c joins to "12".
        EXPECT_EQ(b->ContentText(scratch), "12");
        EXPECT_EQ(b->Content(), String("12"));
        EXPECT_EQ(root->Content(), String("\n  \n  \n"));
        EXPECT_EQ(a->AttributeName(1), String("k"));
        EXPECT_EQ(a->AttributeValue(0), String("1"));
    };
    expectReadable();
    TXmlNode* c = b->FirstChild();
    // The first change is made on a grandchild, and every handle taken before it must still read
    // the same.
    c->SetAttribute("new", "yes");
    expectReadable();
    EXPECT_EQ(b->FirstChild(), c);
    // Written again, the single-quoted value gets double quotes, the character reference becomes
    // the raw character, and & and " are escaped.
    EXPECT_EQ(doc.Get()->ToText(false).ToUTF8().substr(38),
              "<bmo ver=\"8\">\n  <a id=\"1\" k=\"\U0001F319 &amp; &quot;\">x &lt; y</a>\n  <b>1<c new=\"yes\" />2</b>\n</bmo>");
}

TEST(XmlNode, AddContentBuildsAHandMadeLayout) {
    TXmlDoc* doc = TXmlDoc::Create();
    TXmlNode* root = doc->CreateRoot("data");
    // AddContent adds text pieces between the children, and the compact writer gives them
    // verbatim, so the layout is exactly the hand-built one.
    root->AddContent("\n");
    root->AddContent("\t");
    root->AddChild("a")->SetAttribute("value", "1");
    root->AddContent("\n\t");
    TXmlNode* nested = root->AddChild("b");
    nested->AddContent("\n\t\t");
    nested->AddChild("c")->SetAttribute("value", "2");
    nested->AddContent("\n\t");
    root->AddContent("\n");
    EXPECT_EQ(doc->ToText(false).ToUTF8(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><data>\n\t<a value=\"1\" />\n\t<b>\n\t\t<c value=\"2\" />"
              "\n\t</b>\n</data>");
    doc->Free();
}

TEST(XmlNode, RemovedNodesLeaveTheTreeButStayReadable) {
    XmlDocGuard doc(TXmlDoc::ParseText("<r><a k=\"1\"><deep/></a><b/></r>"));
    TXmlNode* root = doc.Get()->Root();
    TXmlNode* a = root->FirstChild();
    TXmlNode* deep = a->FirstChild();
    a->Remove();
    // A second Remove on a node that is already detached changes nothing.
    a->Remove();
    EXPECT_EQ(root->FirstChild()->Name(), String("b"));
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(a->NextSibling(), nullptr);
    EXPECT_EQ(a->Attribute("k"), String("1"));
    // The removed subtree keeps its own links and attributes.
    EXPECT_EQ(deep->Parent(), a);
    EXPECT_EQ(doc.Get()->ToText(false).ToUTF8().substr(38), "<r><b /></r>");
    // A new root replaces the old one.
    TXmlNode* fresh = doc.Get()->CreateRoot("fresh");
    EXPECT_EQ(doc.Get()->Root(), fresh);
    // The old root is detached from the document.
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(doc.Get()->ToText(false).ToUTF8().substr(38), "<fresh />");
}

TEST(XmlNode, NodesOfAFreedDocumentAreHarmless) {
    TXmlDoc* doc = TXmlDoc::ParseText("<r a=\"1\"><c>t</c></r>");
    TXmlNode* root = doc->Root();
    TXmlNode* child = root->FirstChild();
    doc->Free();
    // Freeing twice is tolerated.
    doc->Free();
    EXPECT_TRUE(doc->IsFreed());
    EXPECT_EQ(doc->Root(), nullptr);
    // After Free, the document creates nothing, writes an empty string and fails to save.
    EXPECT_EQ(doc->CreateRoot("x"), nullptr);
    EXPECT_EQ(doc->ToText(true), String());
    EXPECT_FALSE(doc->SaveFile("freed.xml", true));
    EXPECT_EQ(root->Name(), String());
    EXPECT_EQ(root->Attribute("a"), String());
    EXPECT_EQ(root->FirstChild(), nullptr);
    EXPECT_EQ(child->Content(), String());
    EXPECT_EQ(root->AddChild("x"), nullptr);
    // Changes to nodes of a freed document are ignored, and their children count as zero.
    root->SetAttribute("a", "2");
    child->SetContent("x");
    child->Remove();
    EXPECT_EQ(root->ChildElements()->Count(), 0);
}

TEST(XmlDoc, ParsedDocumentWithoutDeclarationGetsOne) {
    // Parses a UTF-16 literal with no declaration.
    XmlDocGuard doc(TXmlDoc::ParseText(u"<r>\U0001F600</r>"));
    ASSERT_NE(doc.Get(), nullptr);
    EXPECT_EQ(doc.Get()->Root()->Content(), String(u"\U0001F600"));
    // Writing adds the standard declaration and gives the character as UTF-8.
    EXPECT_EQ(doc.Get()->ToText(true).ToUTF8(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\xf0\x9f\x98\x80</r>\n");
}

// What a writer is told, in order: "<name" starts an element, "@name=value" sets an attribute,
// "/" ends the open element, anything else is text.
using Script = std::vector<std::string>;

void Play(const Script& script, XmlOutput* out) {
    for (const std::string& step : script) {
        // An empty step, as in the "empty text" row, has step[0] equal to '\0' and so falls
        // through to Text.
        if (step == "/") {
            out->EndElement();
        } else if (step[0] == '<') {
            out->StartElement(String(step.substr(1)));  // as a String, the way the persistence names types
        } else if (step[0] == '@') {
            // For "@ver=8", equals is 4, so the name is the 3 characters "ver" and the value is
            // "8"; find takes the first '=', so later ones stay in the value.
            size_t equals = step.find('=');
            out->Attribute(std::string_view(step).substr(1, equals - 1), Utf8(step.substr(equals + 1)));
        } else {
            out->Text(step);
        }
    }
}

// The writer lays a document out exactly as the document's own writer lays out the same tree.
TEST(XmlWriter, WritesWhatTheDocumentWouldWrite) {
    // The NUL is appended on its own because inside the literal it would end the string early.
    const std::string awkward = std::string("x <a & b> \"q\" 'x'\t\r\n\x01\x1f") + '\0' + "\xc3\xa9\xf0\x9f\x98\x80 end";
    const std::pair<const char*, Script> rows[] = {
        {"an empty root", {"<bmo", "/"}},
        {"a root with an attribute", {"<bmo", "@ver=8", "/"}},
        {"nesting, siblings and empty elements",
         {"<bmo", "@ver=8", "<T", "@id=1", "<field", "@name=a", "@type=int", "5", "/", "<field", "@name=b", "/",
          "<field", "@name=c", "<U", "@id=2", "<e", "/", "/", "/", "/", "/"}},
        {"awkward text", {"<r", "<s", awkward, "/", "/"}},
        {"awkward attribute", {"<r", "<s", "@serialized=" + awkward, "/", "/"}},
        {"text in pieces", {"<r", "<s", "1 2", " ", "3", "/", "/"}},
        {"empty text leaves an empty element", {"<r", "<s", "", "/", "/"}},
        {"white space as text", {"<r", "<s", "   ", "/", "<t", "\n", "/", "/"}},
        {"text that vanishes when written", {"<r", "<s", "\x01", "/", "/"}},
        {"deep nesting", {"<a", "<b", "<c", "<d", "x", "/", "<d", "/", "/", "/", "<b", "/", "/"}},
    };
    for (const auto& [name, script] : rows) {
        for (bool indent : {true, false}) {
            XmlWriter writer(indent);
            Play(script, &writer);
            EXPECT_TRUE(writer.Finish());
            // The document gets the version "1.0" to match the declaration the writer emits.
            XmlDocGuard doc(TXmlDoc::Create("1.0"));
            // The builder replays the same script into the document, whose text is then compared
            // with the writer's.
            XmlDocBuilder builder(doc.Get());
            Play(script, &builder);
            EXPECT_EQ(writer.Result(), doc.Get()->ToText(indent).ToUTF8()) << name << (indent ? ", indented" : ", compact");
        }
    }
}

TEST(XmlWriter, ASinkGetsTheTextInPiecesAndCanStopIt) {
    Script script = {"<bmo"};
    // 20000 fields make the output far larger than one piece, over 200000 bytes.
    for (int32_t i = 0; i < 20000; ++i) {
        for (const char* step : {"<field", "@name=x", "12345", "/"}) script.push_back(step);
    }
    script.push_back("/");
    XmlWriter whole(true);
    Play(script, &whole);
    ASSERT_TRUE(whole.Finish());
    ASSERT_GT(whole.Result().size(), 200000u);

    std::string joined;
    int32_t pieces = 0;
    // A sink that returns true accepts each piece, and joining the pieces must give the whole
    // text.
    XmlWriter piecewise(true, [&](std::string_view piece) {
        joined += piece;
        ++pieces;
        return true;
    });
    Play(script, &piecewise);
    EXPECT_TRUE(piecewise.Finish());
    EXPECT_EQ(joined, whole.Result());
    EXPECT_GT(pieces, 1);

    int32_t offered = 0;
    // A sink that returns false refuses the first piece, and Finish then reports failure.
    XmlWriter refused(true, [&](std::string_view) {
        ++offered;
        return false;
    });
    Play(script, &refused);
    EXPECT_FALSE(refused.Finish());
    EXPECT_EQ(offered, 1);  // nothing more is offered after a refusal
}

}  // namespace
