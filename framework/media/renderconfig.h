// The render-state stack: code that changes the drawing state for a while (above all the viewport, to
// clip a widget or a toast to its area) pushes the current state and pops it afterwards, which restores
// exactly what was active before; pushes nest. TRenderStateScope brackets such a change so that an
// early return cannot unbalance the stack. Main thread only. Depends on colours, vectors, rectangles
// and the graphics manager (viewports in designed coordinates).
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/list.h"

// One saved drawing state.
class TRenderConfig : public Object {
public:
    TColor* clsColor = nullptr;  // clear colour (red, green, blue)
    TColor* color = nullptr;     // drawing colour and alpha
    int32_t blendMode = 0;       // blend mode number (1 mask .. 5 multiply)
    TVec2D* scale = nullptr;
    TVec2D* origin = nullptr;
    float rotation = 0;
    TRectangle* viewPort = nullptr;  // in designed coordinates

    // The stack, top last.
    static TList* list;

    // Removes the top state and restores it; null, with nothing changed, when the stack is empty.
    static TRenderConfig* Pop();
    // Takes the state out of the stack wherever it stands, restoring nothing; returns 0.
    static int32_t RemoveConfig(TRenderConfig* config);
    // Saves the current drawing state on top of the stack and returns it.
    static TRenderConfig* Push();
    // The intersection of every stacked viewport as a new rectangle (width or height 0 or negative
    // when they do not overlap); null when the stack is empty.
    static TRectangle* GetStackedViewPort();
    // Sets that intersection as the viewport (the whole window when the stack is empty); returns null.
    static Object* SetStackedViewPort();

    static void Describe(TTypeBuilder<TRenderConfig>& t);
};

// Pushes the drawing state when made (and sets the viewport, in designed coordinates, when one is
// given) and restores it when it goes out of scope, also when states pushed after it were left on
// the stack.
class TRenderStateScope {
public:
    TRenderStateScope();
    TRenderStateScope(int32_t x, int32_t y, int32_t w, int32_t h);
    ~TRenderStateScope();
    TRenderStateScope(const TRenderStateScope&) = delete;
    TRenderStateScope& operator=(const TRenderStateScope&) = delete;

private:
    TRenderConfig* _config;
};

// Registers the class and creates the empty stack; run once by the media layer's start-up.
void RenderConfigStartup();
