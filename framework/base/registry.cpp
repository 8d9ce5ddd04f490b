/*
 * Keeps named resources in a process-wide registry and reads the registry XML files that fill it.
 * TRegistryLoader::LoadFromXML opens a file and walks its elements. Each element goes to the
 * loader plug-in entered in resourceLoaders under the element's upper-cased type. That plug-in
 * turns the element into a TData configuration, then either loads it at once or queues it on
 * TRegistryUnloadedResourceCollection. The loader map and the include chain are dereferenced
 * without checks, so RegistryStartup has to create them before any loader registers or any reader
 * is constructed. The "file" loader recurses into LoadFromXML with a new reader.
 */
#include "framework/base/registry.h"

#include <mutex>
#include <thread>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/startup.h"

// --- registry ----------------------------------------------------------------------------------

std::atomic<TRegistry*> TRegistry::_instance{nullptr};

TRegistry::TRegistry() : data(new TStringMap()), defaults(new TStringMap()) {}

// Double-checked creation: after the first call, the lock-free load returns at once. The mutex
// only serializes the first callers, and the second check under it keeps two racing threads from
// each creating a registry.
TRegistry* TRegistry::GetInstance() {
    if (TRegistry* registry = _instance.load()) return registry;
    // A function-local static is initialized once even when several threads arrive together, so
    // all creators share this mutex.
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    if (!_instance.load()) _instance.store(new TRegistry());
    return _instance.load();
}

// Only data is emptied; defaults registered with SetDefault survive.
TRegistry* TRegistry::Init() {
    std::lock_guard<TMutex> guard(_dataMutex);
    data->Clear();
    return this;
}

void TRegistry::Set(const String& name, Object* object) {
    // Names are case-insensitive: "Logo" and "LOGO" share the key LOGO. Upper-casing before the
    // lock keeps the critical section to the insert alone.
    String key = name.ToUpper();
    std::lock_guard<TMutex> guard(_dataMutex);
    data->Insert(key, object);
}

Object* TRegistry::GetDefault(const String& type) { return defaults->ValueForKey(type.ToUpper()); }

void TRegistry::SetDefault(const String& type, Object* object) {
    String key = type.ToUpper();
    std::lock_guard<TMutex> guard(_dataMutex);
    defaults->Insert(key, object);
}

// Example: Get("title", text "fallback", "data") looks up TITLE, then FALLBACK when TITLE is
// absent, then the default of type DATA when both are absent. A non-text defaultObject, or an
// empty text, is returned as it is, not looked up.
Object* TRegistry::Get(const String& name, Object* defaultObject, const String& defaultType) {
    Object* result = data->ValueForKey(name.ToUpper());
    if (!result) {
        String defaultName = Cast<TStringObject>(defaultObject) ? String::FromObject(defaultObject) : String();
        result = defaultName.IsEmpty() ? defaultObject : data->ValueForKey(defaultName.ToUpper());
    }
    // Also reached when a text default named a missing entry, so a dangling name still ends at the
    // type default.
    if (!result && !defaultType.IsEmpty()) result = GetDefault(defaultType);
    return result;
}

// An entry stored under an empty name is present but not counted.
String TRegistry::ToString() {
    int32_t count = 0;
    for (auto& [key, value] : *data) {
        if (!key.IsEmpty()) ++count;
    }
    return "TRegistry: " + String::FromInt(count) + " data elements.";
}

void TRegistry::Describe(TTypeBuilder<TRegistry>& t) {
    t.Field("data", &TRegistry::data).Field("defaults", &TRegistry::defaults).Internal("_dataMutex", &TRegistry::_dataMutex);
}

TRegistry* GetRegistry() { return TRegistry::GetInstance(); }

TData* GetDataFromRegistry(const String& name, Object* defaultObject) {
    // Cast gives null for a non-TData result, so an entry of another kind reads as missing here.
    return Cast<TData>(GetRegistry()->Get(name, defaultObject, "data"));
}

String GetStringFromRegistry(const String& name, Object* defaultObject) {
    Object* result = GetRegistry()->Get(name, defaultObject, "string");
    // A null result and a non-text result both give an empty string.
    return Cast<TStringObject>(result) ? String::FromObject(result) : String();
}

// --- loader interface --------------------------------------------------------------------------

int32_t TRegistryBaseLoader::LastID = 0;

// LastID starts at 0 and is pre-incremented, so the first loader gets id 1. RegistryStartup resets
// it, so the "file" loader gets 1 and the "data" loader gets 2.
TRegistryBaseLoader::TRegistryBaseLoader() : id(++LastID) {}

// The base registers no default and still reports success.
int32_t TRegistryBaseLoader::CreateDefaultResource() { return 1; }

int32_t TRegistryBaseLoader::Register() {
    TRegistryLoader::RegisterResourceLoader(this, resourceNames);
    registered = 1;
    return 1;
}

