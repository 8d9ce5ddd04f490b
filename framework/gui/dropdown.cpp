/*
 * Implements the drop-down: a non-editable input field that owns a TGUISelectList popup, together
 * with the rows shown in it. SetOpen shows or hides the popup. A left click on the field toggles
 * it; focus leaving, Escape, a right click or a long click close it. A selection reaches
 * onSelectEntry from the list's event. SetSelectedEntry then copies the entry's value into the
 * field and announces "GUIDropDown.onSelectEntry". Update watches the field's screen position so
 * that MoveListIntoPosition keeps the popup below it, or above when it does not fit.
 */
#include "framework/gui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "framework/gui/guitext.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "framework/media/sprite.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

// Both are set by DropDownStartup; Create uses the first only when spriteName is empty.
String TGUIDropDown::defaultSpriteName;
String TGUIDropDown::defaultOverlaySpriteName;

TGUIDropDown* TGUIDropDown::Create(TVec2D* position, TVec2D* dimension, const String& text, int32_t length,
                                   const String& limitState) {
    TGUIinput::Create(position, dimension, text, length, limitState);
    setOption(GUIFLAG_KEYSTROKE_RECEIVER, 0);
    // The field takes no keystrokes, shows the arrow overlay on the right and cannot be edited.
    if (spriteName.IsEmpty()) spriteName = defaultSpriteName;
    SetOverlayPosition("right");
    SetOverlay(defaultOverlaySpriteName.AsObject(), String());
    SetEditable(0);
    // Calling Create again removes the previous popup.
    if (list) list->Remove();
    TVec2D listPos(0, float(listOffsetY) + rect->GetH()), listDim(rect->GetW(), float(listHeight));
    // The list lives in the field's state: shown and clicked only where the field is.
    list = (new TGUISelectList())->Create(&listPos, &listDim, limitState);
    // The popup starts closed and does not take focus on click. Its unclipped screen rect and
    // z-index of 20000 let it extend past and draw over its surroundings.
    SetOpen(0);
    list->setOption(GUIFLAG_FOCUS_ON_CLICK, 0);
    list->setOption(GUIFLAG_UNCLIPPED_SCREEN_RECT, 1);
    list->SetAutosortItems(0);
    list->SetZIndex(20000);
    auto* box = (new TGUIBackgroundBox())->Create(nullptr, nullptr);
    box->spriteBaseName = spriteName;
    list->SetBackground(box);
    // The list copies the background box's padding so that entries sit inside its borders.
    TRectangle* p = box->GetPadding();
    list->SetPadding(p->GetTop(), p->GetLeft(), p->GetBottom(), p->GetRight());
    AddEventListener(EventManager->registerListenerMethod("guiobject.onRemoveFocus", this, "onRemoveFocus", this));
    // Clicks on entries call the list's own onClickOnEntry. The scroll handler is a static
    // function that finds the drop-down through the event's sender.
    AddEventListener(EventManager->registerListenerMethod("GUIDropDownItem.onClick", list, "onClickOnEntry"));
    AddEventListener(EventManager->registerListenerFunction("guiobject.OnScrollwheel", &onScrollWheel, this));
    AddEventListener(EventManager->registerListenerMethod("guiselectlist.onSelectEntry", this, "onSelectEntry", list));
    list->Resize(0, 0);
    return this;
}

int32_t TGUIDropDown::onRemoveFocus(TEventBase* event) {
    // This returns 1 for every event while the popup is open.
    if (!open || !event) return 0;
    auto* receiver = Cast<TGUIobject>(event->GetReceiver());
    // When focus moves to one of the entries, it is selected. The mouse button is reset so that
    // the same press is not handled again, and the popup closes.
    if (receiver && list->HasItem(receiver)) {
        SetSelectedEntry(receiver);
        MOUSEMANAGER->ResetKey(1);
        SetOpen(0);
        return 1;
    }
    // Focus moving to the field itself or anywhere inside the list keeps the popup open.
    if (receiver && (receiver == this || TGUIListBase::FindGUIListBaseParent(receiver) == list)) return 1;
    SetOpen(0);
    return 1;
}

int32_t TGUIDropDown::onSelectEntry(TEventBase* event) {
    TData* data = event ? event->GetData() : nullptr;
    auto* entry = data ? Cast<TGUIDropDownItem>(data->Get("entry")) : nullptr;
    if (!entry) return 0;
    SetSelectedEntry(entry);
    // The popup stays open after a selection unless closeOnSelect is set.
    if (closeOnSelect) SetOpen(0);
    return 1;
}

