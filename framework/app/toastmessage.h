// Toast messages: small notices that fade in at a named corner area of the screen, stack there with
// other notices, optionally count down a lifetime shown as a bar, and fade out when the time is up
// or when they are clicked. The process-wide collection owns the named spawn points; a spawn point
// stacks its toasts downwards or upwards inside its area and clips them to it. Depends on entity.h,
// events, data, colours, the loop timer, the mouse manager, the render-state stack, the graphics
// manager and the bitmap fonts.
#pragma once
#include <cstdint>

#include "framework/app/entity.h"
#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/platform/image.h"

class TEventBase;
class TToastMessage;
class TToastMessageSpawnPoint;

class TToastMessageCollection : public TRenderableEntity {
public:
    TStringMap* spawnPoints = new TStringMap();  // upper-cased name -> spawn point

    static TToastMessageCollection* _instance;
    static int32_t _eventsRegistered;

    // An empty collection of size -1 x -1 (its spawn points are not clipped to it); registers the
    // close listener once.
    TToastMessageCollection();
    // The collection, made on first use.
    static TToastMessageCollection* GetInstance();
    // Registers onCloseToastMessage for "toastmessage.onClose" unless done; 1 when it did now.
    static int32_t RegisterEvents();
    // Removes a closed toast (the event's sender) from its spawn point.
    static int32_t onCloseToastMessage(TEventBase* event);
    // Empties every spawn point at once, without fades or events. Returns 0.
    virtual int32_t RemoveAllMessages();
    // Becomes the spawn point's parent and stores it under its upper-cased name. A spawn point
    // without alignment gets (0, GROW_DOWN). Returns 1.
    virtual int32_t AddSpawnPoint(TToastMessageSpawnPoint* spawnPoint);
    // A new spawn point with a copy of the area and of the alignment, added. Returns 1.
    virtual int32_t AddNewSpawnPoint(TRectangle* area, TVec2D* alignment, const String& name);
    // Adds the toast to the named spawn point and triggers "ToastMessageCollection.onAddMessage".
    // 0 without change for an unknown name, or with onlyIfNew for a toast shown anywhere already.
    virtual int32_t AddMessage(TToastMessage* toast, const String& spawnPointName, int32_t onlyIfNew = 0);
    // The same, putting the toast on top of the stack.
    virtual int32_t AddMessageFirst(TToastMessage* toast, const String& spawnPointName, int32_t onlyIfNew = 0);
    virtual int32_t ContainsMessage(TToastMessage* toast);
    // Removes the toast from the first spawn point that holds it; 1 when one did.
    virtual int32_t RemoveMessage(TToastMessage* toast);
    virtual TToastMessage* GetMessageByGUID(const String& guid);
    int32_t Render(float x, float y, TVec2D* alignment = nullptr) override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TToastMessageCollection>& t) {
        t.Field("spawnPoints", &TToastMessageCollection::spawnPoints);
    }

private:
    int32_t Add(TToastMessage* toast, const String& spawnPointName, int32_t onlyIfNew, bool first);
};

// The process-wide toast collection.
TToastMessageCollection* GetToastMessageCollection();

class TToastMessageSpawnPoint : public TEntity {
public:
    TVec2D* alignment = nullptr;  // x: place across the area (0 left .. 1 right); y: GROW_DOWN or GROW_UP
    TList* messages = new TList();  // stacking order
    TVec2D* spacerSize = new TVec2D(0, 5);  // y: the gap between stacked toasts
    int32_t showBackground = 0;  // draw the area as a translucent red rectangle

    static int32_t GROW_DOWN;
    static int32_t GROW_UP;

    // Appends the toast and becomes its parent; 0 with onlyIfNew when it is here already, else 1.
    virtual int32_t AddMessage(TToastMessage* toast, int32_t onlyIfNew = 0);
    // The same at the front of the stack.
    virtual int32_t AddMessageFirst(TToastMessage* toast, int32_t onlyIfNew = 0);
    virtual int32_t RemoveAllMessages();
    // 1 when the toast was here; it keeps its parent link.
    virtual int32_t RemoveMessage(TToastMessage* toast);
    virtual int32_t ContainsMessage(TToastMessage* toast);
    virtual TToastMessage* GetMessageByGUID(const String& guid);
    // The area as a translucent red rectangle.
    virtual void RenderBackground(float x, float y);
    // The stacking geometry: across by the alignment, down (or up) past the toasts before this one.
    float GetChildX(TRenderableEntity* child) override;
    float GetChildY(TRenderableEntity* child) override;
    // The toasts in stacking order, clipped to the area when it has a size.
    int32_t Render(float x, float y, TVec2D* alignment = nullptr) override;
    // Every toast (over a copy of the list, so toasts may leave meanwhile), then the children.
    int32_t Update() override;

