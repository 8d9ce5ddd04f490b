/*
 * The GUI manager singleton and the base widget. The manager keeps three lists: the managed
 * top-level widgets sorted by SortObjects, the dragged widgets, and the widgets whose appearance
 * changed. Update works through the dragged widgets and then the managed list from its end, so the
 * topmost widget claims the mouse first. Draw works through the managed list from its start and
 * then the dragged ones, so the topmost widget is painted last. AddChild takes a child out of the
 * managed list, so its parent's Update and Draw reach it, and its screen position builds on its
 * parent's content origin. A stack of drawing frames makes each tooltip render once, after the
 * tree it belongs to.
 */
#include "framework/gui/guiobject.h"

#include <algorithm>
#include <cstdio>

#include "framework/base/color.h"
#include "framework/base/logger.h"
#include "framework/gui/guitext.h"
#include "framework/gui/tooltip.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/renderconfig.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/renderer.h"

// Set by GUIObjectStartup. The widget constructor reads its globalScale, so widgets built before
// startup get a scale of 1.
TGUIManager* GUIManager = nullptr;
TGUIManager* TGUIManager::_instance = nullptr;
// Kept across Init calls so that a second Init can unregister the links of the first.
TArray<TLink*>* TGUIManager::_eventListeners = nullptr;

// Alpha factor that DrawGhost applies to the current alpha.
float TGUIobject::ghostAlpha = 0.5f;
TGUIobject* TGUIobject::_focusedObject = nullptr;
// Incremented before each use, so widget ids start at 1 and are never reused.
int32_t TGUIobject::_lastID = 0;
int32_t TGUIobject::_debugMode = 0;

namespace {
// Snapshot of a list's widgets, so that the walk survives changes made by the widgets it visits.
GcVector<TGUIobject*> Snapshot(TList* list) {
    GcVector<TGUIobject*> out;
    // A null list gives an empty snapshot, and entries that are not widgets are skipped.
    if (list)
        for (Object* o : *list)
            if (auto* w = Cast<TGUIobject>(o)) out.push_back(w);
    return out;
}

void TriggerSimple(const String& trigger, Object* sender, TData* data = nullptr, Object* receiver = nullptr) {
    TEventSimple::Create(trigger, data, sender, receiver)->Trigger();
}
}  // namespace

// --------------------------------------------------------------------------------------------
// Manager

TGUIManager::TGUIManager() {
    // Only the first manager constructed becomes the instance and runs Init. Later ones stay
    // uninitialised and are never returned by GetInstance.
    if (!_instance) {
        _instance = this;
        Init();
    }
}

TGUIManager* TGUIManager::GetInstance() {
    // The constructor stores itself in _instance, so the result of new is not kept here.
    if (!_instance) new TGUIManager();
    return _instance;
}

void TGUIManager::Init() {
    // Unregistering the earlier links keeps a repeated Init from registering the onDrop listener
    // twice.
    if (_eventListeners) EventManager->unregisterListenersByLinks(_eventListeners);
    _eventListeners = TArray<TLink*>::Create(0);
    _eventListeners->Add(EventManager->registerListenerFunction("guiobject.onDrop", &TGUIManager::onDrop));
    // Without a mouse manager, four button slots are made. StartUpdates replaces both arrays with
    // the mouse manager's arrays in every update.
    int32_t buttons = MOUSEMANAGER ? MOUSEMANAGER->GetButtonCount() : 4;
    UpdateState_mouseButtonDown = TArray<int32_t>::Create(buttons);
    UpdateState_mouseButtonHit = TArray<int32_t>::Create(buttons);
    // Slot 0 holds the widget that took this update's left hit or click, and slot 1 the widget
    // that took a right or long click.
    UpdateState_foundHitObject = TArray<TGUIobject*>::Create(3);
}

void TGUIManager::SetDefaultFont(TBitmapFont* font) { _defaultfont = font; }

TBitmapFont* TGUIManager::GetDefaultFont() {
    // Looked up lazily from the bitmap font manager and cached. A font set through SetDefaultFont
    // wins.
    if (!_defaultfont) _defaultfont = GetBitmapFontManager()->GetDefaultFont();
    return _defaultfont;
}

int32_t TGUIManager::GetDraggedCount() { return ListDragged->Count(); }

// The widget's place in the drag list, which GetScreenX and GetScreenY use as a 5 and 7 pixel
// offset. A widget that is not listed also gets 0.
int32_t TGUIManager::GetDraggedNumber(TGUIobject* widget) {
    int32_t i = 0;
    for (Object* o : *ListDragged) {
        if (o == widget) return i;
        ++i;
    }
    return 0;
}

void TGUIManager::RestrictViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The render configuration is pushed even when the size is empty, so every call must be paired
    // with ResetViewport's Pop.
    TRenderConfig::Push();
    if (w >= 1 && h >= 1) GetGraphicsManager()->SetViewport(x, y, w, h);
}

void TGUIManager::ResetViewport() { TRenderConfig::Pop(); }

// The managed flag is set even for a duplicate. Returns 1 when the widget was already listed and 0
// when it was added; skipCheck adds without looking for duplicates.
int32_t TGUIManager::Add(TGUIobject* widget, int32_t skipCheck) {
    if (!widget) return 0;
    widget->setOption(GUIFLAG_MANAGED, 1);
    if (!skipCheck && List->Contains(widget)) return 1;
    List->AddLast(widget);
    SortLists();
    return 0;
}

