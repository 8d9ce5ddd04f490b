// The widget toolkit's core: TGUIobject, the base of every widget (a retained tree with z-order,
// geometry, fonts, appearance tracking, drawing steps, per-update mouse handling, drag and drop and
// focus), and TGUIManager, the one manager of the top-level widgets that sorts, updates and draws
// them for one screen state at a time. Depends on the foundation (events, data, vectors, rectangles,
// colours, time) and the media layer (mouse, keyboard, key wrapper, graphics manager, render states,
// bitmap fonts). Main thread only.
#pragma once
#include <cstdint>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/lowerstring.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/reflection.h"

class TBitmapFont;
class TTooltipBase;
class TGUIobject;

// Option bits of TGUIobject._flags.
constexpr int32_t GUIFLAG_DRAGGED = 0x1;
constexpr int32_t GUIFLAG_VISIBLE = 0x2;
constexpr int32_t GUIFLAG_ENABLED = 0x4;
constexpr int32_t GUIFLAG_CLICKABLE = 0x8;
constexpr int32_t GUIFLAG_DRAGABLE = 0x10;
constexpr int32_t GUIFLAG_MANAGED = 0x20;
constexpr int32_t GUIFLAG_ABSOLUTE_POSITION = 0x40;
constexpr int32_t GUIFLAG_GHOST_DRAWING = 0x80;
constexpr int32_t GUIFLAG_PARENT_RECT_RELATIVE = 0x100;
constexpr int32_t GUIFLAG_UNCLIPPED_SCREEN_RECT = 0x200;
constexpr int32_t GUIFLAG_ACCEPTS_DROP = 0x400;
constexpr int32_t GUIFLAG_KEYSTROKE_RECEIVER = 0x800;
constexpr int32_t GUIFLAG_FOCUS_ON_CLICK = 0x1000;
constexpr int32_t GUIFLAG_PARENT_FONT_FIRST = 0x4000;
constexpr int32_t GUIFLAG_SORT_ON_ADD_CHILD = 0x8000;
constexpr int32_t GUIFLAG_MANUAL_CHILD_UPDATE = 0x10000;
constexpr int32_t GUIFLAG_SHOW_TOOLTIP = 0x20000;

// Status bits of TGUIobject._status.
constexpr int32_t GUISTATUS_HOVERED = 0x1;
constexpr int32_t GUISTATUS_SELECTED = 0x2;
constexpr int32_t GUISTATUS_APPEARANCE_CHANGED = 0x4;
constexpr int32_t GUISTATUS_CONTENT_CHANGED = 0x8;

// A replacement for one drawing step; gets the widget.
using TGUIDrawHook = int32_t (*)(TGUIobject* widget);

class TGUIManager : public Object {
public:
    float globalScale = 1.0f;
    TLowerString* currentState = new TLowerString();
    TData* config = new TData();
    TList* List = new TList();                           // managed widgets, topmost last
    TList* ListDragged = new TList();                    // dragged widgets, first dragged first
    TList* elementsWithChangedAppearance = new TList();
    TArray<int32_t>* UpdateState_mouseButtonDown = nullptr;  // per button 1..3 of this update
    TArray<int32_t>* UpdateState_mouseButtonHit = nullptr;
    int32_t UpdateState_mouseScrollwheelMovement = 0;
    TArray<TGUIobject*>* UpdateState_foundHitObject = nullptr;  // 0 left, 1 right or long left
    TGUIobject* UpdateState_foundHoverObject = nullptr;
    TGUIobject* UpdateState_foundFocusObject = nullptr;
    TBitmapFont* _defaultfont = nullptr;
    int32_t _ignoreMouse = 0;  // non-zero: widget updates skip the mouse; cleared by EndUpdates
    TGUIobject* _keystrokeReceivingObject = nullptr;

    static TGUIManager* _instance;
    static TArray<TLink*>* _eventListeners;  // links this manager registered with EventManager

