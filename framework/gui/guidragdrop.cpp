// Dragging widgets, dropping them on targets that accept them, and the keyboard focus.
#include <algorithm>

#include "framework/base/time.h"
#include "framework/gui/guiobject.h"
#include "framework/media/mousemanager.h"

namespace {
// Every drag and drop event carries its position in its data under "coord".
TData* CoordData(TVec2D* coord) { return (new TData())->Add("coord", coord); }
}  // namespace

// --------------------------------------------------------------------------------------------
// Dragged list

int32_t TGUIManager::AddDragged(TGUIobject* widget) {
    if (!widget) return 0;
    // The flag and the drag time are set before the duplicate check. Adding a widget that is
    // already listed refreshes its _timeDragged, which changes its place in SortObjects, and
    // returns 0 without listing it twice.
    widget->setOption(GUIFLAG_DRAGGED, 1);
    widget->_timeDragged = int32_t(Time::GetTimeGone());
    if (ListDragged->Contains(widget)) return 0;
    ListDragged->AddLast(widget);
    ListDragged->Sort(false, &TGUIManager::SortObjects);
    return 1;
}

// Clears the flag and the drag time and drops the widget from the list. It returns 1 for any
// non-null widget, whether or not it was listed.
int32_t TGUIManager::RemoveDragged(TGUIobject* widget) {
    if (!widget) return 0;
    widget->setOption(GUIFLAG_DRAGGED, 0);
    widget->_timeDragged = 0;
    ListDragged->Remove(widget);
    return 1;
}

TList* TGUIManager::GetObjectsByPos(TVec2D* coord, const String& state, int32_t includeDragged,
                                    int32_t requiredFlags, int32_t limit) {
    auto* out = new TList();
    if (!coord) return out;
    // An empty state falls back to the state of the manager's last Update or Draw.
    String useState = state.IsEmpty() ? currentState->ToString() : state;
    GcVector<TGUIobject*> managed;
    for (Object* o : *List)
        if (auto* w = Cast<TGUIobject>(o)) managed.push_back(w);
    // Walks the managed list from its end, so the widgets that SortObjects places last (dragged,
    // focused, highest z) are the first entries of the result.
    for (auto it = managed.rbegin(); it != managed.rend(); ++it) {
        TGUIobject* w = *it;
        // Passing -1000 for both bounds turns off the z-index range in haveToHandleObject.
        if (!haveToHandleObject(w, useState, -1000, -1000)) continue;
        if (w->isDragged() && !includeDragged) continue;
        // Of requiredFlags, only the drop-accept bit is tested; any other bits are ignored.
        if ((requiredFlags & GUIFLAG_ACCEPTS_DROP) && !w->hasOption(GUIFLAG_ACCEPTS_DROP)) continue;
        TRectangle* r = w->GetScreenRect();
        if (!r || !r->ContainsXY(coord->x, coord->y)) continue;
        out->AddLast(w);
        // A limit of zero or less collects every hit.
        if (limit > 0 && out->Count() >= limit) break;
    }
    return out;
}

TGUIobject* TGUIManager::GetFirstObjectByPos(TVec2D* coord, const String& state, int32_t includeDragged,
                                             int32_t requiredFlags) {
    return Cast<TGUIobject>(GetObjectsByPos(coord, state, includeDragged, requiredFlags, 1)->First());
}

// Listener for "guiobject.onDrop", registered in Init. It picks a target under the drop position,
// runs the target events, and reports the outcome to drop() through the event's veto and receiver.
int32_t TGUIManager::onDrop(TEventBase* event) {
    auto* dragged = Cast<TGUIobject>(event ? event->GetSender() : nullptr);
    TData* data = event ? event->GetData() : nullptr;
    auto* coord = data ? Cast<TVec2D>(data->Get("coord")) : nullptr;
    if (!dragged || !coord) return 0;
    TGUIManager* m = GetInstance();

    // includeDragged is 1 here, so dragged widgets that accept drops are candidates as well.
    TList* candidates = m->GetObjectsByPos(coord, m->currentState->ToString(), 1, GUIFLAG_ACCEPTS_DROP, 0);
    auto* target = Cast<TGUIobject>(event->GetReceiver());
    // The parent the dragged widget had at drop time; every target event passes it on as "source".
    TGUIobject* source = dragged->_parent;
    // Candidates are asked topmost first only if no earlier listener accepted. The first one whose
    // onDrop accepts becomes the target, and the first accept or veto stops the walk.
    if (!event->isAccepted()) {
        for (Object* o : *candidates) {
            if (event->isAccepted() || event->isVeto()) break;
            auto* candidate = Cast<TGUIobject>(o);
            candidate->onDrop(event);
            if (event->isAccepted()) {
                data->Add("dropTarget", candidate);
                target = candidate;
            }
        }
    }
    // A receiver the event already named is kept as the target even when nothing accepted. Only
    // with neither a target nor an acceptance is the drop vetoed.
    if (!target && !event->isAccepted()) {
        event->setVeto(1);
        return 0;
    }

    auto targetData = [&] { return (new TData())->Add("coord", coord)->Add("source", source); };
    // The steps run in order. A veto on onTryDropOnTarget skips onDropOnTarget, and a veto on
    // either ends in onDropOnTargetDeclined.
    TEventBase* last = TEventSimple::Create("guiobject.onTryDropOnTarget", targetData(), dragged, target)->Trigger();
    if (!last->isVeto())
        last = TEventSimple::Create("guiobject.onDropOnTarget", targetData(), dragged, target)->Trigger();
    if (!last->isVeto()) {
        TEventSimple::Create("guiobject.onDropOnTargetAccepted", targetData(), dragged, target)->Trigger();
        // drop() reads this receiver back from the event and passes it on with onFinishDrop.
        event->_receiver = target;
        return 1;
    }
    // This veto makes drop() fail unless it is forced.
    event->setVeto(1);
    TEventSimple::Create("guiobject.onDropOnTargetDeclined", targetData(), dragged, target)->Trigger();
    return 0;
}