// A positive result ranks a above b. Non-widgets rank lowest, a descendant ranks above its
// ancestor, and a dragged widget ranks above an undragged one. Among undragged widgets, the
// focused one ranks higher, then the higher z-index. Example: unfocused a with z 2 against
// unfocused b with z 5 gives -1.
int32_t TGUIManager::SortObjects(Object* oa, Object* ob) {
    auto* a = Cast<TGUIobject>(oa);
    auto* b = Cast<TGUIobject>(ob);
    if (a && !b) return 1;
    if (!a) return b ? -1 : 0;
    if (a->HasParent(b)) return 1;
    if (b->HasParent(a)) return -1;
    if (!a->isDragged()) {
        if (b->isDragged()) return -1;
        int32_t af = a->hasFocus(), bf = b->hasFocus();
        if (!af && bf) return -1;
        if (!af && !bf) {
            int32_t za = a->GetZIndex(), zb = b->GetZIndex();
            return za < zb ? -1 : (za > zb ? 1 : 0);
        }
        // Reached only when a holds the focus.
        return 1;
    }
    if (b->isDragged()) {
        // The one dragged earlier comes last.
        if (a->_timeDragged < b->_timeDragged) return 1;
        if (a->_timeDragged > b->_timeDragged) return -1;
        return 0;
    }
    return 1;
}

// Only the managed list is sorted here; the drag list and the children lists keep their own order.
void TGUIManager::SortLists() { List->Sort(true, &TGUIManager::SortObjects); }

// Also drops the widget from the drag list. It returns 1 even when the widget was not managed.
int32_t TGUIManager::Remove(TGUIobject* widget) {
    if (!widget) return 0;
    widget->setOption(GUIFLAG_MANAGED, 0);
    List->Remove(widget);
    RemoveDragged(widget);
    return 1;
}

// An empty state matches every widget. Otherwise the state and the widget's inherited limit text
// are both split at "|" and tested against each other.
int32_t TGUIManager::IsState(TGUIobject* widget, const String& state) {
    if (state.IsEmpty()) return 1;
    TLowerString key(state);
    return key.HasSplitFieldInSplitText("|", widget->GetLimitToState(), "|") ? 1 : 0;
}

// A widget is handled only if every ancestor is handled too. -1000 turns off either bound, and a
// widget with no limit text is handled in every state. Example: z 3 with fromZ 0 and toZ 2 is
// skipped.
int32_t TGUIManager::haveToHandleObject(TGUIobject* widget, const String& state, int32_t fromZ, int32_t toZ) {
    if (!widget) return 0;
    if (widget->_parent && !haveToHandleObject(widget->_parent, state, fromZ, toZ)) return 0;
    if (!widget->hasOption(GUIFLAG_VISIBLE)) return 0;
    int32_t z = widget->GetZIndex();
    if (toZ != -1000 && z > toZ) return 0;
    if (fromZ != -1000 && z < fromZ) return 0;
    if (state.IsEmpty() || widget->GetLimitToState().IsEmpty()) return 1;
    return IsState(widget, state);
}

// Filters only by IsState, so hidden widgets move as well, and an empty state moves every managed
// widget. Children follow through their parent's position.
void TGUIManager::DisplaceGUIobjects(const String& state, float dx, float dy) {
    for (TGUIobject* w : Snapshot(List))
        if (IsState(w, state)) w->Move(dx, dy);
}

TGUIobject* TGUIManager::GetKeystrokeReceiver() { return _keystrokeReceivingObject; }

int32_t TGUIManager::SetKeystrokeReceiver(TGUIobject* widget) {
    _keystrokeReceivingObject = (widget && widget->hasOption(GUIFLAG_KEYSTROKE_RECEIVER)) ? widget : nullptr;
    return 0;
}

void TGUIManager::UpdateElementswithChangedAppearance() {
    // The flag is checked again because handling an earlier widget may already have cleared it on
    // one listed later.
    for (TGUIobject* w : Snapshot(elementsWithChangedAppearance)) {
        if (!w->IsAppearanceChanged()) continue;
        w->onStatusAppearanceChange();
        w->SetAppearanceChanged(0);
    }
}

// types bit 1 selects the dragged widgets and bit 2 the managed ones. The dragged widgets run
// first, so they take the mouse before anything beneath them.
void TGUIManager::Update(const String& state, int32_t fromZ, int32_t toZ, int32_t types) {
    currentState = new TLowerString(state);
    UpdateElementswithChangedAppearance();
    GcVector<TGUIobject*> dragged = Snapshot(ListDragged);
    if (types & 1) {
        for (TGUIobject* w : dragged) {
            if (!haveToHandleObject(w, state, fromZ, toZ)) continue;
            w->Update();
            TriggerSimple("guiobject.onUpdate", w);
        }
    }
    if (types & 2) {
        GcVector<TGUIobject*> managed = Snapshot(List);
        for (auto it = managed.rbegin(); it != managed.rend(); ++it) {
            TGUIobject* w = *it;
            // Widgets that are dragged but still managed were already updated in the first pass.
            if (std::find(dragged.begin(), dragged.end(), w) != dragged.end()) continue;
            if (!haveToHandleObject(w, state, fromZ, toZ)) continue;
            w->Update();
            // The manager feeds a managed widget's tooltip here, because the widget's own Update
            // skips that step for managed widgets.
            if (TTooltipBase* tip = w->GetTooltip()) {
                tip->SetOption(TTooltipBase::OPTION_MANUALLY_HOVERED, w->IsHovered());
                tip->Update();
            }
            TriggerSimple("guiobject.onUpdate", w);
        }
    }
}

