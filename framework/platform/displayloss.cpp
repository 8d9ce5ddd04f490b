/*
 * Routes Xlib's broken-display-connection callback to one stored handler that decides how the
 * program ends.
 */
#include "framework/platform/displayloss.h"

#include <X11/Xlib.h>

namespace {
void (*lossHandler)() = nullptr;

int OnIOError(Display*) {
    lossHandler();
    return 0;
}
}  // namespace

void SetDisplayLossHandler(void (*onLost)()) {
    lossHandler = onLost;
    XSetIOErrorHandler(onLost ? OnIOError : nullptr);
}
