/*
 * Shows a captioned text window with an OK button and holds the game paused while it is up.
 * OpenSimpleMessage sets the area, caption and text, then calls Open, which builds the button
 * once, turns palette-index colour tags into RGB tags and records whether the game was already
 * paused. Each frame Update watches the button and mouse button 2, and on a hit calls Close and
 * then Destroy. Render draws the frame, the text and the button.
 */
#include "source/frontend/simplemessage.h"

#include "framework/gui/guiobject.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/startup.h"
#include "source/frontend/gamegui.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"

namespace {
// Only tags 0 to 15 are rewritten, and never past the end of the base palette.
constexpr int32_t PALETTE_MARKUP_ENTRIES = 16;
}

String TMessageWindow_SimpleMessage::ApplyPaletteMarkup(const String& source) {
    String result = source;
    if (!GameColorCollection) return result;
    for (int32_t i = 0; i < PALETTE_MARKUP_ENTRIES && i < Len(GameColorCollection->basePalette); ++i) {
        const TGameColor* c = (*GameColorCollection->basePalette)[i];
        if (!c) continue;
        const String rgb = String::FromInt(c->r) + "," + String::FromInt(c->g) + "," + String::FromInt(c->b);
        // The trailing "|" keeps "|color=1|" from matching inside "|color=10|". For example, entry
        // 3 = (10,20,30) turns "|color=3|" into "|color=10,20,30|".
        result = result.Replace("|color=" + String::FromInt(i) + "|", "|color=" + rgb + "|");
    }
    return result;
}

void TMessageWindow_SimpleMessage::Open() {
    if (!guiButtonDone) {
        // The button sits 25 above the area's bottom edge, at absolute x 85. With
        // OpenSimpleMessage's area this gives y = 16 + 168 - 25 = 159.
        const float y = area->position->y + area->dimension->y - 25;
        guiButtonDone = (new TGameGUIButton())
                            ->Create(new TVec2D(85, y), new TVec2D(80, 17), "OK", "MessageWindowSimpleMessage");
        // The window drives the button itself in Update and Render, so it is taken out of the GUI
        // manager.
        GUIManager->Remove(guiButtonDone);
    }
    text = ApplyPaletteMarkup(text);
    // The state is saved before pausing so that Close resumes only a game this window paused.
    wasPaused = game ? game->IsPaused() : 0;
    if (game) game->SetPaused(1);
}

void TMessageWindow_SimpleMessage::Close() {
    if (!wasPaused && game) game->SetPaused(0);
}

int32_t TMessageWindow_SimpleMessage::Update() {
    // If Open was never called there is no button, so there is nothing to close on.
    if (!guiButtonDone) return 1;
    guiButtonDone->Update();
    if (guiButtonDone->isClicked() || MOUSEMANAGER->isHit(2)) {
        // The click and mouse keys are cleared so the same press is not seen again after the
        // window is gone.
        guiButtonDone->mouseIsClicked = nullptr;
        MOUSEMANAGER->ResetKey(1);
        MOUSEMANAGER->ResetKey(2);
        // Close must run before Destroy so that the pause is given back.
        Close();
        Destroy();
    }
    return 1;
}

void TMessageWindow_SimpleMessage::Render(float xOffset, float yOffset) {
    TMessageWindow::Render(xOffset, yOffset);
    if (TBitmapFont* font = GetBitmapFont("small")) {
        // With the default area, the text block runs from y 36 with height 168 - 10 - 36 = 122,
        // ending at 158.
        const float x = area->position->x, y = area->position->y;
        const float w = area->dimension->x, h = area->dimension->y;
        // The block's height is taken from the absolute top: it ends just above the OK button.
        font->drawBlock(text, x + 10, y + 20, w - 20, h - 10 - (y + 20), ALIGN_LEFT_TOP);
    }
    if (guiButtonDone) guiButtonDone->Draw();
}

TMessageWindow_SimpleMessage* OpenSimpleMessage(const String& caption, const String& text, const String& screenLimit) {
    auto* window = new TMessageWindow_SimpleMessage();
    window->area->Init(15, 16, 229, 168);
    window->screenLimit = screenLimit;
    window->caption = caption;
    window->text = text;
    window->Open();
    // The window is added only after Open, so it is listed already paused and with its text
    // converted.
    MessageWindowCollection->AddMessageWindow(window);
    return window;
}

void SimpleMessageStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMessageWindow_SimpleMessage, TMessageWindow>("TMessageWindow_SimpleMessage");
    });
}