    // Creates the lists; runs Init when no instance exists yet.
    TGUIManager();
    // The singleton, created on first use.
    static TGUIManager* GetInstance();
    // Re-registers the drop listener and sizes the per-update arrays by the mouse's button count.
    virtual void Init();
    virtual void SetDefaultFont(TBitmapFont* font);
    // The default font; the font manager's default font is fetched on first use and kept.
    virtual TBitmapFont* GetDefaultFont();
    virtual int32_t GetDraggedCount();
    // 0-based position in ListDragged, 0 when absent.
    virtual int32_t GetDraggedNumber(TGUIobject* widget);
    // Marks the widget dragged now; appends it when new and sorts the list descending. Whether it was added.
    virtual int32_t AddDragged(TGUIobject* widget);
    // Clears the dragged mark and takes the widget out of ListDragged; returns 1.
    virtual int32_t RemoveDragged(TGUIobject* widget);
    // The listener of "guiobject.onDrop": finds the drop target under the coordinate.
    static int32_t onDrop(TEventBase* event);
    // Pushes the render state, and with w and h at least 1 sets the viewport (designed pixels).
    virtual void RestrictViewport(int32_t x, int32_t y, int32_t w, int32_t h);
    // Pops the render state.
    virtual void ResetViewport();
    // Manages the widget; one already listed stays (1) unless skipCheck; else appended and sorted (0).
    virtual int32_t Add(TGUIobject* widget, int32_t skipCheck = 0);
    // Draw order of two widgets: negative a first, positive a last (not a strict weak order).
    static int32_t SortObjects(Object* a, Object* b);
    // Stable sort of List by SortObjects.
    virtual void SortLists();
    // Stops managing the widget (and its drag); 0 for none, else 1.
    virtual int32_t Remove(TGUIobject* widget);
    // True for an empty state, else when one "|"-name of it is one of the widget's limit names.
    virtual int32_t IsState(TGUIobject* widget, const String& state);
    // Visible, within the z bounds (-1000: none), state-matching and with every ancestor passing too.
    virtual int32_t haveToHandleObject(TGUIobject* widget, const String& state, int32_t fromZ, int32_t toZ);
    // The managed widgets whose screen rectangle holds the coordinate, topmost first (see guidragdrop.cpp).
    virtual TList* GetObjectsByPos(TVec2D* coord, const String& state, int32_t includeDragged,
                                   int32_t requiredFlags, int32_t limit);
    virtual TGUIobject* GetFirstObjectByPos(TVec2D* coord, const String& state, int32_t includeDragged,
                                            int32_t requiredFlags);
    // Moves every managed widget of the state.
    virtual void DisplaceGUIobjects(const String& state, float dx, float dy);
    virtual TGUIobject* GetKeystrokeReceiver();
    // Stores a widget with GUIFLAG_KEYSTROKE_RECEIVER, empties the field for any other; returns 0.
    virtual int32_t SetKeystrokeReceiver(TGUIobject* widget);
    virtual TGUIobject* GetFocus();
    // Records the frame's focus request; focuses a widget not yet focused, or with none unfocuses
    // the holder (1); else 0.
    virtual int32_t SetFocus(TGUIobject* widget);
    // Removes the focus from everybody; returns 0.
    virtual int32_t ResetFocus();
    // Opens the frame of widget input: snapshots of the mouse, empty found entries. Returns 0.
    virtual int32_t StartUpdates();
    // Ends it: an unclaimed left click unfocuses; _ignoreMouse is cleared. Returns 0.
    virtual int32_t EndUpdates();
    // Runs onStatusAppearanceChange of every widget still marked, then clears the mark.
    virtual void UpdateElementswithChangedAppearance();
    // Updates the widgets of the state: types bit 1 the dragged ones, bit 2 the managed ones.
    virtual void Update(const String& state = String(), int32_t fromZ = -1000, int32_t toZ = -1000,
                        int32_t types = 3);
    // Draws them: managed widgets, their tooltips, then the dragged widgets on top.
    virtual void Draw(const String& state = String(), int32_t fromZ = -1000, int32_t toZ = -1000,
                      int32_t types = 3);

    static void Describe(TTypeBuilder<TGUIManager>& t);
};

// The process-wide GUI manager, created by the GUI start-up.
extern TGUIManager* GUIManager;

