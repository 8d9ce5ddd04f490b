// XML documents: Mini-XML trees wrapped as a document object and element handles. A parsed document
// is first held as the fast reader's flat tree (xmlparser.h) when that reader takes the text; the
// first change, and writing it out, turn it into a Mini-XML tree, keeping every handle. Text is kept
// verbatim (whitespace between elements stays as text), names compare case-sensitively, and the
// document is written by its own writer, compact or indented by two blanks per level.
// Text is UTF-8 in files and UTF-16 String here. Depends on string.h, list.h, stream.h, xmlparser.h
// and Mini-XML.
//
// Ownership: a document owns its tree (flat or Mini-XML) and must be released with Free() (or an XmlDocGuard).
// After Free() its nodes are dead: every node operation then does nothing and reads as empty or null.
// Node handles are unique per element, so two handles of one element are the same object.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/platform/gc.h"
#include "framework/platform/list.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"
#include "framework/platform/xmlparser.h"

struct _mxml_node_s;
class TStream;
class TXmlNode;

class TXmlDoc final : public Object {
public:
    // A new document with the declaration <?xml version="<version>" encoding="utf-8"?> and no root.
    static TXmlDoc* Create(const String& version = "1.0");
    // Parses a whole file (in-memory files first); null when it cannot be read or is not well-formed.
    static TXmlDoc* ParseFile(const String& path);
    // Parses everything from the stream's position to its end; null on failure (the stream stays open).
    static TXmlDoc* ParseStream(TStream* stream);
    // Parses a text; null on failure.
    static TXmlDoc* ParseText(const String& text);
    // Why the last parse on this thread failed; "" after a success.
    static String LastError();

    // The root element; null when there is none or the document was freed.
    TXmlNode* Root();
    // A new, empty root element; a root already present is removed first (see TXmlNode::Remove).
    TXmlNode* CreateRoot(const String& name);
    // The document as text. Compact: nothing is added, text is written as it is held. Indented: the
    // declaration on the first line, then every element, comment and directive on a line of its own,
    // two blanks per depth (the root at column 0); text follows its start tag; the end tag follows on
    // the same line unless the element has element children; blank text between those children is
    // replaced by the layout; a final line feed. Lines are never wrapped. Empty elements read <e />.
    // Control characters that XML cannot hold (C0 but TAB, LF, CR) are left out; U+FEFF in a text
    // or a value is written as the reference &#xFEFF;, since readers drop it as a raw character.
    String ToText(bool indent);
    // Writes ToText(indent) as UTF-8, replacing the file only once it is complete; false on failure.
    bool SaveFile(const String& path, bool indent);
    // Releases the tree; later calls do nothing.
    void Free();
    bool IsFreed() const { return _top == nullptr && _flat == nullptr; }

private:
    friend class TXmlNode;
    friend class XmlDocBuilder;
    static TXmlDoc* Adopt(_mxml_node_s* top);
    // Parses the text that the tree holds; the tree is the document's or deleted.
    static TXmlDoc* ParseTree(XmlFlatTree* flat);
    TXmlNode* Wrap(_mxml_node_s* node);
    TXmlNode* WrapFlat(uint32_t index);
    // Turns the flat tree into a Mini-XML tree; nothing when there is none.
    void Thaw();

    _mxml_node_s* _top = nullptr;                   // container of the declaration and the root
    XmlFlatTree* _flat = nullptr;                   // the parsed tree until Thaw (then null)
    size_t _parsedBytes = 0;                        // the size of the text parsed, 0 for a new document
    GcVector<TXmlNode*> _handles;                   // every handle made (each element has at most one)
    GcVector<TXmlNode*> _flatHandles;               // the handles of the flat tree, by node index
    GcVector<_mxml_node_s*> _detached;              // removed subtrees, deleted by Free
};

// An element of a document. Comments, CDATA sections and directives are not elements: navigation
// skips them and never returns them.
class TXmlNode final : public Object {
public:
    String Name();
    // The name as UTF-8, valid until the document changes.
    std::string_view NameText();
    // Whether the element's name is exactly name (UTF-8).
    bool HasName(const char* name);
    TXmlDoc* Document() const { return _doc; }
    // The parent element; null for the root, a removed node and in a freed document.
    TXmlNode* Parent();
    // Element children and siblings in document order; null when there is none.
    TXmlNode* FirstChild();
    TXmlNode* LastChild();
    TXmlNode* NextSibling();
    TXmlNode* PreviousSibling();
    // The element children in document order (a new list, empty when there is none).
    TList* ChildElements();