// Used by Sort in CreateRegistryDefaults, so defaults are created in loader creation order. A
// non-loader is compared by Object's rule.
int TRegistryBaseLoader::Compare(Object* other) {
    if (auto* loader = Cast<TRegistryBaseLoader>(other)) {
        if (id != loader->id) return id < loader->id ? -1 : 1;
        return 0;
    }
    return Object::Compare(other);
}

// Example: name "File" gives "TRegistryFILELoader".
String TRegistryBaseLoader::ToString() { return "TRegistry" + name.ToUpper() + "Loader"; }

void TRegistryBaseLoader::Describe(TTypeBuilder<TRegistryBaseLoader>& t) {
    t.Field("name", &TRegistryBaseLoader::name)
        .Field("resourceNames", &TRegistryBaseLoader::resourceNames)
        .Field("registered", &TRegistryBaseLoader::registered)
        .Field("directLoading", &TRegistryBaseLoader::directLoading)
        .Field("id", &TRegistryBaseLoader::id);
}

// --- registry files ----------------------------------------------------------------------------

TStringMap* TRegistryLoader::resourceLoaders = nullptr;
// Set by the first reader constructed and reset by RegistryStartup, so defaults are created once
// per start-up.
int32_t TRegistryLoader::_defaultsCreated = 0;
TList* TRegistryLoader::_includeChain = nullptr;

namespace {

void TriggerEvent(const String& trigger, TData* data, Object* sender = nullptr, Object* receiver = nullptr) {
    TEventSimple::Create(trigger, data, sender, receiver, 0)->Trigger();
}

// Releases the reader's document when the file has been walked, also when a loader throws.
class DocumentRelease {
public:
    explicit DocumentRelease(TXmlHelper* helper) : _helper(helper) {}
    // Runs when the walk's scope ends, also when a loader throws, so the document is freed on
    // every path after a successful open.
    ~DocumentRelease() { _helper->Free(); }
    DocumentRelease(const DocumentRelease&) = delete;
    DocumentRelease& operator=(const DocumentRelease&) = delete;

private:
    TXmlHelper* _helper;
};

// Keeps a uri on the include chain while its file is read; the chain drops it again even when a
// loader throws.
class IncludeChainEntry {
public:
    // AddLast returns the link of this very entry, so the destructor removes exactly it, even when
    // the same uri is already deeper on the chain.
    IncludeChainEntry(TList* chain, const String& uri) : _link(chain->AddLast(uri.AsObject())) {}
    ~IncludeChainEntry() { _link->Remove(); }
    IncludeChainEntry(const IncludeChainEntry&) = delete;
    IncludeChainEntry& operator=(const IncludeChainEntry&) = delete;

private:
    TLink* _link;
};

}  // namespace

TRegistryLoader::TRegistryLoader() {
    // Loaders registered after this point are not asked for defaults by later readers, because the
    // flag stays set until RegistryStartup clears it.
    if (!_defaultsCreated) {
        CreateRegistryDefaults();
        _defaultsCreated = 1;
    }
}

void TRegistryLoader::RegisterResourceLoader(TRegistryBaseLoader* loader, const String& names) {
    if (!loader) return;
    // Example: "image|sprite" enters the loader under IMAGE and under SPRITE.
    String list = names.IsEmpty() ? loader->resourceNames : names;
    TArray<String>* parts = list.Split("|");
    for (int32_t i = 0; i < Len(parts); ++i) resourceLoaders->Insert((*parts)[i].ToUpper(), loader);
}

void TRegistryLoader::CreateRegistryDefaults() {
    TList* loaders = resourceLoaders->Values();
    // Values come out in map order; sorting by Compare puts them in loader id order.
    loaders->Sort();
    for (Object* o : *loaders) {
        if (auto* loader = Cast<TRegistryBaseLoader>(o)) loader->CreateDefaultResource();
    }
}

TRegistryBaseLoader* TRegistryLoader::GetResourceLoader(const String& type) {
    return Cast<TRegistryBaseLoader>(resourceLoaders->ValueForKey(type.ToUpper()));
}

TRegistryLoader* TRegistryLoader::SetBaseURI(const String& uri) {
    baseURI = uri;
    return this;
}

// No separator is inserted: baseURI "gfx/" with name "a.xml" gives "gfx/a.xml", so a baseURI meant
// as a directory carries its own trailing slash.
String TRegistryLoader::GetUri(const String& name) { return baseURI + name; }

