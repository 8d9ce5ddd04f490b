/*
 * Runs deferred resource loads on a background thread. Each queued TRegistryUnloadedResource keeps
 * a type and a configuration; it loads through the loader registered under that type. The
 * collection singleton holds the pending queue, the failures and two logs, each guarded by its own
 * mutex. Update is called repeatedly by the reading thread: it starts or restarts the loader
 * thread until FinishedLoading reports an empty queue with no load in flight, and then joins it.
 * LoadNext handles one resource per call and gives failures a single retry pass once the queue
 * runs dry; Add reopens a finished set.
 */
#include "framework/base/registryloader.h"

#include <mutex>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/registry.h"
#include "framework/platform/clock.h"
#include "framework/platform/startup.h"

// --- deferred resource -------------------------------------------------------------------------

std::atomic<int32_t> TRegistryUnloadedResource::LastID{0};

// fetch_add keeps ids unique across threads, starting at 1.
TRegistryUnloadedResource::TRegistryUnloadedResource() : id(LastID.fetch_add(1) + 1) {}

TRegistryUnloadedResource* TRegistryUnloadedResource::Init(const String& resourceNameIn, const String& resourceType,
                                                           TData* configIn) {
    name = resourceNameIn;
    // Lower-cased for the events. GetResourceLoader upper-cases the type again for the lookup.
    resourceName = resourceType.ToLower();
    config = configIn;
    return this;
}

int32_t TRegistryUnloadedResource::Load() {
    TData* data = (new TData())->AddString("name", name)->AddString("resourceName", resourceName);
    // Dispatched at once on the calling thread (the loader thread); nothing listens to these.
    TEventSimple::Create("RegistryLoader.onBeginLoadResource", data, nullptr, nullptr, 0)->Trigger();
    TRegistryBaseLoader* loader = TRegistryLoader::GetResourceLoader(resourceName);
    if (!loader) return 0;
    // A null result counts as a failure, so the caller records the attempt and keeps the resource
    // for the retry pass.
    if (!loader->LoadFromConfig(config, resourceName)) return 0;
    TEventSimple::Create("RegistryLoader.onLoadResource", data, nullptr, nullptr, 0)->Trigger();
    return 1;
}

int TRegistryUnloadedResource::Compare(Object* other) {
    if (auto* resource = Cast<TRegistryUnloadedResource>(other)) {
        if (id != resource->id) return id < resource->id ? -1 : 1;
        return 0;
    }
    return Object::Compare(other);
}

void TRegistryUnloadedResource::Describe(TTypeBuilder<TRegistryUnloadedResource>& t) {
    t.Field("config", &TRegistryUnloadedResource::config)
        .Field("resourceName", &TRegistryUnloadedResource::resourceName)
        .Field("name", &TRegistryUnloadedResource::name)
        .Field("id", &TRegistryUnloadedResource::id)
        .Field("loadAttempts", &TRegistryUnloadedResource::loadAttempts);
}

// --- the queue ---------------------------------------------------------------------------------

std::atomic<TRegistryUnloadedResourceCollection*> TRegistryUnloadedResourceCollection::_instance{nullptr};

namespace {

// The loader thread: one resource at a time with a short pause, until the set is done.
Object* LoaderThreadBody(Object* data) {
    auto* collection = static_cast<TRegistryUnloadedResourceCollection*>(data);
    // At least one LoadNext per thread start; the loop checks completion only after each step.
    do {
        collection->LoadNext();
        Delay(1);
    } while (!collection->FinishedLoading());
    return nullptr;
}

}  // namespace

TRegistryUnloadedResourceCollection::TRegistryUnloadedResourceCollection()
    : loadedLog(new TList()), failedLog(new TList()), unloadedResources(new TList()), failedResources(new TList()) {}

TRegistryUnloadedResourceCollection* TRegistryUnloadedResourceCollection::GetInstance() {
    if (auto* collection = _instance.load()) return collection;
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    if (!_instance.load()) _instance.store(new TRegistryUnloadedResourceCollection());
    return _instance.load();
}

void TRegistryUnloadedResourceCollection::Add(TRegistryUnloadedResource* resource) {
    std::lock_guard<TMutex> guard(_unloadedMutex);
    unloadedResources->AddLast(resource);
    toLoadCount.fetch_add(1);
    // Cleared in the same critical section in which completion is decided, so a completion
    // decided concurrently cannot overwrite it.
    _finishedLoading.store(0);
    // Reset so that a new batch gets its own retry pass.
    _retried.store(0);
}

void TRegistryUnloadedResourceCollection::AddFailed(TRegistryUnloadedResource* resource) {
    std::lock_guard<TMutex> guard(_failedMutex);
    failedResources->AddLast(resource);
    failedLog->AddLast(resource->name.AsObject());
}

int32_t TRegistryUnloadedResourceCollection::GetUnloadedCount() {
    std::lock_guard<TMutex> guard(_unloadedMutex);
    return unloadedResources->Count();
}

