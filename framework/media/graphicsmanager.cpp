/*
 * Keeps one graphics manager instance that holds the requested display settings and opens the
 * graphics context from them. The setters mostly only record values and return 1 when a value
 * changed. InitGraphics applies them: it closes any open context, lets _InitGraphicsDefault open a
 * new one, restores the blend mode and sizes the virtual graphics to the designed size. The base
 * class opens nothing, so InitGraphics throws unless the NG subclass, which GraphicsManagerStartup
 * installs as the instance, is the instance. The viewport calls translate between virtual-area
 * coordinates and the draw state's coordinates.
 */
#include "framework/media/graphicsmanager.h"

#include <algorithm>

#include "framework/base/logger.h"
#include "framework/media/virtualgfx.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/graphics.h"
#include "framework/platform/image.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

TGraphicsManager* TGraphicsManager::_instance = nullptr;
TGraphicsContext* TGraphicsManager::_g = nullptr;
// Indexed by renderer id; filled once in GraphicsManagerStartup.
TArray<String>* TGraphicsManager::RENDERER_NAMES = nullptr;
// One flag per renderer id, the same six slots as RENDERER_NAMES.
TArray<int32_t>* TGraphicsManager::RENDERER_AVAILABILITY = nullptr;

namespace {

const char* kInitFunction = "GraphicsManager.InitGraphics()";

// Stores the value and returns 1 only when it differs, so callers can OR several results together.
int32_t Changed(int32_t& field, int32_t value) {
    if (field == value) return 0;
    field = value;
    return 1;
}

}  // namespace

TGraphicsManager* TGraphicsManager::GetInstance() {
    if (!_instance) _instance = new TGraphicsManager();
    return _instance;
}

void TGraphicsManager::SetRendererAvailable(int32_t id, int32_t available) {
    // A missing table or an id past its end is ignored; a negative id sets every entry.
    if (!RENDERER_AVAILABILITY || id >= RENDERER_AVAILABILITY->Length()) return;
    if (id < 0) {
        for (int32_t i = 0; i < RENDERER_AVAILABILITY->Length(); ++i) (*RENDERER_AVAILABILITY)[i] = available;
    } else {
        (*RENDERER_AVAILABILITY)[id] = available;
    }
}

int32_t TGraphicsManager::SetResolution(int32_t width, int32_t height) {
    // The width's result is held in a variable so the height is stored as well; 800x600 to 800x720
    // returns 1.
    int32_t changed = Changed(realWidth, width);
    return Changed(realHeight, height) | changed;
}

int32_t TGraphicsManager::SetDesignedResolution(int32_t width, int32_t height) {
    designedWidth = width;
    designedHeight = height;
    return 0;
}

int32_t TGraphicsManager::SetFullscreen(int32_t flag, int32_t reinit) {
    if (flag == fullscreen) return 0;
    fullscreen = flag;
    // Reopening happens only when a context is already open; otherwise the flag waits for the next
    // InitGraphics.
    if (reinit != 0 && _g) InitGraphics();
    return 1;
}

// Any value other than 1 counts as windowed, so SwitchFullscreen turns 1 into 0 and anything else
// into 1.
int32_t TGraphicsManager::GetFullscreen() { return fullscreen == 1 ? 1 : 0; }
int32_t TGraphicsManager::SetVSync(int32_t flag) { return Changed(vsync, flag); }

int32_t TGraphicsManager::SetHertz(int32_t hz) {
    hertz = hz;
    return 0;
}

int32_t TGraphicsManager::SetColordepth(int32_t bits) { return Changed(colorDepth, bits); }
int32_t TGraphicsManager::GetColordepth() { return colorDepth; }
int32_t TGraphicsManager::SetRenderer(int32_t id) { return Changed(renderer, id); }
int32_t TGraphicsManager::GetRenderer() { return renderer; }

String TGraphicsManager::GetRendererName(int32_t id) {
    // -1 asks for the current renderer; ids out of range give "UNKNOWN".
    if (id == -1) id = renderer;
    if (id < 0 || !RENDERER_NAMES || id >= RENDERER_NAMES->Length()) return "UNKNOWN";
    return (*RENDERER_NAMES)[id];
}

