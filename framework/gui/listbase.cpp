/*
 * Implements a scrolling list widget and the draggable items it holds. TGUIListBase owns an
 * entries panel and two scrollers. AddItem and RemoveItem change the entries collection, then
 * RecalculateElements places every entry. That chains into UpdateLimitsAndScrollerState, which
 * sizes the panel, sets scroll limits and shows or hides the scrollers, and a visibility change
 * triggers Resize. Scrolling runs through events: a wheel turn fires onScrollPositionChanged,
 * which onScroll turns into ScrollEntries. TGUIListItem starts or ends a drag on a left click, and
 * onDropOnTarget moves the item between lists. Items can also expire or hide on timers, and
 * ListBaseStartup registers both types.
 */
#include "framework/gui/listbase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/base/time.h"
#include "framework/gui/guitext.h"
#include "framework/media/helper.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

namespace {
// Wraps an item as the "item" entry of event data, the payload of all four add and remove events.
TData* ItemData(TGUIobject* item) { return (new TData())->Add("item", item); }

// A scroller counts as shown only when it exists and its enabled flag is set; the visible flag is
// not consulted.
bool Shown(TGUIobject* scroller) { return scroller && scroller->hasOption(GUIFLAG_ENABLED); }
}  // namespace

TGUIListBase::TGUIListBase() {
    // z holds the step for entry displacement: every z-th entry is offset. It starts at 1 so the
    // modulo in RecalculateElements never divides by zero.
    _entryDisplacement = new TVec3D();
    _entryDisplacement->z = 1;
    setOption(GUIFLAG_ACCEPTS_DROP, 1);
}

// The scrollers are built before the panel because the panel's initial size subtracts the vertical
// scroller's width and the horizontal scroller's height from the list's rectangle.
TGUIListBase* TGUIListBase::Create(TVec2D* position, TVec2D* dimension, const String& limitState) {
    CreateBase(position, dimension, limitState);
    zIndex = 0;
    auto* h = new TGUIScroller();
    h->Create(this);
    h->SetOrientation(1);
    guiScrollerH = h;
    guiScrollerV = (new TGUIScroller())->Create(this);
    TVec2D panelSize(rect->GetW() - guiScrollerV->rect->GetW(), rect->GetH() - guiScrollerH->rect->GetH());
    guiEntriesPanel = (new TGUIScrollablePanel())->Create(nullptr, &panelSize, state);
    AddChild(guiEntriesPanel);
    AddChild(guiScrollerH);
    AddChild(guiScrollerV);
    // Starts with both scrollers disabled and hidden; later layouts enable them only when the
    // entries outgrow the panel.
    SetScrollerState(0, 0);
    guiEntriesPanel->setOption(GUIFLAG_FOCUS_ON_CLICK, 0);
    AddEventListener(EventManager->registerListenerFunction("guiobject.OnScrollwheel", &onScrollWheel, this));
    // onScroll listens to both scrollers and to the list itself, because onScrollWheel re-fires
    // the position-change event with the list as sender.
    for (Object* sender : {static_cast<Object*>(guiScrollerH), static_cast<Object*>(guiScrollerV),
                           static_cast<Object*>(this)})
        AddEventListener(EventManager->registerListenerFunction("guiobject.onScrollPositionChanged", &onScroll, sender));
    // Installs the drop listener with the type name "TGUIListItem" as its limit.
    SetAcceptDrop(String("TGUIListItem").AsObject());
    GUIManager->Add(this, 0);
    return this;
}

// Any nonzero result of the mask test becomes 1, so callers can compare the result with other
// truth values.
int32_t TGUIListBase::hasListOption(int32_t bit) { return (_listFlags & bit) != 0; }
void TGUIListBase::setListOption(int32_t bit, int32_t enable) {
    if (enable) _listFlags |= bit;
    else _listFlags &= ~bit;
}

void TGUIListBase::EmptyList() {
    // Iterates over a copy because removing a TGUIListItem calls back into RemoveItem, which
    // unlinks it from entries during the loop. Entries that are not widgets are dropped only by
    // the Clear below.
    for (Object* o : *entries->Copy()) {
        if (auto* w = Cast<TGUIobject>(o)) {
            w->Remove();
            GUIManager->Remove(w);
        }
    }
    entries->Clear();
    ScrollToFirstItem();
}

void TGUIListBase::SetEntryDisplacement(float x, float y, int32_t step) {
    _entryDisplacement = new TVec3D();
    _entryDisplacement->x = x;
    _entryDisplacement->y = y;
    // Steps below 1 are raised to 1. For example, step 3 offsets entries 3, 6, 9 and so on, as
    // counted in RecalculateElements.
    _entryDisplacement->z = float(std::max(1, step));
}
void TGUIListBase::SetEntriesBlockDisplacement(float x, float y) { _entriesBlockDisplacement = new TVec2D(x, y); }
void TGUIListBase::SetOrientation(int32_t orientation) { _orientation = orientation; }
void TGUIListBase::SetMultiColumn(int32_t enable) {
    // Returns early when the flag already matches, so redundant calls cause no relayout.
    if ((hasListOption(GUILIST_MULTICOLUMN) != 0) == (enable != 0)) return;
    setListOption(GUILIST_MULTICOLUMN, enable);
    RecalculateElements();
}
void TGUIListBase::SetAutosortItems(int32_t enable) { setListOption(GUILIST_AUTOSORT, enable); }
void TGUIListBase::SetAutoscroll(int32_t enable) { setListOption(GUILIST_AUTOSCROLL, enable); }