int32_t TRegistryUnloadedResourceCollection::GetFailedCount() {
    std::lock_guard<TMutex> guard(_failedMutex);
    return failedResources->Count();
}

TRegistryUnloadedResource* TRegistryUnloadedResourceCollection::PopFirstUnloadedResource() {
    std::lock_guard<TMutex> guard(_unloadedMutex);
    auto* resource = Cast<TRegistryUnloadedResource>(unloadedResources->RemoveFirst());
    // Counted under the same lock as the removal. FinishedLoading checks both under that lock, so
    // it never sees an empty queue while a popped resource goes uncounted.
    if (resource) _inFlight.fetch_add(1);
    return resource;
}

void TRegistryUnloadedResourceCollection::AddToLoadedLog(const String& resourceName) {
    std::lock_guard<TMutex> guard(_loadedMutex);
    loadedLog->AddLast(resourceName.AsObject());
    loadedCount.fetch_add(1);
}

int32_t TRegistryUnloadedResourceCollection::FinishedLoading() {
    // Once finished, the flag stays set until Add or a retry pass clears it.
    if (_finishedLoading.load()) return 1;
    std::lock_guard<TMutex> guard(_unloadedMutex);
    // A retried resource that succeeds sets failedResourceLoaded. This keeps the set open for one
    // more LoadNext, which finds the queue empty, clears the flag, and lets the next check finish.
    int32_t finished = unloadedResources->IsEmpty() && _inFlight.load() == 0 && failedResourceLoaded.load() == 0;
    _finishedLoading.store(finished);
    return finished;
}

int32_t TRegistryUnloadedResourceCollection::Update() {
    if (FinishedLoading()) {
        // The thread ends right after it saw the set finished; wait for that.
        if (_loaderThread) _loaderThread->Join();
        return 1;
    }
    // Covers a thread that ended after seeing the set finished, before Add queued more. The old
    // thread is joined and a new one started.
    if (!_loaderThread || !_loaderThread->Running()) {
        if (_loaderThread) _loaderThread->Join();
        _loaderThread = TThread::Create(&LoaderThreadBody, this);
    }
    return 0;
}

int32_t TRegistryUnloadedResourceCollection::LoadNext() {
    if (GetUnloadedCount() == 0) {
        // After the retry pass, resources that failed again stay in failedResources and the set
        // can finish.
        if (GetFailedCount() == 0 || _retried.load()) {
            // Nothing is left for this set: the pass is over.
            failedResourceLoaded.store(0);
            return 1;
        }
        // One retry pass: the failed resources become the queue.
        _retried.store(1);
        TList* retry;
        {
            std::lock_guard<TMutex> guard(_failedMutex);
            // The list is swapped under the failed lock and moved under the unloaded lock. The two
            // locks are never held together.
            retry = failedResources;
            failedResources = new TList();
        }
        {
            std::lock_guard<TMutex> guard(_unloadedMutex);
            for (Object* o : *retry) unloadedResources->AddLast(o);
            _finishedLoading.store(0);
        }
        failedResourceLoaded.store(0);
    }
    TRegistryUnloadedResource* resource = PopFirstUnloadedResource();
    if (!resource) return 1;
    if (!resource->Load()) {
        // Counts failures. A resource with a nonzero count that later loads marks a successful
        // retry.
        resource->loadAttempts += 1;
        AddFailed(resource);
        Done();
        return 0;
    }
    AddToLoadedLog(resource->name);
    if (resource->loadAttempts > 0) failedResourceLoaded.store(1);
    Done();
    return 1;
}

void TRegistryUnloadedResourceCollection::Describe(TTypeBuilder<TRegistryUnloadedResourceCollection>& t) {
    using C = TRegistryUnloadedResourceCollection;
    t.Internal("toLoadCount", &C::toLoadCount)
        .Internal("loadedCount", &C::loadedCount)
        .Field("loadedLog", &C::loadedLog)
        .Field("failedLog", &C::failedLog)
        .Field("unloadedResources", &C::unloadedResources)
        .Field("failedResources", &C::failedResources)
        .Internal("failedResourceLoaded", &C::failedResourceLoaded)
        .Internal("_finishedLoading", &C::_finishedLoading)
        .Internal("_inFlight", &C::_inFlight)
        .Internal("_retried", &C::_retried)
        .Internal("_loadedMutex", &C::_loadedMutex)
        .Internal("_failedMutex", &C::_failedMutex)
        .Internal("_unloadedMutex", &C::_unloadedMutex)
        .Internal("_loaderThread", &C::_loaderThread);
}

void RegistryLoaderStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TRegistryUnloadedResource, Object>("TRegistryUnloadedResource");
        RegisterType<TRegistryUnloadedResourceCollection, Object>("TRegistryUnloadedResourceCollection");
        TRegistryUnloadedResource::LastID.store(0);
    });
}
