// Keeps a TData tree in a small, hand-readable XML file: one element per key in key order, plain
// values in a "value" attribute, nested trees as nested elements, indented by tabs; reading also
// takes a value from an element's text. The settings and the player profiles are stored with it.
// Depends on TXmlHelper, TData, TLowerString and the logger.
#pragma once
#include "framework/base/data.h"
#include "framework/base/lowerstring.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/reflection.h"

class TDataXmlStorage : public Object {
public:
    String ignoreKeysStartingWith = "DEV_";                      // such keys (any case) are not saved
    TLowerString* rootNodeKey = TLowerString::Create("data");    // the element that holds the tree (null: none)

    // The tree below the first element named rootNodeKey (depth-first from the root); null when
    // the file or the element is missing or the file does not parse.
    virtual TData* Load(const String& file);
    // Writes the tree under a root element rootNodeKey with the attribute "saved" (local time as
    // "%d.%m.%Y %H:%M"), replacing the file only once the new one is complete; 1 on success, else
    // 0 with a log line, the old file left as it was (so too without a root name).
    virtual int32_t Save(const String& file, TData* data);
    // Fills data from the node's child elements: nested trees from elements with element children,
    // else the "value" attribute or, without one, the element's text.
    virtual void _LoadValueFromXml(TXmlHelper* xmlHelper, TXmlNode* node, TData* data);
    // Writes one key below parent (null: the root) at the given depth; the root call (rootNodeKey at
    // depth 0) writes into the root itself. 1 when the value was a nested tree, else 0.
    virtual int32_t _SaveValueToXml(TXmlHelper* xmlHelper, TXmlNode* parent, const String& key, Object* value,
                                    int32_t depth);
    virtual TDataXmlStorage* SetRootNodeKey(TLowerString* key);
    virtual TDataXmlStorage* SetRootNodeKey(const String& key);
    virtual TDataXmlStorage* SetIgnoreKeysStartingWith(const String& text);

    // The text a value is saved as: whole numbers as integer texts, other numbers in the double
    // text form, anything else as its text.
    static String ValueText(Object* value);

    static void Describe(TTypeBuilder<TDataXmlStorage>& t);
};

// Registers TDataXmlStorage; runs once, after the XML access module.
void DataXmlStorageStartup();