void TGUIListBase::SetBackground(TGUIobject* background) {
    // The outgoing background goes back under GUIManager, and the new one is taken out of it. The
    // list then draws the new background itself in DrawBackground, parented to the list.
    if (guiBackground) GUIManager->Add(guiBackground, 0);
    guiBackground = background;
    if (!background) return;
    background->setParent(this);
    GUIManager->Remove(background);
}

void TGUIListBase::SetAcceptDrop(Object* limit) {
    // Unregisters the previous link so that repeated calls leave only one drop listener on the
    // list.
    if (_dropOnTargetListenerLink) EventManager->unregisterListenerByLink(_dropOnTargetListenerLink);
    _dropOnTargetListenerLink =
        EventManager->registerListenerFunction("guiobject.onDropOnTarget", &onDropOnTarget, limit, this);
    AddEventListener(_dropOnTargetListenerLink);
}

void TGUIListBase::SetItemLimit(int32_t limit) { entriesLimit = limit; }
// A limit of 0 or less means no limit. AddItem does not consult this check, so callers must do so
// themselves.
int32_t TGUIListBase::ReachedItemLimit() { return entriesLimit > 0 && entries->Count() >= entriesLimit; }

// Assumes entries are stored in layout order: the scan stops at the first entry whose top or left
// edge lies past the list's bottom or right screen edge, and later entries are never tested.
TGUIobject* TGUIListBase::GetItemByCoord(TVec2D* coord) {
    if (!coord) return nullptr;  // no point lies in an entry
    for (Object* o : *entries) {
        auto* w = Cast<TGUIobject>(o);
        if (!w) continue;
        if (w->GetScreenY() > GetScreenY2() || w->GetScreenX() > GetScreenX2()) break;
        if (w->GetScreenRect()->ContainsXY(coord->x, coord->y)) return w;
    }
    return nullptr;
}

// Same early stop as GetItemByCoord, but in the panel's local coordinates using each entry's own
// rect, so the result ignores the scroll offset and screen placement.
TGUIobject* TGUIListBase::GetItemByListPosition(TVec2D* coord) {
    if (!coord) return nullptr;  // no point lies in an entry
    for (Object* o : *entries) {
        auto* w = Cast<TGUIobject>(o);
        if (!w) continue;
        if (w->rect->GetY() > coord->y || w->rect->GetX() > coord->x) break;
        if (w->rect->ContainsXY(coord->x, coord->y)) return w;
    }
    return nullptr;
}

// Compares identity only; an item not in the list yields -1.
int32_t TGUIListBase::GetItemIndex(TGUIobject* item) {
    int32_t i = 0;
    for (Object* o : *entries) {
        if (o == item) return i;
        ++i;
    }
    return -1;
}

TGUIobject* TGUIListBase::GetItemAtIndex(int32_t index) { return Cast<TGUIobject>(entries->ValueAtIndex(index)); }

// An item not in the list gives nullptr even when clamp is set. Example with 5 entries: item at
// index 3 and offset 4 gives 7, which returns the last entry (index 4) when clamping and nullptr
// otherwise.
TGUIobject* TGUIListBase::GetItemNextToItem(TGUIobject* item, int32_t offset, int32_t clamp) {
    int32_t index = GetItemIndex(item);
    if (index < 0) return nullptr;
    index += offset;
    if (index < 0) return clamp ? GetItemAtIndex(0) : nullptr;
    if (index >= entries->Count()) return clamp ? GetItemAtIndex(entries->Count() - 1) : nullptr;
    return GetItemAtIndex(index);
}

// The panel owns the item as a child before the "addItem" event fires. The item enters entries
// afterwards and is sorted only after that, so "addedItem" listeners see the final order. The
// extra argument is not used here. This step always reports success.
int32_t TGUIListBase::_AddItem(TGUIobject* item, Object*) {
    guiEntriesPanel->AddChild(item);
    TEventSimple::Create("guiList.addItem", ItemData(item), this)->Trigger();
    entries->AddLast(item);
    // Lets items with the fit-parent-width option take the panel's width before layout uses their
    // size.
    item->onParentResize();
    if (hasListOption(GUILIST_AUTOSORT)) {
        if (_autoSortFunction) {
            TGUIListSortFunction f = _autoSortFunction;
            // Adapts the stored sort function into the int comparator that Sort takes; the sort
            // direction comes from _autoSortInAscendingOrder.
            entries->Sort(_autoSortInAscendingOrder != 0, [f](Object* a, Object* b) { return int(f(a, b)); });
        } else {
            entries->Sort(_autoSortInAscendingOrder != 0);
        }
    }
    TEventSimple::Create("guiList.addedItem", ItemData(item), this)->Trigger();
    return 1;
}

