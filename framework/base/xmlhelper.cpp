/*
 * Loads, searches and reads the one XML document a TXmlHelper holds. LoadDocument frees the held
 * document first, then tries a plain file, then a read stream, then (on request) a new document,
 * and records loadError and prints a console line when all of them fail. Names are matched as
 * TLowerString keys through EqualsLower, so element and attribute names match without regard to
 * case. FindValue, HasValue and LoadValuesToData share the SearchValue walk, which tries each "|"
 * alternative in turn, while LoadAllValuesToData turns a whole subtree into nested TData.
 * XmlHelperStartup must set dataLS before SearchValue or LoadAllValuesToData runs, since both
 * dereference it.
 */
#include "framework/base/xmlhelper.h"

#include <cstdio>

#include "framework/base/localization.h"
#include "framework/platform/files.h"
#include "framework/platform/startup.h"
#include "framework/platform/stream.h"
#include "framework/platform/thread.h"

// Null until XmlHelperStartup; SearchValue and LoadAllValuesToData use it without a null check.
TLowerString* TXmlHelper::dataLS = nullptr;

namespace {

void PrintConsole(const String& line) {
    // The line feed is added here, and the flush writes the line out at once instead of leaving it
    // in the stdout buffer.
    std::string text = line.ToUTF8() + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// The lower-cased alternatives of a "|"-separated name list, as keys.
GcVector<TLowerString*> Alternatives(const String& names) {
    GcVector<TLowerString*> keys;
    // Example: "Name|TITLE" gives the keys "name" and "title", which SearchValue tries in that
    // order.
    TArray<String>* parts = names.ToLower().Split("|");
    for (int32_t i = 0; i < Len(parts); ++i) keys.push_back(new TLowerString((*parts)[i]));
    return keys;
}

// The index of the first attribute whose name matches the key, or -1.
int32_t FindAttributeIndex(TXmlNode* node, TLowerString* key) {
    // -1 for a null node lets FindAttribute, HasAttribute and SearchValue fall back without
    // dereferencing it.
    if (!node) return -1;
    for (int32_t i = 0, n = node->AttributeCount(); i < n; ++i) {
        if (key->EqualsLower(node->AttributeName(i))) return i;
    }
    return -1;
}

bool InNames(const String& name, TArray<String>* names) {
    for (int32_t i = 0; i < Len(names); ++i) {
        if ((*names)[i] == name) return true;
    }
    return false;
}

// Whether the child element is to be searched in place of the node.
bool SearchesChild(TXmlNode* child, TArray<String>* searchIn) {
    if (Len(searchIn) == 0) return false;
    // Only a "*" in the first entry matches every child; elsewhere "*" is compared as a literal
    // name, and InNames compares names exactly, case included.
    return (*searchIn)[0] == "*" || InNames(child->Name(), searchIn);
}

// The search of FindValue: true with the value in found, false when nothing matched.
bool SearchValue(TXmlNode* node, const GcVector<TLowerString*>& alternatives, TArray<String>* searchIn,
                 String& found) {
    if (!node) return false;
    // Each alternative is searched everywhere before the next one is tried. Example: names "a|b"
    // on <n b="1"><a>2</a></n> gives "2", because the child a is found while "a" is still the key,
    // before "b" is checked as an attribute.
    for (TLowerString* key : alternatives) {
        int32_t index = FindAttributeIndex(node, key);
        if (index >= 0) {
            found = node->AttributeValue(index);
            return true;
        }
        for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            if (key->EqualsLower(child->Name())) {
                found = child->Content();
                return true;
            }
            if (TXmlHelper::dataLS->EqualsLower(child->Name())) {
                index = FindAttributeIndex(child, key);
                if (index >= 0) {
                    found = child->AttributeValue(index);
                    return true;
                }
            }
            // The search continues in the first such child only, found or not.
            if (SearchesChild(child, searchIn)) return SearchValue(child, alternatives, searchIn, found);
        }
    }
    return false;
}

bool IsText(Object* value) { return Cast<TStringObject>(value) != nullptr; }

// Stores the text under key; when the key is present, the texts are collected in an array.
void AddCollectingText(TData* data, const String& key, const String& text) {
    if (!data->Has(key)) {
        data->AddString(key, text);
        return;
    }
    Object* present = data->Get(key);
    // An existing array is extended in place and stored again; a single earlier text becomes a
    // two-entry array with the earlier text first; any other object under the key is replaced.
    // Adding "x", "y", "z" gives "x", then ["x", "y"], then ["x", "y", "z"].
    if (auto* texts = dynamic_cast<TArray<String>*>(present)) {
        texts->Add(text);
        data->Add(key, texts);
    } else if (IsText(present)) {
        data->Add(key, TArray<String>::Of({String::FromObject(present), text}));
    } else {
        data->AddString(key, text);
    }
}

// Stores the block under key; when the key is present, the blocks are collected in an array.
void AddCollectingData(TData* data, const String& key, TData* block) {
    if (!data->Has(key)) {
        data->Add(key, block);
        return;
    }
    Object* present = data->Get(key);
    // Same collecting rule as AddCollectingText, for blocks: an array grows, a single TData
    // becomes a pair, anything else is replaced.
    if (auto* blocks = dynamic_cast<TArray<TData*>*>(present)) {
        blocks->Add(block);
        data->Add(key, blocks);
    } else if (auto* earlier = Cast<TData>(present)) {
        data->Add(key, TArray<TData*>::Of({earlier, block}));
    } else {
        data->Add(key, block);
    }
}

bool InNamesIgnoringCase(const String& name, TArray<String>* names) {
    // The name is lowered once and each ignore entry goes through EqualsLower, so case is ignored
    // as in the other lookups.
    TLowerString key(name);
    for (int32_t i = 0; i < Len(names); ++i) {
        if (key.EqualsLower((*names)[i])) return true;
    }
    return false;
}

}  // namespace

