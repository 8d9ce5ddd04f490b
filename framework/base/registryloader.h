// The resource loading thread: resources that a registry file does not load at once wait in the
// process-wide queue TRegistryUnloadedResourceCollection and are loaded one by one on a loader
// thread, which runs only while something is queued; the main thread polls Update until the whole
// set is done. Loaded and failed names are logged in lists. Depends on registry.h (the loaders),
// data.h, events.h and the run-time layer's threads.
#pragma once
#include <atomic>
#include <cstdint>

#include "framework/platform/list.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"
#include "framework/platform/thread.h"

class TData;

// One deferred resource with the configuration its loader built from the element.
class TRegistryUnloadedResource : public Object {
public:
    TData* config = nullptr;
    String resourceName;         // the resource type, lower-cased
    String name;
    int32_t id;
    int32_t loadAttempts = 0;    // failed attempts so far

    // Deferred resources created so far; the last id given.
    static std::atomic<int32_t> LastID;

    TRegistryUnloadedResource();

    // Stores the three (the type lower-cased); returns the resource.
    virtual TRegistryUnloadedResource* Init(const String& name, const String& resourceType, TData* config);
    // Loads through the loader of the type, with "RegistryLoader.onBeginLoadResource" before and
    // "RegistryLoader.onLoadResource" after a success; 0 without a loader or when it gives null.
    virtual int32_t Load();

    // Orders by id.
    int Compare(Object* other) override;

    static void Describe(TTypeBuilder<TRegistryUnloadedResource>& t);
};

// The queue of deferred resources, its logs and the loader thread.
class TRegistryUnloadedResourceCollection : public Object {
public:
    std::atomic<int32_t> toLoadCount{0};      // resources ever queued
    std::atomic<int32_t> loadedCount{0};      // resources loaded
    TList* loadedLog;                         // names of the loaded resources, in order
    TList* failedLog;                         // names of the resources that failed, in order
    TList* unloadedResources;                 // the queue, first in first out
    TList* failedResources;                   // resources whose last attempt failed
    std::atomic<int32_t> failedResourceLoaded{0};  // 1: a resource that had failed loaded in this pass
    std::atomic<int32_t> _finishedLoading{1};      // cached completion
    std::atomic<int32_t> _inFlight{0};             // popped resources whose result is not stored yet
    std::atomic<int32_t> _retried{0};              // 1 once the failed ones were queued again in this set
    TMutex _loadedMutex;                      // guards loadedLog and loadedCount
    TMutex _failedMutex;                      // guards failedResources and failedLog
    TMutex _unloadedMutex;                    // guards unloadedResources, toLoadCount and the completion
    TThread* _loaderThread = nullptr;         // touched by the main thread only

    TRegistryUnloadedResourceCollection();

    // The collection, created on first use (from any thread).
    static TRegistryUnloadedResourceCollection* GetInstance();
    // Appends to the queue; loading is unfinished again.
    virtual void Add(TRegistryUnloadedResource* resource);
    // Records the resource as failed (the resource and its name).
    virtual void AddFailed(TRegistryUnloadedResource* resource);
    virtual int32_t GetUnloadedCount();
    virtual int32_t GetFailedCount();
    // Takes the queue's first resource (counted as in flight until its result is stored), or null.
    virtual TRegistryUnloadedResource* PopFirstUnloadedResource();
    // Logs a loaded name.
    virtual void AddToLoadedLog(const String& name);
    // 1 once the queue is empty, no taken resource is still loading and no earlier failure loaded in
    // the current pass; kept until the next Add.
    virtual int32_t FinishedLoading();
    // 1 when loading has finished (the loader thread then has ended); otherwise starts a loader
    // thread unless one runs, and gives 0.
    virtual int32_t Update();
    // Loads the next queued resource: 1 when it loaded or nothing is left, 0 when it failed. With
    // an empty queue the failed resources are queued once more, once per set of resources.
    virtual int32_t LoadNext();

    static void Describe(TTypeBuilder<TRegistryUnloadedResourceCollection>& t);

private:
    static std::atomic<TRegistryUnloadedResourceCollection*> _instance;
    // Lowers the in-flight count once a taken resource's result is stored.
    void Done() { _inFlight.fetch_sub(1); }
    friend void RegistryLoaderStartup();
};

// Start-up of the loading queue: registers its classes and resets the resource ids; runs once,
// after the data and event modules.
void RegistryLoaderStartup();
