// The resource registry: TRegistry holds every loaded resource (images, sprites, fonts, sounds,
// data blocks) under its upper-cased name, with one default resource per type for missing names.
// TRegistryLoader walks registry files and hands each element to the loader plug-in registered
// for its type (TRegistryBaseLoader); the "file" loader includes other registry files and the
// "data" loader builds named TData blocks. Deferred resources go to the loading thread
// (registryloader.h). Depends on xmlhelper.h, data.h, events.h and logger.h.
#pragma once
#include <atomic>
#include <cstdint>

#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "framework/platform/thread.h"

class TData;
class TXmlHelper;
class TXmlNode;
class TRegistryLoader;

class TRegistry : public Object {
public:
    TStringMap* data;      // upper-cased name -> resource
    TStringMap* defaults;  // upper-cased type name -> default resource of that type
    TMutex _dataMutex;     // held while data or defaults is written

    TRegistry();

    // The registry, created on first use (from any thread).
    static TRegistry* GetInstance();
    // Empties data; returns the registry.
    virtual TRegistry* Init();
    // Stores the object under the upper-cased name, replacing an earlier one.
    virtual void Set(const String& name, Object* object);
    // The default resource of the upper-cased type, or null.
    virtual Object* GetDefault(const String& type);
    // Stores the default resource of the upper-cased type, replacing an earlier one.
    virtual void SetDefault(const String& type, Object* object);
    // The object under the upper-cased name; when absent, a non-empty text default is looked up as
    // a name and any other default is taken as it is; a result that is still null falls back to
    // the default resource of defaultType (when given).
    virtual Object* Get(const String& name, Object* defaultObject = nullptr, const String& defaultType = String());
    // "TRegistry: " + count of non-empty names + " data elements."
    String ToString() override;

    static void Describe(TTypeBuilder<TRegistry>& t);

private:
    static std::atomic<TRegistry*> _instance;
};

// The plug-in interface of every resource loader. A loader enters itself under its upper-cased
// type names; loaders compare by id, which is their order of creation.
class TRegistryBaseLoader : public Object {
public:
    String name = "Base";               // shown by ToString
    String resourceNames = "nothing";   // "|"-separated type names it handles
    int32_t registered = 0;             // 1 once entered in the loader map
    int32_t directLoading = 0;          // 1: loaded while the file is read; 0: deferred to the loading thread
    int32_t id;

    // Loaders created so far; the last id given.
    static int32_t LastID;

    TRegistryBaseLoader();

    // Sets name, resourceNames and directLoading and registers unless registered; returns 1.
    virtual int32_t Init() = 0;
    // The element as a configuration block, or null when it is unusable; relative paths are
    // resolved with the reader's GetUri.
    virtual TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) = 0;
    // The name of a resource whose element gave none.
    virtual String GetNameFromConfig(TData* config) = 0;
    // Creates and stores the resource; null on failure.
    virtual Object* LoadFromConfig(TData* config, const String& resourceType) = 0;
    // Registers the type's default resource with SetDefault (once); the base does nothing. Returns 1.
    virtual int32_t CreateDefaultResource();
    // Enters the loader under each upper-cased entry of resourceNames and sets registered; returns 1.
    virtual int32_t Register();

    int Compare(Object* other) override;
    // "TRegistry" + upper-cased name + "Loader".
    String ToString() override;

    static void Describe(TTypeBuilder<TRegistryBaseLoader>& t);
};

// Reads registry files: every element is a resource whose type (attribute "type", else the element
// name) selects its loader; "resources" groups nest and may force direct loading.
class TRegistryLoader : public Object {
public:
    String baseURI;                      // prefixed to file names
    TXmlHelper* xmlHelper = nullptr;     // the file being read (released once it is walked)

    static TStringMap* resourceLoaders;  // upper-cased type name -> loader
    static int32_t _defaultsCreated;

    // Creates the registry's default resources before the first reader works.
    TRegistryLoader();

    // Enters the loader under each upper-cased "|"-separated entry of names (the loader's
    // resourceNames when empty); a later registration under a name replaces the earlier loader.
    static void RegisterResourceLoader(TRegistryBaseLoader* loader, const String& names = String());
    // CreateDefaultResource of every registered loader, in the order of their ids.
    static void CreateRegistryDefaults();
    // The loader registered under the upper-cased type, or null.
    static TRegistryBaseLoader* GetResourceLoader(const String& type);
    // Sets baseURI; returns the reader.
    virtual TRegistryLoader* SetBaseURI(const String& uri);
    // baseURI + name.
    virtual String GetUri(const String& name);
    // Reads the registry file GetUri(file): 0 after a LOAD log line when it is missing, invalid or
    // already being read further up the include chain; else 1 once its resources were handed out.
    // With forceDirectLoad everything is loaded first, deferred resources too, and the loading
    // thread has ended.
    virtual int32_t LoadFromXML(const String& file, int32_t forceDirectLoad = 0);
    // LoadSingleResourceFromXML for each child element of node, in document order.
    virtual void LoadResourcesFromXML(TXmlNode* node, const String& source, int32_t directLoad);
    // Loads or defers the resource of one element (or walks a group).
    virtual void LoadSingleResourceFromXML(TXmlNode* node, const String& source, int32_t directLoad,
                                           TData* extraData = nullptr);
    // Queues a deferred resource for the loading thread.
    static void AddLazyLoadedResource(const String& name, const String& type, TData* config);

    static void Describe(TTypeBuilder<TRegistryLoader>& t);

private:
    static TList* _includeChain;  // uris of the files being read, outermost first
    friend void RegistryStartup();
};

// Includes another registry file: attribute "url", read relative to the including reader's baseURI.
class TRegistryFileLoader : public TRegistryBaseLoader {
public:
    int32_t Init() override;
    // {"url", "baseURI"}; null when url is empty.
    TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) override;
    // baseURI + "/" + url, or url alone without baseURI.
    String GetNameFromConfig(TData* config) override;
    // Reads the file with a new reader (deferring what it may); always gives the loader itself.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;
};

// A named TData block: entries from the child elements, merged into an earlier block of the same
// name unless merge is false.
class TRegistryDataLoader : public TRegistryBaseLoader {
public:
    int32_t Init() override;
    // {"name", "merge" (1 or 0), "values"}; null after a warning when the name is empty or "data".
    TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) override;
    // The configuration's name, else "unknown data block".
    String GetNameFromConfig(TData* config) override;
    // Stores and returns the merged or replacing block.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;
};

// The registry.
TRegistry* GetRegistry();
// Get(name, defaultObject, "data") when it is a TData, else null.
TData* GetDataFromRegistry(const String& name, Object* defaultObject = nullptr);
// Get(name, defaultObject, "string") when it is a text, else "".
String GetStringFromRegistry(const String& name, Object* defaultObject = nullptr);

// Start-up of the registry (after the data, event and XML modules): resets the loader ids and the
// loader map, registers the classes and enters the "file" and "data" loaders.
void RegistryStartup();
