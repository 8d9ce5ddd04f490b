// A fast reader for the plain documents the game writes itself (savegames above all): UTF-8 text
// of elements, attributes, text and the five named and the numeric character references, with an
// optional XML declaration first. The tree is a few flat arrays pointing into the text, so reading
// a document costs a handful of allocations instead of several per node. Character references are
// checked while reading and decoded when a text is asked for, so the text stays as it was and can
// still go to Mini-XML when the reader declines it. Everything else (comments, CDATA, other
// directives, other encodings, anything not well-formed) is declined: Mini-XML then decides what
// it means and how it fails. A tree that is read holds exactly what Mini-XML would have made.
// Depends on nothing but the standard library.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct XmlFlatTree {
    static constexpr uint32_t kNone = UINT32_MAX;
    enum class Kind : uint8_t { Container, Element, Text, Declaration };

    struct Node {
        Kind kind;
        // An element's name, a text's text as written, the declaration's whole tag between "<" and ">".
        std::string_view text;
        bool references = false;  // the text holds character references
        uint32_t parent = kNone, first = kNone, last = kNone, next = kNone, previous = kNone;
        uint32_t firstAttribute = 0, attributeCount = 0;  // into attributes
    };
    struct Attribute {
        std::string_view name, value;  // the value as written
        bool references = false;
    };

    std::string bytes;                 // the document's text
    std::vector<Node> nodes;           // nodes[0] holds the top level: declaration, root, blank text
    std::vector<Attribute> attributes;

    // Reads bytes; false (the tree then means nothing) when the text is not one the reader takes.
    bool Parse();
    // A text or value as written, with its character references decoded (appended to out).
    static void AppendDecoded(std::string_view written, std::string& out);
    // The declaration Mini-XML gives a document of version 1.0.
    static constexpr std::string_view kDeclaration = "?xml version=\"1.0\" encoding=\"utf-8\"?";
};
