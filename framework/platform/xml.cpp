#include "framework/platform/xml.h"

#include <malloc.h>
#include <mxml.h>

#include <algorithm>
#include <cstdio>
#include <stdio_ext.h>
#include <cstring>
#include <memory>
#include <string>

#include "framework/platform/stream.h"
#include "framework/platform/xmlparser.h"

namespace {

// Documents parsed from this many bytes or more give their memory back when freed.
constexpr size_t kLargeDocument = 1 << 20;

thread_local std::string lastError;

void RecordError(const char* message) {
    if (lastError.empty()) lastError = message;
}

// Comments ("!--"), CDATA ("![CDATA["), the declaration and other directives ("?", "!") come back
// from Mini-XML as element nodes; only the others are elements here.
bool IsDirectiveName(const char* name) { return !name || name[0] == '!' || name[0] == '?'; }

bool IsElement(mxml_node_t* node) {
    return node && mxmlGetType(node) == MXML_ELEMENT && !IsDirectiveName(mxmlGetElement(node));
}

bool IsCData(mxml_node_t* node) {
    if (!node || mxmlGetType(node) != MXML_ELEMENT) return false;
    const char* name = mxmlGetElement(node);
    return name && std::strncmp(name, "![CDATA[", 8) == 0;
}

bool IsText(mxml_node_t* node) { return node && mxmlGetType(node) == MXML_OPAQUE; }

const char* TextOf(mxml_node_t* node) {
    const char* text = mxmlGetOpaque(node);
    return text ? text : "";
}

bool IsBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

// Mini-XML keeps C strings: a NUL inside a text is dropped here, like the other unwritable
// characters when writing, instead of cutting the text short.
std::string ToMxml(const String& text) {
    std::string bytes = text.ToUTF8();
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return bytes;
}

mxml_node_t* NextElement(mxml_node_t* node) {
    while (node && !IsElement(node)) node = mxmlGetNextSibling(node);
    return node;
}

mxml_node_t* NextElementOrDirective(mxml_node_t* node) {
    while (node && mxmlGetType(node) != MXML_ELEMENT) node = mxmlGetNextSibling(node);
    return node;
}

mxml_node_t* PreviousElement(mxml_node_t* node) {
    while (node && !IsElement(node)) node = mxmlGetPrevSibling(node);
    return node;
}

// A document is a container node (never written) that holds the declaration, comments, directives
// and the root element side by side; the name marks it as no element.
mxml_node_t* NewContainer() { return mxmlNewElement(MXML_NO_PARENT, "!document"); }

mxml_node_t* FindRoot(mxml_node_t* container) { return NextElement(mxmlGetFirstChild(container)); }

// Parsing -------------------------------------------------------------------------------------

struct ParseState {
    int depth = 0;
};

void KeepNode(mxml_node_t* node, mxml_sax_event_t event, void* data) {
    auto* state = static_cast<ParseState*>(data);
    if (event == MXML_SAX_ELEMENT_OPEN) {
        ++state->depth;
    } else if (event == MXML_SAX_ELEMENT_CLOSE) {
        --state->depth;
        return;
    }
    mxmlRetain(node);  // the SAX loader drops every node that is not retained
}

// Mini-XML completes an end tag cut off before its ">" at the end of the input; a complete document
// ends with ">" and white space (NUL bytes are the other halves of UTF-16 code units).
bool EndsWithTag(const char* bytes, size_t size) {
    while (size > 0) {
        char c = bytes[size - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') return c == '>';
        --size;
    }
    return false;
}

bool IsDeclaration(mxml_node_t* node) {
    const char* name = node && mxmlGetType(node) == MXML_ELEMENT ? mxmlGetElement(node) : nullptr;
    return name && std::strncmp(name, "?xml", 4) == 0 && (name[4] == ' ' || name[4] == '?');
}

// Exactly one root element and nothing but white space as text beside it.
bool HasOneRoot(mxml_node_t* container) {
    int roots = 0;
    for (mxml_node_t* n = mxmlGetFirstChild(container); n; n = mxmlGetNextSibling(n)) {
        if (IsElement(n)) ++roots;
        if (IsText(n) && !IsBlank(TextOf(n))) return false;
    }
    return roots == 1;
}

// Writing -------------------------------------------------------------------------------------

// Text that XML cannot hold (C0 controls other than TAB, LF and CR) is dropped, so whatever is
// written reads back.
bool Unwritable(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// U+FEFF written as its UTF-8 bytes is dropped by Mini-XML wherever it stands in a text, so it is
// written as a character reference, which reads back. True when text holds it at i (then written).
template <class Bytes>
bool AppendByteOrderMark(Bytes& out, std::string_view text, size_t i) {
    if (text.compare(i, 3, "\xEF\xBB\xBF") != 0) return false;
    out += "&#xFEFF;";
    return true;
}

template <class Bytes>
void AppendText(Bytes& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case 0xEF:
                if (AppendByteOrderMark(out, text, i)) i += 2;
                else out += char(c);
                break;
            default:
                if (!Unwritable(c)) out += char(c);
        }
    }
}

// In attribute values white space other than the blank is written as character references,
// since readers normalise it to blanks otherwise.
template <class Bytes>
void AppendAttributeValue(Bytes& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case 0xEF:
                if (AppendByteOrderMark(out, text, i)) i += 2;
                else out += char(c);
                break;
            default:
                if (!Unwritable(c)) out += char(c);
        }
    }
}