TXmlHelper* TXmlHelper::Create(const String& file, const String& rootNodeName, int32_t createIfMissing) {
    auto* helper = new TXmlHelper();
    // The helper is returned even when loading fails; callers check xmlDoc or loadError.
    helper->LoadDocument(file, rootNodeName, createIfMissing);
    return helper;
}

TXmlDoc* TXmlHelper::LoadDocument(const String& file, const String& rootNodeName, int32_t createIfMissing) {
    // Freeing first means a failed load leaves the helper with no document, not the previous one.
    Free();
    filename = file;
    bool exists = false;
    TXmlDoc* doc = nullptr;
    if (FileType(file) == FILETYPE_FILE) {
        exists = true;
        doc = TXmlDoc::ParseFile(file);
    } else if (TStream* stream = TStream::OpenRead(file)) {
        exists = true;
        doc = TXmlDoc::ParseStream(stream);
        stream->Close();
    }
    // createIfMissing also replaces a file that exists but does not parse with a fresh document.
    if (!doc && createIfMissing) doc = CreateDocument(rootNodeName);
    if (!doc) {
        loadError = exists ? TXmlDoc::LastError() : String("missing");
        PrintConsole("Document ~" + file + (exists ? "~ not parsed successfully." : "~ not found."));
        return nullptr;
    }
    // Cleared on every success, including a newly created document.
    loadError = String();
    xmlDoc = doc;
    return doc;
}

TXmlHelper* TXmlHelper::CreateFromString(const String& text) {
    auto* helper = new TXmlHelper();
    helper->filename = "memory";
    // filename is "memory" and xmlDoc may be null when the text does not parse; no loadError is
    // set here.
    helper->xmlDoc = TXmlDoc::ParseText(text);
    return helper;
}

TXmlDoc* TXmlHelper::CreateDocument(const String& rootNodeName) {
    TXmlDoc* doc = TXmlDoc::Create("1.0");
    // With an empty name the document has no root element, so GetRootNode gives null for it.
    if (!rootNodeName.IsEmpty()) CreateRootNode(doc, rootNodeName);
    return doc;
}

TXmlNode* TXmlHelper::GetRootNode() { return xmlDoc ? xmlDoc->Root() : nullptr; }

TXmlNode* TXmlHelper::CreateRootNode(TXmlDoc* doc, const String& name) {
    if (!doc) return nullptr;
    TXmlNode* root = doc->CreateRoot(name.IsEmpty() ? String("root") : name);
    if (root) root->SetContent("\n");
    return root;
}