    // The value of the attribute named exactly name; "" when missing.
    String Attribute(const String& name);
    String Attribute(const char* name);
    bool HasAttribute(const String& name);
    bool HasAttribute(const char* name);
    // Sets or replaces an attribute.
    void SetAttribute(const String& name, const String& value);
    void RemoveAttribute(const String& name);
    // Attributes by position (0 .. AttributeCount()-1) in document order; "" outside.
    int32_t AttributeCount();
    String AttributeName(int32_t index);
    String AttributeValue(int32_t index);

    // The concatenated text of the direct text children, verbatim (including whitespace).
    String Content();
    // Attribute(name) and Content() as UTF-8, for readers that need no String: the text stays valid
    // until the document changes or scratch is used again.
    std::string_view AttributeText(const char* name, std::string& scratch);
    std::string_view ContentText(std::string& scratch);
    // Replaces the direct text children by one text right after the start tag ("" removes them).
    void SetContent(const String& text);
    // Appends a text after the last child.
    void AddContent(const String& text);
    // Appends a new element child, with content when it is not empty.
    TXmlNode* AddChild(const String& name, const String& content = String());
    // Takes the element and everything below it out of the document. Handles to them stay readable
    // (detached) until the document is freed.
    void Remove();

private:
    friend class TXmlDoc;
    bool Live() const { return _doc && !_doc->IsFreed(); }
    // The document's flat tree while it has one (and the node is live), else null.
    const XmlFlatTree* Flat() const;
    TXmlDoc* _doc = nullptr;
    _mxml_node_s* _node = nullptr;  // null while the document is flat
    uint32_t _index = 0;            // the node's index in the flat tree
};

// A name or a text handed to an XmlOutput: UTF-8 bytes or a String.
class XmlText {
public:
    XmlText(const char* utf8) : _utf8(utf8) {}              // NOLINT: all convert implicitly
    XmlText(std::string_view utf8) : _utf8(utf8) {}         // NOLINT
    XmlText(const std::string& utf8) : _utf8(utf8) {}       // NOLINT
    XmlText(const String& text) : _text(&text) {}           // NOLINT
    // The UTF-8 bytes; a String is converted into scratch.
    std::string_view Utf8(std::string& scratch) const;

private:
    std::string_view _utf8;
    const String* _text = nullptr;
};

// Receives a document from its start to its end, element by element. Elements nest as they are
// started and ended; attributes belong to the element started last and come before its content
// and its children; text is added to the content of the element open last.
class XmlOutput {
public:
    virtual void StartElement(XmlText name) = 0;
    virtual void Attribute(XmlText name, XmlText value) = 0;
    virtual void Text(XmlText text) = 0;
    virtual void EndElement() = 0;

protected:
    XmlOutput() = default;
    ~XmlOutput() = default;
};

// Writes a document as text while it is received, byte for byte as TXmlDoc::ToText writes the
// same tree when no element holds both text and elements (with the declaration of a document of
// version "1.0"), without ever holding the tree: into a text, or piece by piece into a sink.
class XmlWriter final : public XmlOutput {
public:
    // Takes the text made so far (in pieces of about 64 KB); false stops the writing.
    using Sink = std::function<bool(std::string_view)>;

    explicit XmlWriter(bool indent, Sink sink = nullptr);
    void StartElement(XmlText name) override;
    void Attribute(XmlText name, XmlText value) override;
    void Text(XmlText text) override;
    void EndElement() override;
    // Hands the rest to the sink; false when the sink refused a piece.
    bool Finish();
    // The text written, without a sink.
    std::string_view Result() const { return _out; }

private:
    struct Open {
        size_t nameStart;
        bool startTagOpen;
        bool hasElements;
    };
    void CloseStartTag();
    void Drain();

    bool _indent;
    Sink _sink;
    bool _sinkFailed = false;
    XmlBytes _out;  // outside the collector: a save makes no large collected buffers
    std::string _names;  // the open elements' names, one after another
    std::vector<Open> _open;
    std::string _scratch;
};

// Builds a document's tree from what it receives; the first element becomes its root.
class XmlDocBuilder final : public XmlOutput {
public:
    explicit XmlDocBuilder(TXmlDoc* doc) : _doc(doc) {}
    void StartElement(XmlText name) override;
    void Attribute(XmlText name, XmlText value) override;
    void Text(XmlText text) override;
    void EndElement() override;

private:
    TXmlDoc* _doc;
    _mxml_node_s* _open = nullptr;
    std::string _scratch;
};

// Frees a document when the scope ends (for documents that are only read).
class XmlDocGuard {
public:
    explicit XmlDocGuard(TXmlDoc* doc) : _doc(doc) {}
    ~XmlDocGuard() {
        if (_doc) _doc->Free();
    }
    XmlDocGuard(const XmlDocGuard&) = delete;
    XmlDocGuard& operator=(const XmlDocGuard&) = delete;
    TXmlDoc* Get() const { return _doc; }

private:
    TXmlDoc* _doc;
};