int32_t TGUIListBase::_RemoveItem(TGUIobject* item) {
    if (!HasItem(item)) {
        // Reports the failed removal on standard output with the item's id, or 0 for a null item.
        std::printf("not able to remove item %d\n", item ? item->_id : 0);
        return 0;
    }
    // Unlinks only the first matching link; HasItem has already guaranteed there is one.
    for (TLink* l = entries->FirstLink(); l; l = l->NextLink()) {
        if (l->Value() == item) {
            l->Remove();
            break;
        }
    }
    TEventSimple::Create("guiList.removeItem", ItemData(item), this)->Trigger();
    guiEntriesPanel->RemoveChild(item);
    TEventSimple::Create("guiList.removedItem", ItemData(item), this)->Trigger();
    return 1;
}

// The relayout runs only after a successful add, so positions, panel size and scroller state
// always match entries afterwards.
int32_t TGUIListBase::AddItem(TGUIobject* item, Object* extra) {
    if (!_AddItem(item, extra)) return 0;
    RecalculateElements();
    return 1;
}

int32_t TGUIListBase::RemoveItem(TGUIobject* item) {
    if (!_RemoveItem(item)) return 0;
    RecalculateElements();
    return 1;
}

int32_t TGUIListBase::HasItem(TGUIobject* item) {
    for (Object* o : *entries)
        if (o == item) return 1;
    return 0;
}

// Scroll limits are zero or negative, so the list is at the bottom when the position lies within
// one pixel of the limit. It also counts as at the bottom when everything fits, the position is 0
// and the last item's top is not below the panel's bottom (or there are no items).
int32_t TGUIListBase::IsAtListBottom() {
    TGUIScrollablePanel* p = guiEntriesPanel;
    if (std::trunc(std::abs(p->scrollPosition->y - p->scrollLimit->y)) < 1) return 1;
    if (std::abs(p->scrollLimit->y) < p->GetScreenHeight() && p->scrollPosition->y == 0) {
        TGUIListItem* last = GetLastItem();
        if (!last || last->GetScreenY() <= p->GetScreenY2()) return 1;
    }
    return 0;
}

TGUIListItem* TGUIListBase::GetFirstItem() { return Cast<TGUIListItem>(entries->First()); }
TGUIListItem* TGUIListBase::GetLastItem() { return Cast<TGUIListItem>(entries->Last()); }
int32_t TGUIListBase::GetLastItemY() {
    TGUIListItem* last = GetLastItem();
    // Returns the last item's top in screen pixels, truncated; 0 for an empty list.
    return last ? int32_t(last->GetScreenY()) : 0;
}

// The cursor tracks where the next entry goes, and entriesDimension grows from the block offset by
// each row or column used. In single-column vertical mode with heights of 20 and no offsets,
// entries land at y = 0, 20 and 40, and the size becomes 60.
void TGUIListBase::RecalculateElements() {
    TVec2D* start = _entriesBlockDisplacement->Copy();
    TVec2D* cursor = start->Copy();
    entriesDimension = _entriesBlockDisplacement->Copy();
    bool multi = hasListOption(GUILIST_MULTICOLUMN);
    int32_t n = 1;
    int32_t count = entries->Count();
    int32_t index = 0;
    for (Object* o : *entries) {
        // index counts every entry, including ones skipped below, while n counts only placed
        // widgets. Together they decide the displacement step and the exception for the last
        // entry.
        ++index;
        auto* entry = Cast<TGUIobject>(o);
        if (!entry) continue;
        TVec2D* pos = cursor->Copy();
        float w = entry->rect->GetW(), h = entry->rect->GetH();
        const bool firstInRows = multi && n == 1;
        if (_orientation == 0) {
            if (!multi) {
                cursor = new TVec2D(pos->x, pos->y + h);
                entriesDimension->y += h;
            } else {
                // The first row counts as well as every row begun by wrapping: without it the
                // last row could be neither shown nor scrolled to.
                if (firstInRows) entriesDimension->y += h;
                // Wraps to a new row when the entry would cross the content width. Example: width
                // 100, entries 40 wide with a 5-pixel gap. The first two sit at x = 0 and 45; the
                // third would reach 130, so it starts a new row at x = 0, one entry-height lower.
                if (pos->x + w > GetContentWidth()) {
                    pos = new TVec2D(start->x, pos->y + h);
                    entriesDimension->y += h;
                }
                cursor = new TVec2D(pos->x + w + 5, pos->y);
            }
        } else if (_orientation == 1) {
            if (!multi) {
                cursor = new TVec2D(pos->x + w, pos->y);
                entriesDimension->x += w;
            } else {
                if (firstInRows) entriesDimension->x += w;  // the first column, as for rows
                // The horizontal twin of the wrap above: columns break at the content height, and
                // each new column starts at the block's top.
                if (pos->y + h > GetContentHeight()) {
                    pos = new TVec2D(pos->x + w, start->y);
                    entriesDimension->x += w;
                }
                cursor = new TVec2D(pos->x, pos->y + h + 5);
            }
        }
        int32_t step = std::max(1, int32_t(_entryDisplacement->z));
        // The displacement moves only this entry, because the cursor was computed before it, so
        // offsets never accumulate. The last entry is never offset. Example: three entries 20 high
        // with a y offset of 5 land at y = 5, 25 and 40, and the size becomes 70.
        if (n % step == 0 && index < count) {
            pos->x += _entryDisplacement->x;
            pos->y += _entryDisplacement->y;
            entriesDimension->x += std::max(0.0f, _entryDisplacement->x);
            entriesDimension->y += std::max(0.0f, _entryDisplacement->y);
        }
        entry->SetPosition(pos->x, pos->y);
        ++n;
    }
    // Must run after every layout so that the panel size, scroll limits and scroller visibility
    // follow the new size.
    UpdateLimitsAndScrollerState();
}