int32_t TRegistryLoader::LoadFromXML(const String& file, int32_t forceDirectLoad) {
    const String uri = GetUri(file);
    // The chain holds the uris of files still open further up. A file that includes itself,
    // directly or through others, is skipped here before it is opened again.
    if (_includeChain->Contains(uri.AsObject())) {
        TLogger::Log("TRegistryLoader.LoadFromXML", "file '" + uri + "' is already being read (include cycle). Skipped.",
                     LOG_LOADING);
        return 0;
    }
    // Each call replaces the reader's helper, so the field always refers to the file read last.
    xmlHelper = TXmlHelper::Create(uri);
    if (!xmlHelper->xmlDoc) {
        TLogger::Log("TRegistryLoader.LoadFromXML", "file '" + uri + "' not found or invalid.", LOG_LOADING);
        TLogger::Log("TRegistryLoader.LoadFromXML", "registry file '" + uri + "' cannot be read: " + xmlHelper->loadError,
                     LOG_ERROR);
        return 0;
    }
    {
        // This scope pops the chain and frees the document before the forced wait and the finished
        // event. A later read of the same uri is then not taken for a cycle.
        IncludeChainEntry onChain(_includeChain, uri);
        DocumentRelease release(xmlHelper);
        LoadResourcesFromXML(xmlHelper->GetRootNode(), uri, forceDirectLoad);
    }

    if (forceDirectLoad) {
        // The wait covers the whole collection, so resources queued by earlier files are finished
        // too. Update starts the loader thread when needed and returns 1 only once the set is done
        // and the thread has been joined.
        TRegistryUnloadedResourceCollection* collection = TRegistryUnloadedResourceCollection::GetInstance();
        // The loader thread does the work; the wait only yields, it does not sleep.
        while (!collection->Update()) std::this_thread::yield();
    }
    TriggerEvent("RegistryLoader.onLoadXmlFromFinished", (new TData())->AddString("uri", uri));
    return 1;
}

void TRegistryLoader::LoadResourcesFromXML(TXmlNode* node, const String& source, int32_t directLoad) {
    for (Object* o : *TXmlHelper::GetNodeChildElements(node)) {
        LoadSingleResourceFromXML(Cast<TXmlNode>(o), source, directLoad);
    }
}

void TRegistryLoader::LoadSingleResourceFromXML(TXmlNode* node, const String& source, int32_t directLoad,
                                                TData* extraData) {
    if (!node) return;
    // The "type" value when there is one, also an empty one; else the element name.
    const String type = TXmlHelper::FindValue(node, "type", node->Name());
    // The group test ignores case, so "Resources" also counts as a group.
    if (type.ToLower() == "resources") {
        // A group's own directload attribute overrides the inherited value. Example: under
        // directLoad 0, a group with directload="true" loads its children at once, and its inner
        // groups inherit 1 unless they set it again.
        int32_t groupDirect = int32_t(TXmlHelper::FindValueBool(node, "directload", directLoad));
        if (XmlNestingTooDeep()) {
            // Groups nested deeper than the stack can take are left out.
            TLogger::Log("TRegistryLoader.LoadFromXML",
                         "file '" + source + "' nests its groups too deeply. The deepest are skipped.", LOG_LOADING | LOG_ERROR);
        } else {
            LoadResourcesFromXML(node, source, groupDirect);
        }
    } else if (TRegistryBaseLoader* loader = GetResourceLoader(type)) {
        // A null configuration drops the element without loading or queueing it; the event below
        // still fires.
        if (TData* config = loader->GetConfigFromXML(this, node)) {
            config->AddString("_xmlSource", source);
            if (extraData) config->Append(extraData);
            bool loaded = false;
            // A direct load that gives null is not lost: it falls through and is queued, so the
            // loader thread tries it again. The "file" loader sets directLoading, so includes are
            // read while the including file is walked.
            if (directLoad || loader->directLoading) loaded = loader->LoadFromConfig(config, type) != nullptr;
            if (!loaded) {
                String name = config->GetString("name");
                // An element without a name still gets one for the queue and its logs.
                if (name.IsEmpty()) name = loader->GetNameFromConfig(config);
                AddLazyLoadedResource(name, type, config);
            }
        }
    }
    // Fires for every element that reached this point: groups, unknown types and dropped elements
    // too. The receiver is the upper-cased type.
    TriggerEvent("RegistryLoader.onLoadResourceFromXML",
                 (new TData())->AddString("resourceName", type)->Add("xmlNode", node), this, type.ToUpper().AsObject());
}

void TRegistryLoader::AddLazyLoadedResource(const String& name, const String& type, TData* config) {
    TRegistryUnloadedResourceCollection::GetInstance()->Add((new TRegistryUnloadedResource())->Init(name, type, config));
}

void TRegistryLoader::Describe(TTypeBuilder<TRegistryLoader>& t) {
    t.Field("baseURI", &TRegistryLoader::baseURI).Field("xmlHelper", &TRegistryLoader::xmlHelper);
}

// --- the "file" loader -------------------------------------------------------------------------

