/*
 * Shows a game notice as a toast with a caption and a wrapped body in bitmap fonts, each drawn
 * over a black shadow one pixel lower, on an optional nine-patch background sprite. The text
 * setters and SetMessageType store their value and call RecalculateHeight, which sets the area's
 * height from the fonts' block heights at GetContentWidth, the sprite's content borders and room
 * for the lifetime bar. RenderBackground stretches the sprite over that area, and RenderForeground
 * draws the text inside the sprite's content borders and then the lifetime bar. Close listeners
 * added by AddCloseOnEvent are kept as links in _registeredEventListener, and Remove unregisters
 * them before the base removal.
 */
#include "source/frontend/gametoast.h"

#include <cmath>

#include "framework/base/events.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

namespace {

// Height of the text wrapped at the given width, or 0 without a font, so a missing font adds
// nothing to the toast's height.
float BlockHeight(TBitmapFont* font, const String& text, float width) {
    if (!font) return 0;
    return font->GetBlockDimension(text, width, -1, -1)->y;
}

TColor* Black() {
    // Created on first use and then shared by every shadow drawn in this file.
    static TColor* black = nullptr;
    if (!black) black = TColor::Create(0, 0, 0);
    return black;
}

}  // namespace

TBitmapFont* TGameToastMessage::GetCaptionFont() {
    // Without a caption font of its own, the toast uses the font manager's bold base font.
    // GetTextFont falls back the same way to baseFont.
    return captionFont ? captionFont : GetBitmapFontManager()->baseFontBold;
}

TBitmapFont* TGameToastMessage::GetTextFont() { return textFont ? textFont : GetBitmapFontManager()->baseFont; }

TBitmapFont* TGameToastMessage::GetClickTextFont() { return GetBitmapFontManager()->baseFontItalic; }

int32_t TGameToastMessage::SetMessageType(int32_t type) {
    messageType = type;
    // Any type other than 0 and 1 keeps whatever sprite is already set.
    if (type == 0) backgroundSprite = GetSpriteFromRegistry("toastmessage.normal");
    if (type == 1) backgroundSprite = GetSpriteFromRegistry("toastmessage.attention");
    // A new sprite can bring other content borders, which changes both the content width and the
    // added border height.
    RecalculateHeight();
    return 0;
}

void TGameToastMessage::AddCloseOnEvent(const String& trigger) {
    // Registers this toast's onReceiveCloseEvent by name for the trigger and keeps the returned
    // link, so Remove can unregister it.
    _registeredEventListener->Add(EventManager->registerListenerMethod(trigger, this, "onReceiveCloseEvent", this));
}

int32_t TGameToastMessage::onReceiveCloseEvent(TEventBase*) { return Close(); }

int32_t TGameToastMessage::SetCaption(const String& value, int32_t skipRecalculation) {
    // An unchanged value returns 0 and skips the recalculation. Callers can set several texts with
    // skipRecalculation and recalculate once at the end.
    if (value == caption) return 0;
    caption = value;
    if (!skipRecalculation) RecalculateHeight();
    return 1;
}

int32_t TGameToastMessage::SetText(const String& value, int32_t skipRecalculation) {
    if (value == text) return 0;
    text = value;
    if (!skipRecalculation) RecalculateHeight();
    return 1;
}

int32_t TGameToastMessage::SetClickText(const String& value, int32_t skipRecalculation) {
    if (value == clickText) return 0;
    clickText = value;
    if (!skipRecalculation) RecalculateHeight();
    return 1;
}

int32_t TGameToastMessage::SetPriority(int32_t value) {
    // The priority is only stored. Neither the height nor the drawing here reads it.
    priority = value;
    return 0;
}

int32_t TGameToastMessage::GetContentWidth() {
    // Worked example: with a screen width of 300 and content borders of 4 left and 4 right, the
    // content width is 292.
    if (ShowsSprite()) {
        TRectangle* border = backgroundSprite->GetNinePatchContentBorder();
        return int32_t(GetScreenWidth() - border->GetLeft() - border->GetRight());
    }
    return int32_t(GetScreenWidth());
}

void TGameToastMessage::RecalculateHeight() {
    const float width = float(GetContentWidth());
    // Each step truncates to an integer. Example: caption 10.6 gives 10 + 2 = 12, body 20 gives
    // 32, click text 10 gives 42, borders 5 top and 5 bottom give 52, and a positive lifetime
    // gives 57.
    int32_t h = int32_t(BlockHeight(GetCaptionFont(), caption, width)) + 2;
    h = int32_t(float(h) + BlockHeight(GetTextFont(), text, width));
    // The click text is measured as its own block with the text font. An empty click text adds
    // nothing.
    if (!clickText.IsEmpty()) h = int32_t(float(h) + BlockHeight(GetTextFont(), clickText, width));
    if (ShowsSprite()) {
        TRectangle* border = backgroundSprite->GetNinePatchContentBorder();
        h = int32_t(float(h) + border->GetTop());
        h = int32_t(float(h) + border->GetBottom());
    }
    // Five extra pixels at the bottom hold the lifetime bar, which RenderForeground places
    // relative to the area's bottom edge.
    if (_lifeTime > 0) h += 5;
    area->SetH(float(h));
}