void TGUIListBase::UpdateLimitsAndScrollerState() {
    if (!guiEntriesPanel) return;
    // The panel is resized to the full entry size, and scrollers are shown on each axis where that
    // size exceeds the panel's on-screen size.
    guiEntriesPanel->Resize(entriesDimension->x, entriesDimension->y);
    RefreshListLimits();
    SetScrollerState(entriesDimension->x > guiEntriesPanel->GetScreenWidth(),
                     entriesDimension->y > guiEntriesPanel->GetScreenHeight());
}

void TGUIListBase::RefreshListLimits() {
    if (!guiEntriesPanel) return;
    TGUIScrollablePanel* p = guiEntriesPanel;
    if (_orientation == 0) {
        // Sampled before the limits change, so an autoscroll list that was at the bottom follows
        // newly added entries, while one the user has scrolled away from stays put.
        bool atBottom = IsAtListBottom();
        float visible = p->GetScreenHeight();
        // Entries that fit do not scroll at all.
        if (entriesDimension->y <= visible) p->SetLimits(0, 0);
        else if (!GetLastItem()) p->SetLimits(0, 0);
        else p->SetLimits(0, -(entriesDimension->y - visible));
        if (entriesDimension->y > visible && GetLastItem() && hasListOption(GUILIST_AUTOSCROLL) &&
            (atBottom || !hasListOption(GUILIST_SCROLLED)))
            ScrollToLastItem();
    } else if (_orientation == 1) {
        bool atEnd = std::trunc(std::abs(p->scrollPosition->x - p->scrollLimit->x)) < 1;
        float visible = p->GetScreenWidth();
        // As for the vertical case: the last entry must be reachable, and fitting entries stay put.
        if (entriesDimension->x <= visible) p->SetLimits(0, 0);
        else if (!GetLastItem()) p->SetLimits(0, 0);
        else p->SetLimits(-(entriesDimension->x - visible), 0);
        if (entriesDimension->x > visible && GetLastItem() && hasListOption(GUILIST_AUTOSCROLL) &&
            (atEnd || !hasListOption(GUILIST_SCROLLED)))
            ScrollToLastItem();
    }
    // Both scroller ranges span the full entry size, whichever axis the list uses.
    if (guiScrollerH) guiScrollerH->SetValueRange(0, entriesDimension->x);
    if (guiScrollerV) guiScrollerV->SetValueRange(0, entriesDimension->y);
}

void TGUIListBase::SetScrollerState(int32_t horizontal, int32_t vertical) {
    setListOption(GUILIST_SCROLLABLE, horizontal || vertical);
    // Compared before the flags are set, so a call that repeats the current visibility neither
    // resets the scroll nor resizes again. This also ends the Resize, limits and SetScrollerState
    // chain.
    bool changed = (horizontal != 0) != Shown(guiScrollerH) || (vertical != 0) != Shown(guiScrollerV);
    if (changed && hasListOption(GUILIST_RESET_WHEN_FITTING) && !hasListOption(GUILIST_SCROLLABLE)) ScrollToFirstItem();
    if (guiScrollerH) {
        guiScrollerH->setOption(GUIFLAG_ENABLED, horizontal);
        guiScrollerH->setOption(GUIFLAG_VISIBLE, horizontal);
    }
    if (guiScrollerV) {
        guiScrollerV->setOption(GUIFLAG_ENABLED, vertical);
        guiScrollerV->setOption(GUIFLAG_VISIBLE, vertical);
    }
    // Showing or hiding a scroller changes the room left for the panel, so the layout is redone.
    if (changed) Resize(0, 0);
}

TGUIListBase* TGUIListBase::FindGUIListBaseParent(TGUIobject* widget) {
    // Starts with the widget itself, so a list passed in is returned as is.
    for (TGUIobject* w = widget; w; w = w->_parent) {
        if (auto* list = Cast<TGUIListBase>(w)) return list;
    }
    return nullptr;
}

// Returning 0 means a drop onto the item's own list is handled like any other: the item is removed
// and added again.
int32_t TGUIListBase::HandleDropBack(TEventBase*) { return 0; }

