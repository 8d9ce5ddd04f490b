// The size a window has on the X display, kept apart because Xlib's names clash with the
// collector's. Depends on SDL and Xlib only.
#pragma once

struct SDL_Window;

// The window's size as the X server has it; false where it cannot be asked (not an X window).
bool ShownWindowSize(SDL_Window* window, int& width, int& height);
