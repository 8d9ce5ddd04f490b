// The graphics manager: the window settings (size, full screen, colour depth, refresh rate, vertical
// sync, flags), the renderer identifier and the designed resolution the whole program draws at. It
// opens and reopens the window, sets up the letterboxed virtual resolution (virtualgfx.h), translates
// viewports between designed coordinates and the drawing layer, clears and flips. Main thread only.
// Depends on the logger, virtualgfx.h and the run-time layer's window and renderer.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TGraphicsContext;

class TGraphicsManager : public Object {
public:
    int32_t fullscreen = 0;      // 1 = full screen, 0 = window
    int32_t renderer = 0;        // renderer identifier
    int32_t colorDepth = 16;     // colour depth in bits for full screen
    int32_t realWidth = 800;     // window width in pixels
    int32_t realHeight = 600;    // window height in pixels
    int32_t designedWidth = -1;  // designed width; -1 = the real width
    int32_t designedHeight = -1;
    int32_t hertz = 60;          // refresh rate asked for when the window opens
    int32_t vsync = 1;           // 1 = flips wait for the vertical blank
    int32_t flags = 0;           // extra window flags

    static constexpr int32_t RENDERER_OPENGL = 0;
    static constexpr int32_t RENDERER_DIRECTX7 = 1;
    static constexpr int32_t RENDERER_DIRECTX9 = 2;
    static constexpr int32_t RENDERER_DIRECTX11 = 3;
    static constexpr int32_t RENDERER_BUFFEREDOPENGL = 4;
    static constexpr int32_t RENDERER_GL2SDL = 5;

    static TGraphicsManager* _instance;
    // The open window, null while none is open.
    static TGraphicsContext* _g;
    // Names and availability flags by renderer identifier, filled by the module's start-up.
    static TArray<String>* RENDERER_NAMES;
    static TArray<int32_t>* RENDERER_AVAILABILITY;

    // The singleton; a plain manager (which cannot open a window) when none was installed.
    static TGraphicsManager* GetInstance();
    // Stores the flag for the renderer; a negative id sets every entry, an id of 6 or more nothing.
    static void SetRendererAvailable(int32_t id, int32_t available);

    // Settings take effect at the next InitGraphics unless said otherwise. Setters return 1 when the
    // value changed, else 0 (SetDesignedResolution, SetHertz and SetFlags always 0).
    virtual int32_t SetResolution(int32_t width, int32_t height);
    virtual int32_t SetDesignedResolution(int32_t width, int32_t height);
    // With reinit and a window open, reopens the window at once.
    virtual int32_t SetFullscreen(int32_t flag, int32_t reinit = 1);
    virtual int32_t GetFullscreen();
    virtual int32_t SetVSync(int32_t flag);
    virtual int32_t SetHertz(int32_t hz);
    virtual int32_t SetColordepth(int32_t bits);
    virtual int32_t GetColordepth();
    virtual int32_t SetRenderer(int32_t id);
    virtual int32_t GetRenderer();
    // -1 = the current renderer; "UNKNOWN" outside 0 to 5.
    virtual String GetRendererName(int32_t id = -1);
    virtual int32_t SetFlags(int32_t flags);
    // The designed size (the real one while the designed value is -1): what every caller draws in.
    virtual int32_t GetHeight();
    virtual int32_t GetWidth();
    virtual int32_t GetRealHeight();
    virtual int32_t GetRealWidth();
    // 1 when a designed size is set and differs from the real size.
    virtual int32_t HasBlackBars();
    virtual int32_t SwitchFullscreen();
    // Opens or reopens the window and its virtual resolution; returns 0, throws when no window opens.
    virtual int32_t InitGraphics();
    // Opens the window itself; the base class opens nothing. Returns 0.
    virtual int32_t _InitGraphicsDefault();
    virtual void ResetVirtualGraphicsArea();
    virtual void SetupVirtualGraphicsArea();
    // Clears the whole window, bars included, to the clear colour.
    virtual void Cls();
    // Presents the frame: at the vertical blank with vsync, else paced to the refresh rate when
    // limitFPS is non-zero, else at once.
    virtual void Flip(int32_t limitFPS);
    // Viewport in designed coordinates, limited to the designed area (see graphicsmanager.cpp).
    virtual void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void GetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h);
    // Line anti-aliasing; the base class does nothing and returns 0.
    virtual int32_t EnableSmoothLines();
    virtual void CenterDisplay();

    static void Describe(TTypeBuilder<TGraphicsManager>& t);
};

// The manager that opens the window through the OpenGL 2 / SDL2 driver ("GL2SDL").
class TGraphicsManagerNG : public TGraphicsManager {
public:
    // The singleton when it is a TGraphicsManagerNG; otherwise a new one replaces it.
    static TGraphicsManagerNG* GetInstance();
    int32_t _InitGraphicsDefault() override;
    // Switches line anti-aliasing on and returns 1 for the OpenGL renderers (0, 4, 5), else 0.
    int32_t EnableSmoothLines() override;

    static void Describe(TTypeBuilder<TGraphicsManagerNG>& t);
};

TGraphicsManager* GetGraphicsManager();
TGraphicsManagerNG* GetGraphicsManagerNG();

// Registers the classes, fills the renderer tables and installs the concrete manager; run once by
// the media layer's start-up, after the virtual resolution's.
void GraphicsManagerStartup();