void TGUIManager::Draw(const String& state, int32_t fromZ, int32_t toZ, int32_t types) {
    currentState = new TLowerString(state);
    UpdateElementswithChangedAppearance();
    if (types & 2) {
        GcVector<TTooltipBase*> tooltips;
        for (TGUIobject* w : Snapshot(List)) {
            // Dragged widgets are painted in the second pass, above everything else.
            if (ListDragged->Contains(w)) continue;
            if (!haveToHandleObject(w, state, fromZ, toZ) || !w->IsVisible()) continue;
            w->Draw();
            if (w->GetTooltip() && w->hasOption(GUIFLAG_SHOW_TOOLTIP) && w->hasOption(GUIFLAG_ENABLED))
                tooltips.push_back(w->GetTooltip());
            TriggerSimple("guiobject.onDraw", w);
        }
        // Tooltips are rendered after every managed widget, so no later widget covers them.
        for (TTooltipBase* tip : tooltips) tip->Render(0, 0);
    }
    if (types & 1) {
        GcVector<TGUIobject*> dragged = Snapshot(ListDragged);
        // The drag list is painted from its end to its start.
        for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
            if (!haveToHandleObject(*it, state, fromZ, toZ)) continue;
            (*it)->Draw();
            TriggerSimple("guiobject.onDraw", *it);
        }
    }
}

void TGUIManager::Describe(TTypeBuilder<TGUIManager>& t) {
    t.Field("globalScale", &TGUIManager::globalScale)
        .Field("currentState", &TGUIManager::currentState)
        .Field("config", &TGUIManager::config)
        .Field("List", &TGUIManager::List)
        .Field("ListDragged", &TGUIManager::ListDragged)
        .Field("elementsWithChangedAppearance", &TGUIManager::elementsWithChangedAppearance)
        .Field("UpdateState_mouseButtonDown", &TGUIManager::UpdateState_mouseButtonDown)
        .Field("UpdateState_mouseButtonHit", &TGUIManager::UpdateState_mouseButtonHit)
        .Field("UpdateState_mouseScrollwheelMovement", &TGUIManager::UpdateState_mouseScrollwheelMovement)
        .Field("UpdateState_foundHitObject", &TGUIManager::UpdateState_foundHitObject)
        .Field("UpdateState_foundHoverObject", &TGUIManager::UpdateState_foundHoverObject)
        .Field("UpdateState_foundFocusObject", &TGUIManager::UpdateState_foundFocusObject)
        .Field("_defaultfont", &TGUIManager::_defaultfont)
        .Field("_ignoreMouse", &TGUIManager::_ignoreMouse)
        .Field("_keystrokeReceivingObject", &TGUIManager::_keystrokeReceivingObject);
}

// --------------------------------------------------------------------------------------------
// Widget: construction, tree and values

TGUIobject::TGUIobject() {
    // Ids count up from 1 across all widgets, in order of construction.
    _id = ++_lastID;
    // The scale is taken once, at construction; later changes to globalScale do not reach existing
    // widgets.
    scale = GUIManager ? GUIManager->globalScale : 1.0f;
}

void TGUIobject::CreateBase(TVec2D* position, TVec2D* dimension, const String& limitState) {
    if (position) rect->position->SetXY(position->x, position->y);
    else rect->position->SetXY(0, 0);
    // Without a dimension, Resize(-1, -1) runs, which the base Resize ignores, so the rectangle
    // keeps its size.
    if (dimension) Resize(dimension->x, dimension->y);
    else Resize(-1, -1);
    _limitToState = limitState;
}

void TGUIobject::SetTypeFont(TBitmapFont*) {}
TBitmapFont* TGUIobject::GetTypeFont() { return nullptr; }
void TGUIobject::SetFont(TBitmapFont* font) { _font = font; }

// Lookup order: the widget's own font, then its type font and its parent's font (the parent first
// when the flag is set), then the manager's default. When the resolved font changes, the
// appearance is marked changed, so onStatusAppearanceChange runs in the next update or draw.
TBitmapFont* TGUIobject::GetFont() {
    TBitmapFont* font = _font;
    if (!font) {
        if (!hasOption(GUIFLAG_PARENT_FONT_FIRST)) {
            font = GetTypeFont();
            if (!font && _parent) font = _parent->GetFont();
        } else {
            if (_parent) font = _parent->GetFont();
            if (!font) font = GetTypeFont();
        }
        if (!font && GUIManager) font = GUIManager->GetDefaultFont();
    }
    if (font != _lastFont) {
        _lastFont = font;
        if (!IsAppearanceChanged()) SetAppearanceChanged(1);
    }
    return font;
}

void TGUIobject::SetTooltip(TTooltipBase* tooltip, int32_t useRectAsParentArea, int32_t show) {
    _tooltip = tooltip;
    // A null tooltip only clears the current one.
    if (!tooltip) return;
    // The tooltip takes the widget's own rectangle object as its parent area, so it follows every
    // later move or resize.
    if (useRectAsParentArea) tooltip->parentArea = rect;
    // The widget feeds the tooltip its hover in every update.
    tooltip->SetOption(TTooltipBase::OPTION_MANUAL_HOVER_CHECK, 1);
    setOption(GUIFLAG_SHOW_TOOLTIP, show);
}

TTooltipBase* TGUIobject::GetTooltip() { return _tooltip; }

void TGUIobject::SetManaged(int32_t enable) {
    // Only turning management off does anything; enabling does nothing here.
    if (!enable && hasOption(GUIFLAG_MANAGED)) GUIManager->Remove(this);
}

// Order: the listeners are unregistered, the widget is detached from its parent, the children are
// removed recursively, and finally the widget leaves the manager. Each child's Remove detaches it
// from this widget, which is why the walk runs over a snapshot.
int32_t TGUIobject::Remove() {
    EventManager->unregisterListenerByLimit(this, this);
    if (_registeredEventListener) EventManager->unregisterListenersByLinks(_registeredEventListener);
    _registeredEventListener = nullptr;
    if (_parent) _parent->RemoveChild(this);
    for (TGUIobject* child : Snapshot(_children)) child->Remove();
    if (_children) _children->Clear();
    if (_childrenReversed) _childrenReversed->Clear();
    GUIManager->Remove(this);
    return 1;
}