template <class Bytes>
void AppendIndent(Bytes& out, size_t depth) {
    out.append(depth * 2, ' ');
}

// Names as Mini-XML keeps them: without NUL bytes.
template <class Bytes>
void AppendName(Bytes& out, std::string_view name) {
    for (char c : name)
        if (c != '\0') out += c;
}

std::string WithoutNul(std::string_view text) {
    std::string bytes(text);
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return bytes;
}

constexpr const char* kDeclaration = "?xml version=\"1.0\" encoding=\"utf-8\"?";

class Writer {
public:
    Writer(std::string& out, bool indent) : _out(out), _indent(indent) {}

    void Document(mxml_node_t* container) {
        // The top level is laid out like the children of an element one level up: every node on a
        // line of its own, the first one on the first line.
        size_t start = _out.size();
        Children(container, 0);
        if (_indent) {
            if (_out.size() > start && _out[start] == '\n') _out.erase(start, 1);
            _out += '\n';
        }
    }

private:
    // Nodes that sit on lines of their own when indenting: elements, comments and directives.
    static bool IsBlock(mxml_node_t* node) { return mxmlGetType(node) == MXML_ELEMENT && !IsCData(node); }

    static bool HasBlockChild(mxml_node_t* node) {
        for (mxml_node_t* c = mxmlGetFirstChild(node); c; c = mxmlGetNextSibling(c))
            if (IsBlock(c)) return true;
        return false;
    }

    // The children of node; block children go on lines of their own at depth, and the blank text
    // between them (kept from a parsed file) is replaced by that layout.
    void Children(mxml_node_t* node, size_t depth) {
        bool layout = _indent && HasBlockChild(node);
        for (mxml_node_t* c = mxmlGetFirstChild(node); c; c = mxmlGetNextSibling(c)) {
            if (layout && IsText(c) && IsBlank(TextOf(c))) continue;
            if (layout && IsBlock(c)) {
                _out += '\n';
                AppendIndent(_out, depth);
            }
            Node(c, depth);
        }
    }

    void Node(mxml_node_t* node, size_t depth) {
        if (IsText(node)) {
            AppendText(_out, TextOf(node));
            return;
        }
        if (mxmlGetType(node) != MXML_ELEMENT) return;  // we never create other kinds
        const char* name = mxmlGetElement(node);
        if (IsCData(node)) {
            _out += '<';
            _out += name;
            _out += "]]>";
            return;
        }
        if (IsDirectiveName(name)) {  // comments, the declaration and other directives
            _out += '<';
            _out += name;
            _out += '>';
            return;
        }
        _out += '<';
        _out += name;
        for (int i = 0, n = mxmlElementGetAttrCount(node); i < n; ++i) {
            const char* attribute = nullptr;
            const char* value = mxmlElementGetAttrByIndex(node, i, &attribute);
            _out += ' ';
            _out += attribute;
            _out += "=\"";
            AppendAttributeValue(_out, value ? value : "");
            _out += '"';
        }
        if (!mxmlGetFirstChild(node)) {
            _out += " />";
            return;
        }
        _out += '>';
        Children(node, depth + 1);
        if (_indent && HasBlockChild(node)) {
            _out += '\n';
            AppendIndent(_out, depth);
        }
        _out += "</";
        _out += name;
        _out += '>';
    }

    std::string& _out;
    bool _indent;
};

}  // namespace

