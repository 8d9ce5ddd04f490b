#include "framework/platform/graphics.h"

#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "framework/platform/application.h"
#include "framework/platform/displayloss.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/renderer.h"
#include "framework/platform/shownwindow.h"

namespace {


struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct ContextDeleter {
    void operator()(void* c) const { SDL_GL_DeleteContext(c); }
};

// The open window: the renderer's resources go first, while the context is still current, then the
// context, then the window.
struct OpenWindow {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<void, ContextDeleter> context;
    bool rendererOpen = false;
    int swapInterval = -2;  // what was last set; -2 = nothing yet
    bool vsyncAvailable = true;
    bool pacing = false;     // whether nextFrame holds a due time yet
    int64_t nextFrame = 0;   // when the next paced frame is due, on the pacing clock
    ~OpenWindow();
};

std::unique_ptr<OpenWindow> current;
TGraphicsContext* currentHandle = nullptr;
uint64_t serial = 0;
GraphicsLogSink logSink = nullptr;
MessageBoxHandler boxHandler = nullptr;
WindowSizeHandler sizeHandler = nullptr;
bool endHandlerAdded = false;

// Set once the connection to the X display broke: every later call that talks to the display would
// wait for the dead server for ever, so the teardown leaves the window, its context and SDL's video
// part alone.
std::atomic<bool> displayLost{false};

// Set once the video start found no display to show a window on: the environment stays as it was,
// so later starts give up without asking SDL (and without logging it again).
bool noDisplay = false;

[[noreturn]] void OnDisplayLost() {
    if (displayLost.exchange(true) || ProgramEnding()) {
        std::fflush(stderr);
        std::fflush(stdout);
        _exit(1);
    }
    GraphicsLog("Graphics", "the connection to the display was lost");
    EndProgram(1);
}

// Drivers that draw into memory only: nobody sees their window.
bool ShowsNoWindow(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

// The display that SDL did not reach, in words.
String MissingDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return String("the display \"") + String(value) + "\" (" + String(name) + ") cannot be opened";
    }
    return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
}

bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (noDisplay) return false;
    // SDL drops a press that comes within a few milliseconds after the window got the focus (the
    // click a window manager gives the focus with). After a stall every waiting event comes at once,
    // so the player's own click on the button would go with it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        GraphicsLog("OpenGraphics", String("no video: ") + String(SDL_GetError()));
        return false;
    }
    const char* current = SDL_GetCurrentVideoDriver();
    std::string driver = current ? current : "";
    // Without a display SDL falls back to a driver that shows nothing: the program would run where
    // nobody can see or stop it. Only a driver asked for by name (as tests do) is taken as it is.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (ShowsNoWindow(driver) && !(asked && *asked)) {
        GraphicsLog("OpenGraphics", MissingDisplay() + String(" (SDL's video driver \"") + String(driver) +
                                        "\" shows no window)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        noDisplay = true;
        return false;
    }
    if (driver == "x11") SetDisplayLossHandler(OnDisplayLost);
    return true;
}

void EndGraphics() {
    CloseGraphics();
    if (SDL_WasInit(SDL_INIT_VIDEO) && !displayLost.load()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int DisplayHertz(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 0;
}

int64_t SteadyNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepUntilSteady(int64_t nanoseconds) {
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(
        std::chrono::nanoseconds(nanoseconds))));
}

PacingNow pacingNow = SteadyNanoseconds;
PacingSleepUntil pacingSleepUntil = SleepUntilSteady;

// Sleeps until the frame is due at the rate; a frame more than one period late starts the count afresh.
void PaceFrame(OpenWindow& w, int32_t hertz) {
    const int64_t period = 1000000000LL / std::max(hertz, 1);
    const int64_t now = pacingNow();
    if (!w.pacing || now > w.nextFrame + period) {
        w.pacing = true;
        w.nextFrame = now;
    } else if (now < w.nextFrame) {
        pacingSleepUntil(w.nextFrame);
    }
    w.nextFrame += period;
}

}  // namespace

