// The game's notices: toasts with a nine-patch background sprite, a caption and a wrapped body in
// bitmap fonts, each over a one-pixel black shadow, and the lifetime bar; they size their own
// height to their content. Depends on the framework's toasts, the sprite loader, the bitmap fonts
// and events.
#pragma once
#include <cstdint>

#include "framework/app/toastmessage.h"
#include "framework/base/color.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/sprite.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"

class TGameToastMessage : public TToastMessage {
public:
    TSprite* backgroundSprite = nullptr;  // nine-patch background, fetched by message type
    int32_t messageType = 0;              // 0 normal ("toastmessage.normal"), 1 attention
    String caption;
    String text;
    String clickText;                     // appended to the body when drawn
    TColor* textColor = TColor::Create(255, 255, 255);
    TColor* captionColor = TColor::Create(255, 255, 255);
    TBitmapFont* textFont = nullptr;      // null: the font manager's baseFont
    TBitmapFont* captionFont = nullptr;   // null: baseFontBold
    int32_t priority = 0;                 // kept for the owner
    int32_t showBackgroundSprite = 1;     // draw the sprite and keep its borders free of text
    TArray<TLink*>* _registeredEventListener = TArray<TLink*>::Create(0);

    virtual TBitmapFont* GetCaptionFont();
    virtual TBitmapFont* GetTextFont();
    // Always the font manager's baseFontItalic.
    virtual TBitmapFont* GetClickTextFont();
    // Stores the type; 0 and 1 fetch their background sprite (others keep it); then the height. 0.
    virtual int32_t SetMessageType(int32_t type);
    // Closes this toast when an event of the trigger is sent by it.
    virtual void AddCloseOnEvent(const String& trigger);
    virtual int32_t onReceiveCloseEvent(TEventBase* event);
    // 0 when the text is the current one; else stores it, recalculates unless skipRecalculation
    // is set, and gives 1.
    virtual int32_t SetCaption(const String& value, int32_t skipRecalculation = 0);
    virtual int32_t SetText(const String& value, int32_t skipRecalculation = 0);
    virtual int32_t SetClickText(const String& value, int32_t skipRecalculation = 0);
    virtual int32_t SetPriority(int32_t value);
    // Height = caption + 2 + body (+ click text) + the sprite's content borders + 5 with a lifetime.
    virtual void RecalculateHeight();
    // The screen width less the sprite's left and right content borders when it is shown.
    virtual int32_t GetContentWidth();

    // Removes the close listeners, then leaves as any toast.
    int32_t Remove() override;
    // The lifetime, and the height grows by the bar's room when it is above 0.
    int32_t SetLifeTime(float seconds) override;
    // The background sprite stretched over the toast (fetched again while it is the placeholder).
    void RenderBackground(float x, float y) override;
    // Caption, body and lifetime bar.
    void RenderForeground(float x, float y) override;

    static void Describe(TTypeBuilder<TGameToastMessage>& t);

private:
    bool ShowsSprite() const { return showBackgroundSprite && backgroundSprite; }
};

// Registers the class.
void GameToastStartup();
