// The fast reader of plain documents: what it takes it reads exactly as Mini-XML does, and what
// it declines is left to Mini-XML.
#include <gtest/gtest.h>
#include <mxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/platform/xmlparser.h"

namespace {

std::string Decoded(const XmlFlatTree& tree, XmlFlatTree::Span span) {
    std::string out;
    XmlFlatTree::AppendDecoded(tree.View(span), out);
    return out;
}

// The children of a flat node against the children of a Mini-XML node, kind by kind and text by text.
void ExpectSameChildren(const XmlFlatTree& tree, uint32_t flatParent, mxml_node_t* mxmlParent, bool skipFirst) {
    uint32_t f = tree.nodes[flatParent].first;
    if (skipFirst) f = tree.nodes[f].next;
    mxml_node_t* m = mxmlGetFirstChild(mxmlParent);
    for (; f != XmlFlatTree::kNone && m; f = tree.nodes[f].next, m = mxmlGetNextSibling(m)) {
        const XmlFlatTree::Node& node = tree.nodes[f];
        if (mxmlGetType(m) == MXML_OPAQUE) {
            ASSERT_EQ(node.kind, XmlFlatTree::Kind::Text);
            EXPECT_EQ(Decoded(tree, node.text), mxmlGetOpaque(m));
            continue;
        }
        ASSERT_EQ(mxmlGetType(m), MXML_ELEMENT);
        ASSERT_NE(node.kind, XmlFlatTree::Kind::Text);
        EXPECT_EQ(tree.View(node.text), mxmlGetElement(m));
        ASSERT_EQ(int(node.attributeCount), mxmlElementGetAttrCount(m));
        for (int a = 0; a < mxmlElementGetAttrCount(m); ++a) {
            const char* name = nullptr;
            const char* value = mxmlElementGetAttrByIndex(m, a, &name);
            const XmlFlatTree::Attribute& attribute = tree.attributes[node.firstAttribute + uint32_t(a)];
            EXPECT_EQ(tree.View(attribute.name), name);
            EXPECT_EQ(Decoded(tree, attribute.value), value);
        }
        ExpectSameChildren(tree, f, m, false);
    }
    EXPECT_EQ(f, XmlFlatTree::kNone) << "the flat tree has more nodes";
    EXPECT_EQ(m, nullptr) << "Mini-XML has more nodes";
}

// Random documents of the kinds the game writes, and of much else XML allows in them: every
// character reference the reader takes, text beyond ASCII, carriage returns, both quotes, blank
// text everywhere, empty elements with and without a blank, declarations or none.
class DocumentMaker {
public:
    explicit DocumentMaker(uint32_t seed) : _rng(seed) {}

    std::string Document() {
        const char* prologs[] = {"", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>\n",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n", "\n  "};
        const char* endings[] = {"", "\n", "  \r\n"};
        return std::string(Pick(prologs)) + Element(0) + Pick(endings);
    }

private:
    template <class T, size_t N> const T& Pick(const T (&items)[N]) { return items[_rng() % N]; }

    std::string Text(int most, char quote) {
        const char* pieces[] = {"a", "Z", "0", " ", "  ", "\t", "\n", "\r\n", "\r", "&amp;", "&lt;", "&gt;",
                                "&quot;", "&apos;", "&#65;", "&#x42;", "&#233;", "&#x1F319;", "&#9;", "&#10;",
                                "&#13;", "&#32;", ">", "\"", "'", "\u00e9", "\u2013", "\U0001F319", "\u00a0",
                                "\ufffd", "\U0010FFFF", "=", "/", ";", "?", "!", "]]>"};
        std::string out;
        for (int i = int(_rng() % unsigned(most + 1)); i > 0; --i) {
            std::string piece = Pick(pieces);
            if (quote && piece == std::string(1, quote)) piece = quote == '"' ? "&quot;" : "&apos;";
            if (quote && (piece == "\t" || piece == "\n" || piece == "\r\n" || piece == "\r")) piece = "&#10;";
            out += piece;
        }
        return out;
    }

