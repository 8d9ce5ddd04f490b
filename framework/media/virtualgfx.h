// The virtual resolution: maps the designed drawing area (320 x 200 in the game) into any window with
// one uniform scale, centred, with bars left and right (pillarbox) or above and below (letterbox); sets
// the drawing layer's virtual resolution, viewport and origin so that every later drawing call works in
// designed coordinates, and turns the mouse and window pixels back into designed coordinates. Main
// thread only. Depends on the run-time layer's window, renderer, polled input and pixel buffers.
#pragma once
#include <cstdint>

#include "framework/platform/image.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"

class TVirtualGfx : public Object {
public:
    int32_t vwidth = 0;            // designed width
    int32_t vheight = 0;           // designed height
    int32_t effectiveVWidth = 0;   // the whole window's width in virtual pixels
    int32_t effectiveVHeight = 0;  // the whole window's height in virtual pixels
    int32_t vxoff = 0;             // one side bar's width in virtual pixels
    int32_t vyoff = 0;             // one top or bottom bar's height in virtual pixels
    float vscale = 0;              // window pixels per virtual pixel

    static TVirtualGfx* instance;
    static int32_t DTInitComplete;  // 1 once the desktop size was read
    static int32_t DTW;             // desktop size in pixels
    static int32_t DTH;

    // Becomes the instance with the designed size; returns itself.
    virtual TVirtualGfx* Create(int32_t width, int32_t height);
    // The instance; an 800 x 600 one is made when there is none.
    static TVirtualGfx* getInstance();
    // Records the desktop size (a window already open is closed, with a message box first).
    virtual void Init();
    // Maps the designed size into the open window (monitorAspect: a full-screen mode maps as the
    // desktop's aspect) and switches the mapping on. When the window later takes another size, the
    // mapping in use (or the plain one) is made anew for it.
    static void SetVirtualGraphics(int32_t width, int32_t height, int32_t monitorAspect);
    // Switches the mapping off: the drawing layer works in window pixels.
    static void ResetVirtualGraphicsArea();
    // Switches the stored mapping on.
    static void SetupVirtualGraphicsArea();
    // The mouse in designed coordinates, kept inside the designed area.
    virtual float VMouseX();
    virtual float VMouseY();
    virtual int32_t VirtualWidth();
    virtual int32_t VirtualHeight();
    // A new RGBA pixel buffer of the window pixels showing the rectangle given in designed
    // coordinates; null without a window.
    virtual TPixmap* VirtualGrabPixmap(int32_t x, int32_t y, int32_t w, int32_t h);

    // Computes the mapping of the designed size (vwidth x vheight) into gw x gh window pixels.
    void ComputeMapping(int32_t gw, int32_t gh);
    // The window pixel rectangle that shows a designed rectangle for a window of gw x gh: without bars
    // each value scaled by window size / designed size and truncated.
    void DesignedToWindow(int32_t x, int32_t y, int32_t w, int32_t h, int32_t gw, int32_t gh, int32_t& wx, int32_t& wy,
                          int32_t& ww, int32_t& wh) const;

    static void Describe(TTypeBuilder<TVirtualGfx>& t);
};

void InitVirtualGraphics();
void SetVirtualGraphics(int32_t width, int32_t height, int32_t monitorAspect = 0);
float VMouseX();
float VMouseY();
int32_t VirtualWidth();
int32_t VirtualHeight();
TPixmap* VirtualGrabPixmap(int32_t x, int32_t y, int32_t w, int32_t h);

// Where the mouse position in window pixels comes from: the polled input unless a source is set
// (tests); null restores the polled input.
using WindowMouseSource = void (*)(int32_t& x, int32_t& y);
void SetWindowMouseSource(WindowMouseSource source);

// Registers the classes; run once by the media layer's start-up.
void VirtualGfxStartup();
