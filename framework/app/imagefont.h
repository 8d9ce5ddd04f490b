// Text in the drawing layer's current font: a bitmap font made over that font on first use and made
// again whenever the current font changes. Used for debug output and the toasts' default text.
// Depends on the bitmap fonts and the platform's current font.
#pragma once

#include "framework/platform/string.h"

class TBitmapFont;

// The bitmap font over the current font; null when there is no current font.
TBitmapFont* GetImageFont();
// Draws the text at (x, y) in the current colour and the current font; nothing without one.
void DrawImageFontText(const String& text, float x, float y);
