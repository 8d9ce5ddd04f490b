// The list: entries laid out one after another inside a scrollable panel, with a horizontal and a
// vertical scroller shown only when the entries do not fit; sorting on insertion, an item limit,
// wheel, button and handle scrolling, and entries dropped onto it from other lists. TGUIListItem
// is the base of its entries. Depends on scrollablepanel.h and scroller.h.
#pragma once
#include "framework/base/color.h"
#include "framework/gui/scrollablepanel.h"
#include "framework/gui/scroller.h"

// The comparison of auto-sorted entries: negative, 0 or positive.
using TGUIListSortFunction = int32_t (*)(Object* a, Object* b);

constexpr int32_t GUILIST_AUTOSCROLL = 0x1;
constexpr int32_t GUILIST_HIDE_SCROLLERS_ON_HOVER = 0x2;
constexpr int32_t GUILIST_MULTICOLUMN = 0x4;
constexpr int32_t GUILIST_AUTOSORT = 0x8;
constexpr int32_t GUILIST_SCROLLED = 0x10;
constexpr int32_t GUILIST_SCROLLABLE = 0x20;
constexpr int32_t GUILIST_RESET_WHEN_FITTING = 0x40;
constexpr int32_t GUILIST_SCROLL_BY_ENTRY = 0x80;

constexpr int32_t GUILISTITEM_FIT_PARENT_WIDTH = 0x1;

class TGUIListItem;

class TGUIListBase : public TGUIobject {
public:
    TGUIobject* guiBackground = nullptr;
    TColor* backgroundColor = new TColor(0, 0, 0, 0.0f);
    TColor* backgroundColorHovered = new TColor(0, 0, 0, 0.0f);
    TGUIScrollablePanel* guiEntriesPanel = nullptr;
    TGUIScrollerBase* guiScrollerH = nullptr;
    TGUIScrollerBase* guiScrollerV = nullptr;
    TVec2D* entriesDimension = new TVec2D();
    int32_t _listFlags = GUILIST_AUTOSORT | GUILIST_RESET_WHEN_FITTING;
    TGUIListSortFunction _autoSortFunction = nullptr;
    int32_t _autoSortInAscendingOrder = 1;
    float scrollItemHeightPercentage = 0.5f;
    TList* entries = new TList();
    int32_t entriesLimit = -1;
    int32_t _mouseOverArea = 0;
    TLink* _dropOnTargetListenerLink = nullptr;
    TVec3D* _entryDisplacement = nullptr;
    TVec2D* _entriesBlockDisplacement = new TVec2D();
    int32_t _orientation = 0;

    TGUIListBase();
    // Scrollers (horizontal first), the entries panel and the listeners; managed. Returns the list.
    virtual TGUIListBase* Create(TVec2D* position, TVec2D* dimension, const String& limitState = String());
    virtual int32_t hasListOption(int32_t bit);
    virtual void setListOption(int32_t bit, int32_t enable = 1);
    virtual void EmptyList();
    virtual void SetEntryDisplacement(float x, float y, int32_t step = 1);
    virtual void SetEntriesBlockDisplacement(float x, float y);
    virtual void SetOrientation(int32_t orientation);
    virtual void SetMultiColumn(int32_t enable);
    virtual void SetAutosortItems(int32_t enable);
    virtual void SetAutoscroll(int32_t enable);
    virtual void SetBackground(TGUIobject* background);
    // Drops of senders matching the limit (a type name or an object) onto this list are handled.
    virtual void SetAcceptDrop(Object* limit);
    virtual void SetItemLimit(int32_t limit);
    virtual int32_t ReachedItemLimit();
    virtual TGUIobject* GetItemByCoord(TVec2D* coord);
    virtual TGUIobject* GetItemByListPosition(TVec2D* coord);
    virtual int32_t GetItemIndex(TGUIobject* item);
    virtual TGUIobject* GetItemAtIndex(int32_t index);
    // Null for an absent item; beyond the ends the first or last entry with clamp, else null.
    virtual TGUIobject* GetItemNextToItem(TGUIobject* item, int32_t offset, int32_t clamp);
    virtual int32_t _AddItem(TGUIobject* item, Object* extra);
    virtual int32_t _RemoveItem(TGUIobject* item);
    virtual int32_t AddItem(TGUIobject* item, Object* extra = nullptr);
    virtual int32_t RemoveItem(TGUIobject* item);
    virtual int32_t HasItem(TGUIobject* item);
    virtual int32_t IsAtListBottom();
    virtual TGUIListItem* GetFirstItem();
    virtual TGUIListItem* GetLastItem();
    virtual int32_t GetLastItemY();
    virtual void RecalculateElements();
    virtual void UpdateLimitsAndScrollerState();
    virtual void RefreshListLimits();
    virtual void SetScrollerState(int32_t horizontal, int32_t vertical);
    // The widget itself when it is a list, else its nearest list ancestor, else null.
    static TGUIListBase* FindGUIListBaseParent(TGUIobject* widget);
    virtual int32_t HandleDropBack(TEventBase* event);
    static int32_t onDropOnTarget(TEventBase* event);
    static int32_t onScrollWheel(TEventBase* event);
    static int32_t onScroll(TEventBase* event);
    virtual void ScrollEntries(float dx, float dy);
    virtual float GetScrollPercentageY();
    virtual float GetScrollPercentageX();
    virtual void SetScrollPercentageX(float f);
    virtual void SetScrollPercentageY(float f);
    virtual void ScrollToFirstItem();
    virtual void ScrollToLastItem();
    // In the GUI debug mode: the panel, the list and each entry's rectangle shifted 20 pixels left
    // with its id, and a column of the ids at the screen's left edge.
    virtual void DrawDebug();

    int32_t Remove() override;
    int32_t onDrop(TEventBase* event) override;
    int32_t onStatusAppearanceChange() override;
    void Resize(float w = 0, float h = 0) override;
    int32_t Update() override;
    void DrawBackground() override;
    void DrawContent() override;

    static void Describe(TTypeBuilder<TGUIListBase>& t);
};

class TGUIListItem : public TGUIobject {
public:
    int64_t lifetime = 0;
    int32_t initialLifetime = 0;
    int64_t showtime = 0;
    int32_t initialShowtime = 0;
    TColor* valueColor = new TColor();
    Object* extra = nullptr;
    int32_t positionNumber = 0;
    int32_t _listItemFlags = GUILISTITEM_FIT_PARENT_WIDTH;

    // Null dimension: 80 x 20; draggable; managed until a list adopts it. Returns the item.
    virtual TGUIListItem* Create(TVec2D* position, TVec2D* dimension, const String& value);
    virtual TGUIListItem* SetExtra(Object* object);
    virtual void SetValueColor(TColor* color);
    // Milliseconds from now; 0 clears.
    virtual void SetLifetime(int32_t ms);
    virtual void SetShowtime(int32_t ms);
    virtual int32_t HasListItemOption(int32_t bit);
    virtual void SetListItemOption(int32_t bit, int32_t enable = 1);
    virtual void DrawValue();

    // Also leaves the list holding it.
    int32_t Remove() override;
    int32_t onClick(TEventBase* event) override;
    int32_t onHit(TEventBase* event) override;
    void Show() override;
    int32_t onParentResize() override;
    void Draw() override;
    void DrawContent() override;
    int32_t Update() override;

    static void Describe(TTypeBuilder<TGUIListItem>& t);
};

void ListBaseStartup();
