#include "framework/platform/xmlparser.h"

#include <algorithm>
#include <cstring>

#include "framework/platform/string.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names are taken in the plain form only: ASCII letters, digits and "_:.-" (not first: digits and
// ".-"), and UTF-8 sequences; any other name is left to Mini-XML.
bool IsNameStart(unsigned char c) {
    unsigned char lower = c | 0x20;
    return (lower >= 'a' && lower <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Mini-XML refuses the control characters XML does not allow.
bool IsControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// The length of the well-formed UTF-8 sequence at p (at most end), 0 when it is none or one the
// reader leaves to Mini-XML.
size_t Utf8Length(const char* p, const char* end) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    auto more = [&](size_t i) { return p + i < end && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return more(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!more(1) || !more(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogates
        if (c == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return 0;  // Mini-XML drops byte-order marks
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!more(1) || !more(2) || !more(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// The length of the character reference at p ("&", up to end) and its code point in code; 0 for
// one the reader does not take.
size_t ReferenceLength(const char* p, const char* end, uint32_t& code) {
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', std::min<size_t>(size_t(end - p), 12)));
    if (!semicolon) return 0;
    std::string_view name(p + 1, size_t(semicolon - p - 1));
    code = 0;
    if (name == "amp") code = '&';
    else if (name == "lt") code = '<';
    else if (name == "gt") code = '>';
    else if (name == "quot") code = '"';
    else if (name == "apos") code = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) return 0;
        for (char d : digits) {
            uint32_t v;
            if (d >= '0' && d <= '9') v = uint32_t(d - '0');
            else if (hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f') v = uint32_t((d | 0x20) - 'a' + 10);
            else return 0;
            code = code * (hex ? 16 : 10) + v;
        }
        bool allowed = code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code < 0xD800) ||
                       (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed) return 0;
    } else {
        return 0;
    }
    return size_t(semicolon - p) + 1;
}

class Parser {
public:
    explicit Parser(XmlFlatTree& tree)
        : _tree(tree), _p(tree.bytes.data()), _end(tree.bytes.data() + tree.bytes.size()) {}

    bool Document() {
        _tree.nodes.clear();
        _tree.attributes.clear();
        _tree.nodes.emplace_back();
        // Blank text before the root; Mini-XML gives a document without a declaration one in front.
        const char* blankStart = _p;
        SkipBlanks();
        if (Starts("<?xml ") || Starts("<?xml?")) {
            if (blankStart != _p) return false;
            const char* close = static_cast<const char*>(std::memchr(_p, '>', size_t(_end - _p)));
            if (!close || close[-1] != '?' || close - _p < 7) return false;
            for (const char* c = _p + 1; c < close; ++c)
                if (*c == '<' || IsControl(static_cast<unsigned char>(*c)) || (*c & 0x80)) return false;
            Add(XmlFlatTree::Kind::Declaration, SpanOf(_p + 1, close), 0);
            _p = close + 1;
            blankStart = _p;
            SkipBlanks();
        } else {
            Add(XmlFlatTree::Kind::Declaration, {XmlFlatTree::kNone, 0}, 0);
        }
        AddBlank(blankStart, 0);
        if (_p == _end || *_p != '<' || !Element()) return false;
        // Blank text after the root is not kept.
        SkipBlanks();
        return _p == _end;
    }

private:
    bool Starts(std::string_view s) const {
        return size_t(_end - _p) >= s.size() && std::memcmp(_p, s.data(), s.size()) == 0;
    }

    void SkipBlanks() {
        while (_p < _end && IsBlank(*_p)) ++_p;
    }

    XmlFlatTree::Span SpanOf(const char* start, const char* end) const {
        return {uint32_t(start - _tree.bytes.data()), uint32_t(end - start)};
    }
    XmlFlatTree::Span SpanOf(std::string_view text) const { return SpanOf(text.data(), text.data() + text.size()); }

    XmlFlatTree::Node& Add(XmlFlatTree::Kind kind, XmlFlatTree::Span text, uint32_t parent) {
        auto index = uint32_t(_tree.nodes.size());
        XmlFlatTree::Node node;
        node.kind = kind;
        node.text = text;
        node.parent = parent;
        XmlFlatTree::Node& owner = _tree.nodes[parent];
        node.previous = owner.last;
        if (owner.last == XmlFlatTree::kNone) owner.first = index;
        else _tree.nodes[owner.last].next = index;
        owner.last = index;
        return _tree.nodes.emplace_back(node);
    }

    void AddBlank(const char* start, uint32_t parent) {
        if (start != _p) Add(XmlFlatTree::Kind::Text, SpanOf(start, _p), parent);
    }

    // A name at _p; empty when there is none of the plain form.
    std::string_view Name() {
        const char* start = _p;
        if (_p == _end || !IsNameStart(static_cast<unsigned char>(*_p))) return {};
        while (_p < _end && IsNameChar(static_cast<unsigned char>(*_p))) {
            if (*_p & 0x80) {
                size_t length = Utf8Length(_p, _end);
                if (!length) return {};
                _p += length;
            } else {
                ++_p;
            }
        }
        return {start, size_t(_p - start)};
    }

    // Scans the text from _p up to stop (never "<"); false for what is left to Mini-XML.
    bool Scan(char stop, std::string_view& out, bool& references) {
        const char* start = _p;
        references = false;
        while (true) {
            if (_p == _end) return false;
            char c = *_p;
            if (c == stop) break;
            auto u = static_cast<unsigned char>(c);
            if (c == '&') {
                uint32_t code;
                size_t length = ReferenceLength(_p, _end, code);
                if (!length) return false;
                _p += length;
                references = true;
                continue;
            }
            if (u >= 0x80) {
                size_t length = Utf8Length(_p, _end);
                if (!length) return false;
                _p += length;
                continue;
            }
            if (IsControl(u)) return false;
            // In values Mini-XML's handling of "<" and of raw white space is its own.
            if (stop != '<' && (c == '<' || c == '\t' || c == '\n' || c == '\r')) return false;
            ++_p;
        }
        out = {start, size_t(_p - start)};
        return true;
    }

    // The element at _p ("<"), with everything below it; _p ends after it.
    bool Element() {
        auto& open = _open;
        open.clear();
        uint32_t parent = 0;
        while (true) {
            // _p is at "<": a start tag or the end tag of the element open last.
            ++_p;
            if (_p < _end && *_p == '/') {
                ++_p;
                if (open.empty()) return false;
                std::string_view name = Name();
                if (name.empty() || name != _tree.View(_tree.nodes[open.back()].text)) return false;
                if (_p == _end || *_p != '>') return false;
                ++_p;
                open.pop_back();
                if (open.empty()) return true;
                parent = open.back();
            } else {
                std::string_view name = Name();
                if (name.empty()) return false;
                auto element = uint32_t(_tree.nodes.size());
                Add(XmlFlatTree::Kind::Element, SpanOf(name), parent);
                bool empty = false;
                if (!Attributes(element, empty)) return false;
                if (empty) {
                    if (open.empty()) return true;
                } else {
                    open.push_back(element);
                    parent = element;
                }
            }
            // The text up to the next tag.
            std::string_view text;
            bool references;
            if (!Scan('<', text, references)) return false;
            if (!text.empty()) Add(XmlFlatTree::Kind::Text, SpanOf(text), parent).references = references;
        }
    }

    // The attributes after an element's name, up to and past its ">" or "/>".
    bool Attributes(uint32_t element, bool& empty) {
        auto first = uint32_t(_tree.attributes.size());
        while (true) {
            if (_p == _end) return false;
            if (*_p == '>') {
                ++_p;
                break;
            }
            if (*_p == '/') {
                if (_p + 1 == _end || _p[1] != '>') return false;
                _p += 2;
                empty = true;
                break;
            }
            if (!IsBlank(*_p)) return false;
            SkipBlanks();
            if (_p == _end) return false;
            if (*_p == '>' || *_p == '/') continue;
            std::string_view name = Name();
            if (name.empty() || _p + 1 >= _end || *_p != '=' || (_p[1] != '"' && _p[1] != '\'')) return false;
            char quote = _p[1];
            _p += 2;
            std::string_view value;
            bool references;
            if (!Scan(quote, value, references)) return false;
            ++_p;  // the closing quote
            for (size_t i = first; i < _tree.attributes.size(); ++i)
                if (_tree.View(_tree.attributes[i].name) == name) return false;  // Mini-XML keeps the first place
            if (_tree.attributes.size() - first == UINT16_MAX) return false;
            _tree.attributes.push_back({SpanOf(name), SpanOf(value), references});
        }
        XmlFlatTree::Node& node = _tree.nodes[element];
        node.firstAttribute = first;
        node.attributeCount = uint16_t(_tree.attributes.size() - first);
        return true;
    }

    XmlFlatTree& _tree;
    const char* _p;
    const char* _end;
    std::vector<uint32_t, XmlMallocAllocator<uint32_t>> _open;
};

}  // namespace

bool XmlFlatTree::Parse() {
    if (bytes.empty() || bytes.size() >= kNone || std::memchr(bytes.data(), '\0', bytes.size())) return false;
    // Generously: pages that are never written cost nothing.
    nodes.reserve(bytes.size() / 8 + 4);
    attributes.reserve(bytes.size() / 12 + 4);
    Parser parser(*this);
    if (parser.Document()) return true;
    nodes.clear();
    attributes.clear();
    return false;
}

void XmlFlatTree::AppendDecoded(std::string_view written, std::string& out) {
    const char* p = written.data();
    const char* end = p + written.size();
    while (p < end) {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', size_t(end - p)));
        if (!amp) {
            out.append(p, size_t(end - p));
            return;
        }
        out.append(p, size_t(amp - p));
        uint32_t code = 0;
        size_t length = ReferenceLength(amp, end, code);
        if (!length) {  // never in a text the reader took
            out += '&';
            p = amp + 1;
            continue;
        }
        AppendCodePointUTF8(out, code);
        p = amp + length;
    }
}
