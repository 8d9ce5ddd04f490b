/*
 * Keeps one TVirtualGfx instance and the desktop size, computes how the designed area fits a
 * window, and pushes that mapping into the draw state. InitVirtualGraphics must run before the
 * window opens, because it reads the desktop size; SetVirtualGraphics runs after it opens.
 * SetVirtualGraphics computes the mapping, switches it on and installs a window-size handler that
 * rebuilds either the mapping or the plain one on resize. The file-local flags mappingOn and
 * mappedAsDesktop are shared by these calls and that handler. Mouse reads and pixel grabs convert
 * window pixels through the stored offsets, effective size and scale.
 */
#include "framework/media/virtualgfx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/platform/application.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/input.h"
#include "framework/platform/numbers.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

TVirtualGfx* TVirtualGfx::instance = nullptr;
int32_t TVirtualGfx::DTInitComplete = 0;
int32_t TVirtualGfx::DTW = 0;
int32_t TVirtualGfx::DTH = 0;

namespace {

// Null means the polled input; changed only by SetWindowMouseSource.
WindowMouseSource mouseSource = nullptr;
bool mappingOn = false;       // the drawing layer works in designed coordinates
bool mappedAsDesktop = false; // the full-screen window maps as the desktop's aspect

void WindowMouse(int32_t& x, int32_t& y) {
    if (mouseSource) {
        mouseSource(x, y);
    } else {
        x = MouseX();
        y = MouseY();
    }
}

// Floor of a float result taken in double precision, as a safe integer (NaN gives 0).
int32_t FloorToInt(float v) { return DoubleToInt(std::floor(double(v))); }

void ProgrammerError(const char* text) { ShowMessageBox(AppTitle(), text, true); }

// The drawing layer on the plain window: window pixels, whole window, no origin.
void PlainWindowMapping() {
    int32_t w = GraphicsWidth(), h = GraphicsHeight();
    // A virtual resolution equal to the window size makes one virtual pixel one window pixel.
    SetVirtualResolution(float(w), float(h));
    GetDrawState().SetViewport(0, 0, w, h);
    GetDrawState().SetOrigin(0, 0);
}

// The size the designed area is mapped into: the open window's, or the desktop's when mapped as its aspect.
void MappedSize(int32_t& gw, int32_t& gh) {
    gw = GraphicsWidth();
    gh = GraphicsHeight();
    TGraphicsContext* window = CurrentGraphics();
    // The desktop size replaces the window size only when monitorAspect was non-zero and the
    // window reports a non-zero depth.
    if (mappedAsDesktop && window && window->Depth() != 0) {
        gw = TVirtualGfx::DTW;
        gh = TVirtualGfx::DTH;
    }
}

// The window took a new size: the mapping in use is made anew for it.
void FollowWindowSize() {
    // After ResetVirtualGraphicsArea a resize keeps window pixels instead of bringing the designed
    // mapping back.
    if (!mappingOn) {
        PlainWindowMapping();
        return;
    }
    int32_t gw, gh;
    MappedSize(gw, gh);
    TVirtualGfx::getInstance()->ComputeMapping(gw, gh);
    TVirtualGfx::SetupVirtualGraphicsArea();
}

}  // namespace

TVirtualGfx* TVirtualGfx::Create(int32_t width, int32_t height) {
    // Whatever object calls Create becomes the one getInstance returns; the mapping fields keep
    // their old values until ComputeMapping runs.
    instance = this;
    vwidth = width;
    vheight = height;
    return this;
}

TVirtualGfx* TVirtualGfx::getInstance() {
    // With nothing created yet, a default 800 x 600 design is made, so callers never receive null.
    if (!instance) (new TVirtualGfx())->Create(800, 600);
    return instance;
}

void TVirtualGfx::Init() {
    // A non-zero width or height means a window is already open. It is closed and the message
    // shown, and the desktop size is still recorded afterwards.
    if (GraphicsWidth() > 0 || GraphicsHeight() > 0) {
        CloseGraphics();
        ProgrammerError("Programmer error! Call InitVirtualGraphics BEFORE Graphics!");
    }
    DesktopSize(DTW, DTH);
    DTInitComplete = 1;
}