int32_t TGUIDropDown::onScrollWheel(TEventBase* event) {
    auto* dropDown = Cast<TGUIDropDown>(event ? event->GetSender() : nullptr);
    TData* data = event ? event->GetData() : nullptr;
    if (!dropDown || !data) return 0;
    int32_t value = data->GetInt("value");
    if (value == 0) return 0;
    int32_t pos = dropDown->GetEntryPos(dropDown->selectedEntry);
    int32_t count = dropDown->list->entries->Count();
    // A negative wheel value moves up one entry and a positive value moves down one, clamped at
    // the ends. With no selection, pos is -1, so either direction selects index 0. With an empty
    // list, index becomes -1 and nothing changes.
    int32_t index = value < 0 ? std::max(0, pos - 1) : std::min(count - 1, pos + 1);
    dropDown->SetSelectedEntryByPos(index);
    event->setAccepted(1);
    return 1;
}

void TGUIDropDown::SetSelectedEntry(TGUIobject* entry) {
    selectedEntry = entry;
    // A null entry leaves the field's text as it is, but the event is still triggered with the
    // entry as receiver.
    if (entry) TGUIinput::SetValue(entry->GetValue());
    TEventSimple::Create("GUIDropDown.onSelectEntry", nullptr, this, entry)->Trigger();
}

TGUIobject* TGUIDropDown::GetSelectedEntry() { return selectedEntry; }

void TGUIDropDown::SetSelectedEntryByPos(int32_t index) {
    if (TGUIobject* entry = GetEntryByPos(index)) SetSelectedEntry(entry);
}

TGUIobject* TGUIDropDown::GetEntryByPos(int32_t index) {
    // Out-of-range indexes return null, so SetSelectedEntryByPos does nothing for them.
    if (index < 0 || index >= list->entries->Count()) return nullptr;
    return list->GetItemAtIndex(index);
}

int32_t TGUIDropDown::GetEntryPos(TGUIobject* entry) { return entry ? list->GetItemIndex(entry) : -1; }
TList* TGUIDropDown::GetEntries() { return list->entries; }

void TGUIDropDown::SetListContentHeight(float height) {
    TRectangle* p = list->GetPadding();
    // The padding is added to the content height. Example: 100 with top and bottom padding of 4
    // gives 108. The popup is then repositioned, since its height decides above or below.
    list->Resize(list->rect->GetW(), height + p->GetTop() + p->GetBottom());
    MoveListIntoPosition();
}

void TGUIDropDown::SetOpen(int32_t enable) {
    if (enable) {
        open = 1;
        // When the field has a parent, the popup is kept at least two levels above it.
        if (_parent && list->GetZIndex() <= GetZIndex() + 1) list->SetZIndex(GetZIndex() + 2);
        list->Show();
    } else {
        open = 0;
        list->Hide();
    }
}

int32_t TGUIDropDown::IsOpen() { return open; }
void TGUIDropDown::EmptyList() { list->EmptyList(); }
void TGUIDropDown::AddItem(TGUIobject* item) { list->AddItem(item, nullptr); }

void TGUIDropDown::MoveListIntoPosition() {
    if (!list) return;
    float sy = GetScreenY();
    float listH = list->rect->GetH();
    float y = std::trunc(sy + GetScreenHeight() + float(listOffsetY));
    // The popup flips above only when it would pass the screen bottom and is shorter than the
    // field's top offset. Example: a screen 600 high and a field at y 500, 20 high, with a
    // 150-high list: 670 > 600 and 150 < 500, so y = 350.
    if (y + listH > float(GetGraphicsManager()->GetHeight()) && listH < sy) y = std::trunc(sy - listH);
    list->SetPosition(GetScreenX(), y);
}

int32_t TGUIDropDown::Remove() {
    TGUIinput::Remove();
    // The popup is not a child of the field, so it is removed separately.
    if (list) list->Remove();
    return 1;
}

int32_t TGUIDropDown::onClick(TEventBase* event) {
    TGUIinput::onClick(event);
    if (event && event->GetData() && event->GetData()->GetInt("button") == 1) {
        // Button 1 is reset so that the toggling press is not also taken by what lies beneath.
        MOUSEMANAGER->ResetKey(1);
        SetOpen(1 - IsOpen());
    }
    return 0;
}

int32_t TGUIDropDown::onStatusAppearanceChange() {
    // Any appearance change repositions the popup.
    MoveListIntoPosition();
    return 0;
}

void TGUIDropDown::Resize(float w, float h) {
    TGUIinput::Resize(w, h);
    // The width asked for, not the field's raised one; 0 or less keeps the list's width.
    if (list) list->Resize(w, list->rect->GetH());
}

