/*
 * Runs the toast notices. The collection singleton maps upper-cased names to spawn points, and
 * each spawn point keeps its toasts in a list whose order fixes their stacked positions. Each
 * toast moves through its status bits from closed, through fading in, to open, and through fading
 * out back to closed. Update and Render pass from the collection to every spawn point and on to
 * each toast. A toast that finishes closing triggers "toastmessage.onClose", whose listener the
 * collection's constructor registers once, and that listener unlinks the toast from its spawn
 * point. ToastMessageStartup registers the classes and sets the defaults that new toasts copy.
 */
#include "framework/app/toastmessage.h"

#include <cmath>

#include "framework/app/imagefont.h"
#include "framework/base/deltatimer.h"
#include "framework/base/events.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/renderconfig.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/imagedraw.h"
#include "framework/platform/renderer.h"
#include "framework/platform/startup.h"

// --- TToastMessageCollection -------------------------------------------------------------------

TToastMessageCollection* TToastMessageCollection::_instance = nullptr;
// Non-zero once the close listener is registered, so a second collection does not register it
// again.
int32_t TToastMessageCollection::_eventsRegistered = 0;

TToastMessageCollection::TToastMessageCollection() {
    RegisterEvents();
    SetSize(-1, -1);
}

TToastMessageCollection* TToastMessageCollection::GetInstance() {
    // Made on the first call. ToastMessageStartup also sets _instance to null, so the next call
    // after start-up makes a fresh collection.
    if (!_instance) _instance = new TToastMessageCollection();
    return _instance;
}

TToastMessageCollection* GetToastMessageCollection() { return TToastMessageCollection::GetInstance(); }

int32_t TToastMessageCollection::RegisterEvents() {
    if (_eventsRegistered) return 0;
    EventManager->registerListenerFunction("toastmessage.onClose", &TToastMessageCollection::onCloseToastMessage);
    _eventsRegistered = 1;
    return 1;
}

int32_t TToastMessageCollection::onCloseToastMessage(TEventBase* event) {
    // Only an event whose sender is a TToastMessage counts; a null event or any other sender gives
    // 0.
    TToastMessage* toast = event ? Cast<TToastMessage>(event->GetSender()) : nullptr;
    if (!toast) return 0;
    // Goes through the singleton because the listener is static; returns 1 only when some spawn
    // point held the toast.
    return GetInstance()->RemoveMessage(toast);
}

int32_t TToastMessageCollection::RemoveAllMessages() {
    // Each spawn point drops its toasts at once: no fade runs, and no close event or close
    // function fires.
    for (auto& kv : *spawnPoints)
        if (auto* sp = Cast<TToastMessageSpawnPoint>(kv.second)) sp->RemoveAllMessages();
    return 0;
}

int32_t TToastMessageCollection::AddSpawnPoint(TToastMessageSpawnPoint* spawnPoint) {
    if (!spawnPoint) return 0;
    // Without an alignment a spawn point could not place its toasts.
    if (!spawnPoint->alignment) spawnPoint->alignment = new TVec2D(0, float(TToastMessageSpawnPoint::GROW_DOWN));
    spawnPoint->SetParent(this);
    // Keys are upper-cased here and in Add, so names match whatever their case, e.g. "TopRight" is
    // found as "topright".
    spawnPoints->Insert(spawnPoint->name.ToUpper(), spawnPoint);
    return 1;
}

int32_t TToastMessageCollection::AddNewSpawnPoint(TRectangle* spawnArea, TVec2D* alignment, const String& spawnName) {
    auto* sp = new TToastMessageSpawnPoint();
    // The area and the alignment are copied, so the caller's objects stay unshared; a null
    // alignment leaves AddSpawnPoint to supply (0, GROW_DOWN).
    if (spawnArea) sp->area->CopyFrom(spawnArea);
    if (alignment) sp->alignment = alignment->Copy();
    sp->name = spawnName;
    return AddSpawnPoint(sp);
}