// A fresh empty list for a null node, so callers can iterate without a check.
TList* TXmlHelper::GetNodeChildElements(TXmlNode* node) { return node ? node->ChildElements() : new TList(); }

TXmlNode* TXmlHelper::FindElementNode(TXmlNode* node, const String& name) {
    if (!node) return nullptr;
    // Unlike FindElementNodeLS, a null node gives null here rather than starting at the root.
    return _FindElementNodeLS(node, new TLowerString(name));
}

TXmlNode* TXmlHelper::FindElementNodeLS(TXmlNode* node, TLowerString* lowerName) {
    if (!node) node = GetRootNode();
    return _FindElementNodeLS(node, lowerName);
}

TXmlNode* TXmlHelper::_FindElementNodeLS(TXmlNode* node, TLowerString* lowerName) {
    if (!node || !lowerName) return nullptr;
    // The start node is tested first, so it can itself be the result; otherwise the first match in
    // document order wins.
    if (lowerName->EqualsLower(node->Name())) return node;
    // Elements nested deeper than the stack can take count as absent.
    if (XmlNestingTooDeep()) return nullptr;
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (TXmlNode* found = _FindElementNodeLS(child, lowerName)) return found;
    }
    return nullptr;
}

TXmlNode* TXmlHelper::FindRootChild(const String& name) { return FindChild(GetRootNode(), name); }

TXmlNode* TXmlHelper::FindChild(TXmlNode* node, const String& name) {
    if (!node) return nullptr;
    TLowerString key(name);
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (key.EqualsLower(child->Name())) return child;
    }
    return nullptr;
}

String TXmlHelper::FindAttribute(TXmlNode* node, const String& name, const String& defaultValue) {
    TLowerString key(name);
    int32_t index = FindAttributeIndex(node, &key);
    // FindAttributeIndex returns -1 for a null node, so node is only dereferenced when an index
    // was found.
    return index >= 0 ? node->AttributeValue(index) : defaultValue;
}

int32_t TXmlHelper::HasAttribute(TXmlNode* node, const String& name) {
    TLowerString key(name);
    return FindAttributeIndex(node, &key) >= 0 ? 1 : 0;
}

String TXmlHelper::GetAttribute(TXmlNode* node, const String& name) { return FindAttribute(node, name, String()); }

String TXmlHelper::FindValue(TXmlNode* node, const String& names, const String& defaultValue, const String& logString,
                             TArray<String>* searchInChildElementNames) {
    String found;
    if (SearchValue(node, Alternatives(names), searchInChildElementNames, found)) return found;
    // logString is printed only when nothing matched; defaultValue is then returned as given.
    if (!logString.IsEmpty()) PrintConsole(logString);
    return defaultValue;
}

int32_t TXmlHelper::HasValue(TXmlNode* node, const String& names, TArray<String>* searchInChildElementNames) {
    String found;
    return SearchValue(node, Alternatives(names), searchInChildElementNames, found) ? 1 : 0;
}

TData* TXmlHelper::LoadValuesToData(TXmlNode* node, TData* data, TArray<String>* fieldNames,
                                    TArray<String>* searchInChildElementNames, int32_t overwrite) {
    // A null node or data, or no field names, returns data unchanged.
    if (!node || !data || Len(fieldNames) == 0) return data;
    for (int32_t i = 0; i < Len(fieldNames); ++i) {
        const String& entry = (*fieldNames)[i];
        // HasValue runs first so that missing entries leave existing keys untouched; FindValue
        // then repeats the same search for the text.
        if (!HasValue(node, entry, searchInChildElementNames)) continue;
        // The key is the entry's first alternative as written, case kept: "Title|name" stores
        // under "Title" even when "name" matched.
        String key = (*entry.Split("|"))[0];
        String value = FindValue(node, entry, String(), String(), searchInChildElementNames);
        if (overwrite) {
            data->AddString(key, value);
        } else {
            AddCollectingText(data, key, value);
        }
    }
    return data;
}

