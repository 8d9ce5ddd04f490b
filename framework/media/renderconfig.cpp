/*
 * Keeps a stack of saved drawing states. Push snapshots the drawing colour, clear colour, blend
 * mode, rotation, origin, scale and viewport into a new TRenderConfig and appends it to the shared
 * static list. Pop removes the last entry and writes its values back into the draw state and the
 * graphics manager. GetStackedViewPort and SetStackedViewPort combine every stacked viewport by
 * intersection. TRenderStateScope pushes when it is made and, when it is destroyed, pops until its
 * own entry comes off. RenderConfigStartup must run before any of this, because list starts null.
 */
#include "framework/media/renderconfig.h"

#include <cmath>

#include "framework/media/graphicsmanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/numbers.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

// Null until RenderConfigStartup creates it; every static member below dereferences it without a
// check.
TList* TRenderConfig::list = nullptr;

namespace {

// Each float edge is converted with DoubleToInt before it is handed to the graphics manager.
void SetViewportOf(const TRectangle* r) {
    GetGraphicsManager()->SetViewport(DoubleToInt(r->GetX()), DoubleToInt(r->GetY()), DoubleToInt(r->GetW()),
                                      DoubleToInt(r->GetH()));
}

}  // namespace

TRenderConfig* TRenderConfig::Pop() {
    if (list->IsEmpty()) return nullptr;
    // When the last entry is not a TRenderConfig, it has already been taken off the stack by the
    // time null is returned, and nothing is restored.
    auto* config = Cast<TRenderConfig>(list->RemoveLast());
    if (!config) return nullptr;
    TDrawState& state = GetDrawState();
    if (config->color) config->color->setRGBA();
    if (config->clsColor) config->clsColor->setCls();
    // The blend starts as the current one and is set only when BlendModeFromNumber accepts the
    // stored number, so an unknown number leaves the blend as it is.
    TBlendMode blend = state.GetBlend();
    if (BlendModeFromNumber(config->blendMode, blend)) state.SetBlend(blend);
    if (config->origin) state.SetOrigin(config->origin->x, config->origin->y);
    if (config->scale) state.SetScale(config->scale->x, config->scale->y);
    // Rotation is a plain float, so it is always restored, unlike the pointer fields, which are
    // skipped when null.
    state.SetRotation(config->rotation);
    if (config->viewPort) SetViewportOf(config->viewPort);
    return config;
}

int32_t TRenderConfig::RemoveConfig(TRenderConfig* config) {
    // The entry is removed by identity and no state is restored, so whatever drawing state is
    // active stays active.
    list->Remove(config);
    return 0;
}

TRenderConfig* TRenderConfig::Push() {
    TDrawState& state = GetDrawState();
    auto* config = new TRenderConfig();
    // Every pointer field gets a freshly allocated object, so the pushed entry never shares an
    // object with a later snapshot.
    config->color = (new TColor())->get();
    config->clsColor = (new TColor())->getFromClsColor();
    config->blendMode = BlendModeNumber(state.GetBlend());
    config->rotation = state.GetRotation();
    float x, y;
    state.GetOrigin(x, y);
    config->origin = new TVec2D(x, y);
    state.GetScale(x, y);
    config->scale = new TVec2D(x, y);
    int32_t vx, vy, vw, vh;
    GetGraphicsManager()->GetViewport(vx, vy, vw, vh);
    config->viewPort = new TRectangle(float(vx), float(vy), float(vw), float(vh));
    list->AddLast(config);
    return config;
}

TRectangle* TRenderConfig::GetStackedViewPort() {
    TRectangle* result = nullptr;
    // Walks the stack from bottom to top and skips entries without a viewport. For example,
    // (0,0,100,100) and (50,20,100,100) intersect to (50,20,50,80).
    for (Object* o : *list) {
        auto* config = Cast<TRenderConfig>(o);
        if (!config || !config->viewPort) continue;
        // The first viewport is copied, so the intersections that follow never modify a stacked
        // rectangle.
        if (!result) result = config->viewPort->Copy();
        else result->Intersect(config->viewPort);
    }
    return result;
}

Object* TRenderConfig::SetStackedViewPort() {
    if (TRectangle* r = GetStackedViewPort()) {
        SetViewportOf(r);
    } else {
        TGraphicsManager* g = GetGraphicsManager();
        // With no stacked viewport, the viewport covers the whole real window.
        g->SetViewport(0, 0, g->GetRealWidth(), g->GetRealHeight());
    }
    return nullptr;
}

void TRenderConfig::Describe(TTypeBuilder<TRenderConfig>& t) {
    t.Field("clsColor", &TRenderConfig::clsColor)
        .Field("color", &TRenderConfig::color)
        .Field("blendMode", &TRenderConfig::blendMode)
        .Field("scale", &TRenderConfig::scale)
        .Field("origin", &TRenderConfig::origin)
        .Field("rotation", &TRenderConfig::rotation)
        .Field("viewPort", &TRenderConfig::viewPort);
}

TRenderStateScope::TRenderStateScope() : _config(TRenderConfig::Push()) {}

TRenderStateScope::TRenderStateScope(int32_t x, int32_t y, int32_t w, int32_t h) : _config(TRenderConfig::Push()) {
    GetGraphicsManager()->SetViewport(x, y, w, h);
}

TRenderStateScope::~TRenderStateScope() {
    // A scope whose entry was already popped or removed elsewhere restores nothing.
    if (!TRenderConfig::list->Contains(_config)) return;
    // Each pop restores a state, and the last pop restores this scope's own entry, which is the
    // state that was active when the scope was made.
    while (TRenderConfig::Pop() != _config) {
    }
}

void RenderConfigStartup() {
    static bool done = false;
    // The static flag passed to RunOnce keeps repeated start-up calls from replacing the list.
    RunOnce(done, [] {
        RegisterType<TRenderConfig, Object>("TRenderConfig");
        TRenderConfig::list = new TList();
    });
}