int32_t TRegistryFileLoader::Init() {
    name = "File";
    resourceNames = "file";
    // Direct, so an included file is read in place, before the following elements of the including
    // file.
    directLoading = 1;
    if (!registered) Register();
    return 1;
}

TData* TRegistryFileLoader::GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) {
    String url = TXmlHelper::FindValue(node, "url");
    // An element without url yields no configuration and is ignored.
    if (url.IsEmpty()) return nullptr;
    // The including reader's baseURI is captured, so the new reader resolves url against the same
    // base.
    return (new TData())->AddString("url", url)->AddString("baseURI", registryLoader ? registryLoader->baseURI : String());
}

String TRegistryFileLoader::GetNameFromConfig(TData* config) {
    String base = config->GetString("baseURI");
    String url = config->GetString("url");
    // Example: baseURI "gfx" and url "a.xml" give the name "gfx/a.xml". The file actually read is
    // GetUri, which joins them without the slash.
    return base.IsEmpty() ? url : base + "/" + url;
}

Object* TRegistryFileLoader::LoadFromConfig(TData* config, const String&) {
    // Its constructor finds _defaultsCreated already set, so no defaults are created again.
    auto* reader = new TRegistryLoader();
    reader->SetBaseURI(config->GetString("baseURI"));
    // forceDirectLoad 0: the included file queues its deferred resources without waiting for them.
    reader->LoadFromXML(config->GetString("url"), 0);
    // Non-null even when the file could not be read, so an include is never queued for the loader
    // thread.
    return this;
}

// --- the "data" loader -------------------------------------------------------------------------

int32_t TRegistryDataLoader::Init() {
    name = "Data";
    resourceNames = "data";
    directLoading = 0;
    if (!registered) Register();
    return 1;
}

TData* TRegistryDataLoader::GetConfigFromXML(TRegistryLoader*, TXmlNode* node) {
    // Example: <data name="settings"> gives "settings". A <data> element without a name attribute
    // falls back to "data", which the next test rejects.
    String blockName = TXmlHelper::FindValue(node, "name", node->Name());
    if (blockName.IsEmpty() || blockName.ToLower() == "data") {
        TLogger::Log("TRegistryDataLoader.LoadFromXML",
                     "Node \"<" + node->Name() + ">\" contained no or invalid name field. Skipped.", LOG_WARNING);
        return nullptr;
    }
    auto* values = new TData();
    for (Object* o : *TXmlHelper::GetNodeChildElements(node)) {
        auto* child = Cast<TXmlNode>(o);
        // Example: <volume>7</volume> and <entry name="volume" value="7"/> both give volume = "7".
        String key = TXmlHelper::FindValue(child, "name", child->Name());
        // Children whose name resolves to empty are left out.
        if (key.IsEmpty()) continue;
        values->AddString(key, TXmlHelper::FindValue(child, "value", child->Content()));
    }
    // Merging is on unless the element turns it off.
    int32_t merge = int32_t(TXmlHelper::FindValueBool(node, "merge", 1));
    return (new TData())->AddString("name", blockName)->AddNumber("merge", merge)->Add("values", values);
}

String TRegistryDataLoader::GetNameFromConfig(TData* config) {
    String blockName = config->GetString("name");
    return blockName.IsEmpty() ? String("unknown data block") : blockName;
}

Object* TRegistryDataLoader::LoadFromConfig(TData* config, const String&) {
    String blockName = GetNameFromConfig(config);
    TData* values = config->GetData("values");
    // An earlier entry is merged into only when it is a TData. Otherwise a fresh block replaces it
    // under the same name.
    TData* block = config->GetInt("merge") ? Cast<TData>(GetRegistry()->Get(blockName)) : nullptr;
    if (!block) block = new TData();
    block->Append(values);
    GetRegistry()->Set(blockName, block);
    return block;
}

// --- start-up ----------------------------------------------------------------------------------

void RegistryStartup() {
    static bool done = false;
    // RunOnce with the static flag makes repeated start-up calls do nothing.
    RunOnce(done, [] {
        RegisterType<TRegistry, Object>("TRegistry");
        RegisterType<TRegistryBaseLoader, Object>("TRegistryBaseLoader");
        RegisterType<TRegistryLoader, Object>("TRegistryLoader");
        RegisterType<TRegistryFileLoader, TRegistryBaseLoader>("TRegistryFileLoader");
        RegisterType<TRegistryDataLoader, TRegistryBaseLoader>("TRegistryDataLoader");
        TRegistryBaseLoader::LastID = 0;
        // Created before the two Init calls below, because Register inserts into this map.
        TRegistryLoader::resourceLoaders = new TStringMap();
        TRegistryLoader::_includeChain = new TList();
        // Cleared so that the next reader creates defaults for the loaders just entered.
        TRegistryLoader::_defaultsCreated = 0;
        (new TRegistryFileLoader())->Init();
        (new TRegistryDataLoader())->Init();
    });
}
