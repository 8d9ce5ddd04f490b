// The select list: a list in which a left click on an entry selects it, one at a time, and
// announces "GUISelectList.onSelectEntry"; its entries are highlighted when hovered or selected.
// Depends on listbase.h.
#pragma once
#include "framework/gui/listbase.h"

class TGUISelectList : public TGUIListBase {
public:
    TGUIobject* selectedEntry = nullptr;

    // Hears "GUIListItem.onClick" from every entry; the list picks its own entries.
    virtual void RegisterListeners();
    virtual int32_t onClickOnEntry(TEventBase* event);
    // Only entries of this list; selecting the selected entry announces it again.
    virtual void SelectEntry(TGUIobject* item);
    virtual void DeselectEntry();
    virtual TGUIobject* getSelectedEntry();

    int32_t Remove() override;
    TGUISelectList* Create(TVec2D* position, TVec2D* dimension, const String& limitState = String()) override;

    static void Describe(TTypeBuilder<TGUISelectList>& t);
};

class TGUISelectListItem : public TGUIListItem {
public:
    // Null dimension: 80 x 20; not draggable; managed until a list adopts it. Returns the item.
    TGUISelectListItem* Create(TVec2D* position, TVec2D* dimension, const String& value) override;
    void DrawBackground() override;
    void DrawValue() override;
    void DrawContent() override;
    void Draw() override;

    static void Describe(TTypeBuilder<TGUISelectListItem>& t) { (void)t; }
};

void SelectListStartup();