int32_t TGameToastMessage::Remove() {
    // Each link is unregistered, then the array is replaced by an empty one, so a second Remove
    // finds nothing to unregister.
    for (TLink* link : *_registeredEventListener) EventManager->unregisterListenerByLink(link);
    _registeredEventListener = TArray<TLink*>::Create(0);
    TToastMessage::Remove();
    return 1;
}

int32_t TGameToastMessage::SetLifeTime(float seconds) {
    int32_t result = TToastMessage::SetLifeTime(seconds);
    // Only a positive lifetime triggers a recalculation. Setting 0 or less leaves the current
    // height as it is, including any 5 pixels added earlier.
    if (seconds > 0) RecalculateHeight();
    return result;
}

void TGameToastMessage::RenderBackground(float x, float y) {
    if (!showBackgroundSprite) return;
    // The registry hands out its placeholder while the real sprite is not there; ask again.
    if (!backgroundSprite || backgroundSprite->GetName() == "defaultsprite") SetMessageType(messageType);
    // The sprite can still be null here, when the type is neither 0 nor 1 and no sprite was set,
    // so drawing is skipped.
    if (backgroundSprite) {
        backgroundSprite->DrawArea(GetScreenX() + x, GetScreenY() + y, area->GetW(), area->GetH(), -1, 0, nullptr, 0);
    }
}

void TGameToastMessage::RenderForeground(float x, float y) {
    // The content rectangle starts as the whole toast and is inset by the sprite's borders only
    // while the sprite is shown.
    const int32_t left = int32_t(GetScreenX() + x), top = int32_t(GetScreenY() + y);
    const int32_t right = int32_t(float(left) + GetScreenWidth());
    int32_t contentLeft = left, contentTop = top, contentRight = right;
    if (ShowsSprite()) {
        TRectangle* border = backgroundSprite->GetNinePatchContentBorder();
        contentLeft = int32_t(float(left) + border->GetLeft());
        contentTop = int32_t(float(top) + border->GetTop());
        contentRight = int32_t(float(right) - border->GetRight());
    }
    const float width = float(GetContentWidth());
    const float cx = float(contentLeft + 1);

    int32_t c = 0;
    if (TBitmapFont* font = GetCaptionFont()) {
        // The caption's shadow is drawn first. The height it returns, c, pushes the body below the
        // caption.
        c = int32_t(font->drawBlock(caption, cx, float(contentTop + 1), width, -1, nullptr, Black())->y);
        font->drawBlock(caption, cx, float(contentTop), width, -1, nullptr, captionColor);
    }
    if (TBitmapFont* font = GetTextFont()) {
        // Body and click text are joined with no separator and wrapped as one block, two pixels
        // narrower than the content.
        const String body = text + clickText;
        // The body's shadow is drawn one pixel below the body, which itself starts 2 pixels under
        // the caption.
        font->drawBlock(body, cx, float(contentTop + c + 3), width - 2, -1, nullptr, Black());
        font->drawBlock(body, cx, float(contentTop + c + 2), width - 2, -1, nullptr, textColor);
    }

    if (_lifeTime > 0) {
        // The current draw colour is saved here and restored at the end, so the bar's colour does
        // not leak into later drawing.
        TColor* remembered = TColor::Create()->get();
        if (_lifeTimeBarColor) _lifeTimeBarColor->setRGB();
        const int32_t offsetX = _textOffset ? _textOffset->GetIntX() : 0;
        // The bar grows with progress across the content width. Example: 292 pixels wide at
        // progress 0.5 gives 146.
        const float barWidth = std::trunc(float(contentRight - contentLeft) * GetLifeTimeProgress());
        // The bar starts at the toast's left edge, shifted by the text offset's x, and sits
        // _lifeTimeBarBottomY pixels above the area's bottom.
        DrawRect(GetScreenX() + x + float(offsetX), GetScreenY() + y + area->GetH() - float(_lifeTimeBarBottomY),
                 barWidth, float(_lifeTimeBarHeight));
        remembered->setRGBA();
    }
}

void TGameToastMessage::Describe(TTypeBuilder<TGameToastMessage>& t) {
    // The listed fields are exposed to the reflection system. The method is registered under the
    // same name that AddCloseOnEvent passes to the event manager.
    t.Field("backgroundSprite", &TGameToastMessage::backgroundSprite)
        .Field("messageType", &TGameToastMessage::messageType)
        .Field("caption", &TGameToastMessage::caption)
        .Field("text", &TGameToastMessage::text)
        .Field("clickText", &TGameToastMessage::clickText)
        .Field("textColor", &TGameToastMessage::textColor)
        .Field("captionColor", &TGameToastMessage::captionColor)
        .Field("textFont", &TGameToastMessage::textFont)
        .Field("captionFont", &TGameToastMessage::captionFont)
        .Field("priority", &TGameToastMessage::priority)
        .Field("showBackgroundSprite", &TGameToastMessage::showBackgroundSprite)
        .Field("_registeredEventListener", &TGameToastMessage::_registeredEventListener)
        .Method("onReceiveCloseEvent", &TGameToastMessage::onReceiveCloseEvent);
}

void GameToastStartup() {
    static bool done = false;
    // The static flag and RunOnce make the registration happen a single time, as a subtype of
    // TToastMessage.
    RunOnce(done, [] { RegisterType<TGameToastMessage, TToastMessage>("TGameToastMessage"); });
}