void TVirtualGfx::SetVirtualGraphics(int32_t width, int32_t height, int32_t monitorAspect) {
    // Neither case returns, so the plain mapping, the clears and the designed mapping below still
    // run.
    if (DTInitComplete == 0) {
        CloseGraphics();
        ProgrammerError("Programmer error! Call InitVirtualGraphics before Graphics!");
    } else if (GraphicsWidth() == 0 || GraphicsHeight() == 0) {
        ProgrammerError("Programmer error! Must call Graphics before SetVirtualGraphics");
    }
    PlainWindowMapping();

    // The window shows black, bars included, before the first frame.
    int32_t r, g, b;
    // The program's clear colour is read here and restored after the black frames, so its own
    // setting survives.
    GetDrawState().GetClsColor(r, g, b);
    GetDrawState().SetClsColor(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        ClearScreen();
        Flip(TFlipSync::Paced);
    }
    GetDrawState().SetClsColor(r, g, b);

    // The size is stored on the existing instance, made now if needed; mappedAsDesktop keeps
    // monitorAspect for later resizes.
    TVirtualGfx* v = getInstance()->Create(width, height);
    mappedAsDesktop = monitorAspect != 0;
    int32_t gw, gh;
    MappedSize(gw, gh);
    v->ComputeMapping(gw, gh);
    SetupVirtualGraphicsArea();
    SetWindowSizeHandler(FollowWindowSize);
}

void TVirtualGfx::ComputeMapping(int32_t gw, int32_t gh) {
    // Equal aspects take the first branch, where effectiveVWidth equals vwidth and vxoff comes out
    // as 0.
    float screenAspect = float(gw) / float(gh);
    float designAspect = float(vwidth) / float(vheight);
    if (screenAspect >= designAspect) {
        vscale = float(gh) / float(vheight);
        float scaled = float(vwidth) * vscale;
        effectiveVWidth = FloorToInt((screenAspect / designAspect) * float(vwidth));
        effectiveVHeight = vheight;
        // Half the leftover window width, turned back into virtual pixels and rounded to nearest.
        // For 1920 x 1080 with 320 x 200: vscale is 5.4 and the scaled width 1728, leaving 192.
        // Then 192 x 0.5 / 5.4 = 17.8 gives vxoff 18, and effectiveVWidth is floor(1.111 x 320) =
        // 355.
        vxoff = FloorToInt((float(gw) - std::trunc(scaled)) * (0.5f / vscale) + 0.5f);
        vyoff = 0;
    } else {
        vscale = float(gw) / float(vwidth);
        float scaled = float(vheight) * vscale;
        effectiveVWidth = vwidth;
        effectiveVHeight = FloorToInt((designAspect / screenAspect) * float(vheight));
        vxoff = 0;
        vyoff = FloorToInt((float(gh) - std::trunc(scaled)) * (0.5f / vscale) + 0.5f);
    }
}

void TVirtualGfx::ResetVirtualGraphicsArea() {
    // Only the flag and the draw state change; the stored mapping remains for a later
    // SetupVirtualGraphicsArea.
    mappingOn = false;
    PlainWindowMapping();
}

void TVirtualGfx::SetupVirtualGraphicsArea() {
    mappingOn = true;
    TVirtualGfx* v = getInstance();
    // The virtual resolution spans the whole window, bars included, while the viewport and origin
    // start at the bar offset, so designed 0,0 lands on the picture's corner.
    SetVirtualResolution(float(v->effectiveVWidth), float(v->effectiveVHeight));
    GetDrawState().SetViewport(v->vxoff, v->vyoff, v->vwidth, v->vheight);
    GetDrawState().SetOrigin(float(v->vxoff), float(v->vyoff));
}

float TVirtualGfx::VMouseX() {
    int32_t x, y;
    WindowMouse(x, y);
    // A mouse over a bar reads as the nearest edge of the designed area because of the clamp to
    // 0..vwidth-1.
    float v = WindowToVirtualX(float(x)) - float(vxoff);
    return std::min(std::max(v, 0.0f), float(vwidth - 1));
}

float TVirtualGfx::VMouseY() {
    int32_t x, y;
    WindowMouse(x, y);
    float v = WindowToVirtualY(float(y)) - float(vyoff);
    return std::min(std::max(v, 0.0f), float(vheight - 1));
}

int32_t TVirtualGfx::VirtualWidth() { return vwidth; }
int32_t TVirtualGfx::VirtualHeight() { return vheight; }