    std::string Element(int depth) {
        const char* names[] = {"a", "field", "TSaveGame", "_array_", "x:y", "n.m", "q-r", "\u00e9t\u00e9", "A1"};
        const char* attributeNames[] = {"id", "name", "type", "ref", "k", "\u00e9", "a-b"};
        const char* gaps[] = {" ", "  ", "\n", "\t", "\r\n"};
        std::string name = Pick(names);
        std::string out = "<" + name;
        std::vector<std::string> used;
        for (int i = int(_rng() % 4); i > 0; --i) {
            std::string attribute = Pick(attributeNames);
            if (std::find(used.begin(), used.end(), attribute) != used.end()) continue;
            used.push_back(attribute);
            char quote = _rng() % 2 ? '"' : '\'';
            out += Pick(gaps) + attribute + "=" + quote + Text(5, quote) + quote;
        }
        if (_rng() % 3 == 0) out += Pick(gaps);
        if (depth > 3 || _rng() % 3 == 0) return out + "/>";
        out += ">";
        for (int i = int(_rng() % 5); i > 0; --i) out += _rng() % 2 ? Text(6, 0) : Element(depth + 1);
        return out + "</" + name + ">";
    }

    std::mt19937 _rng;
};

TEST(XmlFlatTree, ReadsEveryDocumentItTakesAsMiniXmlDoes) {
    DocumentMaker maker(20261215);
    for (int i = 0; i < 1500; ++i) {
        std::string text = maker.Document();
        SCOPED_TRACE(text);
        XmlFlatTree tree;
        tree.bytes = text;
        ASSERT_TRUE(tree.Parse());
        mxml_node_t* top = mxmlNewElement(MXML_NO_PARENT, "!document");
        ASSERT_NE(mxmlLoadString(top, text.c_str(), MXML_OPAQUE_CALLBACK), nullptr);
        // A document without a declaration is given one, in front of everything.
        bool given = tree.nodes[tree.nodes[0].first].text.offset == XmlFlatTree::kNone;
        EXPECT_EQ(given, text.rfind("<?xml", 0) != 0);
        ExpectSameChildren(tree, 0, top, given);
        mxmlDelete(top);
        if (HasFailure()) break;
    }
}

TEST(XmlFlatTree, DeclinesWhatItWouldReadOtherwiseThanMiniXml) {
    const char* const documents[] = {
        "<a><!-- note --></a>",                 // comments, CDATA and other directives are nodes of their own
        "<a><![CDATA[x]]></a>",
        "<?xml version=\"1.0\"?><?style x?><a/>",
        "<!DOCTYPE a><a/>",
        "\xEF\xBB\xBF<a/>",                     // byte-order marks are dropped by Mini-XML
        "<a>x\xEF\xBB\xBFy</a>",
        "<a>&nbsp;</a>",                        // Mini-XML knows the named references of HTML
        "<a b=\"1\" b=\"2\"/>",                 // Mini-XML keeps the first place and the last value
        "<a b=\"x\ty\"/>",                      // and reads white space in values its own way
        "<a b=\"<\"/>",
        "<a b = \"1\"/>",
        "<a b=1/>",
        "<a>&#0;</a>",                          // characters XML does not allow
        "<a>\x01</a>",
        "<a>&#xD800;</a>",
        "<a>\xC3</a>",                          // broken UTF-8
        "<a>\xC0\x80</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>&amp</a>",                          // broken references and documents
        "<a>&#x;</a>",
        "<a><b></a></b>",
        "<a></a >",
        "<a>",
        "<a/><b/>",
        "<a/>x",
        " <?xml version=\"1.0\"?><a/>",
        "< a/>",
        "<1a/>",
        "",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        XmlFlatTree tree;
        tree.bytes = text;
        EXPECT_FALSE(tree.Parse());
    }
    XmlFlatTree withNul;
    withNul.bytes = std::string("<a>\0</a>", 8);
    EXPECT_FALSE(withNul.Parse());
}

}  // namespace
