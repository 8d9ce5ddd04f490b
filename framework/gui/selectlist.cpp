/*
 * Implements a list that keeps at most one selected entry, and the entries it draws. A click
 * reaches onClickOnEntry through a listener registered by event name. SelectEntry then clears the
 * old entry's flag, sets the new one's, stores it and triggers "GUISelectList.onSelectEntry" with
 * the item as "entry". Each entry paints an amber highlight when hovered or selected. It draws its
 * text vertically centred, clipped to the enclosing list's viewport unless it is being dragged.
 */
#include "framework/gui/selectlist.h"

#include <cmath>

#include "framework/gui/guitext.h"
#include "framework/media/bitmapfont.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

TGUISelectList* TGUISelectList::Create(TVec2D* position, TVec2D* dimension, const String& limitState) {
    TGUIListBase::Create(position, dimension, limitState);
    RegisterListeners();
    return this;
}

void TGUISelectList::RegisterListeners() {
    // The listener is bound to the event name, so clicks from items of every list arrive here, and
    // onClickOnEntry must filter them.
    AddEventListener(EventManager->registerListenerMethod("GUIListItem.onClick", this, "onClickOnEntry"));
}

int32_t TGUISelectList::onClickOnEntry(TEventBase* event) {
    auto* item = Cast<TGUIListItem>(event ? event->GetSender() : nullptr);
    // Only items whose direct parent is this list's entries panel are taken; anything else returns
    // 0, meaning not handled.
    if (!item || !guiEntriesPanel || item->_parent != guiEntriesPanel) return 0;
    TData* data = event->GetData();
    // Missing data or a missing "button" key counts as button 1, so only other buttons are
    // rejected.
    int32_t button = data ? data->GetInt("button", 1) : 1;
    if (button != 1) return 0;
    SelectEntry(item);
    return 1;
}

void TGUISelectList::SelectEntry(TGUIobject* item) {
    // Items outside this list are ignored, so selectedEntry only ever holds one of its own items.
    if (!item || !HasItem(item)) return;
    // Reselecting the current item clears its flag and sets it again, and the event is triggered
    // once more.
    DeselectEntry();
    selectedEntry = item;
    item->SetSelected(1);
    TEventSimple::Create("GUISelectList.onSelectEntry", (new TData())->Add("entry", item), this)->Trigger();
}

void TGUISelectList::DeselectEntry() {
    // selectedEntry is typed TGUIobject; only a TGUIListItem has its flag cleared, but the field
    // is reset either way.
    if (auto* item = Cast<TGUIListItem>(selectedEntry)) item->SetSelected(0);
    selectedEntry = nullptr;
}

TGUIobject* TGUISelectList::getSelectedEntry() { return selectedEntry; }

int32_t TGUISelectList::Remove() {
    TGUIListBase::Remove();
    // After the base removal the selected entry is removed as well, and the field is cleared so
    // getSelectedEntry then gives null.
    if (selectedEntry) selectedEntry->Remove();
    selectedEntry = nullptr;
    return 1;
}

void TGUISelectList::Describe(TTypeBuilder<TGUISelectList>& t) {
    t.Field("selectedEntry", &TGUISelectList::selectedEntry).Method("onClickOnEntry", &TGUISelectList::onClickOnEntry);
}

// ---------------------------------------------------------------------------------------------
// TGUISelectListItem

TGUISelectListItem* TGUISelectListItem::Create(TVec2D* position, TVec2D* dimension, const String& text) {
    // The fallback lives on the stack and is only handed to CreateBase for the duration of the
    // call.
    TVec2D fallback(80, 20);
    CreateBase(position, dimension ? dimension : &fallback, String());
    SetValue(text);
    GUIManager->Add(this, 0);
    return this;
}

void TGUISelectListItem::DrawBackground() {
    if (!IsHovered() && !IsSelected()) return;
    TDrawState& ds = GetDrawState();
    int32_t r, g, b;
    ds.GetColor(r, g, b);
    float oldAlpha = ds.GetAlpha();
    ds.SetColor(250, 210, 100);
    // A selected but not hovered entry is half as opaque as a hovered one: alpha 0.8 becomes 0.4.
    if (!IsHovered()) ds.SetAlpha(oldAlpha * 0.5f);
    DrawRect(GetScreenX(), GetScreenY(), std::trunc(GetScreenWidth()), GetScreenHeight());
    // The previous colour and alpha are restored so that later drawing is not tinted.
    ds.SetColor(r, g, b);
    ds.SetAlpha(oldAlpha);
}

void TGUISelectListItem::DrawValue() {
    TBitmapFont* font = GetFont();
    float th = GuiTextHeight(font, GetValue());
    // Example: height 20, text height 12 gives y = screenY + 2 + 4, with a 5 px left inset.
    GuiDrawText(font, GetValue(), std::trunc(GetScreenX() + 5), std::trunc(GetScreenY() + 2 + (rect->GetH() - th) / 2),
                valueColor, 0, 1.0f);
}

void TGUISelectListItem::DrawContent() { DrawValue(); }

void TGUISelectListItem::Draw() {
    // A dragged or parentless item looks up no list and draws unclipped; the viewport is reset
    // only if RestrictViewport reported pushing one.
    TGUIListBase* list = (!isDragged() && _parent) ? TGUIListBase::FindGUIListBaseParent(_parent) : nullptr;
    int32_t pushed = list ? list->RestrictViewport() : 0;
    TGUIobject::Draw();
    if (pushed) list->ResetViewport();
}

void SelectListStartup() {
    RegisterType<TGUISelectList, TGUIListBase>("TGUISelectList");
    RegisterType<TGUISelectListItem, TGUIListItem>("TGUISelectListItem");
}