    static void Describe(TTypeBuilder<TToastMessageSpawnPoint>& t) {
        t.Field("alignment", &TToastMessageSpawnPoint::alignment)
            .Field("messages", &TToastMessageSpawnPoint::messages)
            .Field("spacerSize", &TToastMessageSpawnPoint::spacerSize)
            .Field("showBackground", &TToastMessageSpawnPoint::showBackground);
    }
};

class TToastMessage : public TEntity {
public:
    static constexpr int32_t STATUS_CLOSED = 1;
    static constexpr int32_t STATUS_OPEN = 2;
    static constexpr int32_t STATUS_ANIMATING = 4;  // opening or closing

    using CloseFunction = int32_t (*)(TToastMessage* toast);

    TImage* canvasImage = nullptr;      // a finished picture drawn instead of the default background
    int32_t _status = STATUS_CLOSED;
    float _openCloseDuration = 0.25f;   // seconds of the fade in and of the fade out
    float _openCloseTimeGone = 0;
    float _lifeTime = -1;               // remaining seconds; not above 0: no countdown
    float _lifeTimeStartValue = -1;
    int32_t _lifeTimeBarHeight = 0;
    TColor* _lifeTimeBarColor = nullptr;
    int32_t _lifeTimeBarBottomY = 0;    // the bar's top above the bottom edge
    TVec2D* _textOffset = nullptr;      // inner margin: x left and right, y top
    TData* _data = nullptr;
    CloseFunction _onCloseFunction = nullptr;
    int32_t _closeWhenOpen = 0;         // the lifetime ran out while the toast was fading in

    // Defaults every new toast takes; the game replaces them at start-up.
    static TVec2D* defaultDimension;
    static int32_t defaultLifeTimeBarHeight;
    static TColor* defaultLifeTimeBarColor;
    static int32_t defaultLifeTimeBarBottomY;
    static TVec2D* defaultTextOffset;

    // The defaults, then Open: every toast starts fading in.
    TToastMessage();
    String GenerateGUID() override;

    virtual void SetOnCloseFunction(CloseFunction function);
    virtual void SetData(TData* data);
    // The payload, made empty on first use.
    virtual TData* GetData();
    // Sets the area's size. Returns 0.
    virtual int32_t SetDimension(int32_t width, int32_t height);
    virtual void SetStatus(int32_t bits, int32_t enable);
    virtual int32_t HasStatus(int32_t bits);
    // Starts fading out an open toast, again from the start while it closes; ignored while it
    // opens or is closed. Returns 0.
    virtual int32_t Close();
    // Starts fading in a closed toast, again from the start while it opens; ignored while it is
    // open or closes. Returns 0.
    virtual int32_t Open();
    virtual int32_t IsOpen();
    virtual int32_t IsClosed();
    // Closed: triggers "toastmessage.onClose" (the collection then removes the toast), then runs the
    // close function.
    virtual void SetClosed();
    // Open: triggers "toastmessage.onOpen".
    virtual void SetOpen();
    virtual int32_t SetLifeTime(float seconds);
    // The remaining part of the lifetime, 1 at the start (and for a toast without lifetime).
    virtual float GetLifeTimeProgress();
    // The part of the current fade gone, 0 to 1.
    virtual float GetOpeningClosingProgress();
    // The default drawing: the canvas image, or a filled rectangle with the lifetime bar and the text.
    virtual void RenderBackground(float x, float y);
    // Nothing here; subclasses draw their text.
    virtual void RenderForeground(float x, float y);
    virtual void RenderContent(float x, float y);
    // The countdown, the fade, and a click that closes the toast. 1 when it closed in this update.
    int32_t Update() override;
    // Nothing while closed; faded by the opening or closing progress.
    int32_t Render(float x, float y, TVec2D* alignment = nullptr) override;

    static void Describe(TTypeBuilder<TToastMessage>& t) {
        t.Field("canvasImage", &TToastMessage::canvasImage)
            .Field("_status", &TToastMessage::_status)
            .Field("_openCloseDuration", &TToastMessage::_openCloseDuration)
            .Field("_openCloseTimeGone", &TToastMessage::_openCloseTimeGone)
            .Field("_lifeTime", &TToastMessage::_lifeTime)
            .Field("_lifeTimeStartValue", &TToastMessage::_lifeTimeStartValue)
            .Field("_lifeTimeBarHeight", &TToastMessage::_lifeTimeBarHeight)
            .Field("_lifeTimeBarColor", &TToastMessage::_lifeTimeBarColor)
            .Field("_lifeTimeBarBottomY", &TToastMessage::_lifeTimeBarBottomY)
            .Field("_textOffset", &TToastMessage::_textOffset)
            .Field("_data", &TToastMessage::_data)
            .Internal("_onCloseFunction", &TToastMessage::_onCloseFunction)
            .Field("_closeWhenOpen", &TToastMessage::_closeWhenOpen, "nopersist");
    }
};

// Registers the toast classes and sets the class globals and the toast defaults.
void ToastMessageStartup();