int32_t TToastMessageCollection::Add(TToastMessage* toast, const String& spawnPointName, int32_t onlyIfNew,
                                     bool first) {
    if (!toast) return 0;
    // With onlyIfNew, a toast held by any spawn point, not only the target one, is refused.
    if (onlyIfNew && ContainsMessage(toast)) return 0;
    auto* sp = Cast<TToastMessageSpawnPoint>(spawnPoints->ValueForKey(spawnPointName.ToUpper()));
    // An unknown name adds nothing and triggers nothing.
    if (!sp) return 0;
    // The spawn point is always given onlyIfNew = 1, so it never holds the same toast twice even
    // when the caller passed 0.
    if (first) sp->AddMessageFirst(toast, 1);
    else sp->AddMessage(toast, 1);
    // The event carries the spawn point in its data and passes the toast, so listeners learn both
    // where and what was added.
    TData* data = (new TData())->Add("spawnPoint", sp);
    EventManager->triggerEvent(TEventSimple::Create("ToastMessageCollection.onAddMessage", data, nullptr, toast));
    return 1;
}

int32_t TToastMessageCollection::AddMessage(TToastMessage* toast, const String& spawnPointName, int32_t onlyIfNew) {
    return Add(toast, spawnPointName, onlyIfNew, false);
}

int32_t TToastMessageCollection::AddMessageFirst(TToastMessage* toast, const String& spawnPointName,
                                                 int32_t onlyIfNew) {
    return Add(toast, spawnPointName, onlyIfNew, true);
}

int32_t TToastMessageCollection::ContainsMessage(TToastMessage* toast) {
    for (auto& kv : *spawnPoints) {
        auto* sp = Cast<TToastMessageSpawnPoint>(kv.second);
        if (sp && sp->ContainsMessage(toast)) return 1;
    }
    return 0;
}

int32_t TToastMessageCollection::RemoveMessage(TToastMessage* toast) {
    // Stops at the first spawn point that unlinks the toast; another spawn point holding the same
    // toast keeps it.
    for (auto& kv : *spawnPoints) {
        auto* sp = Cast<TToastMessageSpawnPoint>(kv.second);
        if (sp && sp->RemoveMessage(toast)) return 1;
    }
    return 0;
}

TToastMessage* TToastMessageCollection::GetMessageByGUID(const String& guid) {
    // The first match in the map's iteration order; null when no spawn point has a toast with that
    // GUID.
    for (auto& kv : *spawnPoints) {
        auto* sp = Cast<TToastMessageSpawnPoint>(kv.second);
        if (TToastMessage* toast = sp ? sp->GetMessageByGUID(guid) : nullptr) return toast;
    }
    return nullptr;
}

int32_t TToastMessageCollection::Render(float x, float y, TVec2D* alignment) {
    // Each spawn point gets a null alignment and places its toasts itself; the collection's own
    // children draw last, above every toast.
    for (auto& kv : *spawnPoints)
        if (auto* sp = Cast<TToastMessageSpawnPoint>(kv.second)) sp->Render(x, y, nullptr);
    RenderChildren(x, y, alignment);
    return 0;
}

int32_t TToastMessageCollection::Update() {
    for (auto& kv : *spawnPoints)
        if (auto* sp = Cast<TToastMessageSpawnPoint>(kv.second)) sp->Update();
    UpdateChildren();
    return 0;
}

// --- TToastMessageSpawnPoint -------------------------------------------------------------------

int32_t TToastMessageSpawnPoint::GROW_DOWN = 0;
// Values for a spawn point's alignment.y. GetChildY compares against them exactly, so any other y
// stacks every toast at 0.
int32_t TToastMessageSpawnPoint::GROW_UP = 1;

int32_t TToastMessageSpawnPoint::AddMessage(TToastMessage* toast, int32_t onlyIfNew) {
    if (!toast || (onlyIfNew && ContainsMessage(toast))) return 0;
    // The parent is set before the toast joins the list; a refused toast keeps its old parent.
    toast->SetParent(this);
    // Added at the end of the list: with GROW_DOWN it sits below the earlier toasts, with GROW_UP
    // above them.
    messages->AddLast(toast);
    return 1;
}

