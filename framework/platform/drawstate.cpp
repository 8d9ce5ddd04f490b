/*
 * Holds the program's single drawing state, created on first use.
 */
#include "framework/platform/drawstate.h"

TDrawState& GetDrawState() {
    static TDrawState state;
    return state;
}