void TGUIobject::AddEventListener(TLink* link) {
    if (!_registeredEventListener) _registeredEventListener = TArray<TLink*>::Create(0);
    _registeredEventListener->Add(link);
}

String TGUIobject::GetClassName() {
    TTypeId* t = TTypeId::ForObject(this);
    return t ? t->Name() : String("TGUIobject");
}

// Tests the ancestors only; a widget is not its own parent.
int32_t TGUIobject::HasParent(TGUIobject* widget) {
    if (!widget) return 0;
    for (TGUIobject* p = _parent; p; p = p->_parent)
        if (p == widget) return 1;
    return 0;
}

TGUIobject* TGUIobject::GetUppermostParent() {
    TGUIobject* w = this;
    while (w->_parent) w = w->_parent;
    return w;
}

// An empty name gives the direct parent, or the widget itself at the root. Otherwise it returns
// the nearest ancestor whose class name matches without regard to case, and falls back to the
// uppermost ancestor. Example: with a parent chain of panel and window, asking for "Window"
// returns the window, and asking for "List" also returns the window.
TGUIobject* TGUIobject::GetParent(const String& className, int32_t flag) {
    if (className.IsEmpty()) return _parent ? _parent : this;
    if (!_parent) return flag ? nullptr : this;
    String wanted = className.ToLower();
    TGUIobject* last = this;
    for (TGUIobject* p = _parent; p; p = p->_parent) {
        if (p->GetClassName().ToLower() == wanted) return p;
        last = p;
    }
    return last;
}

int32_t TGUIobject::onFinishDrag(TEventBase*) { return 1; }
int32_t TGUIobject::onFinishDrop(TEventBase*) { return 1; }
// The manager's onDrop reads the acceptance from the event after calling this hook.
int32_t TGUIobject::onDrop(TEventBase* event) {
    if (event && hasOption(GUIFLAG_ACCEPTS_DROP)) event->setAccepted(1);
    return 0;
}
int32_t TGUIobject::onMouseOver(TEventBase*) { return 0; }
int32_t TGUIobject::onSingleClick(TEventBase*) { return 0; }
int32_t TGUIobject::onDoubleClick(TEventBase*) { return 0; }
int32_t TGUIobject::onClick(TEventBase*) { return 0; }
int32_t TGUIobject::onHit(TEventBase*) { return 0; }

int32_t TGUIobject::AddChild(TGUIobject* child) {
    if (!child) return 0;
    // A widget has only one parent; adding it here moves it out of its former parent.
    if (child->_parent) child->_parent->RemoveChild(child);
    child->_parent = this;
    if (!_children) _children = new TList();
    if (!_childrenReversed) _childrenReversed = new TList();
    // The extra steps run only when AddLast reports that the child was added. The child leaves the
    // manager's list, so only this parent updates and draws it from now on.
    if (_children->AddLast(child)) {
        _childrenReversed->AddFirst(child);
        GUIManager->Remove(child);
        _children->Sort(true, &TGUIManager::SortObjects);
        _childrenReversed->Sort(false, &TGUIManager::SortObjects);
        if (hasOption(GUIFLAG_SORT_ON_ADD_CHILD)) GUIManager->SortLists();
    }
    // Called even when the child was already listed.
    child->onAddAsChild(this);
    return 1;
}

int32_t TGUIobject::DeleteChild(TGUIobject* child) { return RemoveChild(child); }

// Calls the hook even when the child was not in either list.
int32_t TGUIobject::RemoveChild(TGUIobject* child) {
    if (!child) return 0;
    if (_children) _children->Remove(child);
    if (_childrenReversed) _childrenReversed->Remove(child);
    child->onRemoveAsChild(this);
    return 1;
}

// Returns null for any index out of range and for a widget without children.
TGUIobject* TGUIobject::GetChildAtIndex(int32_t index) {
    if (!_children || index < 0 || index >= _children->Count()) return nullptr;
    return Cast<TGUIobject>(_children->ValueAtIndex(index));
}

void TGUIobject::UpdateChildren() {
    // Walks the list kept in the opposite order to _children, so the child painted last gets the
    // mouse first.
    if (!_childrenReversed || _childrenReversed->IsEmpty() || hasOption(GUIFLAG_MANUAL_CHILD_UPDATE)) return;
    for (TGUIobject* child : Snapshot(_childrenReversed)) child->Update();
}

int32_t TGUIobject::onAddAsChild(TGUIobject*) { return 0; }
int32_t TGUIobject::onRemoveAsChild(TGUIobject*) { return 0; }

namespace {
// An empty or missing rectangle pushes nothing and returns 0; only a result of 1 must be paired
// with ResetViewport.
int32_t RestrictTo(TRectangle* r) {
    if (!r || r->GetW() <= 0 || r->GetH() <= 0) return 0;
    GUIManager->RestrictViewport(int32_t(r->GetX()), int32_t(r->GetY()), int32_t(r->GetW()), int32_t(r->GetH()));
    return 1;
}
}  // namespace

int32_t TGUIobject::RestrictContentViewport() { return RestrictTo(GetContentScreenRect()); }
int32_t TGUIobject::RestrictViewport() { return RestrictTo(GetScreenRect()); }
void TGUIobject::ResetViewport() { GUIManager->ResetViewport(); }

