// A fast reader for the plain documents the game writes itself (savegames above all): UTF-8 text
// of elements, attributes, text and the five named and the numeric character references, with an
// optional XML declaration first. The tree is a few flat arrays pointing into the text, so reading
// a document costs a handful of allocations instead of several per node. Character references are
// checked while reading and decoded when a text is asked for, so the text stays as it was and can
// still go to Mini-XML when the reader declines it. Everything else (comments, CDATA, other
// directives, other encodings, anything not well-formed) is declined: Mini-XML then decides what
// it means and how it fails. A tree that is read holds exactly what Mini-XML would have made.
// Depends on string.h for UTF-8 encoding.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <string>
#include <string_view>
#include <vector>

// The tree's arrays hold no collected pointers and live outside the collector: plain malloc memory
// is neither cleared nor scanned, and goes back to the system when a large tree is freed. Large
// arrays are asked for in huge pages where the system has them: a savegame's tree is megabytes of
// new memory, and one fault per 4 KB page costs more than reading the whole document.
template <class T>
struct XmlMallocAllocator {
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;
    XmlMallocAllocator() = default;
    template <class U>
    XmlMallocAllocator(const XmlMallocAllocator<U>&) {}  // NOLINT: rebinding converts implicitly
    T* allocate(size_t n) {
        size_t bytes = n * sizeof(T);
#ifdef MADV_HUGEPAGE
        if (bytes >= kHugePage) {
            size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
            if (void* p = std::aligned_alloc(kHugePage, rounded)) {
                madvise(p, rounded, MADV_HUGEPAGE);  // only a hint: without huge pages nothing changes
                return static_cast<T*>(p);
            }
        }
#endif
        if (void* p = std::malloc(bytes)) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    bool operator==(const XmlMallocAllocator<U>&) const { return true; }
};

// Bytes in malloc memory: a document's text as it is read or written.
using XmlBytes = std::basic_string<char, std::char_traits<char>, XmlMallocAllocator<char>>;

struct XmlFlatTree {
    static constexpr uint32_t kNone = UINT32_MAX;
    enum class Kind : uint8_t { Container, Element, Text, Declaration };

    // Texts are kept as places in bytes, which keeps the arrays small: a large document's arrays
    // are new memory, and every page of it costs a fault when first written.
    struct Span {
        uint32_t offset = 0, length = 0;
    };
    struct Node {
        // An element's name, a text's text as written, the declaration's whole tag between "<" and ">".
        Span text;  // {kNone, 0} for the declaration a document without one is given
        uint32_t parent = kNone, first = kNone, last = kNone, next = kNone, previous = kNone;
        uint32_t firstAttribute = 0;  // into attributes
        uint16_t attributeCount = 0;
        Kind kind = Kind::Container;
        bool references = false;  // the text holds character references
    };
    struct Attribute {
        Span name, value;  // the value as written
        bool references = false;
    };

    XmlBytes bytes;  // the document's text, outside the collector like the arrays
    // nodes[0] holds the top level: the declaration, blank text and the root.
    std::vector<Node, XmlMallocAllocator<Node>> nodes;
    std::vector<Attribute, XmlMallocAllocator<Attribute>> attributes;

    // Reads bytes; false (the tree then means nothing) when the text is not one the reader takes.
    bool Parse();
    // The text of a span; the declaration a document without one is given has no place in bytes.
    std::string_view View(Span span) const {
        return span.offset == kNone ? kDeclaration : std::string_view(bytes.data() + span.offset, span.length);
    }
    // A text or value as written, with its character references decoded (appended to out).
    static void AppendDecoded(std::string_view written, std::string& out);
    // The declaration Mini-XML gives a document of version 1.0.
    static constexpr std::string_view kDeclaration = "?xml version=\"1.0\" encoding=\"utf-8\"?";
};
