// The drop-down: a text input that takes no keystrokes, with an arrow at its right end, opening a
// select list of entries below it (above it when there is no room below). Choosing an entry copies
// its value into the field and announces "GUIDropDown.onSelectEntry". Depends on input.h and
// selectlist.h.
#pragma once
#include "framework/gui/input.h"
#include "framework/gui/selectlist.h"

class TGUIDropDown : public TGUIinput {
public:
    TVec2D* lastPosition = nullptr;
    int32_t open = 0;
    int32_t closeOnSelect = 1;
    TGUIobject* selectedEntry = nullptr;
    TGUISelectList* list = nullptr;
    int32_t listHeight = 100;
    int32_t listOffsetY = 0;

    static String defaultSpriteName;
    static String defaultOverlaySpriteName;

    // The focus left the field: an entry gaining it is chosen; anything but the field or the list closes.
    virtual int32_t onRemoveFocus(TEventBase* event);
    virtual int32_t onSelectEntry(TEventBase* event);
    // The wheel steps through the entries, staying at the ends.
    static int32_t onScrollWheel(TEventBase* event);
    virtual void SetSelectedEntry(TGUIobject* entry);
    virtual TGUIobject* GetSelectedEntry();
    virtual void SetSelectedEntryByPos(int32_t index);
    virtual TGUIobject* GetEntryByPos(int32_t index);
    virtual int32_t GetEntryPos(TGUIobject* entry);
    virtual TList* GetEntries();
    virtual void SetListContentHeight(float height);
    virtual void SetOpen(int32_t enable);
    virtual int32_t IsOpen();
    virtual void EmptyList();
    virtual void AddItem(TGUIobject* item);
    virtual void MoveListIntoPosition();

    TGUIDropDown* Create(TVec2D* position, TVec2D* dimension, const String& value, int32_t maxLength,
                         const String& limitState = String()) override;
    int32_t Remove() override;
    int32_t onClick(TEventBase* event) override;
    int32_t onStatusAppearanceChange() override;
    void Resize(float w = 0, float h = 0) override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUIDropDown>& t);
};

class TGUIDropDownItem : public TGUISelectListItem {
public:
    TGUIDropDownItem* Create(TVec2D* position, TVec2D* dimension, const String& value) override;
    virtual TGUIobject* GetRestrictingViewPortObject();
    // Entries span the list's entries panel.
    float GetScreenWidth() override;
    int32_t onClick(TEventBase* event) override;
    void DrawContent() override;
    void DrawBackground() override;
    void DrawValue() override;

    static void Describe(TTypeBuilder<TGUIDropDownItem>& t) { (void)t; }
};

void DropDownStartup();