int32_t TGraphicsManager::SetFlags(int32_t value) {
    flags = value;
    return 0;
}

// -1 means no designed size, so the real size is reported.
int32_t TGraphicsManager::GetHeight() { return designedHeight == -1 ? realHeight : designedHeight; }
int32_t TGraphicsManager::GetWidth() { return designedWidth == -1 ? realWidth : designedWidth; }
int32_t TGraphicsManager::GetRealHeight() { return realHeight; }
int32_t TGraphicsManager::GetRealWidth() { return realWidth; }

int32_t TGraphicsManager::HasBlackBars() {
    if (designedWidth == -1 && designedHeight == -1) return 0;
    // With only one designed dimension set, the unset -1 never equals a real size, so this reports
    // bars.
    return (designedWidth != realWidth || designedHeight != realHeight) ? 1 : 0;
}

int32_t TGraphicsManager::SwitchFullscreen() {
    SetFullscreen(1 - GetFullscreen(), 1);
    return 0;
}

int32_t TGraphicsManager::InitGraphics() {
    TLogger::Log(kInitFunction, "Initializing graphics.", LOG_DEBUG);
    TBlendMode blend = TBlendMode::Alpha;
    if (_g) {
        // The blend mode is read before closing so the reopened context keeps it.
        blend = GetDrawState().GetBlend();
        CloseGraphics();
        _g = nullptr;
    } else {
        // Virtual graphics are set up only before the first context is opened.
        InitVirtualGraphics();
    }
    _InitGraphicsDefault();
    // Reached by the base class, whose _InitGraphicsDefault leaves _g null.
    if (!_g) {
        TLogger::Log(kInitFunction, "Failed to initialize graphics.", LOG_ERROR);
        Throw("Failed to initialize graphics! No render engine available.");
    }
    TLogger::Log(kInitFunction, "Initialized graphics with \"" + GetRendererName(-1) + "\".", LOG_DEBUG);
    GetDrawState().SetBlend(blend);
    SetMaskColor(0, 0, 0);
    ShowSystemCursor(false);
    // Uses the designed size when one is set, else the real size.
    SetVirtualGraphics(GetWidth(), GetHeight(), 0);
    TLogger::Log(kInitFunction, "Initialized virtual graphics (for optional letterboxes).", LOG_DEBUG);
    return 0;
}

int32_t TGraphicsManager::_InitGraphicsDefault() { return 0; }

void TGraphicsManager::ResetVirtualGraphicsArea() { TVirtualGfx::ResetVirtualGraphicsArea(); }
void TGraphicsManager::SetupVirtualGraphicsArea() { TVirtualGfx::SetupVirtualGraphicsArea(); }

void TGraphicsManager::Cls() {
    int32_t x, y, w, h;
    GetDrawState().GetViewport(x, y, w, h);
    // Widened to the whole screen for the clear, then the caller's viewport is put back.
    GetDrawState().SetViewport(0, 0, GraphicsWidth(), GraphicsHeight());
    ClearScreen();
    GetDrawState().SetViewport(x, y, w, h);
}

void TGraphicsManager::Flip(int32_t limitFPS) {
    // VSync wins over limitFPS; without it, limitFPS chooses paced or immediate flipping.
    if (vsync != 0) ::Flip(TFlipSync::VSync);
    else ::Flip(limitFPS != 0 ? TFlipSync::Paced : TFlipSync::Immediate);
}

void TGraphicsManager::SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    TVirtualGfx* v = TVirtualGfx::getInstance();
    // The corner moves into the area; the size is then limited to what is left of the area from there
    // (negative sizes pass unchanged).
    x = std::max(x, 0);
    y = std::max(y, 0);
    // With vwidth 800, x 700 and w 200, w becomes 100.
    if (w >= 0) w = std::min(w, v->vwidth - x);
    if (h >= 0) h = std::min(h, v->vheight - y);
    // The virtual offsets turn area coordinates into draw-state coordinates; GetViewport subtracts
    // them again.
    GetDrawState().SetViewport(x + v->vxoff, y + v->vyoff, w, h);
}