// TXmlDoc -------------------------------------------------------------------------------------

TXmlDoc* TXmlDoc::Create(const String& version) {
    mxml_node_t* container = NewContainer();
    mxmlAdd(container, MXML_ADD_AFTER, MXML_ADD_TO_PARENT,
            mxmlNewXML(version.IsEmpty() ? "1.0" : ToMxml(version).c_str()));
    return Adopt(container);
}

TXmlDoc* TXmlDoc::Adopt(mxml_node_t* top) {
    auto* doc = new TXmlDoc();
    doc->_top = top;
    return doc;
}

TXmlDoc* TXmlDoc::ParseTree(XmlFlatTree* flat) {
    std::unique_ptr<XmlFlatTree> owner(flat);
    lastError.clear();
    size_t size = flat->bytes.size();
    if (size == 0) {
        lastError = "empty document";
        return nullptr;
    }
    if (flat->Parse()) {
        auto* doc = new TXmlDoc();
        doc->_flat = owner.release();
        doc->_flatHandles.resize(flat->nodes.size());
        doc->_parsedBytes = size;
        return doc;
    }
    const char* bytes = flat->bytes.data();
    // Read through a stream so that Mini-XML sees NUL bytes and UTF-16 byte-order marks.
    // Loading into a container of our own keeps the nodes Mini-XML leaves behind after some errors
    // in a tree that we delete, and lets comments stand before the root.
    mxml_node_t* container = NewContainer();
    ParseState state;
    mxmlSetErrorCallback(RecordError);
    mxml_node_t* loaded = nullptr;
    if (std::memchr(bytes, '\0', size) == nullptr) {
        // Without NUL bytes (so in UTF-8) the text is read in place, faster than through a stream.
        loaded = mxmlSAXLoadString(container, bytes, MXML_OPAQUE_CALLBACK, KeepNode, &state);
    } else {
        FILE* in = fmemopen(const_cast<char*>(bytes), size, "rb");
        if (!in) {
            mxmlDelete(container);
            lastError = "cannot open the text for reading";
            return nullptr;
        }
        // Mini-XML reads one character at a time; the stream is this thread's alone, so unlocked.
        __fsetlocking(in, FSETLOCKING_BYCALLER);
        loaded = mxmlSAXLoadFile(container, in, MXML_OPAQUE_CALLBACK, KeepNode, &state);
        std::fclose(in);
    }
    // Mini-XML can also hand back what it read so far after an error.
    bool ok = loaded && lastError.empty() && state.depth == 0 && EndsWithTag(bytes, size);
    if (ok && !HasOneRoot(container)) {
        ok = false;
        lastError = "not exactly one root element";
    }
    if (!ok) {
        mxmlDelete(container);
        if (lastError.empty()) lastError = "unexpected end of the document";
        return nullptr;
    }
    if (!IsDeclaration(NextElementOrDirective(mxmlGetFirstChild(container))))
        mxmlAdd(container, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, mxmlNewXML("1.0"));
    TXmlDoc* doc = Adopt(container);
    doc->_parsedBytes = size;
    return doc;
}

TXmlDoc* TXmlDoc::ParseFile(const String& path) {
    TStream* in = TStream::OpenRead(path);
    if (!in) {
        lastError = "cannot read " + path.ToUTF8();
        return nullptr;
    }
    // The text goes straight into the tree's own memory, outside the collector.
    auto* flat = new XmlFlatTree();
    in->AppendAllBytes(flat->bytes);
    in->Close();
    return ParseTree(flat);
}

TXmlDoc* TXmlDoc::ParseStream(TStream* stream) {
    if (!stream || !stream->IsOpen()) {
        lastError = "no stream";
        return nullptr;
    }
    auto* flat = new XmlFlatTree();
    stream->AppendAllBytes(flat->bytes);
    return ParseTree(flat);
}

TXmlDoc* TXmlDoc::ParseText(const String& text) {
    auto* flat = new XmlFlatTree();
    std::string bytes = text.ToUTF8();
    flat->bytes.assign(bytes.data(), bytes.size());
    return ParseTree(flat);
}

String TXmlDoc::LastError() { return String(lastError); }

TXmlNode* TXmlDoc::Wrap(mxml_node_t* node) {
    if (!node || IsFreed()) return nullptr;
    // A node points at its handle; the list keeps the handles alive while the document lives.
    if (auto* known = static_cast<TXmlNode*>(mxmlGetUserData(node))) return known;
    auto* handle = new TXmlNode();
    handle->_doc = this;
    handle->_node = node;
    mxmlSetUserData(node, handle);
    _handles.push_back(handle);
    return handle;
}

