/*
 * Reads and writes TData as XML: Load opens a file through TXmlHelper, finds the element named by
 * rootNodeKey and turns each child into an entry, elements with children becoming nested blocks
 * and leaves becoming texts. Save builds a fresh document whose root is stamped with the local
 * save time and writes every entry as a tab-indented child element, whole numbers as integer text.
 * The thread-local nestingCut flag carries a too-deep signal out of the recursion, so Load resets
 * it before each read. HelperGuard frees the helper's document on every return path.
 */
#include "framework/base/dataxmlstorage.h"

#include <cmath>

#include "framework/base/logger.h"
#include "framework/platform/clock.h"
#include "framework/platform/startup.h"

namespace {

String Tabs(int32_t depth) {
    String tabs;
    for (int32_t i = 0; i < depth; ++i) tabs += "\t";
    return tabs;
}

// Set when _LoadValueFromXml met elements nested deeper than the stack can take and left them out.
thread_local bool nestingCut = false;

// Releases a helper's document when the scope ends.
struct HelperGuard {
    TXmlHelper* helper;
    ~HelperGuard() { helper->Free(); }
};

}  // namespace

// Null comes back both when the root element is absent and when nesting was cut; a partly read
// tree is dropped.
TData* TDataXmlStorage::Load(const String& file) {
    TXmlHelper* helper = TXmlHelper::Create(file, String(), 1);
    HelperGuard guard{helper};
    TXmlNode* node = helper->FindElementNodeLS(nullptr, rootNodeKey);
    if (!node) return nullptr;
    auto* data = new TData();
    // The flag is thread-local and outlives each call, so a cut left over from an earlier load
    // would fail this one.
    nestingCut = false;
    _LoadValueFromXml(helper, node, data);
    if (nestingCut) {
        TLogger::Log("TDataXmlStorage.Load()", "\"" + file + "\" is nested too deeply to be read.",
                     LOG_LOADING | LOG_ERROR);
        return nullptr;
    }
    return data;
}

int32_t TDataXmlStorage::Save(const String& file, TData* data) {
    // Without a root name there is no document to write: the old file stays.
    if (!rootNodeKey) {
        TLogger::Log("TDataXmlStorage.Save()", "No root element name, \"" + file + "\" is not written.",
                     LOG_SAVELOAD | LOG_ERROR);
        return 0;
    }
    auto* helper = new TXmlHelper();
    HelperGuard guard{helper};
    helper->filename = file;
    helper->xmlDoc = TXmlDoc::Create("1.0");
    TXmlNode* root = helper->xmlDoc->CreateRoot(rootNodeKey->ToString());
    // The stamp reads day.month.year hours:minutes in local time.
    root->SetAttribute("saved", String(FormatLocalTime("%d.%m.%Y %H:%M")));
    // With a null parent the helper's root node is used, and the root-name match makes this call
    // fill the root itself.
    _SaveValueToXml(helper, nullptr, rootNodeKey->ToString(), data, 0);
    if (!helper->xmlDoc->SaveFile(file, false)) {
        TLogger::Log("TDataXmlStorage.Save()", "Cannot write \"" + file + "\".",
                     LOG_SAVELOAD | LOG_ERROR);
        return 0;
    }
    return 1;
}

// A leaf with a value attribute takes it over any content it has. Names go through Add, so
// repeated element names or names differing only in case keep only the last one.
void TDataXmlStorage::_LoadValueFromXml(TXmlHelper* xmlHelper, TXmlNode* node, TData* data) {
    if (!node || !data) return;
    if (XmlNestingTooDeep()) {
        nestingCut = true;
        return;
    }
    for (TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (child->FirstChild()) {
            auto* nested = new TData();
            _LoadValueFromXml(xmlHelper, child, nested);
            data->Add(child->Name(), nested);
        } else if (TXmlHelper::HasAttribute(child, "value")) {
            data->AddString(child->Name(), TXmlHelper::GetAttribute(child, "value"));
        } else {
            data->AddString(child->Name(), child->Content());
        }
    }
}

int32_t TDataXmlStorage::_SaveValueToXml(TXmlHelper* xmlHelper, TXmlNode* parent, const String& key, Object* value,
                                         int32_t depth) {
    if (!value || !xmlHelper) return 0;
    if (!parent) parent = xmlHelper->GetRootNode();
    if (!parent) return 0;
    // The root call writes into the document's root, whatever parent it is given.
    const bool rootCall = depth == 0 && rootNodeKey && rootNodeKey->EqualsLower(key);
    // An existing child with this name is reused rather than duplicated.
    TXmlNode* element = rootCall ? xmlHelper->GetRootNode() : TXmlHelper::FindChild(parent, key);
    if (!element) {
        // The ignore prefix is compared without case and only checked when a new element would be
        // created.
        if (!ignoreKeysStartingWith.IsEmpty() && TLowerString(key).StartsWithLower(ignoreKeysStartingWith)) return 0;
        parent->AddContent(Tabs(depth));
        element = parent->AddChild(key);
        parent->AddContent("\n");
    }
    if (auto* nested = Cast<TData>(value)) {
        // Children go one tab deeper and the closing tabs align the end tag with the start tag;
        // only a block returns 1.
        element->AddContent("\n");
        for (auto& [nestedKey, nestedValue] : *nested->data) {
            _SaveValueToXml(xmlHelper, element, String::FromObject(nestedKey), nestedValue, depth + 1);
        }
        element->AddContent(Tabs(depth));
        return 1;
    }
    // A freshly created element has no content, so new leaves are written as value attributes.
    if (element->Content().IsEmpty()) {
        element->SetAttribute("value", ValueText(value));
    } else {
        element->SetContent(ValueText(value));
    }
    return 0;
}

// 3.0 gives "3", 5e9 gives "5000000000" through the 64-bit branch, and 2.5 gives the double text.
// The upper bound uses < because 2^63 lies outside int64_t.
String TDataXmlStorage::ValueText(Object* value) {
    auto* number = Cast<TDoubleData>(value);
    if (!number) return String::FromObject(value);
    const double v = number->value;
    if (std::trunc(v) == v) {
        if (v >= -2147483648.0 && v <= 2147483647.0) return String::FromInt(int32_t(v));
        if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return String::FromLong(int64_t(v));
    }
    return String::FromDouble(v);
}

// The pointer is stored as given, not copied.
TDataXmlStorage* TDataXmlStorage::SetRootNodeKey(TLowerString* key) {
    rootNodeKey = key;
    return this;
}

TDataXmlStorage* TDataXmlStorage::SetRootNodeKey(const String& key) { return SetRootNodeKey(TLowerString::Create(key)); }

TDataXmlStorage* TDataXmlStorage::SetIgnoreKeysStartingWith(const String& text) {
    ignoreKeysStartingWith = text;
    return this;
}

void TDataXmlStorage::Describe(TTypeBuilder<TDataXmlStorage>& t) {
    t.Field("ignoreKeysStartingWith", &TDataXmlStorage::ignoreKeysStartingWith)
        .Field("rootNodeKey", &TDataXmlStorage::rootNodeKey);
}

void DataXmlStorageStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TDataXmlStorage, Object>("TDataXmlStorage"); });
}