// The sender is the dragged item and the receiver is the target list. Missing event data aborts
// the drop before anything is removed.
int32_t TGUIListBase::onDropOnTarget(TEventBase* event) {
    auto* item = Cast<TGUIListItem>(event ? event->GetSender() : nullptr);
    if (!item) return 0;
    TGUIListBase* source = item->_parent ? FindGUIListBaseParent(item->_parent) : nullptr;
    auto* target = Cast<TGUIListBase>(event->GetReceiver());
    if (!target || !event->GetData()) return 0;
    if (source == target && source->HandleDropBack(event)) {
        TEventSimple::Create("guiobject.onDropBack", nullptr, item, target)->Trigger();
        return 1;
    }
    // Moves the item: it is taken out of its old list and added to the target. If the target
    // refuses, the item goes back to its source. If both fail, the event is vetoed.
    if (source) source->RemoveItem(item);
    if (target->AddItem(item, event->GetData())) return 1;
    if (source && source->AddItem(item, nullptr)) return 1;
    event->setVeto(1);
    return 0;
}

int32_t TGUIListBase::onScrollWheel(TEventBase* event) {
    auto* list = Cast<TGUIListBase>(event ? event->GetSender() : nullptr);
    TData* data = event ? event->GetData() : nullptr;
    if (!list || !data) return 0;
    int32_t value = data->GetInt("value");
    // A zero wheel value is not accepted and scrolls nothing.
    if (value == 0) return 0;
    String direction;
    if (list->_orientation == 0) direction = value < 0 ? "up" : "down";
    else if (list->_orientation == 1) direction = value < 0 ? "left" : "right";
    if (!direction.IsEmpty()) {
        int32_t amount = 25;
        if (auto* first = Cast<TGUIobject>(list->entries->First()))
            amount = int32_t(first->rect->GetH() * list->scrollItemHeightPercentage);
        TData* d = (new TData())->AddString("direction", direction)->AddNumber("scrollAmount", amount);
        TEventSimple::Create("guiobject.onScrollPositionChanged", d, list)->Trigger();
    }
    // The wheel event is accepted even when the orientation yields no direction and nothing
    // scrolls.
    event->setAccepted(1);
    return 1;
}

int32_t TGUIListBase::onScroll(TEventBase* event) {
    auto* sender = Cast<TGUIobject>(event ? event->GetSender() : nullptr);
    TGUIListBase* list = FindGUIListBaseParent(sender);
    if (!list) return 0;
    TData* data = event->GetData();
    if (!list->hasListOption(GUILIST_SCROLLABLE) || !data) return 0;
    // The step grows with how long button 1 has been held: ignoring the first 500 ms, it is held
    // time/100 + 2, truncated and capped at 20. For example, 800 ms gives 5, and 3000 ms or more
    // gives 20.
    double held = double(std::max<int64_t>(0, MOUSEMANAGER->GetDownTime(1) - 500));
    float amount = std::trunc(float(std::min(20.0, held / 100.0 + 2)));
    if (list->hasListOption(GUILIST_SCROLL_BY_ENTRY)) {
        if (auto* first = Cast<TGUIobject>(list->entries->First())) {
            float h = std::max(first->rect->GetH(), first->GetScreenHeight());
            if (h == 0) h = 20;
            // Rounds the step up to whole entries. For example, a step of 5 with entries 20 high
            // becomes 20. A zero height falls back to 20.
            amount = std::ceil(amount / h) * h;
        }
    }
    // An explicit amount, as sent by onScrollWheel, replaces the computed one.
    if (data->Get("scrollAmount")) amount = data->GetFloat("scrollAmount");
    String direction = data->GetString("direction");
    // Scroll positions are zero or negative, so "up" adds to y and "down" subtracts from it.
    if (direction == "up") list->ScrollEntries(0, amount);
    else if (direction == "down") list->ScrollEntries(0, -amount);
    else if (direction == "left") list->ScrollEntries(amount, 0);
    else if (direction == "right") list->ScrollEntries(-amount, 0);
    // Dragging a scroller sends a percentage instead of a direction; it is applied only to the
    // axis of the scroller that sent it.
    if (data->GetString("changeType") == "percentage") {
        float f = data->GetFloat("percentage");
        if (sender == list->guiScrollerH) list->SetScrollPercentageX(f);
        else if (sender == list->guiScrollerV) list->SetScrollPercentageY(f);
    }
    // Marks user scrolling, after which autoscroll follows new entries only while the list is at
    // its end.
    list->setListOption(GUILIST_SCROLLED, 1);
    return 1;
}

void TGUIListBase::ScrollEntries(float dx, float dy) {
    guiEntriesPanel->ScrollBy(dx, dy);
    // Only the scroller of an axis that moved is re-synced with the panel's new percentage.
    if (dx != 0 && guiScrollerH) guiScrollerH->SetRelativeValue(guiEntriesPanel->GetScrollPercentageX());
    if (dy != 0 && guiScrollerV) guiScrollerV->SetRelativeValue(guiEntriesPanel->GetScrollPercentageY());
}

float TGUIListBase::GetScrollPercentageY() { return guiEntriesPanel->GetScrollPercentageY(); }
float TGUIListBase::GetScrollPercentageX() { return guiEntriesPanel->GetScrollPercentageX(); }
// Moves the scroller knob and the panel together so they do not disagree.
void TGUIListBase::SetScrollPercentageX(float f) {
    if (guiScrollerH) guiScrollerH->SetRelativeValue(f);
    guiEntriesPanel->SetScrollPercentageX(f);
}
void TGUIListBase::SetScrollPercentageY(float f) {
    if (guiScrollerV) guiScrollerV->SetRelativeValue(f);
    guiEntriesPanel->SetScrollPercentageY(f);
}