TXmlNode* TXmlDoc::WrapFlat(uint32_t index) {
    if (index == XmlFlatTree::kNone || !_flat) return nullptr;
    TXmlNode*& known = _flatHandles[index];
    if (!known) {
        auto* handle = new TXmlNode();
        handle->_doc = this;
        handle->_index = index;
        known = handle;
    }
    return known;
}

namespace {

uint32_t FlatElementFrom(const XmlFlatTree& flat, uint32_t index, bool forward) {
    while (index != XmlFlatTree::kNone && flat.nodes[index].kind != XmlFlatTree::Kind::Element)
        index = forward ? flat.nodes[index].next : flat.nodes[index].previous;
    return index;
}

// A text of the flat tree as written, or decoded into scratch when it holds references.
std::string_view FlatTextView(std::string_view written, bool references, std::string& scratch) {
    if (!references) return written;
    scratch.clear();
    XmlFlatTree::AppendDecoded(written, scratch);
    return scratch;
}

}  // namespace

void TXmlDoc::Thaw() {
    if (!_flat) return;
    const XmlFlatTree& flat = *_flat;
    // Nodes come in document order, so every parent is made before its children.
    std::vector<mxml_node_t*> made(flat.nodes.size(), nullptr);
    made[0] = NewContainer();
    std::string scratch;
    for (size_t i = 1; i < flat.nodes.size(); ++i) {
        const XmlFlatTree::Node& node = flat.nodes[i];
        mxml_node_t* parent = made[node.parent];
        switch (node.kind) {
            case XmlFlatTree::Kind::Element:
                made[i] = mxmlNewElement(parent, std::string(flat.View(node.text)).c_str());
                for (uint32_t a = 0; a < node.attributeCount; ++a) {
                    const XmlFlatTree::Attribute& attribute = flat.attributes[node.firstAttribute + a];
                    scratch.clear();
                    XmlFlatTree::AppendDecoded(flat.View(attribute.value), scratch);
                    mxmlElementSetAttr(made[i], std::string(flat.View(attribute.name)).c_str(), scratch.c_str());
                }
                break;
            case XmlFlatTree::Kind::Text:
                scratch.clear();
                XmlFlatTree::AppendDecoded(flat.View(node.text), scratch);
                mxmlNewOpaque(parent, scratch.c_str());
                break;
            case XmlFlatTree::Kind::Declaration:
                mxmlNewElement(parent, std::string(flat.View(node.text)).c_str());
                break;
            case XmlFlatTree::Kind::Container:
                break;
        }
    }
    for (size_t i = 0; i < _flatHandles.size(); ++i) {
        TXmlNode* handle = _flatHandles[i];
        if (!handle) continue;
        handle->_node = made[i];
        mxmlSetUserData(made[i], handle);
        _handles.push_back(handle);
    }
    _top = made[0];
    delete _flat;
    _flat = nullptr;
    GcVector<TXmlNode*>().swap(_flatHandles);
}

TXmlNode* TXmlDoc::Root() {
    if (IsFreed()) return nullptr;
    if (_flat) return WrapFlat(FlatElementFrom(*_flat, _flat->nodes[0].first, true));
    return Wrap(FindRoot(_top));
}

TXmlNode* TXmlDoc::CreateRoot(const String& name) {
    if (IsFreed()) return nullptr;
    Thaw();
    if (TXmlNode* old = Root()) old->Remove();
    return Wrap(mxmlNewElement(_top, ToMxml(name).c_str()));
}

String TXmlDoc::ToText(bool indent) {
    if (IsFreed()) return String();
    Thaw();
    std::string out;
    Writer(out, indent).Document(_top);
    return String(out);
}

bool TXmlDoc::SaveFile(const String& path, bool indent) {
    if (IsFreed()) return false;
    return SaveTextAtomically(path, ToText(indent));
}

void TXmlDoc::Free() {
    if (IsFreed()) return;
    delete _flat;
    _flat = nullptr;
    GcVector<TXmlNode*>().swap(_flatHandles);
    if (_top) mxmlDelete(_top);
    _top = nullptr;
    for (mxml_node_t* node : _detached) mxmlDelete(node);
    _detached.clear();
    _handles.clear();
    // The tree of a large file takes many times its size; that memory goes back to the system
    // instead of staying with the process.
    if (_parsedBytes >= kLargeDocument) malloc_trim(0);
}