class TGUIobject : public Object {
public:
    TRectangle* rect = new TRectangle(0, 0, -1, -1);
    int32_t zIndex = 0;
    TVec2D* positionBackup = nullptr;
    TData* data = new TData();
    float scale = 1.0f;
    float alpha = 1.0f;
    TVec2D* handlePosition = new TVec2D();
    TVec2D* contentPosition = new TVec2D();
    String state;   // "" or "." + name
    String value;
    TVec2D* mouseIsClicked = nullptr;  // the left click taken in this update
    TVec2D* mouseIsDown = new TVec2D();
    TTooltipBase* _tooltip = nullptr;
    TList* _children = nullptr;
    TList* _childrenReversed = nullptr;
    int32_t _id = 0;
    TRectangle* _padding = nullptr;  // inset view: top, left, bottom, right
    int32_t _flags = GUIFLAG_VISIBLE | GUIFLAG_ENABLED | GUIFLAG_CLICKABLE | GUIFLAG_FOCUS_ON_CLICK |
                     GUIFLAG_SORT_ON_ADD_CHILD;
    int32_t _status = 0;
    TBitmapFont* _font = nullptr;
    TBitmapFont* _lastFont = nullptr;
    int32_t _timeDragged = 0;
    TGUIobject* _parent = nullptr;
    String _limitToState;
    TArray<TLink*>* _registeredEventListener = nullptr;
    TVec2D* handle = nullptr;
    // Set by a left hit taken here and cleared once the button is seen down or hit again: a tap,
    // pressed and released before any update saw the button down, asks for the focus at its click.
    int32_t _tapHit = 0;
    TGUIDrawHook _customDraw = nullptr;
    TGUIDrawHook _customDrawBackground = nullptr;
    TGUIDrawHook _customDrawContent = nullptr;
    TGUIDrawHook _customDrawChildren = nullptr;
    TGUIDrawHook _customDrawOverlay = nullptr;

    static float ghostAlpha;
    static TGUIobject* _focusedObject;
    static int32_t _lastID;
    static int32_t _debugMode;

    TGUIobject();