void TGUIListBase::ScrollToFirstItem() {
    if (!guiEntriesPanel) return;
    // Uses the same 0 to 100 percentage scale as ScrollToLastItem.
    if (_orientation == 1) SetScrollPercentageX(0);
    else if (_orientation == 0) SetScrollPercentageY(0);
}

void TGUIListBase::ScrollToLastItem() {
    if (!guiEntriesPanel) return;
    if (_orientation == 1) SetScrollPercentageX(100);
    else if (_orientation == 0) SetScrollPercentageY(100);
}

void TGUIListBase::DrawDebug() {
    // Does nothing outside debug mode. The alpha is saved here and restored at the end.
    if (!_debugMode) return;
    TDrawState& ds = GetDrawState();
    float oldAlpha = ds.GetAlpha();
    ds.SetAlpha(0.2f);
    DrawRect(guiEntriesPanel->GetScreenX(), guiEntriesPanel->GetScreenY(), guiEntriesPanel->GetScreenWidth(),
             guiEntriesPanel->GetScreenHeight());
    ds.SetColor(255, 0, 0);
    DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    for (Object* o : *entries) {
        // Entry outlines are drawn shifted 20 pixels left, matching where their ids are drawn
        // below.
        if (auto* w = Cast<TGUIobject>(o)) DrawRect(w->GetScreenX() - 20, w->GetScreenY(), w->GetScreenWidth(), w->GetScreenHeight());
    }
    // The ids, on each shifted rectangle and one below the other at the screen's left edge.
    ds.SetColor(255, 255, 255);
    ds.SetAlpha(1);
    TBitmapFont* font = GetFont();
    float line = float(GuiMaxCharHeight(font));
    int32_t row = 0;
    for (Object* o : *entries) {
        auto* w = Cast<TGUIobject>(o);
        if (!w) continue;
        String id = String::FromInt(w->_id);
        GuiDrawText(font, id, w->GetScreenX() - 20, w->GetScreenY(), nullptr, 0, 1.0f);
        GuiDrawText(font, id, 0, float(row++) * line, nullptr, 0, 1.0f);
    }
    ds.SetAlpha(oldAlpha);
}

// The base removal comes first, then the panel and scrollers are removed, then EmptyList takes
// every entry out of GUIManager.
int32_t TGUIListBase::Remove() {
    TGUIobject::Remove();
    if (guiEntriesPanel) guiEntriesPanel->Remove();
    if (guiScrollerH) guiScrollerH->Remove();
    if (guiScrollerV) guiScrollerV->Remove();
    EmptyList();
    return 1;
}

int32_t TGUIListBase::onDrop(TEventBase* event) {
    // Accepts any drop that reaches the list; onDropOnTarget does the item transfer.
    if (event) event->setAccepted(1);
    return 1;
}

int32_t TGUIListBase::onStatusAppearanceChange() {
    Resize(-1, -1);
    return 0;
}

// Example: content of 200×100 with no block offset and a shown vertical scroller 15 wide gives a
// 185×100 panel. Scrollers sit at the right and bottom edges, pulled in by their minus button's
// size. The vertical one shortens by the horizontal one's height plus 3 when both are shown.
void TGUIListBase::Resize(float w, float h) {
    TGUIobject::Resize(w, h);
    bool showH = Shown(guiScrollerH), showV = Shown(guiScrollerV);
    float bx = _entriesBlockDisplacement->x, by = _entriesBlockDisplacement->y;
    float cw = GetContentWidth(), ch = GetContentHeight();
    if (guiEntriesPanel) {
        float pw = cw + bx - (showV ? guiScrollerV->GetScreenWidth() : 0);
        float ph = ch + by - (showH ? guiScrollerH->GetScreenHeight() : 0);
        guiEntriesPanel->minSize = new TVec2D(pw, ph);
        guiEntriesPanel->Resize(pw, ph);
    }
    if (guiScrollerH && !guiScrollerH->hasOption(GUIFLAG_ABSOLUTE_POSITION)) {
        float minusH = guiScrollerH->guiButtonMinus ? guiScrollerH->guiButtonMinus->rect->GetH() : 0;
        guiScrollerH->SetPosition(bx, ch + by - minusH);
        guiScrollerH->Resize(GetScreenWidth() - (showV ? guiScrollerV->GetScreenWidth() : 0), guiScrollerH->rect->GetH());
    }
    if (guiScrollerV && !guiScrollerV->hasOption(GUIFLAG_ABSOLUTE_POSITION)) {
        float minusW = guiScrollerV->guiButtonMinus ? guiScrollerV->guiButtonMinus->rect->GetW() : 0;
        guiScrollerV->SetPosition(cw + bx - minusW, by);
        guiScrollerV->Resize(guiScrollerV->rect->GetW(), ch - (showH ? guiScrollerH->GetScreenHeight() + 3 : 0));
    }
    if (guiBackground) {
        TRectangle* p = GetPadding();
        // The background is shifted out by the padding so that it covers the whole rectangle,
        // padding included.
        guiBackground->SetPosition(-p->GetLeft(), -p->GetTop());
        guiBackground->Resize(rect->GetW(), rect->GetH());
    }
    // The limits are refreshed after the resize. Each entry is then told of the resize, over a
    // copy of entries in case a handler changes the list.
    UpdateLimitsAndScrollerState();
    for (Object* o : *entries->Copy())
        if (auto* w = Cast<TGUIobject>(o)) w->onParentResize();
}