// TXmlNode ------------------------------------------------------------------------------------

const XmlFlatTree* TXmlNode::Flat() const { return Live() ? _doc->_flat : nullptr; }

String TXmlNode::Name() { return String(NameText()); }

std::string_view TXmlNode::NameText() {
    if (const XmlFlatTree* flat = Flat()) return flat->View(flat->nodes[_index].text);
    if (!Live()) return {};
    const char* name = mxmlGetElement(_node);
    return name ? std::string_view(name) : std::string_view();
}

TXmlNode* TXmlNode::Parent() {
    if (const XmlFlatTree* flat = Flat()) {
        uint32_t parent = flat->nodes[_index].parent;
        return parent == 0 ? nullptr : _doc->WrapFlat(parent);  // the top level is no element
    }
    if (!Live()) return nullptr;
    mxml_node_t* parent = mxmlGetParent(_node);
    return IsElement(parent) ? _doc->Wrap(parent) : nullptr;
}

TXmlNode* TXmlNode::FirstChild() {
    if (const XmlFlatTree* flat = Flat()) return _doc->WrapFlat(FlatElementFrom(*flat, flat->nodes[_index].first, true));
    return Live() ? _doc->Wrap(NextElement(mxmlGetFirstChild(_node))) : nullptr;
}

TXmlNode* TXmlNode::LastChild() {
    if (const XmlFlatTree* flat = Flat()) return _doc->WrapFlat(FlatElementFrom(*flat, flat->nodes[_index].last, false));
    return Live() ? _doc->Wrap(PreviousElement(mxmlGetLastChild(_node))) : nullptr;
}

TXmlNode* TXmlNode::NextSibling() {
    // The root's siblings are comments and directives at the top level, never elements.
    if (const XmlFlatTree* flat = Flat()) {
        const XmlFlatTree::Node& node = flat->nodes[_index];
        return node.parent == 0 ? nullptr : _doc->WrapFlat(FlatElementFrom(*flat, node.next, true));
    }
    if (!Live() || !Parent()) return nullptr;
    return _doc->Wrap(NextElement(mxmlGetNextSibling(_node)));
}

TXmlNode* TXmlNode::PreviousSibling() {
    if (const XmlFlatTree* flat = Flat()) {
        const XmlFlatTree::Node& node = flat->nodes[_index];
        return node.parent == 0 ? nullptr : _doc->WrapFlat(FlatElementFrom(*flat, node.previous, false));
    }
    if (!Live() || !Parent()) return nullptr;
    return _doc->Wrap(PreviousElement(mxmlGetPrevSibling(_node)));
}

TList* TXmlNode::ChildElements() {
    auto* list = new TList();
    for (TXmlNode* c = FirstChild(); c; c = c->NextSibling()) list->AddLast(c);
    return list;
}

namespace {

const XmlFlatTree::Attribute* FlatAttribute(const XmlFlatTree& flat, uint32_t index, std::string_view name) {
    const XmlFlatTree::Node& node = flat.nodes[index];
    for (uint32_t a = 0; a < node.attributeCount; ++a) {
        const XmlFlatTree::Attribute& attribute = flat.attributes[node.firstAttribute + a];
        if (flat.View(attribute.name) == name) return &attribute;
    }
    return nullptr;
}

}  // namespace

String TXmlNode::Attribute(const String& name) { return Attribute(ToMxml(name).c_str()); }

String TXmlNode::Attribute(const char* name) {
    std::string scratch;
    return String(AttributeText(name, scratch));
}

std::string_view TXmlNode::AttributeText(const char* name, std::string& scratch) {
    if (const XmlFlatTree* flat = Flat()) {
        const XmlFlatTree::Attribute* attribute = FlatAttribute(*flat, _index, name);
        return attribute ? FlatTextView(flat->View(attribute->value), attribute->references, scratch) : std::string_view();
    }
    if (!Live()) return {};
    const char* value = mxmlElementGetAttr(_node, name);
    return value ? std::string_view(value) : std::string_view();
}

bool TXmlNode::HasAttribute(const String& name) { return HasAttribute(ToMxml(name).c_str()); }

bool TXmlNode::HasAttribute(const char* name) {
    if (const XmlFlatTree* flat = Flat()) return FlatAttribute(*flat, _index, name) != nullptr;
    return Live() && mxmlElementGetAttr(_node, name) != nullptr;
}