void TVirtualGfx::DesignedToWindow(int32_t x, int32_t y, int32_t w, int32_t h, int32_t gw, int32_t gh, int32_t& wx,
                                   int32_t& wy, int32_t& ww, int32_t& wh) const {
    // The positive-size test also keeps the divisions below away from zero.
    if (vxoff == 0 && vyoff == 0 && vwidth > 0 && vheight > 0) {
        // No bars: the design spans the window, scaled by window size / designed size; each window
        // value is the whole part of its scaled value.
        auto scaled = [](int32_t v, int32_t window, int32_t design) {
            return DoubleToInt(double(float(v) * float(window) / float(design)));
        };
        wx = scaled(x, gw, vwidth);
        wy = scaled(y, gh, vheight);
        ww = scaled(w, gw, vwidth);
        wh = scaled(h, gh, vheight);
        return;
    }
    // With bars the whole window spans the effective virtual size, and the edges of the rectangle are
    // rounded as drawing clips, so that the grab starts and ends where the picture does and takes no
    // pixel of a bar.
    int32_t ew = effectiveVWidth > 0 ? effectiveVWidth : vwidth;
    int32_t eh = effectiveVHeight > 0 ? effectiveVHeight : vheight;
    int32_t left, top, right, bottom;
    ScaledToWindowRect(float(x + vxoff), float(y + vyoff), float(w), float(h), float(ew), float(eh), gw, gh, left, top,
                       right, bottom);
    wx = left;
    wy = top;
    ww = right - left;
    wh = bottom - top;
}

TPixmap* TVirtualGfx::VirtualGrabPixmap(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!CurrentGraphics()) return nullptr;
    int32_t wx, wy, ww, wh;
    // The window's current size is used, not the desktop size, so the grab matches what is shown.
    DesignedToWindow(x, y, w, h, GraphicsWidth(), GraphicsHeight(), wx, wy, ww, wh);
    std::vector<uint8_t> rgba;
    // The read fills a packed buffer of ww x 4 bytes per row; a failed read gives null.
    if (!ReadFramePixels(wx, wy, ww, wh, rgba)) return nullptr;
    TPixmap* grab = TPixmap::Create(ww, wh, PF_RGBA8888);
    if (!grab) return nullptr;
    // Copies through Row so the pixmap's own row layout is respected.
    for (int32_t row = 0; row < grab->Height(); ++row)
        std::memcpy(grab->Row(row), rgba.data() + size_t(row) * size_t(ww) * 4, size_t(ww) * 4);
    return grab;
}

void TVirtualGfx::Describe(TTypeBuilder<TVirtualGfx>& t) {
    // Exposes the mapping fields to the type registry under their own names.
    t.Field("vwidth", &TVirtualGfx::vwidth)
        .Field("vheight", &TVirtualGfx::vheight)
        .Field("effectiveVWidth", &TVirtualGfx::effectiveVWidth)
        .Field("effectiveVHeight", &TVirtualGfx::effectiveVHeight)
        .Field("vxoff", &TVirtualGfx::vxoff)
        .Field("vyoff", &TVirtualGfx::vyoff)
        .Field("vscale", &TVirtualGfx::vscale);
}

void InitVirtualGraphics() { TVirtualGfx::getInstance()->Init(); }
void SetVirtualGraphics(int32_t width, int32_t height, int32_t monitorAspect) {
    TVirtualGfx::SetVirtualGraphics(width, height, monitorAspect);
}
float VMouseX() { return TVirtualGfx::getInstance()->VMouseX(); }
float VMouseY() { return TVirtualGfx::getInstance()->VMouseY(); }
int32_t VirtualWidth() { return TVirtualGfx::getInstance()->VirtualWidth(); }
int32_t VirtualHeight() { return TVirtualGfx::getInstance()->VirtualHeight(); }
TPixmap* VirtualGrabPixmap(int32_t x, int32_t y, int32_t w, int32_t h) {
    return TVirtualGfx::getInstance()->VirtualGrabPixmap(x, y, w, h);
}

// Null brings back the polled input through WindowMouse's fallback.
void SetWindowMouseSource(WindowMouseSource source) { mouseSource = source; }

void VirtualGfxStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TVirtualGfx, Object>("TVirtualGfx");
    });
}