int32_t TToastMessageSpawnPoint::AddMessageFirst(TToastMessage* toast, int32_t onlyIfNew) {
    if (!toast || (onlyIfNew && ContainsMessage(toast))) return 0;
    toast->SetParent(this);
    // At the front it takes offset 0 from the growing edge, and every other toast moves one step
    // along.
    messages->AddFirst(toast);
    return 1;
}

int32_t TToastMessageSpawnPoint::RemoveAllMessages() {
    // The toasts leave without fades, events or close functions, and they keep this spawn point as
    // their parent.
    messages->Clear();
    return 0;
}

int32_t TToastMessageSpawnPoint::RemoveMessage(TToastMessage* toast) {
    // Walks the links so the match is unlinked in place; only the first occurrence is removed.
    for (TLink* link = messages->FirstLink(); link; link = link->NextLink()) {
        if (link->Value() == toast) {
            link->Remove();
            return 1;
        }
    }
    return 0;
}

int32_t TToastMessageSpawnPoint::ContainsMessage(TToastMessage* toast) {
    if (!toast) return 0;
    // Matches by pointer, not by GUID.
    for (Object* o : *messages)
        if (o == toast) return 1;
    return 0;
}

TToastMessage* TToastMessageSpawnPoint::GetMessageByGUID(const String& guid) {
    for (Object* o : *messages) {
        auto* toast = Cast<TToastMessage>(o);
        if (toast && toast->GetGUID() == guid) return toast;
    }
    return nullptr;
}

void TToastMessageSpawnPoint::RenderBackground(float, float) {
    // Draws at screen coordinates and ignores x and y, at 30 % of the current alpha, e.g. alpha
    // 0.8 draws at 0.24. The alpha is restored afterwards, but the colour is left white rather
    // than set back to what it was.
    TDrawState& state = GetDrawState();
    float alpha = state.GetAlpha();
    state.SetAlpha(alpha * 0.3f);
    state.SetColor(255, 0, 0);
    DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    state.SetAlpha(alpha);
    state.SetColor(255, 255, 255);
}

float TToastMessageSpawnPoint::GetChildX(TRenderableEntity* child) {
    if (!child || !alignment) return 0;
    // Example: alignment.x 1, an area 300 wide and a toast 200 wide give 1 x (300 - 200) = 100,
    // flush right; 0.5 gives 50, centred; 0 keeps the toast at the left.
    return alignment->x * (GetScreenWidth() - child->area->GetW());
}

float TToastMessageSpawnPoint::GetChildY(TRenderableEntity* child) {
    if (!child || !alignment) return 0;
    bool down = alignment->y == float(GROW_DOWN);
    bool up = alignment->y == float(GROW_UP);
    if (!down && !up) return 0;
    // Growing down starts at the area's top; growing up starts at its bottom edge and subtracts.
    float y = up ? area->GetH() : 0;
    // Adds each earlier toast's height plus the spacer, in list order. Example with toasts 50
    // high, a spacer of 5 and an area 200 high: growing down gives 0 and 55; growing up gives 200
    // - 50 = 150 for the first toast and 200 - 55 - 50 = 95 for the second.
    for (Object* o : *messages) {
        auto* toast = Cast<TRenderableEntity>(o);
        if (!toast) continue;
        if (toast == child) {
            if (up) y -= toast->area->GetH();
            return y;
        }
        float step = toast->area->GetH() + spacerSize->y;
        y += down ? step : -step;
    }
    // A child that is not in the list is placed just past the whole stack.
    return y;
}