bool TXmlNode::HasName(const char* name) {
    if (const XmlFlatTree* flat = Flat()) return flat->View(flat->nodes[_index].text) == name;
    if (!Live()) return false;
    const char* own = mxmlGetElement(_node);
    return own && std::strcmp(own, name) == 0;
}

void TXmlNode::SetAttribute(const String& name, const String& value) {
    if (!Live()) return;
    _doc->Thaw();
    mxmlElementSetAttr(_node, ToMxml(name).c_str(), ToMxml(value).c_str());
}

void TXmlNode::RemoveAttribute(const String& name) {
    if (!Live()) return;
    _doc->Thaw();
    mxmlElementDeleteAttr(_node, ToMxml(name).c_str());
}

int32_t TXmlNode::AttributeCount() {
    if (const XmlFlatTree* flat = Flat()) return int32_t(flat->nodes[_index].attributeCount);
    return Live() ? mxmlElementGetAttrCount(_node) : 0;
}

String TXmlNode::AttributeName(int32_t index) {
    if (!Live() || index < 0 || index >= AttributeCount()) return String();
    if (const XmlFlatTree* flat = Flat()) return String(flat->View(flat->attributes[flat->nodes[_index].firstAttribute + uint32_t(index)].name));
    const char* name = nullptr;
    mxmlElementGetAttrByIndex(_node, index, &name);
    return name ? String(name) : String();
}

String TXmlNode::AttributeValue(int32_t index) {
    if (!Live() || index < 0 || index >= AttributeCount()) return String();
    if (const XmlFlatTree* flat = Flat()) {
        const XmlFlatTree::Attribute& attribute = flat->attributes[flat->nodes[_index].firstAttribute + uint32_t(index)];
        std::string scratch;
        return String(FlatTextView(flat->View(attribute.value), attribute.references, scratch));
    }
    const char* name = nullptr;
    const char* value = mxmlElementGetAttrByIndex(_node, index, &name);
    return value ? String(value) : String();
}

std::string_view TXmlNode::ContentText(std::string& scratch) {
    if (const XmlFlatTree* flat = Flat()) {
        auto nextText = [flat](uint32_t c) {
            while (c != XmlFlatTree::kNone && flat->nodes[c].kind != XmlFlatTree::Kind::Text) c = flat->nodes[c].next;
            return c;
        };
        uint32_t first = nextText(flat->nodes[_index].first);
        if (first == XmlFlatTree::kNone) return {};
        // Mostly the only text: read straight from the document.
        uint32_t second = nextText(flat->nodes[first].next);
        if (second == XmlFlatTree::kNone) return FlatTextView(flat->View(flat->nodes[first].text), flat->nodes[first].references, scratch);
        scratch.clear();
        for (uint32_t c = first; c != XmlFlatTree::kNone; c = nextText(flat->nodes[c].next))
            XmlFlatTree::AppendDecoded(flat->View(flat->nodes[c].text), scratch);
        return scratch;
    }
    if (!Live()) return {};
    mxml_node_t* only = nullptr;
    size_t texts = 0;
    for (mxml_node_t* c = mxmlGetFirstChild(_node); c; c = mxmlGetNextSibling(c))
        if (IsText(c) && ++texts == 1) only = c;
    if (texts == 1) return TextOf(only);
    scratch.clear();
    for (mxml_node_t* c = mxmlGetFirstChild(_node); c; c = mxmlGetNextSibling(c))
        if (IsText(c)) scratch += TextOf(c);
    return scratch;
}

String TXmlNode::Content() {
    std::string scratch;
    return String(ContentText(scratch));
}

void TXmlNode::SetContent(const String& text) {
    if (!Live()) return;
    _doc->Thaw();
    for (mxml_node_t* c = mxmlGetFirstChild(_node); c;) {
        mxml_node_t* next = mxmlGetNextSibling(c);
        if (IsText(c)) mxmlDelete(c);  // text nodes have no handles
        c = next;
    }
    if (text.IsEmpty()) return;
    mxml_node_t* node = mxmlNewOpaque(MXML_NO_PARENT, ToMxml(text).c_str());
    mxmlAdd(_node, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, node);
}

void TXmlNode::AddContent(const String& text) {
    if (!Live() || text.IsEmpty()) return;
    _doc->Thaw();
    mxmlNewOpaque(_node, ToMxml(text).c_str());
}