void TGraphicsManager::GetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    TVirtualGfx* v = TVirtualGfx::getInstance();
    GetDrawState().GetViewport(x, y, w, h);
    x -= v->vxoff;
    y -= v->vyoff;
}

int32_t TGraphicsManager::EnableSmoothLines() { return 0; }
void TGraphicsManager::CenterDisplay() {}

void TGraphicsManager::Describe(TTypeBuilder<TGraphicsManager>& t) {
    t.Field("fullscreen", &TGraphicsManager::fullscreen)
        .Field("renderer", &TGraphicsManager::renderer)
        .Field("colorDepth", &TGraphicsManager::colorDepth)
        .Field("realWidth", &TGraphicsManager::realWidth)
        .Field("realHeight", &TGraphicsManager::realHeight)
        .Field("designedWidth", &TGraphicsManager::designedWidth)
        .Field("designedHeight", &TGraphicsManager::designedHeight)
        .Field("hertz", &TGraphicsManager::hertz)
        .Field("vsync", &TGraphicsManager::vsync)
        .Field("flags", &TGraphicsManager::flags);
}

TGraphicsManagerNG* TGraphicsManagerNG::GetInstance() {
    // A plain base instance is replaced, and its settings are not carried over to the new one.
    if (auto* ng = Cast<TGraphicsManagerNG>(_instance)) return ng;
    auto* ng = new TGraphicsManagerNG();
    _instance = ng;
    return ng;
}

int32_t TGraphicsManagerNG::_InitGraphicsDefault() {
    TLogger::Log(kInitFunction, "SetGraphicsDriver \"GL2SDL\".", LOG_DEBUG);
    renderer = RENDERER_GL2SDL;
    // Windowed mode gives 0 as depth, and fullscreen 1 gives colorDepth. The back-buffer flag is
    // always added.
    _g = OpenGraphics(realWidth, realHeight, fullscreen * colorDepth, hertz, flags | GRAPHICS_BACKBUFFER);
    return 0;
}

int32_t TGraphicsManagerNG::EnableSmoothLines() {
    // Returns 1 only for the OpenGL-family renderers; any other renderer leaves line smoothing
    // untouched.
    if (renderer != RENDERER_OPENGL && renderer != RENDERER_BUFFEREDOPENGL && renderer != RENDERER_GL2SDL) return 0;
    SetLineSmoothing(true);
    return 1;
}

void TGraphicsManagerNG::Describe(TTypeBuilder<TGraphicsManagerNG>&) {}

TGraphicsManager* GetGraphicsManager() { return TGraphicsManager::GetInstance(); }
TGraphicsManagerNG* GetGraphicsManagerNG() { return TGraphicsManagerNG::GetInstance(); }

void GraphicsManagerStartup() {
    static bool done = false;
    // The static flag keeps registration and table creation from repeating on later calls.
    RunOnce(done, [] {
        RegisterType<TGraphicsManager, Object>("TGraphicsManager");
        RegisterType<TGraphicsManagerNG, TGraphicsManager>("TGraphicsManagerNG");
        TGraphicsManager::RENDERER_NAMES =
            TArray<String>::Of({"OpenGL", "DirectX 7", "DirectX 9", "DirectX 11", "Buffered OpenGL", "GL2SDL"});
        TGraphicsManager::RENDERER_AVAILABILITY = TArray<int32_t>::Create(6);
        SetGraphicsLogSink([](const char* function, const String& message) { TLogger::Log(function, message, LOG_ERROR); });
        // The OpenGL 2 / SDL2 driver is always built in.
        TGraphicsManager::SetRendererAvailable(-1, 0);
        TGraphicsManager::SetRendererAvailable(TGraphicsManager::RENDERER_GL2SDL, 1);
        // Creating the NG instance here makes it what GetGraphicsManager returns from now on.
        GetGraphicsManagerNG();
    });
}
