// Notice of a broken connection to the X display, kept apart because Xlib's names clash with the
// collector's. Depends on Xlib only.
#pragma once

// Makes Xlib call onLost, which must not return, when the connection to the display breaks (Xlib
// would end the process itself otherwise). Process-wide; the last handler set wins.
void SetDisplayLossHandler([[noreturn]] void (*onLost)());