TXmlNode* TXmlNode::AddChild(const String& name, const String& content) {
    if (!Live()) return nullptr;
    _doc->Thaw();
    mxml_node_t* child = mxmlNewElement(_node, ToMxml(name).c_str());
    if (!content.IsEmpty()) mxmlNewOpaque(child, ToMxml(content).c_str());
    return _doc->Wrap(child);
}

void TXmlNode::Remove() {
    if (!Live()) return;
    _doc->Thaw();
    if (!mxmlGetParent(_node)) return;
    mxmlRemove(_node);
    _doc->_detached.push_back(_node);
}

// XmlText ---------------------------------------------------------------------------------------

std::string_view XmlText::Utf8(std::string& scratch) const {
    if (!_text) return _utf8;
    scratch.clear();
    _text->AppendUTF8(scratch);
    return scratch;
}

// XmlWriter -------------------------------------------------------------------------------------

namespace {
constexpr size_t kPieceSize = 65536;
}

XmlWriter::XmlWriter(bool indent, Sink sink) : _indent(indent), _sink(std::move(sink)) {
    if (_sink) _out.reserve(2 * kPieceSize);  // a piece and the element that ends it
    _out += '<';
    _out += kDeclaration;
    _out += '>';
}

void XmlWriter::CloseStartTag() {
    Open& open = _open.back();
    if (!open.startTagOpen) return;
    _out += '>';
    open.startTagOpen = false;
}

void XmlWriter::StartElement(XmlText name) {
    if (!_open.empty()) {
        CloseStartTag();
        _open.back().hasElements = true;
    }
    if (_indent) {
        _out += '\n';
        AppendIndent(_out, _open.size());
    }
    std::string_view bytes = name.Utf8(_scratch);
    _out += '<';
    AppendName(_out, bytes);
    _open.push_back({_names.size(), true, false});
    AppendName(_names, bytes);
}

void XmlWriter::Attribute(XmlText name, XmlText value) {
    _out += ' ';
    AppendName(_out, name.Utf8(_scratch));
    _out += "=\"";
    AppendAttributeValue(_out, value.Utf8(_scratch));
    _out += '"';
}

void XmlWriter::Text(XmlText text) {
    std::string_view bytes = text.Utf8(_scratch);
    if (bytes.empty() || _open.empty()) return;
    CloseStartTag();
    AppendText(_out, bytes);
}

void XmlWriter::EndElement() {
    if (_open.empty()) return;
    Open open = _open.back();
    _open.pop_back();
    if (open.startTagOpen) {
        _out += " />";
    } else {
        if (_indent && open.hasElements) {
            _out += '\n';
            AppendIndent(_out, _open.size());
        }
        _out += "</";
        _out.append(_names, open.nameStart, std::string::npos);
        _out += '>';
    }
    _names.resize(open.nameStart);
    if (_open.empty() && _indent) _out += '\n';
    if (_out.size() >= kPieceSize) Drain();
}

void XmlWriter::Drain() {
    if (!_sink) return;
    if (!_sinkFailed && !_out.empty()) _sinkFailed = !_sink(_out);
    _out.clear();
}

bool XmlWriter::Finish() {
    Drain();
    return !_sinkFailed;
}

// XmlDocBuilder ---------------------------------------------------------------------------------

void XmlDocBuilder::StartElement(XmlText name) {
    if (_doc->IsFreed()) return;
    _doc->Thaw();
    _open = mxmlNewElement(_open ? _open : _doc->_top, WithoutNul(name.Utf8(_scratch)).c_str());
}

void XmlDocBuilder::Attribute(XmlText name, XmlText value) {
    if (!_open || _doc->IsFreed()) return;
    std::string attribute = WithoutNul(name.Utf8(_scratch));
    mxmlElementSetAttr(_open, attribute.c_str(), WithoutNul(value.Utf8(_scratch)).c_str());
}

void XmlDocBuilder::Text(XmlText text) {
    std::string_view bytes = text.Utf8(_scratch);
    if (!_open || bytes.empty() || _doc->IsFreed()) return;
    mxmlNewOpaque(_open, WithoutNul(bytes).c_str());
}

void XmlDocBuilder::EndElement() {
    if (!_open || _doc->IsFreed()) return;
    mxml_node_t* parent = mxmlGetParent(_open);
    _open = parent == _doc->_top ? nullptr : parent;
}