// --------------------------------------------------------------------------------------------
// Dragging and dropping

int32_t TGUIobject::drag(TVec2D* coord) {
    if (!isDragable() || isDragged()) return 0;
    // The resting screen position is stored before any veto can stop the drag, so even a vetoed
    // drag overwrites the backup that dropBackToOrigin uses.
    positionBackup = new TVec2D(GetScreenX(), GetScreenY());
    if (TEventSimple::Create("guiobject.onTryDrag", CoordData(coord), this)->Trigger()->isVeto()) return 0;
    if (TEventSimple::Create("guiobject.onDrag", CoordData(coord), this)->Trigger()->isVeto()) return 0;
    // Resorting puts the widget after every undragged one, which is where SortObjects ranks
    // dragged widgets.
    GUIManager->AddDragged(this);
    GUIManager->SortLists();
    TEventBase* finish = TEventSimple::Create("guiobject.onFinishDrag", CoordData(coord), this)->Trigger();
    // The hook gets the very event that listeners of onFinishDrag have already seen.
    onFinishDrag(finish);
    return 1;
}

int32_t TGUIobject::drop(TVec2D* coord, int32_t force) {
    if (!isDragged()) return 0;
    // An x of -1 asks for the mouse position now. For example, drop(new TVec2D(-1, 0)) drops where
    // the mouse is.
    if (coord && coord->x == -1) coord = new TVec2D(MOUSEMANAGER->GetX(), MOUSEMANAGER->GetY());
    // A veto here stops the drop silently, even when it is forced.
    if (TEventSimple::Create("guiobject.onTryDrop", CoordData(coord), this)->Trigger()->isVeto()) return 0;
    TEventBase* dropEvent = TEventSimple::Create("guiobject.onDrop", CoordData(coord), this)->Trigger();
    // force overrides only the veto on onDrop. The failure event names the receiver that onDrop
    // set, if there was one.
    if (dropEvent->isVeto() && !force) {
        TEventSimple::Create("guiobject.onDropFailed", CoordData(coord), this, dropEvent->GetReceiver())->Trigger();
        return 0;
    }
    GUIManager->RemoveDragged(this);
    GUIManager->SortLists();
    TEventBase* finish =
        TEventSimple::Create("guiobject.onFinishDrop", CoordData(coord), this, dropEvent->GetReceiver())->Trigger();
    onFinishDrop(finish);
    return 1;
}

// Drops at the screen position recorded when the drag began, forcing it past an onDrop veto. It
// returns 1 whenever a backup exists, whatever drop returns.
int32_t TGUIobject::dropBackToOrigin() {
    if (!positionBackup) return 0;
    drop(positionBackup, 1);
    return 1;
}

// --------------------------------------------------------------------------------------------
// Focus

void TGUIobject::setFocusedObject(TGUIobject* widget) {
    // Sequence: the old holder hears onRemoveFocus (receiver: the new widget) and loses focus.
    // Then the new widget hears onSetFocus (receiver: the old one), becomes the holder, and gets
    // setFocus, so hasFocus is already true inside setFocus.
    TGUIobject* old = _focusedObject;
    if (old && old != widget) {
        TEventSimple::Create("guiobject.onRemoveFocus", nullptr, old, widget)->Trigger();
        old->removeFocus();
    }
    if (!widget) {
        _focusedObject = nullptr;
    } else {
        TEventSimple::Create("guiobject.onSetFocus", nullptr, widget, old)->Trigger();
        _focusedObject = widget;
        widget->setFocus();
    }
    // Focus changes where SortObjects places widgets, so the managed list is sorted again.
    GUIManager->SortLists();
}

TGUIobject* TGUIManager::GetFocus() { return TGUIobject::_focusedObject; }

int32_t TGUIManager::SetFocus(TGUIobject* widget) {
    // The widget is recorded even when it already holds the focus. A click in this update then
    // does not make EndUpdates reset the focus.
    if (widget) UpdateState_foundFocusObject = widget;
    // No widget takes the focus from its holder.
    if (widget != TGUIobject::_focusedObject) {
        TGUIobject::setFocusedObject(widget);
        // The widget receives keystrokes only if it carries the keystroke-receiver flag; otherwise
        // the receiver is cleared.
        SetKeystrokeReceiver(widget);
        return 1;
    }
    return 0;
}

// Like setFocusedObject(nullptr), but it also clears the keystroke receiver. It always returns 0.
int32_t TGUIManager::ResetFocus() {
    if (TGUIobject* old = TGUIobject::_focusedObject) {
        TEventSimple::Create("guiobject.onRemoveFocus", nullptr, old, nullptr)->Trigger();
        old->removeFocus();
    }
    TGUIobject::_focusedObject = nullptr;
    SortLists();
    SetKeystrokeReceiver(nullptr);
    return 0;
}