int32_t TGUIDropDown::Update() {
    TGUIinput::Update();
    if (open) {
        // Key 27 is blocked for 250 after closing, so the same Escape press does not reach other
        // handlers.
        if (KEYMANAGER->isHit(27)) {
            KEYMANAGER->blockKey(27, 250);
            SetOpen(0);
            GUIManager->ResetFocus();
        }
        if (MOUSEMANAGER->isClicked(2) || MOUSEMANAGER->isLongClicked(1)) {
            SetOpen(0);
            GUIManager->ResetFocus();
            MOUSEMANAGER->ResetKey(2);
        }
    }
    float sx = GetScreenX(), sy = GetScreenY();
    // The popup is moved only when the field's screen position differs from the one last seen.
    if (!lastPosition || lastPosition->x != sx || lastPosition->y != sy) {
        lastPosition = new TVec2D(sx, sy);
        MoveListIntoPosition();
    }
    return 0;
}

void TGUIDropDown::Describe(TTypeBuilder<TGUIDropDown>& t) {
    t.Field("lastPosition", &TGUIDropDown::lastPosition)
        .Field("open", &TGUIDropDown::open)
        .Field("closeOnSelect", &TGUIDropDown::closeOnSelect)
        .Field("selectedEntry", &TGUIDropDown::selectedEntry)
        .Field("list", &TGUIDropDown::list)
        .Field("listHeight", &TGUIDropDown::listHeight)
        .Field("listOffsetY", &TGUIDropDown::listOffsetY)
        .Method("onRemoveFocus", &TGUIDropDown::onRemoveFocus)
        .Method("onSelectEntry", &TGUIDropDown::onSelectEntry);
}

// ---------------------------------------------------------------------------------------------
// TGUIDropDownItem

TGUIDropDownItem* TGUIDropDownItem::Create(TVec2D* position, TVec2D* dimension, const String& text) {
    // Without a dimension, the row is 80x20.
    TVec2D fallback(80, 20);
    CreateBase(position, dimension ? dimension : &fallback, String());
    SetValue(text);
    GUIManager->Add(this, 0);
    return this;
}

TGUIobject* TGUIDropDownItem::GetRestrictingViewPortObject() {
    // Rows are clipped to the list that encloses them.
    return _parent ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
}

float TGUIDropDownItem::GetScreenWidth() {
    TGUIListBase* list = _parent ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    // The row spans the list panel's content width, else its parent's width, else its own.
    if (list && list->guiEntriesPanel) return list->guiEntriesPanel->GetContentScreenWidth();
    if (_parent) return _parent->rect->GetW();
    return rect->GetW();
}

int32_t TGUIDropDownItem::onClick(TEventBase* event) {
    TGUISelectListItem::onClick(event);
    if (event && event->GetData() && event->GetData()->GetInt("button") == 1) {
        // The receiver of the click is passed on. Create's listener turns this event into a call
        // to the list's onClickOnEntry.
        TEventSimple::Create("GUIDropDownItem.onClick", (new TData())->AddNumber("button", 1), this, event->GetReceiver())
            ->Trigger();
    }
    return 0;
}

void TGUIDropDownItem::DrawContent() {
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetAlpha(oldAlpha * GetScreenAlpha());
    TGUIListBase* list = _parent ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    // The viewport is reset only when it was actually restricted.
    int32_t pushed = list ? list->RestrictContentViewport() : 0;
    DrawValue();
    if (pushed) list->ResetViewport();
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUIDropDownItem::DrawBackground() {
    // Only hovered or selected rows get a highlight; a row that is selected but not hovered is
    // drawn at half alpha.
    if (!IsHovered() && !IsSelected()) return;
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetAlpha(oldAlpha * GetScreenAlpha());
    TGUIListBase* list = _parent ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    int32_t pushed = list ? list->RestrictContentViewport() : 0;
    ds.SetColor(250, 210, 100);
    if (!IsHovered()) ds.SetAlpha(ds.GetAlpha() * 0.5f);
    DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), rect->GetH());
    if (pushed) list->ResetViewport();
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUIDropDownItem::DrawValue() {
    // The text is inset by 2 pixels on each side and centred vertically in the row height.
    GuiDrawBlock(GetFont(), GetValue(), GetScreenX() + 2, GetScreenY(), GetScreenWidth() - 4, rect->GetH(),
                 ALIGN_LEFT_CENTER, valueColor, 0, 1.0f);
}

void DropDownStartup() {
    // The defaults are set before the types are registered.
    TGUIDropDown::defaultSpriteName = "gfx_gui_input.default";
    TGUIDropDown::defaultOverlaySpriteName = "gfx_gui_icon_arrowDown";
    RegisterType<TGUIDropDown, TGUIinput>("TGUIDropDown");
    RegisterType<TGUIDropDownItem, TGUISelectListItem>("TGUIDropDownItem");
}
