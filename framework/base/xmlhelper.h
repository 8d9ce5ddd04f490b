// XML access for every reader of the program's XML files: TXmlHelper holds one document with its
// file name, loads a file with a fallback to a new document, finds elements by name without regard
// to case and reads named values written as an attribute, a child element or an attribute of a
// child element "data" ("a|b" asks for either name). Depends on the run-time layer's XML
// documents, TLowerString, TData and TLocalizedString.
#pragma once
#include "framework/base/data.h"
#include "framework/base/lowerstring.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "framework/platform/xml.h"

class TLocalizedString;

class TXmlHelper : public Object {
public:
    String filename;            // "memory" for a helper made from a text
    TXmlDoc* xmlDoc = nullptr;  // owned: released by Free or by loading another document
    String loadError;           // why the last LoadDocument gave no document: "missing" or the parser's reason

    // The key "data", made at module start-up.
    static TLowerString* dataLS;

    // A new helper with LoadDocument(file, rootNodeName, createIfMissing) done.
    static TXmlHelper* Create(const String& file, const String& rootNodeName = String(), int32_t createIfMissing = 0);
    // Releases the held document, then parses the file (or, when it is no plain file, reads it
    // through a read-only stream, which reaches compiled-in files); without a result a new document
    // with createIfMissing, else null after a console line on why.
    virtual TXmlDoc* LoadDocument(const String& file, const String& rootNodeName = String(), int32_t createIfMissing = 0);
    // A helper named "memory" holding the document parsed from the text (none when it does not parse).
    static TXmlHelper* CreateFromString(const String& text);
    // A new document of version "1.0"; with a name, a root element of that name holding one line feed.
    static TXmlDoc* CreateDocument(const String& rootNodeName);
    // The held document's root element; null without one.
    virtual TXmlNode* GetRootNode();
    // A new root element named name ("root" when empty) holding one line feed; null for a null document.
    static TXmlNode* CreateRootNode(TXmlDoc* doc, const String& name);
    // The element children in document order; an empty list for a null node.
    static TList* GetNodeChildElements(TXmlNode* node);
    // Depth-first, pre-order search from the node itself for an element whose name matches.
    static TXmlNode* FindElementNode(TXmlNode* node, const String& name);
    // As FindElementNode with a ready key; a null node means the root element.
    virtual TXmlNode* FindElementNodeLS(TXmlNode* node, TLowerString* lowerName);
    // FindChild of the root element.
    virtual TXmlNode* FindRootChild(const String& name);
    // The first direct child element whose name matches; null when none.
    static TXmlNode* FindChild(TXmlNode* node, const String& name);
    // The value of the first attribute whose name matches; defaultValue when none or for a null node.
    static String FindAttribute(TXmlNode* node, const String& name, const String& defaultValue);
    // 1 when an attribute with a matching name exists.
    static int32_t HasAttribute(TXmlNode* node, const String& name);
    // The value of the first attribute with a matching name; empty when none.
    static String GetAttribute(TXmlNode* node, const String& name);
    // The value of the first alternative of names found as the node's attribute, a child element's
    // content or an attribute of a child "data", searching into the first child named in
    // searchInChildElementNames ("*": any); else logString (when not empty) goes to the console and
    // defaultValue is returned.
    static String FindValue(TXmlNode* node, const String& names, const String& defaultValue = String(),
                            const String& logString = String(), TArray<String>* searchInChildElementNames = nullptr);
    // 1 where FindValue would find a value; prints nothing.
    static int32_t HasValue(TXmlNode* node, const String& names, TArray<String>* searchInChildElementNames = nullptr);
    // Stores the found value of every entry of fieldNames under the entry's first alternative;
    // without overwrite a present key collects the values in an array of texts. Returns data.
    static TData* LoadValuesToData(TXmlNode* node, TData* data, TArray<String>* fieldNames,
                                   TArray<String>* searchInChildElementNames = nullptr, int32_t overwrite = 1);
    // Stores every attribute and child element not named in ignoreNames: leaves as texts, others as
    // nested data; repeated names collect their values in arrays. Returns data.
    static TData* LoadAllValuesToData(TXmlNode* node, TData* data, TArray<String>* ignoreNames = nullptr);
    // The recursive worker of FindElementNode.
    static TXmlNode* _FindElementNodeLS(TXmlNode* node, TLowerString* lowerName);
    // One text per child element with content, under the element's name in lower case; null for a null node.
    static TLocalizedString* GetLocalizedStringFromNode(TXmlNode* node);
    // FindValue read as Int; an empty result gives defaultValue.
    static int32_t FindValueInt(TXmlNode* node, const String& names, int32_t defaultValue = 0,
                                const String& logString = String(), TArray<String>* searchInChildElementNames = nullptr);
    // FindValue read as Float; an empty result gives defaultValue.
    static float FindValueFloat(TXmlNode* node, const String& names, int32_t defaultValue = 0,
                                const String& logString = String(), TArray<String>* searchInChildElementNames = nullptr);
    // 0 for "0" or "false", 1 for "1" or "true" (any case), else defaultValue.
    static float FindValueBool(TXmlNode* node, const String& names, int32_t defaultValue = 0,
                               const String& logString = String(), TArray<String>* searchInChildElementNames = nullptr);

    // Releases the held document; its nodes read as empty afterwards.
    virtual void Free();

    static void Describe(TTypeBuilder<TXmlHelper>& t);
};

// Whether the calling thread's stack is too nearly used up to read one element deeper; readers that
// walk nested elements stop there, so that a document nested deeper than the stack can take is
// refused instead of overflowing it.
bool XmlNestingTooDeep();

// Makes the key "data" and registers TXmlHelper; runs once, after the key and data modules.
void XmlHelperStartup();
