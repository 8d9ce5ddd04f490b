// A story message: a caption, a text with palette colour mark-up and an OK button. It pauses the
// game while it is open and gives the pause back on OK or a right click (unless the game was
// paused before); Escape does not close it. Depends on the message windows, the game-styled
// button, the bitmap fonts, the palette and the match's pause.
#pragma once
#include <cstdint>

#include "framework/gui/button.h"
#include "source/frontend/messagewindow.h"

class TMessageWindow_SimpleMessage : public TMessageWindow {
public:
    String text;                          // may hold bitmap-font mark-up
    int32_t wasPaused = 0;                // the game was paused when the window opened
    TGUIButton* guiButtonDone = nullptr;  // made by the first Open; updated and drawn by the window

    // Makes the OK button (first call only), turns "|color=<palette index>|" into the palette
    // colour's "|color=r,g,b|" and pauses the game.
    void Open() override;
    // Resumes the game unless it was paused when the window opened.
    void Close() override;
    // OK or a right click closes the window; the mouse buttons are used up.
    int32_t Update() override;
    // The frame, the text in "small" below the caption, the button.
    void Render(float xOffset, float yOffset) override;

    // "|color=<i>|" for i = 0..15 replaced by the base palette colour's "|color=r,g,b|".
    static String ApplyPaletteMarkup(const String& text);

    static void Describe(TTypeBuilder<TMessageWindow_SimpleMessage>& t) {
        t.Field("text", &TMessageWindow_SimpleMessage::text)
            .Field("wasPaused", &TMessageWindow_SimpleMessage::wasPaused)
            .Field("guiButtonDone", &TMessageWindow_SimpleMessage::guiButtonDone);
    }
};

// A message of the screen (empty: of every screen) at (15, 16), 229 x 168, opened on top of the
// windows already open.
TMessageWindow_SimpleMessage* OpenSimpleMessage(const String& caption, const String& text, const String& screenLimit);

// Registers the class.
void SimpleMessageStartup();