OpenWindow::~OpenWindow() {
    if (displayLost.load()) {
        if (rendererOpen) RendererAbandon();
        context.release();
        window.release();
        return;
    }
    if (rendererOpen) RendererClose();
}

bool TGraphicsContext::IsOpen() const { return current && _serial == serial; }

TGraphicsContext* OpenGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags) {
    CloseGraphics();
    if (width < 1 || height < 1) {
        GraphicsLog("OpenGraphics", "window size below 1 pixel");
        return nullptr;
    }
    if (!StartVideo()) return nullptr;
    if (!endHandlerAdded) {
        endHandlerAdded = true;
        AddEndHandler(EndGraphics);
    }
    flags |= GRAPHICS_BACKBUFFER;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, (flags & GRAPHICS_ALPHABUFFER) ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, (flags & GRAPHICS_DEPTHBUFFER) ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, (flags & GRAPHICS_STENCILBUFFER) ? 8 : 0);

    auto w = std::make_unique<OpenWindow>();
    std::string title = AppTitle().ToUTF8();
    w->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!w->window) {
        GraphicsLog("OpenGraphics", String("no window: ") + String(SDL_GetError()));
        return nullptr;
    }
    if (depth != 0) {
        SDL_DisplayMode want{depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888, width, height, hertz, nullptr};
        SDL_DisplayMode mode;
        if (SDL_GetClosestDisplayMode(0, &want, &mode)) SDL_SetWindowDisplayMode(w->window.get(), &mode);
        if (SDL_SetWindowFullscreen(w->window.get(), SDL_WINDOW_FULLSCREEN) != 0)
            GraphicsLog("OpenGraphics", String("no full screen: ") + String(SDL_GetError()));
    }
    SDL_ShowWindow(w->window.get());
    if (depth != 0) {
        // SDL reports a full-screen window at the screen's size also when nothing resized it (an X
        // server without a window manager keeps the window as it was made): full screen counts only
        // when the window really has that size; otherwise it stays a window of the size asked for.
        int shownWidth = 0, shownHeight = 0, sdlWidth = 0, sdlHeight = 0;
        SDL_GetWindowSize(w->window.get(), &sdlWidth, &sdlHeight);
        if (ShownWindowSize(w->window.get(), shownWidth, shownHeight) &&
            (shownWidth != sdlWidth || shownHeight != sdlHeight)) {
            GraphicsLog("OpenGraphics", "no full screen: the display left the window at " + String::FromInt(shownWidth) +
                                            " x " + String::FromInt(shownHeight) + "; staying in a window");
            SDL_SetWindowFullscreen(w->window.get(), 0);
            SDL_SetWindowSize(w->window.get(), width, height);
            depth = 0;
        }
    }
    w->context.reset(SDL_GL_CreateContext(w->window.get()));
    if (!w->context) {
        GraphicsLog("OpenGraphics", String("no OpenGL context: ") + String(SDL_GetError()));
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window.get(), w->context.get());
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // GLEW reports a missing GLX extension loader on some drivers; the version test below decides.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        GraphicsLog("OpenGraphics", String("GLEW: ") + String(reinterpret_cast<const char*>(glewGetErrorString(glew))));
        return nullptr;
    }
    if (!GLEW_VERSION_2_1) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        GraphicsLog("OpenGraphics", String("OpenGL 2.1 is needed, the driver gives ") + String(version ? version : "none"));
        return nullptr;
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(w->window.get(), &drawableWidth, &drawableHeight);
    if (drawableWidth < 1 || drawableHeight < 1) {
        drawableWidth = width;
        drawableHeight = height;
    }
    ++serial;
    if (!RendererOpen(drawableWidth, drawableHeight, serial)) return nullptr;
    w->rendererOpen = true;

    auto* handle = new TGraphicsContext();
    handle->_width = drawableWidth;
    handle->_height = drawableHeight;
    handle->_depth = depth;
    int rate = hertz > 0 ? hertz : DisplayHertz(w->window.get());
    handle->_hertz = rate > 0 ? rate : 60;
    handle->_flags = flags;
    handle->_serial = serial;
    current = std::move(w);
    currentHandle = handle;
    return handle;
}

