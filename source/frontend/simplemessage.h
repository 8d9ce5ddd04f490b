// A story message: a text with palette colour mark-up and an OK button; it pauses the game while open. Depends on the message windows.
#pragma once
#include <cstdint>

#include "source/frontend/messagewindow.h"

class TMessageWindow_SimpleMessage : public TMessageWindow {
public:
    String text;  // may hold bitmap-font mark-up

    static void Describe(TTypeBuilder<TMessageWindow_SimpleMessage>& t) { t.Field("text", &TMessageWindow_SimpleMessage::text); }
};

// Registers the class.
void SimpleMessageStartup();