TGUIobject* TGUIobject::getFocusedObject() { return _focusedObject; }
int32_t TGUIobject::hasFocus() { return _focusedObject == this ? 1 : 0; }
int32_t TGUIobject::setFocus() { return 1; }
int32_t TGUIobject::removeFocus() { return 1; }

String TGUIobject::GetValue() { return value; }
void TGUIobject::SetValue(const String& text) { value = text; }

// True when any one of the given bits is set.
int32_t TGUIobject::hasOption(int32_t bits) { return (_flags & bits) != 0; }
void TGUIobject::setOption(int32_t bits, int32_t enable) {
    if (enable) _flags |= bits;
    else _flags &= ~bits;
}
int32_t TGUIobject::HasStatus(int32_t bits) { return (_status & bits) != 0; }
void TGUIobject::SetStatus(int32_t bits, int32_t enable) {
    if (enable) _status |= bits;
    else _status &= ~bits;
}
int32_t TGUIobject::IsHovered() { return HasStatus(GUISTATUS_HOVERED); }
void TGUIobject::SetHovered(int32_t b) { SetStatus(GUISTATUS_HOVERED, b); }
int32_t TGUIobject::IsSelected() { return HasStatus(GUISTATUS_SELECTED); }
int32_t TGUIobject::SetSelected(int32_t b) {
    // The select and deselect hooks run only on a real change; the status bit is written either
    // way.
    if ((b != 0) != (IsSelected() != 0)) {
        if (b) onSelect();
        else onDeselect();
    }
    SetStatus(GUISTATUS_SELECTED, b);
    return 1;
}
int32_t TGUIobject::IsAppearanceChanged() { return HasStatus(GUISTATUS_APPEARANCE_CHANGED); }

void TGUIobject::SetAppearanceChanged(int32_t b) {
    SetStatus(GUISTATUS_APPEARANCE_CHANGED, b);
    // Removing the widget first keeps it listed at most once.
    GUIManager->elementsWithChangedAppearance->Remove(this);
    if (!b) return;
    // The own bit is set first, so the marking of parent and children cannot come back here.
    if (_parent && !_parent->IsAppearanceChanged()) _parent->SetAppearanceChanged(1);
    // The parent marks all its children too, so marking one widget marks the whole tree it belongs
    // to. Clearing the flag does not spread.
    for (TGUIobject* child : Snapshot(_children))
        if (!child->IsAppearanceChanged()) child->SetAppearanceChanged(1);
    // Queued for UpdateElementswithChangedAppearance, which clears the flag after the hook.
    GUIManager->elementsWithChangedAppearance->AddLast(this);
}

int32_t TGUIobject::IsContentChanged() { return HasStatus(GUISTATUS_CONTENT_CHANGED); }
void TGUIobject::SetContentChanged(int32_t b) { SetStatus(GUISTATUS_CONTENT_CHANGED, b); }
int32_t TGUIobject::onStatusAppearanceChange() { return 0; }
void TGUIobject::onSelect() { TriggerSimple("GUIObject.onSelect", this); }
void TGUIobject::onDeselect() { TriggerSimple("GUIObject.onDeselect", this); }
int32_t TGUIobject::isDragable() { return hasOption(GUIFLAG_DRAGABLE); }
int32_t TGUIobject::isDragged() { return hasOption(GUIFLAG_DRAGGED); }
int32_t TGUIobject::IsClickable() { return hasOption(GUIFLAG_CLICKABLE); }
int32_t TGUIobject::IsVisible() { return hasOption(GUIFLAG_VISIBLE); }
void TGUIobject::Show() { setOption(GUIFLAG_VISIBLE, 1); }
void TGUIobject::Hide() { setOption(GUIFLAG_VISIBLE, 0); }
void TGUIobject::enable() { setOption(GUIFLAG_ENABLED, 1); }

void TGUIobject::disable() {
    // Disabling also drops the pending click, the hover and the state.
    if (!IsEnabled()) return;
    setOption(GUIFLAG_ENABLED, 0);
    mouseIsClicked = nullptr;
    SetHovered(0);
    SetState("");
    if (hasFocus()) removeFocus();
}

int32_t TGUIobject::IsEnabled() { return hasOption(GUIFLAG_ENABLED); }

void TGUIobject::Resize(float w, float h) {
    // Zero or negative sizes keep the current size, so Resize(0, 0) changes nothing in the base
    // class but lets subclasses lay themselves out again.
    if (w > 0) rect->dimension->x = w;
    if (h > 0) rect->dimension->y = h;
}

int32_t TGUIobject::onParentResize() { return 0; }
void TGUIobject::SetPosition(float x, float y) { rect->position->SetXY(x, y); }
void TGUIobject::Move(float dx, float dy) { rect->position->AddXY(dx, dy); }
void TGUIobject::SetHandlePosition(float x, float y) { handlePosition = new TVec2D(x, y); }
void TGUIobject::SetContentPosition(float x, float y) { contentPosition = new TVec2D(x, y); }

// A zIndex of -1 inherits the parent's value, 0 means one above the parent (0 at the root), and
// any other value is used as it is. Example: with a parent at 3, a child's 0 gives 4 and its -1
// gives 3.
int32_t TGUIobject::GetZIndex() {
    if (zIndex == -1) return _parent ? _parent->GetZIndex() : -1;
    if (zIndex == 0) return _parent ? _parent->GetZIndex() + 1 : 0;
    return zIndex;
}

void TGUIobject::SetZIndex(int32_t z) {
    // A new z-index can change the order in the manager's list, so the list is resorted.
    zIndex = z;
    GUIManager->SortLists();
}