void CloseGraphics() {
    current.reset();
    currentHandle = nullptr;
    sizeHandler = nullptr;
}

void WindowSizeChanged() {
    if (!current) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(current->window.get(), &width, &height);
    if (width < 1 || height < 1) return;
    if (width == currentHandle->_width && height == currentHandle->_height) return;
    currentHandle->_width = width;
    currentHandle->_height = height;
    RendererResize(width, height);
    if (sizeHandler) sizeHandler();
}

void SetWindowSizeHandler(WindowSizeHandler handler) { sizeHandler = handler; }

TGraphicsContext* CurrentGraphics() { return current ? currentHandle : nullptr; }

int32_t GraphicsWidth() { return current ? currentHandle->Width() : 0; }
int32_t GraphicsHeight() { return current ? currentHandle->Height() : 0; }

void Flip(TFlipSync sync) {
    if (!current) return;
    FlushDrawing();
    OpenWindow& w = *current;
    int want = sync == TFlipSync::VSync && w.vsyncAvailable ? 1 : 0;
    if (want != w.swapInterval) {
        if (SDL_GL_SetSwapInterval(want) != 0 && want == 1) {
            w.vsyncAvailable = false;
            want = 0;
            SDL_GL_SetSwapInterval(0);
        }
        w.swapInterval = want;
    }
    bool paced = sync == TFlipSync::Paced || (sync == TFlipSync::VSync && !w.vsyncAvailable);
    if (paced) PaceFrame(w, currentHandle->Hertz());
    SDL_GL_SwapWindow(w.window.get());
}

bool VSyncAvailable() { return current && current->vsyncAvailable; }

void SetPacingClock(PacingNow now, PacingSleepUntil sleepUntil) {
    pacingNow = now ? now : SteadyNanoseconds;
    pacingSleepUntil = sleepUntil ? sleepUntil : SleepUntilSteady;
    if (current) current->pacing = false;  // a due time on the old clock means nothing on the new one
}

bool ReadFramePixels(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>& rgba) {
    rgba.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, 0);
    if (!current) return false;
    FlushDrawing();
    int32_t ww = currentHandle->Width(), wh = currentHandle->Height();
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    int32_t right = std::min(x + width, ww), bottom = std::min(y + height, wh);
    if (right <= left || bottom <= top) return true;
    int32_t cw = right - left, ch = bottom - top;
    std::vector<uint8_t> rows(size_t(cw) * size_t(ch) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(left, wh - bottom, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run bottom up.
    for (int32_t r = 0; r < ch; ++r) {
        const uint8_t* from = rows.data() + size_t(ch - 1 - r) * size_t(cw) * 4;
        uint8_t* to = rgba.data() + (size_t(top - y + r) * size_t(width) + size_t(left - x)) * 4;
        std::copy_n(from, size_t(cw) * 4, to);
    }
    return true;
}

bool DesktopSize(int32_t& width, int32_t& height) {
    width = height = 0;
    if (!StartVideo()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void ShowSystemCursor(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void ShowMessageBox(const String& title, const String& text, bool serious) {
    if (boxHandler) {
        boxHandler(title, text, serious);
        return;
    }
    std::string t = title.ToUTF8(), m = text.ToUTF8();
    SDL_Window* parent = current ? current->window.get() : nullptr;
    if (SDL_ShowSimpleMessageBox(serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), parent) != 0)
        GraphicsLog("ShowMessageBox", title + ": " + text);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { boxHandler = handler; }

void SetGraphicsLogSink(GraphicsLogSink sink) { logSink = sink; }

void GraphicsLog(const char* function, const String& message) {
    if (logSink) {
        logSink(function, message);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", function, message.ToUTF8().c_str());
}