TData* TXmlHelper::LoadAllValuesToData(TXmlNode* node, TData* data, TArray<String>* ignoreNames) {
    if (!node || !data) return data;
    // Attributes are stored with AddString, so a same-named child later turns that text into an
    // array through AddCollectingText.
    for (int32_t i = 0, n = node->AttributeCount(); i < n; ++i) {
        String name = node->AttributeName(i);
        if (!InNamesIgnoringCase(name, ignoreNames)) data->AddString(name, node->AttributeValue(i));
    }
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        String name = child->Name();
        if (InNamesIgnoringCase(name, ignoreNames)) continue;
        bool isData = dataLS->EqualsLower(name);
        // Only an element with no attributes, no child nodes and a name other than data counts as
        // a leaf. Example: <item a="1"><n>x</n><n>y</n></item> gives a = "1" and n = ["x", "y"].
        if (child->AttributeCount() == 0 && !child->FirstChild() && !isData) {
            AddCollectingText(data, name, child->Content());
        } else {
            TData* block = LoadAllValuesToData(child, new TData(), ignoreNames);
            // Every child named data, in any case, is stored under "data", so <Data> and <data>
            // collect together.
            AddCollectingData(data, isData ? String("data") : name, block);
        }
    }
    return data;
}

TLocalizedString* TXmlHelper::GetLocalizedStringFromNode(TXmlNode* node) {
    if (!node) return nullptr;
    auto* text = new TLocalizedString();
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        String content = child->Content();
        // Children without content are skipped; <EN>Hello</EN> stores "Hello" under "en".
        if (!content.IsEmpty()) text->Set(content, child->Name().ToLower());
    }
    return text;
}

int32_t TXmlHelper::FindValueInt(TXmlNode* node, const String& names, int32_t defaultValue, const String& logString,
                                 TArray<String>* searchInChildElementNames) {
    // The default is passed as text, so a missing value reads back as defaultValue; the IsEmpty
    // check covers a value present but empty, such as x="".
    String value = FindValue(node, names, String::FromInt(defaultValue), logString, searchInChildElementNames);
    return value.IsEmpty() ? defaultValue : value.ToInt();
}

float TXmlHelper::FindValueFloat(TXmlNode* node, const String& names, int32_t defaultValue, const String& logString,
                                 TArray<String>* searchInChildElementNames) {
    String value = FindValue(node, names, String::FromInt(defaultValue), logString, searchInChildElementNames);
    // defaultValue is an integer, so only whole defaults are possible.
    return value.IsEmpty() ? float(defaultValue) : value.ToFloat();
}

float TXmlHelper::FindValueBool(TXmlNode* node, const String& names, int32_t defaultValue, const String& logString,
                                TArray<String>* searchInChildElementNames) {
    // Lowered so that "TRUE" matches. When nothing is found, the default's text is tested too: a
    // default of 1 gives "1" and thus 1.0, and a default of 2 matches nothing and returns 2.0.
    String value =
        FindValue(node, names, String::FromInt(defaultValue), logString, searchInChildElementNames).ToLower();
    if (value == "0" || value == "false") return 0.0f;
    if (value == "1" || value == "true") return 1.0f;
    return float(defaultValue);
}

void TXmlHelper::Free() {
    if (xmlDoc) xmlDoc->Free();
    // Nulling the pointer makes GetRootNode return null afterwards.
    xmlDoc = nullptr;
}

void TXmlHelper::Describe(TTypeBuilder<TXmlHelper>& t) {
    t.Field("filename", &TXmlHelper::filename)
        .Internal("xmlDoc", &TXmlHelper::xmlDoc)
        .Field("loadError", &TXmlHelper::loadError);
}

bool XmlNestingTooDeep() {
    // What the collector and the loggers need below the deepest element read.
    constexpr size_t reserve = size_t(1) << 20;
    // The reserve is 1 << 20 = 1,048,576 units of StackRoomLeft; below it _FindElementNodeLS stops
    // descending.
    return StackRoomLeft() < reserve;
}

void XmlHelperStartup() {
    static bool done = false;
    // RunOnce with the static flag makes later calls do nothing.
    RunOnce(done, [] {
        // The key is made here, before any helper can search.
        TXmlHelper::dataLS = new TLowerString("data");
        RegisterType<TXmlHelper, Object>("TXmlHelper");
    });
}