void TGUIobject::SetState(const String& name, int32_t force) {
    // The state is stored with a leading dot, so "hover" becomes ".hover"; an empty name stays
    // empty.
    String next = name.IsEmpty() ? String() : String(".") + name;
    if (next != state || force) state = next;
}

String TGUIobject::GetState() { return state; }

void TGUIobject::SetPadding(float top, float left, float bottom, float right) {
    if (!_padding) _padding = new TRectangle();
    _padding->setTLBR(top, left, bottom, right);
    Resize(0, 0);
}

TRectangle* TGUIobject::GetPadding() {
    if (!_padding) _padding = new TRectangle();
    return _padding;
}

void TGUIobject::setParent(TGUIobject* widget) { _parent = widget; }

int32_t TGUIobject::isClicked() {
    // mouseIsClicked is set only in the update where the click is released, and it is cleared at
    // the start of every Update.
    if (!IsEnabled()) {
        mouseIsClicked = nullptr;
        return 0;
    }
    return mouseIsClicked ? 1 : 0;
}

void TGUIobject::SetLimitToState(const String& text) { _limitToState = text; }

// Inherited from the nearest ancestor that has limit text; empty when there is none.
String TGUIobject::GetLimitToState() {
    if (!_limitToState.IsEmpty()) return _limitToState;
    if (_parent) return _parent->GetLimitToState();
    return String();
}

// Alpha multiplies down the tree. Example: a widget at 0.5 under a parent at 0.8 shows at 0.4.
float TGUIobject::GetScreenAlpha() { return _parent ? alpha * _parent->GetScreenAlpha() : alpha; }

// --------------------------------------------------------------------------------------------
// Geometry

float TGUIobject::GetScreenWidth() { return rect->GetW(); }
float TGUIobject::GetScreenHeight() { return rect->GetH(); }
TVec2D* TGUIobject::GetScreenPos() { return new TVec2D(GetScreenX(), GetScreenY()); }

float TGUIobject::GetScreenX() {
    // While dragged, the widget follows the mouse. Each later place in the drag list shifts it 5
    // pixels right and 7 down. Example: width 100, no handle, mouse at x 300, second in the list:
    // 300 - 50 + 5 = 255.
    if (isDragged() && !hasOption(GUIFLAG_GHOST_DRAWING)) {
        // Grabbed at the handle when one is set, else at the centre.
        float grab = handle ? handle->x : GetScreenWidth() / 2;
        return MOUSEMANAGER->GetX() - grab + 5.0f * float(GUIManager->GetDraggedNumber(this));
    }
    // Children are placed relative to the parent's content origin, which includes the parent's
    // padding, unless the flag asks for the parent's outer rectangle.
    if (hasOption(GUIFLAG_ABSOLUTE_POSITION) || !_parent) return rect->GetX();
    if (hasOption(GUIFLAG_PARENT_RECT_RELATIVE)) return rect->GetX() + _parent->GetScreenX();
    return rect->GetX() + _parent->GetContentScreenX();
}

float TGUIobject::GetScreenY() {
    if (isDragged() && !hasOption(GUIFLAG_GHOST_DRAWING)) {
        float grab = handle ? handle->y : GetScreenHeight() / 2;
        return MOUSEMANAGER->GetY() - grab + 7.0f * float(GUIManager->GetDraggedNumber(this));
    }
    if (hasOption(GUIFLAG_ABSOLUTE_POSITION) || !_parent) return rect->GetY();
    if (hasOption(GUIFLAG_PARENT_RECT_RELATIVE)) return rect->GetY() + _parent->GetScreenY();
    return rect->GetY() + _parent->GetContentScreenY();
}

float TGUIobject::GetScreenX2() { return GetScreenX() + GetScreenWidth(); }
float TGUIobject::GetScreenY2() { return GetScreenY() + GetScreenHeight(); }
int32_t TGUIobject::GetX() { return int32_t(rect->GetX()); }
int32_t TGUIobject::GetY() { return int32_t(rect->GetY()); }
int32_t TGUIobject::GetWidth() { return int32_t(rect->GetW()); }
int32_t TGUIobject::GetHeight() { return int32_t(rect->GetH()); }
float TGUIobject::GetContentX() { return GetPadding()->GetLeft(); }
float TGUIobject::GetContentY() { return GetPadding()->GetTop(); }
// Content sizes start from the width and height truncated to whole numbers.
float TGUIobject::GetContentWidth() {
    TRectangle* p = GetPadding();
    return float(GetWidth()) - p->GetLeft() - p->GetRight();
}
float TGUIobject::GetContentHeight(int32_t) {
    TRectangle* p = GetPadding();
    return float(GetHeight()) - p->GetTop() - p->GetBottom();
}
float TGUIobject::GetContentScreenX() { return GetScreenX() + GetContentX(); }
float TGUIobject::GetContentScreenY() { return GetScreenY() + GetContentY(); }
float TGUIobject::GetContentScreenWidth() {
    TRectangle* p = GetPadding();
    return GetScreenWidth() - p->GetLeft() - p->GetRight();
}
float TGUIobject::GetContentScreenHeight() {
    TRectangle* p = GetPadding();
    return GetScreenHeight() - p->GetTop() - p->GetBottom();
}
void TGUIobject::SetHandle(TVec2D* v) { handle = v; }
TVec2D* TGUIobject::GetHandle() { return handle; }
TRectangle* TGUIobject::GetRect() { return rect; }
TVec2D* TGUIobject::GetDimension() { return rect->dimension; }

TRectangle* TGUIobject::GetContentScreenRect() {
    return new TRectangle(GetContentScreenX(), GetContentScreenY(), GetContentScreenWidth(), GetContentScreenHeight());
}

