// The program's window with its OpenGL 2.1 context, the buffer flip with its frame pacing, read-back
// of the frame being drawn, the desktop size, the system cursor and message boxes. One window at a
// time, main thread only. Drawing into the window is renderer.h's. Depends on object.h, string.h;
// SDL2 (video and events only) and OpenGL through GLEW inside graphics.cpp.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/platform/object.h"
#include "framework/platform/string.h"

// Window flags, combined: the window always has a back buffer; the others ask for extra planes.
enum : int32_t {
    GRAPHICS_BACKBUFFER = 2,
    GRAPHICS_ALPHABUFFER = 4,
    GRAPHICS_DEPTHBUFFER = 8,
    GRAPHICS_STENCILBUFFER = 16,
};

// How a flip presents the frame: at once, at the vertical blank, or paced in software to the
// window's refresh rate. Where the display cannot wait for the vertical blank (no swap interval),
// VSync paces in software instead.
enum class TFlipSync { Immediate, VSync, Paced };

// The handle of one opened window. It outlives the window: once the window is closed (or another
// opened) IsOpen() turns false and the sizes stay as they were.
class TGraphicsContext final : public Object {
public:
    // Drawable size in pixels (full screen: the size the screen gave, which may differ from the request);
    // it follows the window's later size changes.
    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    // 0 for a window, otherwise the full-screen colour depth asked for.
    int32_t Depth() const { return _depth; }
    // The refresh rate that paced flips keep: the one asked for, else the display's, else 60.
    int32_t Hertz() const { return _hertz; }
    int32_t Flags() const { return _flags; }
    // Whether this is still the open window.
    bool IsOpen() const;

private:
    friend TGraphicsContext* OpenGraphics(int32_t, int32_t, int32_t, int32_t, int32_t);
    friend void WindowSizeChanged();
    int32_t _width = 0, _height = 0, _depth = 0, _hertz = 0, _flags = 0;
    uint64_t _serial = 0;
};

// Opens the window (closing an open one first): size in pixels, colour depth (0 = a window,
// otherwise full screen at that depth), refresh rate (0 = the display's), flags. The context is
// made current and drawing starts with the plain window mapping. Null, with a log line, on failure;
// also when no display is reachable and SDL falls back to a driver that shows no window, unless
// that driver was asked for by name (SDL_VIDEODRIVER).
TGraphicsContext* OpenGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags);
// Closes the window and its context; nothing when none is open.
void CloseGraphics();
// The open window, or null.
TGraphicsContext* CurrentGraphics();
// Reads the drawable size again after the window's size changed (the event pump calls it): the open
// context's size and the renderer's window follow it, then the size handler is called. Nothing
// without a window or when the size stayed.
void WindowSizeChanged();
// Called once the open window has taken a new size. It belongs to the open window: closing the
// window forgets it. Null: none.
using WindowSizeHandler = void (*)();
void SetWindowSizeHandler(WindowSizeHandler handler);
// Drawable size of the open window; 0 without one.
int32_t GraphicsWidth();
int32_t GraphicsHeight();
// Sends what was drawn and presents the back buffer as the sync mode says; nothing without a window.
void Flip(TFlipSync sync);
// Whether the open window can wait for the vertical blank (known after its first VSync flip).
bool VSyncAvailable();
// The clock that paced flips keep to, in nanoseconds: the time now, and a sleep until a time.
// Replaceable (tests); null restores the system's monotonic clock. The next paced flip starts afresh.
using PacingNow = int64_t (*)();
using PacingSleepUntil = void (*)(int64_t nanoseconds);
void SetPacingClock(PacingNow now, PacingSleepUntil sleepUntil);

// Reads window pixels (x, y from the top left) of the frame being drawn, before it is flipped, as RGBA
// rows from the top; pixels outside the window read as transparent black. False without a window.
bool ReadFramePixels(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>& rgba);

// Size of the desktop in pixels (starts the video part of SDL when needed); false, with 0 x 0, when
// there is no display.
bool DesktopSize(int32_t& width, int32_t& height);
// Shows or hides the system mouse cursor over the window.
void ShowSystemCursor(bool visible);

// Shows a message box (serious: an error box) and waits until it is closed; through the handler when
// one is set. Tests set a handler: under a headless display the box would never close.
void ShowMessageBox(const String& title, const String& text, bool serious);
using MessageBoxHandler = void (*)(const String& title, const String& text, bool serious);
// Replaces the message box by the handler; null restores the system box.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Where graphics failures are reported: a function name and a message. At start the lines go to
// standard error; the media layer sends them to the program's log. Null restores the default.
using GraphicsLogSink = void (*)(const char* function, const String& message);
void SetGraphicsLogSink(GraphicsLogSink sink);
// Reports through the sink (the renderer uses it too).
void GraphicsLog(const char* function, const String& message);