    // Position (null: 0,0), Resize by the dimension (null: -1,-1) and the state limit.
    virtual void CreateBase(TVec2D* position, TVec2D* dimension, const String& limitState);
    virtual void SetTypeFont(TBitmapFont* font);
    virtual TBitmapFont* GetTypeFont();
    virtual void SetFont(TBitmapFont* font);
    // Own font, else type or parent font (order by GUIFLAG_PARENT_FONT_FIRST), else the default font.
    virtual TBitmapFont* GetFont();
    virtual void SetTooltip(TTooltipBase* tooltip, int32_t useRectAsParentArea = 1, int32_t show = 1);
    virtual TTooltipBase* GetTooltip();
    virtual void SetManaged(int32_t enable);
    // Unregisters its listeners, leaves its parent, removes its children and leaves the manager; 1.
    virtual int32_t Remove();
    virtual void AddEventListener(TLink* link);
    virtual String GetClassName();
    virtual int32_t HasParent(TGUIobject* widget);
    virtual TGUIobject* GetUppermostParent();
    virtual TGUIobject* GetParent(const String& className = String(), int32_t flag = 0);
    virtual int32_t onFinishDrag(TEventBase* event);
    virtual int32_t onFinishDrop(TEventBase* event);
    // Accepts the event when the widget takes drops; returns 0.
    virtual int32_t onDrop(TEventBase* event);
    virtual int32_t onMouseOver(TEventBase* event);
    virtual int32_t onSingleClick(TEventBase* event);
    virtual int32_t onDoubleClick(TEventBase* event);
    virtual int32_t onClick(TEventBase* event);
    virtual int32_t onHit(TEventBase* event);
    virtual int32_t AddChild(TGUIobject* child);
    virtual int32_t DeleteChild(TGUIobject* child);
    // Takes the child out of both lists; its parent reference stays.
    virtual int32_t RemoveChild(TGUIobject* child);
    virtual TGUIobject* GetChildAtIndex(int32_t index);
    virtual void UpdateChildren();
    virtual int32_t onAddAsChild(TGUIobject* parent);
    virtual int32_t onRemoveAsChild(TGUIobject* parent);
    // Clip to the content or screen rectangle; 1 when a render state was pushed.
    virtual int32_t RestrictContentViewport();
    virtual int32_t RestrictViewport();
    virtual void ResetViewport();
    static void setFocusedObject(TGUIobject* widget);
    static TGUIobject* getFocusedObject();
    virtual int32_t hasFocus();
    virtual int32_t setFocus();
    virtual int32_t removeFocus();
    virtual String GetValue();
    virtual void SetValue(const String& text);
    virtual int32_t hasOption(int32_t bits);
    virtual void setOption(int32_t bits, int32_t enable = 1);
    virtual int32_t HasStatus(int32_t bits);
    virtual void SetStatus(int32_t bits, int32_t enable = 1);
    virtual int32_t IsHovered();
    virtual void SetHovered(int32_t b);
    virtual int32_t IsSelected();
    virtual int32_t SetSelected(int32_t b);
    virtual int32_t IsAppearanceChanged();
    // Sets or clears the mark; marking also marks parent and children and queues the widget.
    virtual void SetAppearanceChanged(int32_t b);
    virtual int32_t IsContentChanged();
    virtual void SetContentChanged(int32_t b);
    virtual int32_t onStatusAppearanceChange();
    virtual void onSelect();
    virtual void onDeselect();
    virtual int32_t isDragable();
    virtual int32_t isDragged();
    virtual int32_t IsClickable();
    virtual int32_t IsVisible();
    virtual void Show();
    virtual void Hide();
    virtual void enable();
    // Clears enabled, click, hover and state; runs removeFocus when focused (the focus stays).
    virtual void disable();
    virtual int32_t IsEnabled();
    // Sets a side when above 0.
    virtual void Resize(float w = 0, float h = 0);
    virtual int32_t onParentResize();
    virtual void SetPosition(float x, float y);
    virtual void Move(float dx, float dy);
    virtual void SetHandlePosition(float x, float y);
    virtual void SetContentPosition(float x, float y);
    // Stored -1: the parent's z; stored 0: the parent's z + 1; else as stored.
    virtual int32_t GetZIndex();
    virtual void SetZIndex(int32_t z);
    virtual void SetState(const String& name = String(), int32_t force = 0);
    virtual String GetState();
    virtual void SetPadding(float top, float left, float bottom, float right);
    virtual TRectangle* GetPadding();
    // Drag and drop (guidragdrop.cpp).
    virtual int32_t drag(TVec2D* coord);
    virtual int32_t dropBackToOrigin();
    virtual int32_t drop(TVec2D* coord, int32_t force = 0);
    virtual void setParent(TGUIobject* widget);
    // Enabled and clicked in this update; a disabled widget forgets its click.
    virtual int32_t isClicked();
    virtual void SetLimitToState(const String& text);
    virtual String GetLimitToState();
    virtual float GetScreenAlpha();
    virtual float GetScreenWidth();
    virtual float GetScreenHeight();
    virtual TVec2D* GetScreenPos();
    virtual float GetScreenX();
    virtual float GetScreenY();
    virtual float GetScreenX2();
    virtual float GetScreenY2();
    virtual int32_t GetX();
    virtual int32_t GetY();
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual float GetContentX();
    virtual float GetContentY();
    virtual float GetContentWidth();
    virtual float GetContentHeight(int32_t unused = 0);
    virtual float GetContentScreenX();
    virtual float GetContentScreenY();
    virtual float GetContentScreenWidth();
    virtual float GetContentScreenHeight();
    virtual void SetHandle(TVec2D* v);
    virtual TVec2D* GetHandle();
    virtual TRectangle* GetRect();
    virtual TVec2D* GetDimension();
    virtual TRectangle* GetContentScreenRect();
    virtual TRectangle* GetScreenRect();
    // Background, content, children and overlay (each replaced by its hook when set), or the
    // custom drawing alone; then, without a custom drawing, the tooltips of the widget and its
    // children, unless an enclosing Draw renders them after its whole tree.
    virtual void Draw();
    // Draws the widget itself; every concrete widget provides it.
    virtual void DrawContent();
    virtual void DrawBackground();
    virtual void DrawOverlay();
    virtual void DrawGhost();
    virtual void DrawChildren();
    // The tooltips of the children that are not dragged, then the own one unless the widget is
    // managed (the manager draws those) or dragged.
    virtual void DrawTooltips();
    virtual int32_t containsXY(float x, float y);
    // The per-update input handling (guidispatch.cpp); returns 0.
    virtual int32_t Update();
    virtual void DrawBaseFormText(const String& text, float x, float y);
    // Edits value at the caret with the keystrokes waiting since the last update, each once and in
    // the order typed, after the repeats of editing keys held; 0 on Escape, else 1. With ignoreEnter
    // a carriage return types nothing and a press of Enter ends the reading there (the keystrokes
    // after it stay queued).
    static int32_t ConvertKeystrokesToText(String& value, int32_t& cursor, int32_t ignoreEnter = 0);

    static void Describe(TTypeBuilder<TGUIobject>& t);
};

// A minimal concrete widget that draws nothing.
class TGUISimpleRect : public TGUIobject {
public:
    virtual TGUISimpleRect* Create(TVec2D* position, TVec2D* dimension, const String& limitState = String());
    void DrawContent() override;
    // Fills the screen rectangle at alpha 0.5.
    virtual void DrawDebug();
    static void Describe(TTypeBuilder<TGUISimpleRect>& t) { (void)t; }
};

// Registers the classes and creates GUIManager; part of the GUI start-up.
void GUIObjectStartup();