TRectangle* TGUIobject::GetScreenRect() {
    // A dragged widget, or one flagged as unclipped, gets its full rectangle. Any other child is
    // clipped to its parent's clipped rectangle, recursively, and each call returns a new
    // rectangle.
    if (isDragged() || hasOption(GUIFLAG_UNCLIPPED_SCREEN_RECT))
        return new TRectangle(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    if (!_parent) {
        if (!rect) {
            std::puts("NO SELF RECT");
            return nullptr;
        }
        return rect->Copy();
    }
    TRectangle* parentRect = _parent->GetScreenRect();
    // A parent without a rectangle gives the child an empty one, which contains no point.
    if (!parentRect) return new TRectangle(0, 0, -1, -1);
    auto* own = new TRectangle(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    TRectangle* overlap = own->IntersectRect(parentRect);
    // When the rectangles do not intersect, the widget's own unclipped rectangle is returned.
    if (!overlap) return own;
    // Raise left and top to the own position, keeping the far edges.
    if (overlap->GetX() < own->GetX()) {
        float x2 = overlap->GetX2();
        overlap->position->x = own->GetX();
        overlap->dimension->x = x2 - own->GetX();
    }
    if (overlap->GetY() < own->GetY()) {
        float y2 = overlap->GetY2();
        overlap->position->y = own->GetY();
        overlap->dimension->y = y2 - own->GetY();
    }
    return overlap;
}

int32_t TGUIobject::containsXY(float x, float y) {
    // An undragged child is hit only if every ancestor contains the point too.
    if (!isDragged() && _parent && !_parent->containsXY(x, y)) return 0;
    TRectangle* r = GetScreenRect();
    return (r && r->ContainsXY(x, y)) ? 1 : 0;
}

// --------------------------------------------------------------------------------------------
// Drawing

namespace {
// The Draw calls under way, innermost first. Every Draw without a custom drawing ends with
// DrawTooltips, which walks the children's DrawTooltips as well: a widget whose tooltips an
// enclosing Draw will render after the whole tree leaves them to it, so each tooltip is rendered
// once per drawing, above the tree.
struct TDrawingFrame {
    TGUIobject* widget;
    bool rendersTooltips;  // its DrawTooltips follows (no custom drawing)
    TDrawingFrame* outer;
};
// Top of the stack. Each TDrawingScope pushes in its constructor and pops in its destructor, so
// the stack unwinds even when a drawing step throws.
TDrawingFrame* drawing = nullptr;

class TDrawingScope {
public:
    TDrawingScope(TGUIobject* widget, bool rendersTooltips) : _frame{widget, rendersTooltips, drawing} {
        drawing = &_frame;
    }
    ~TDrawingScope() { drawing = _frame.outer; }
    TDrawingScope(const TDrawingScope&) = delete;
    TDrawingScope& operator=(const TDrawingScope&) = delete;

private:
    TDrawingFrame _frame;
};

// Whether the DrawTooltips walk of the ancestor reaches the widget: every link of the way is a
// listed child that is not dragged (a dragged widget's drawing, as its ghost or dragged, renders
// its tree's tooltips itself).
bool TooltipWalkReaches(TGUIobject* ancestor, TGUIobject* widget) {
    for (TGUIobject* w = widget; w != ancestor; w = w->_parent) {
        TGUIobject* parent = w->_parent;
        // If the ancestor is never reached, the walk runs out of parents and the answer is false.
        if (!parent || w->isDragged() || !parent->_children || !parent->_children->Contains(w)) return false;
    }
    return true;
}

// Whether this Draw renders the widget's tooltips itself: not when an enclosing Draw will.
bool RendersOwnTooltips(TGUIobject* widget) {
    for (TDrawingFrame* f = drawing; f; f = f->outer) {
        if (f->rendersTooltips && TooltipWalkReaches(f->widget, widget)) return false;
    }
    return true;
}
}  // namespace

void TGUIobject::Draw() {
    if (!IsVisible()) return;
    // Decided before this widget's own frame is pushed. A custom drawing pushes a frame that
    // renders no tooltips, so the widgets drawn inside it render their own.
    const bool tooltips = !_customDraw && RendersOwnTooltips(this);
    TDrawingScope scope(this, !_customDraw);
    TDrawState& ds = GetDrawState();
    float oldAlpha = ds.GetAlpha();
    // A disabled widget draws at half the current alpha; the saved value is restored afterwards.
    if (!IsEnabled()) ds.SetAlpha(oldAlpha * 0.5f);
    if (_customDraw) {
        _customDraw(this);
    } else {
        if (_customDrawBackground) _customDrawBackground(this);
        else DrawBackground();
        if (_customDrawContent) _customDrawContent(this);
        else DrawContent();
        if (_customDrawChildren) _customDrawChildren(this);
        else DrawChildren();
        if (_customDrawOverlay) _customDrawOverlay(this);
        else DrawOverlay();
    }
    if (!IsEnabled()) ds.SetAlpha(oldAlpha);
    // Tooltips follow the overlay and the restored alpha, so they appear above the whole tree.
    if (tooltips) DrawTooltips();
}

void TGUIobject::DrawContent() {
    // The base version logs and throws, so every class drawn without a custom content drawing must
    // override DrawContent.
    TLogger::Log("TGUIobject.DrawContent", "the widget class " + GetClassName() + " provides no DrawContent", LOG_ERROR);
    Throw("TGUIobject.DrawContent is abstract");
}

void TGUIobject::DrawBackground() {}
void TGUIobject::DrawOverlay() {}

void TGUIobject::DrawGhost() {
    TDrawState& ds = GetDrawState();
    float oldAlpha = ds.GetAlpha();
    // The ghost flag makes GetScreenX and GetScreenY return the resting position instead of the
    // mouse position. Example: a ghostAlpha of 0.5 at a current alpha of 0.8 draws at 0.4.
    setOption(GUIFLAG_GHOST_DRAWING, 1);
    ds.SetAlpha(ghostAlpha * oldAlpha);
    Draw();
    ds.SetAlpha(oldAlpha);
    setOption(GUIFLAG_GHOST_DRAWING, 0);
}

void TGUIobject::DrawChildren() {
    if (!IsVisible() || !_children || _children->IsEmpty()) return;
    TDrawState& ds = GetDrawState();
    for (TGUIobject* child : Snapshot(_children)) {
        // A dragged child leaves a faded ghost in its resting place; the manager draws the dragged
        // widget itself.
        if (child->isDragged()) {
            child->DrawGhost();
            continue;
        }
        if (!child->IsVisible()) continue;
        bool disabled = !child->IsEnabled();
        if (disabled) ds.SetAlpha(ds.GetAlpha() * 0.5f);
        child->Draw();
        // Doubling undoes the halving above.
        if (disabled) ds.SetAlpha(ds.GetAlpha() * 2.0f);
        TriggerSimple("guiobject.onDraw", child);
    }
}

void TGUIobject::DrawTooltips() {
    if (!IsVisible()) return;
    // A dragged child renders them in its own drawings.
    for (TGUIobject* child : Snapshot(_children))
        if (!child->isDragged()) child->DrawTooltips();
    // A managed widget's tooltip is rendered by the manager's Draw instead.
    if (_tooltip && !hasOption(GUIFLAG_MANAGED) && !isDragged() && hasOption(GUIFLAG_SHOW_TOOLTIP))
        _tooltip->Render(0, 0);
}

void TGUIobject::DrawBaseFormText(const String& text, float x, float y) {
    TBitmapFont* font = GetFont();
    if (!font) return;
    // Grey text, darker when hovered and lighter when disabled; the disabled colour wins.
    TColor color(100, 100, 100);
    if (IsHovered()) color.InitRGBA(50, 50, 50);
    if (!IsEnabled()) color.InitRGBA(150, 150, 150);
    GuiDrawText(font, text, x, y, &color, TBitmapFont::STYLE_EMBOSS, 1.0f);
}

void TGUIobject::Describe(TTypeBuilder<TGUIobject>& t) {
    t.Field("rect", &TGUIobject::rect)
        .Field("zIndex", &TGUIobject::zIndex)
        .Field("positionBackup", &TGUIobject::positionBackup)
        .Field("data", &TGUIobject::data)
        .Field("scale", &TGUIobject::scale)
        .Field("alpha", &TGUIobject::alpha)
        .Field("handlePosition", &TGUIobject::handlePosition)
        .Field("contentPosition", &TGUIobject::contentPosition)
        .Field("state", &TGUIobject::state)
        .Field("value", &TGUIobject::value)
        .Field("mouseIsClicked", &TGUIobject::mouseIsClicked)
        .Field("mouseIsDown", &TGUIobject::mouseIsDown)
        .Field("_tooltip", &TGUIobject::_tooltip)
        .Field("_children", &TGUIobject::_children)
        .Field("_childrenReversed", &TGUIobject::_childrenReversed)
        .Field("_id", &TGUIobject::_id)
        .Field("_padding", &TGUIobject::_padding)
        .Field("_flags", &TGUIobject::_flags)
        .Field("_status", &TGUIobject::_status)
        .Field("_font", &TGUIobject::_font)
        .Field("_lastFont", &TGUIobject::_lastFont)
        .Field("_timeDragged", &TGUIobject::_timeDragged)
        .Field("_parent", &TGUIobject::_parent)
        .Field("_limitToState", &TGUIobject::_limitToState)
        .Field("_registeredEventListener", &TGUIobject::_registeredEventListener)
        .Field("handle", &TGUIobject::handle)
        .Field("_tapHit", &TGUIobject::_tapHit, "nopersist")
        .Internal("_customDraw", &TGUIobject::_customDraw)
        .Internal("_customDrawBackground", &TGUIobject::_customDrawBackground)
        .Internal("_customDrawContent", &TGUIobject::_customDrawContent)
        .Internal("_customDrawChildren", &TGUIobject::_customDrawChildren)
        .Internal("_customDrawOverlay", &TGUIobject::_customDrawOverlay);
}

// --------------------------------------------------------------------------------------------
// Simple rectangle

TGUISimpleRect* TGUISimpleRect::Create(TVec2D* position, TVec2D* dimension, const String& limitState) {
    CreateBase(position, dimension, limitState);
    if (dimension) Resize(dimension->x, dimension->y);
    // Registers the rectangle as a managed top-level widget, with the duplicate check on.
    GUIManager->Add(this, 0);
    return this;
}

void TGUISimpleRect::DrawContent() {}

void TGUISimpleRect::DrawDebug() {
    TDrawState& ds = GetDrawState();
    ds.SetAlpha(0.5f);
    // Draws the clipped screen rectangle at half alpha.
    TRectangle* r = GetScreenRect();
    if (r) DrawRect(r->GetX(), r->GetY(), r->GetW(), r->GetH());
    ds.SetAlpha(1.0f);
}

void GUIObjectStartup() {
    RegisterType<TGUIManager, Object>("TGUIManager");
    RegisterType<TGUIobject, Object>("TGUIobject");
    RegisterType<TGUISimpleRect, TGUIobject>("TGUISimpleRect");
    // The types are registered before the manager exists, and from here on GUIManager gives new
    // widgets its global scale.
    GUIManager = TGUIManager::GetInstance();
}
