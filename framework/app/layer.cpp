/*
 * Keeps layers in one process-wide manager and entities inside each layer, both in maps keyed by
 * the upper-cased name, so lookups ignore case. Layers order themselves by zIndex for sorting, and
 * a layer draws its entities offset by the point it is given.
 */
#include "framework/app/layer.h"

#include "framework/app/entity.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/startup.h"

TLayerManager* TLayerManager::_instance = nullptr;

TLayerManager::TLayerManager() {
    // A second direct construction throws rather than replacing the instance, so callers go
    // through GetInstance.
    if (_instance) Throw("Multiple TLayerManager not allowed");
    _instance = this;
}

template <> Object* ConstructInstanceAt<TLayerManager>(void* p) { return ConstructInstanceAtBesideTheInstance<TLayerManager>(p); }

TLayerManager* TLayerManager::GetInstance() { return _instance ? _instance : new TLayerManager(); }

int32_t TLayerManager::Set(const String& name, TLayer* layer) {
    layers->Insert(name.ToUpper(), layer);
    return 0;
}

TLayer* TLayerManager::Get(const String& name) { return Cast<TLayer>(layers->ValueForKey(name.ToUpper())); }

int32_t TLayer::AddEntity(TEntity* entity) {
    if (entity) entities->Insert(entity->name.ToUpper(), entity);
    return 0;
}

TEntity* TLayer::GetEntity(const String& name) { return Cast<TEntity>(entities->ValueForKey(name.ToUpper())); }

int TLayer::Compare(Object* other) {
    if (TLayer* layer = Cast<TLayer>(other)) {
        // A layer at zIndex 2 compared with one at -1 returns 1 and so sorts after it.
        if (layer->zIndex < zIndex) return 1;
        if (layer->zIndex > zIndex) return -1;
    }
    return Object::Compare(other);
}

int32_t TLayer::Render(float x, float y) {
    for (auto& kv : *entities) {
        TEntity* entity = Cast<TEntity>(kv.second);
        // Entries that are not entities, or are hidden, are skipped; entities get no alignment.
        if (entity && entity->visible) entity->Render(x, y, nullptr);
    }
    return 0;
}

void LayerStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TLayerManager, Object>("TLayerManager");
        RegisterType<TLayer, Object>("TLayer");
        TLayerManager::_instance = nullptr;
    });
}