int32_t TGUIListBase::Update() {
    TGUIobject::Update();
    TGUIScrollablePanel* p = guiEntriesPanel;
    // Each scroller button is enabled only while the panel can still move in that direction.
    if (p && Shown(guiScrollerH)) guiScrollerH->SetButtonStates(!p->ReachedLeftLimit(), !p->ReachedRightLimit());
    if (p && Shown(guiScrollerV)) guiScrollerV->SetButtonStates(!p->ReachedTopLimit(), !p->ReachedBottomLimit());
    _mouseOverArea = THelper::MouseInRect(GetScreenRect()) ? 1 : 0;
    // With this option, both scrollers hide while the mouse is over the list and show again when
    // it leaves.
    if (hasListOption(GUILIST_HIDE_SCROLLERS_ON_HOVER)) {
        for (TGUIobject* s : {static_cast<TGUIobject*>(guiScrollerH), static_cast<TGUIobject*>(guiScrollerV)}) {
            if (!s) continue;
            if (_mouseOverArea) s->Hide();
            else s->Show();
        }
    }
    return 0;
}

void TGUIListBase::DrawBackground() {
    if (guiBackground) {
        guiBackground->Draw();
        return;
    }
    // A custom background widget wins over colours. Otherwise the hovered colour is used while the
    // mouse is over the list, and a missing or fully transparent colour draws nothing.
    TColor* c = _mouseOverArea ? backgroundColorHovered : backgroundColor;
    if (!c || c->a <= 0 || !guiEntriesPanel) return;
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetColor(c->r, c->g, c->b);
    // The colour's alpha scales the current alpha rather than replacing it; colour and alpha are
    // restored afterwards.
    ds.SetAlpha(oldAlpha * c->a);
    DrawRect(guiEntriesPanel->GetScreenX(), guiEntriesPanel->GetScreenY(),
             std::min(GetScreenWidth(), guiEntriesPanel->rect->GetW()),
             std::min(GetScreenHeight(), guiEntriesPanel->rect->GetH()));
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

// The list draws nothing of its own here.
void TGUIListBase::DrawContent() {}

void TGUIListBase::Describe(TTypeBuilder<TGUIListBase>& t) {
    // Registers the fields for the type system; the sort function is listed as internal.
    t.Field("guiBackground", &TGUIListBase::guiBackground)
        .Field("backgroundColor", &TGUIListBase::backgroundColor)
        .Field("backgroundColorHovered", &TGUIListBase::backgroundColorHovered)
        .Field("guiEntriesPanel", &TGUIListBase::guiEntriesPanel)
        .Field("guiScrollerH", &TGUIListBase::guiScrollerH)
        .Field("guiScrollerV", &TGUIListBase::guiScrollerV)
        .Field("entriesDimension", &TGUIListBase::entriesDimension)
        .Field("_listFlags", &TGUIListBase::_listFlags)
        .Internal("_autoSortFunction", &TGUIListBase::_autoSortFunction)
        .Field("_autoSortInAscendingOrder", &TGUIListBase::_autoSortInAscendingOrder)
        .Field("scrollItemHeightPercentage", &TGUIListBase::scrollItemHeightPercentage)
        .Field("entries", &TGUIListBase::entries)
        .Field("entriesLimit", &TGUIListBase::entriesLimit)
        .Field("_mouseOverArea", &TGUIListBase::_mouseOverArea)
        .Field("_dropOnTargetListenerLink", &TGUIListBase::_dropOnTargetListenerLink)
        .Field("_entryDisplacement", &TGUIListBase::_entryDisplacement)
        .Field("_entriesBlockDisplacement", &TGUIListBase::_entriesBlockDisplacement)
        .Field("_orientation", &TGUIListBase::_orientation);
}

// ---------------------------------------------------------------------------------------------
// TGUIListItem

TGUIListItem* TGUIListItem::Create(TVec2D* position, TVec2D* dimension, const String& text) {
    // Items created without a size get 80×20.
    TVec2D fallback(80, 20);
    CreateBase(position, dimension ? dimension : &fallback, String());
    SetValue(text);
    // Items are draggable by default, which is what onClick's drag and drop depend on.
    setOption(GUIFLAG_DRAGABLE, 1);
    GUIManager->Add(this, 0);
    return this;
}

TGUIListItem* TGUIListItem::SetExtra(Object* object) {
    extra = object;
    return this;
}
void TGUIListItem::SetValueColor(TColor* color) { valueColor = color; }

// 0 clears the deadline and the time as last set, so that Show() arms no old showtime.
void TGUIListItem::SetLifetime(int32_t ms) {
    initialLifetime = ms;
    lifetime = ms == 0 ? 0 : Time::GetTimeGone() + ms;
}

void TGUIListItem::SetShowtime(int32_t ms) {
    initialShowtime = ms;
    // Works like SetLifetime: 0 clears the deadline, and otherwise the deadline is ms past the
    // current time.
    showtime = ms == 0 ? 0 : Time::GetTimeGone() + ms;
}

int32_t TGUIListItem::HasListItemOption(int32_t bit) { return (_listItemFlags & bit) != 0; }
void TGUIListItem::SetListItemOption(int32_t bit, int32_t enable) {
    if (enable) _listItemFlags |= bit;
    else _listItemFlags &= ~bit;
}

void TGUIListItem::DrawValue() {
    TBitmapFont* font = GetFont();
    // The drawn text is the value followed by the item's id in brackets.
    String text = GetValue() + " [" + String::FromInt(_id) + "]";
    float th = GuiTextHeight(font, text);
    float parentWidth = _parent ? _parent->GetContentScreenWidth() : rect->GetW();
    // Centres the block vertically. For example, a 20-pixel row with 12-pixel text starts 2 + 4 =
    // 6 pixels down. The width runs to the parent's content width, minus the item's x and 2
    // pixels.
    GuiDrawBlock(font, text, GetScreenX() + 5, GetScreenY() + 2 + (rect->GetH() - th) / 2,
                 std::trunc(parentWidth - rect->GetX()) - 2, rect->GetH(), nullptr, valueColor, 0, 1.0f);
}

int32_t TGUIListItem::Remove() {
    TGUIobject::Remove();
    TGUIListBase* list = _parent ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    // Also drops the item from its owning list, which triggers the removal events and a relayout
    // of that list.
    if (list && list->HasItem(this)) list->RemoveItem(this);
    return 1;
}

int32_t TGUIListItem::onClick(TEventBase* event) {
    TGUIobject::onClick(event);
    if (!event || !event->GetData()) return 0;
    TGUIListBase* list = _parent ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    // A disabled list blocks clicks on its items.
    if (list && !list->IsEnabled()) return 0;
    if (event->GetData()->GetInt("button") == 1) {
        event->setAccepted(1);
        // A left click toggles between drag and drop at the click position, falling back to the
        // current mouse position when there is none.
        TVec2D* at = MOUSEMANAGER->GetClickPosition(1);
        if (!at) at = new TVec2D(MOUSEMANAGER->GetX(), MOUSEMANAGER->GetY());
        if (!isDragged()) drag(at);
        else drop(at);
        TEventSimple::Create("GUIListItem.onClick", nullptr, this, event->GetReceiver())->Trigger();
    }
    return 0;
}

int32_t TGUIListItem::onHit(TEventBase*) { return 0; }

void TGUIListItem::Show() {
    // Re-arms the hide deadline from the last set showtime each time the item is shown.
    SetShowtime(initialShowtime);
    TGUIobject::Show();
}

int32_t TGUIListItem::onParentResize() {
    // Only items with the fit-width option follow the parent's width; the height is kept.
    if (HasListItemOption(GUILISTITEM_FIT_PARENT_WIDTH) && _parent)
        Resize(_parent->GetContentScreenWidth(), rect->GetH());
    return 0;
}

void TGUIListItem::Draw() {
    // Dragged items are drawn unclipped so they stay visible outside the list. ResetViewport runs
    // only when RestrictViewport reported a change.
    TGUIListBase* list = (!isDragged() && _parent) ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    int32_t pushed = list ? list->RestrictViewport() : 0;
    TGUIobject::Draw();
    if (pushed) list->ResetViewport();
}

void TGUIListItem::DrawContent() { DrawValue(); }

int32_t TGUIListItem::Update() {
    TGUIobject::Update();
    int64_t now = Time::GetTimeGone();
    // An expired lifetime removes the item and skips the showtime check.
    if (lifetime != 0 && now > lifetime) {
        Remove();
        return 0;
    }
    // The item hides once its showtime passes; the check needs it visible, and Show re-arms the
    // deadline.
    if (showtime != 0 && IsVisible() && now > showtime) Hide();
    return 0;
}

void TGUIListItem::Describe(TTypeBuilder<TGUIListItem>& t) {
    t.Field("lifetime", &TGUIListItem::lifetime)
        .Field("initialLifetime", &TGUIListItem::initialLifetime)
        .Field("showtime", &TGUIListItem::showtime)
        .Field("initialShowtime", &TGUIListItem::initialShowtime)
        .Field("valueColor", &TGUIListItem::valueColor)
        .Field("extra", &TGUIListItem::extra)
        .Field("positionNumber", &TGUIListItem::positionNumber)
        .Field("_listItemFlags", &TGUIListItem::_listItemFlags);
}

void ListBaseStartup() {
    // Both types register with TGUIobject as their parent type.
    RegisterType<TGUIListBase, TGUIobject>("TGUIListBase");
    RegisterType<TGUIListItem, TGUIobject>("TGUIListItem");
}