int32_t TToastMessageSpawnPoint::Render(float x, float y, TVec2D* toastAlignment) {
    // Lives until return, which covers the viewport set below and every toast drawn under it.
    TRenderStateScope keep;
    if (HasSize()) {
        // The clip rectangle is the area's screen rectangle, truncated to whole pixels.
        GetGraphicsManager()->SetViewport(int32_t(GetScreenX()), int32_t(GetScreenY()), int32_t(GetScreenWidth()),
                                          int32_t(GetScreenHeight()));
    }
    if (showBackground) RenderBackground(x, y);
    for (Object* o : *messages)
        if (auto* toast = Cast<TToastMessage>(o)) toast->Render(x, y, toastAlignment);
    RenderChildren(x, y, nullptr);
    return 0;
}

int32_t TToastMessageSpawnPoint::Update() {
    // A toast that finishes its fade-out calls SetClosed, whose "toastmessage.onClose" listener
    // unlinks it from messages, so the loop walks a copy rather than the list being changed.
    for (Object* o : *messages->Copy())
        if (auto* toast = Cast<TToastMessage>(o)) toast->Update();
    UpdateChildren();
    return 0;
}

// --- TToastMessage -----------------------------------------------------------------------------

TVec2D* TToastMessage::defaultDimension = nullptr;
// Read by each new toast's constructor. ToastMessageStartup sets them again, including a 200 x 50
// size and a 5, 5 text offset.
int32_t TToastMessage::defaultLifeTimeBarHeight = 10;
TColor* TToastMessage::defaultLifeTimeBarColor = nullptr;
int32_t TToastMessage::defaultLifeTimeBarBottomY = 15;
TVec2D* TToastMessage::defaultTextOffset = nullptr;

TToastMessage::TToastMessage() {
    if (defaultDimension) SetSize(defaultDimension->x, defaultDimension->y);
    _lifeTimeBarHeight = defaultLifeTimeBarHeight;
    // Copied so each toast can recolour its own bar without changing the shared default, which
    // start-up points at TColor::clWhite. Without a default, a new white is made.
    _lifeTimeBarColor = defaultLifeTimeBarColor ? defaultLifeTimeBarColor->Copy() : new TColor(255, 255, 255);
    _lifeTimeBarBottomY = defaultLifeTimeBarBottomY;
    _textOffset = defaultTextOffset ? defaultTextOffset->Copy() : new TVec2D(5, 5);
    // A new toast has STATUS_CLOSED, so Open sets STATUS_ANIMATING and the fade-in starts on the
    // toast's first Update.
    Open();
}

// Example: id 7 gives "toastmessage-7".
String TToastMessage::GenerateGUID() { return "toastmessage-" + String::FromInt(id); }

void TToastMessage::SetOnCloseFunction(CloseFunction function) { _onCloseFunction = function; }
void TToastMessage::SetData(TData* data) { _data = data; }

TData* TToastMessage::GetData() {
    if (!_data) _data = new TData();
    return _data;
}

int32_t TToastMessage::SetDimension(int32_t width, int32_t height) {
    SetSize(float(width), float(height));
    return 0;
}

void TToastMessage::SetStatus(int32_t bits, int32_t enable) {
    if (enable) _status |= bits;
    else _status &= ~bits;
}

// Returns the masked bits, not 0 or 1: HasStatus(STATUS_ANIMATING) gives 4 when that bit is set.
int32_t TToastMessage::HasStatus(int32_t bits) { return _status & bits; }

int32_t TToastMessage::Open() {
    // STATUS_CLOSED stays set during the fade-in, so CLOSED with ANIMATING means opening and OPEN
    // with ANIMATING means closing.
    if (HasStatus(STATUS_CLOSED)) {
        SetStatus(STATUS_ANIMATING, 1);
        _openCloseTimeGone = 0;
    }
    return 0;
}

int32_t TToastMessage::Close() {
    // Does nothing on an opening toast, because STATUS_OPEN is set only when the fade-in ends;
    // Update defers such a close through _closeWhenOpen.
    if (HasStatus(STATUS_OPEN)) {
        SetStatus(STATUS_ANIMATING, 1);
        _openCloseTimeGone = 0;
    }
    return 0;
}

