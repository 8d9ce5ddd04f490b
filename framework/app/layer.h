// Layers: named, depth-ordered groups of entities that a screen draws behind (negative zIndex) or
// in front of (zIndex 0 and above) its own content, and the process-wide manager that keeps layers
// by name. Names are matched without regard to case. Depends on entity.h.
#pragma once
#include <cstdint>

#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TEntity;
class TLayer;

class TLayerManager : public Object {
public:
    TStringMap* layers = new TStringMap();  // upper-cased name -> layer

    static TLayerManager* _instance;

    // Becomes the instance; throws "Multiple TLayerManager not allowed" when there is one already.
    TLayerManager();
    // The manager, made on first use.
    static TLayerManager* GetInstance();
    // Stores the layer under the upper-cased name, replacing one stored there. Returns 0.
    virtual int32_t Set(const String& name, TLayer* layer);
    // The layer stored under the upper-cased name, or null.
    virtual TLayer* Get(const String& name);

    static void Describe(TTypeBuilder<TLayerManager>& t) { t.Field("layers", &TLayerManager::layers); }
};

// The layout check builds managers in place; they never become the instance.
template <> Object* ConstructInstanceAt<TLayerManager>(void* p);

class TLayer : public Object {
public:
    String name;
    int32_t zIndex = 0;                       // negative: behind the screen's content
    TStringMap* entities = new TStringMap();  // upper-cased entity name -> entity

    // Stores the entity under its upper-cased name, replacing one stored there. Returns 0.
    virtual int32_t AddEntity(TEntity* entity);
    // The entity stored under the upper-cased name, or null.
    virtual TEntity* GetEntity(const String& name);
    // Lower zIndex first; equal zIndex, or another object than a layer, in identity order.
    int Compare(Object* other) override;
    // Draws the visible entities in key order, offset by (x, y). Returns 0.
    virtual int32_t Render(float x, float y);

    static void Describe(TTypeBuilder<TLayer>& t) {
        t.Field("name", &TLayer::name).Field("zIndex", &TLayer::zIndex).Field("entities", &TLayer::entities);
    }
};

// Registers the layer classes and clears the manager instance.
void LayerStartup();
