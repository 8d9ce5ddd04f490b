/*
 * Asks the X server directly for a window's size: SDL's window-manager info supplies the X display
 * and window, XSync first processes pending requests, and the attributes are then read.
 */
#include "framework/platform/shownwindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

bool ShownWindowSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}