// Only a finished state counts: a fading toast is neither IsOpen nor IsClosed.
int32_t TToastMessage::IsOpen() { return HasStatus(STATUS_OPEN) && !HasStatus(STATUS_ANIMATING) ? 1 : 0; }
int32_t TToastMessage::IsClosed() { return HasStatus(STATUS_CLOSED) && !HasStatus(STATUS_ANIMATING) ? 1 : 0; }

void TToastMessage::SetOpen() {
    SetStatus(STATUS_OPEN, 1);
    SetStatus(STATUS_CLOSED | STATUS_ANIMATING, 0);
    EventManager->triggerEvent(TEventSimple::Create("toastmessage.onOpen", nullptr, this));
}

void TToastMessage::SetClosed() {
    SetStatus(STATUS_OPEN, 0);
    SetStatus(STATUS_CLOSED, 1);
    SetStatus(STATUS_ANIMATING, 0);
    // The event is triggered before the close function runs, and the close function's result is
    // ignored.
    EventManager->triggerEvent(TEventSimple::Create("toastmessage.onClose", nullptr, this));
    if (_onCloseFunction) _onCloseFunction(this);
}

int32_t TToastMessage::SetLifeTime(float seconds) {
    // Setting both values restarts the progress at 1. A value of 0 or less turns the countdown
    // off, since Update counts down only above 0.
    _lifeTime = seconds;
    _lifeTimeStartValue = seconds;
    return 0;
}

float TToastMessage::GetLifeTimeProgress() {
    // A zero start value would divide by zero, so it gives 1, a full bar. Example: 3 of 4 seconds
    // left gives 0.75.
    if (_lifeTimeStartValue == 0) return 1;
    return _lifeTime / _lifeTimeStartValue;
}

float TToastMessage::GetOpeningClosingProgress() {
    // 0 / 0 would reach the alpha as NaN: a fade without duration that has not begun is over.
    if (_openCloseDuration == 0 && _openCloseTimeGone == 0) return 1;
    // A zero duration with time gone gives infinity, which is clamped to 1. Example: 0.1 s gone of
    // 0.25 s gives 0.4.
    float p = _openCloseTimeGone / _openCloseDuration;
    if (p < 0) return 0;
    if (p > 1) return 1;
    return p;
}

void TToastMessage::RenderBackground(float x, float y) {
    float px = GetScreenX() + x, py = GetScreenY() + y;
    // A canvas image replaces everything: it is drawn at its own size, with no bar and no text.
    if (canvasImage) {
        float w = float(canvasImage->Width()), h = float(canvasImage->Height());
        DrawImagePart(canvasImage, 0, px, py, w, h, 0, 0, 0, 0, w, h);
        return;
    }
    // The box is filled in whatever colour the draw state holds on entry.
    DrawRect(px, py, area->GetW(), area->GetH());
    if (_lifeTimeBarColor) _lifeTimeBarColor->setRGB();
    int32_t offsetX = _textOffset ? _textOffset->GetIntX() : 0;
    int32_t offsetY = _textOffset ? _textOffset->GetIntY() : 0;
    // The bar shows only while counting down. Example: a toast 200 wide, a text offset of 5 and
    // half the lifetime left give trunc(190 x 0.5) = 95 pixels, starting 5 in. With height 50, a
    // bottom offset of 15 and a bar height of 10, the bar spans 35 to 45 from the top.
    if (_lifeTime > 0) {
        float barWidth = std::trunc(std::trunc(GetScreenWidth() - float(2 * offsetX)) * GetLifeTimeProgress());
        DrawRect(px + float(offsetX), py + area->GetH() - float(_lifeTimeBarBottomY), barWidth,
                 float(_lifeTimeBarHeight));
    }
    // The text, the name and the entity id, is drawn in white at the text offset.
    GetDrawState().SetColor(255, 255, 255);
    DrawImageFontText(name + " " + String::FromInt(id), px + float(offsetX), py + float(offsetY));
}

void TToastMessage::RenderForeground(float, float) {}

void TToastMessage::RenderContent(float x, float y) {
    RenderBackground(x, y);
    RenderForeground(x, y);
}

int32_t TToastMessage::Update() {
    // One delta serves both the countdown and the fade.
    float delta = GetDeltaTimer()->GetDelta();
    if (_lifeTime > 0) {
        // The countdown stops once it reaches 0 or less, so this branch closes the toast only on
        // the update that crosses zero.
        _lifeTime -= delta;
        if (_lifeTime <= 0) {
            // A toast still fading in cannot close yet: it closes as soon as it is open.
            if (HasStatus(STATUS_CLOSED) && HasStatus(STATUS_ANIMATING)) _closeWhenOpen = 1;
            Close();
        }
    }
    if (HasStatus(STATUS_ANIMATING)) {
        _openCloseTimeGone += delta;
        // Strictly greater. Example: with deltas of 0.1 s and the default 0.25 s, the fade ends on
        // the third update.
        if (_openCloseTimeGone > _openCloseDuration) {
            if (HasStatus(STATUS_CLOSED)) {
                // Fade-in finished. Example: a lifetime of 0.1 s and a fade of 0.25 s give a toast
                // that opens and at once starts to close.
                SetOpen();
                if (_closeWhenOpen) {
                    _closeWhenOpen = 0;
                    Close();
                }
            } else {
                SetClosed();
                // Returning here skips the click check for a toast that has just closed.
                return 1;
            }
        }
    }
    // A click or hit of mouse button 1 inside the toast starts its fade-out.
    // "toastmessage.onClick" fires even when Close ignores a toast that is still opening or
    // already closing.
    if (GetScreenArea()->ContainsXY(MOUSEMANAGER->GetX(), MOUSEMANAGER->GetY()) &&
        (MOUSEMANAGER->isClicked(1) || MOUSEMANAGER->isHit(1))) {
        Close();
        MOUSEMANAGER->ResetKey(1);
        TData* data = (new TData())->AddNumber("mouseButton", 1);
        EventManager->triggerEvent(TEventSimple::Create("toastmessage.onClick", data, this));
    }
    return 0;
}

int32_t TToastMessage::Render(float x, float y, TVec2D*) {
    // A fully closed toast draws nothing, and neither do its children.
    if (IsClosed()) return 0;
    TDrawState& state = GetDrawState();
    float alpha = state.GetAlpha();
    // Fading in (CLOSED bit) scales alpha by p; fading out (OPEN bit) scales it by 1 - p. Example:
    // alpha 1 while closing with p 0.4 draws at 0.6.
    if (HasStatus(STATUS_ANIMATING)) {
        float p = GetOpeningClosingProgress();
        state.SetAlpha(alpha * (HasStatus(STATUS_OPEN) ? 1 - p : p));
    }
    RenderContent(x, y);
    // Restored before the children draw, so they are not faded with the toast.
    state.SetAlpha(alpha);
    RenderChildren(x, y, nullptr);
    return 0;
}

void ToastMessageStartup() {
    // clWhite is null until ColorStartup has run; a null default makes each toast build its own
    // white.
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TToastMessageCollection, TRenderableEntity>("TToastMessageCollection");
        RegisterType<TToastMessageSpawnPoint, TEntity>("TToastMessageSpawnPoint");
        RegisterType<TToastMessage, TEntity>("TToastMessage");
        TToastMessageCollection::_instance = nullptr;
        TToastMessageCollection::_eventsRegistered = 0;
        TToastMessageSpawnPoint::GROW_DOWN = 0;
        TToastMessageSpawnPoint::GROW_UP = 1;
        TToastMessage::defaultDimension = new TVec2D(200, 50);
        TToastMessage::defaultLifeTimeBarHeight = 10;
        TToastMessage::defaultLifeTimeBarColor = TColor::clWhite;
        TToastMessage::defaultLifeTimeBarBottomY = 15;
        TToastMessage::defaultTextOffset = new TVec2D(5, 5);
    });
}
