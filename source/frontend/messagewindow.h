// Modal windows over the game's screens and the one stack they live in. A window is opened by one
// of the stack's Open factories (or pushed directly by the match's story messages), stays on the
// stack until its own update destroys it, and belongs to one screen (or to every screen when its
// screen limit is empty). The topmost window is the active one; every open window counts as modal.
// Depends on the event manager, the key and mouse managers, the registry sprites, the bitmap fonts,
// the palette and the screen manager.
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/object.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TMessageWindow : public Object {
public:
    TRectangle* area = new TRectangle();  // absolute screen pixels
    TVec2D* animOffset = new TVec2D();     // added to the background's position
    String caption;                        // not empty: the window has a title bar
    String screenLimit;                    // the screen the window belongs to; empty: every screen
    int32_t _destroyed = 0;
    TArray<TLink*>* _eventListeners = TArray<TLink*>::Create(0);  // unregistered by Destroy

    // Unregisters the listeners and marks the window destroyed; the stack drops it at its next update.
    virtual void Destroy();
    // Called once by the factory that puts the window on the stack.
    virtual void Open();
    // Called by the window itself before it destroys itself.
    virtual void Close();
    // Escape closes the window; the key press is used up and Escape blocked for 200 ms.
    virtual int32_t Update();
    // The nine-patch background (the big one with a caption) and the shadowed caption.
    virtual void Render(float xOffset, float yOffset);

    static void Describe(TTypeBuilder<TMessageWindow>& t) {
        t.Field("area", &TMessageWindow::area)
            .Field("animOffset", &TMessageWindow::animOffset)
            .Field("caption", &TMessageWindow::caption)
            .Field("screenLimit", &TMessageWindow::screenLimit)
            .Field("_destroyed", &TMessageWindow::_destroyed)
            .Field("_eventListeners", &TMessageWindow::_eventListeners);
    }
};

class TMessageWindowCollection : public Object {
public:
    TArray<TMessageWindow*>* windows = TArray<TMessageWindow*>::Create(0);  // bottom (0) to top

    // Destroys every window (without Close) and empties the stack.
    virtual void Reset();
    // Destroys and removes every window of that screen (exact name).
    virtual void RemoveByScreenLimit(const String& screenName);
    // 1 while any window is on the stack.
    virtual int32_t HasOpenModalWindow();
    // 1 while a window shown on that screen (one of its own or one of every screen) is on the stack.
    int32_t HasOpenWindowOn(const String& screenName);
    // 1 when the window is the top of the stack.
    virtual int32_t IsActiveWindow(TMessageWindow* window);
    // One update of the windows of that screen (every window for an empty name), top down; the
    // destroyed ones are dropped afterwards.
    virtual void Update(const String& screenName);
    // Draws the windows of that screen from the bottom up.
    virtual void Render(const String& screenName);
    // Takes the window out and pushes it on top again, still open.
    virtual void MoveMessageWindowInStack(TMessageWindow* window);
    // Destroys the window and takes it out; the others keep their order.
    virtual int32_t RemoveMessageWindow(TMessageWindow* window);
    // Pushes the window on top; no window adds nothing.
    virtual int32_t AddMessageWindow(TMessageWindow* window);

    // The factories: an open window of the kind is brought to the top (or left alone, for the
    // statistics, upgrade and level-start windows); otherwise a new one is placed, opened and
    // pushed. A centre x of -1 centres the 171-pixel windows over the space view (x 44).
    virtual void OpenIngameMenu();
    virtual void OpenGameStatsWindow(int32_t exitOnClose);
    virtual void OpenUpgradeWindow();
    virtual void OpenLevelStartWindow();
    virtual void OpenGameWonWindow(int32_t centreX);
    virtual void OpenGameLostWindow(int32_t centreX);
    virtual void OpenSettings(int32_t centreX);
    virtual void OpenLoadMenu(int32_t centreX);
    virtual void OpenSaveMenu(int32_t centreX);

    static void Describe(TTypeBuilder<TMessageWindowCollection>& t) {
        t.Field("windows", &TMessageWindowCollection::windows);
    }

private:
    // The window's position on the stack, or -1.
    int32_t IndexOf(TMessageWindow* window);
    // The first window on the stack of class T, or null.
    template <class T>
    T* Find();
    // Sets the area and screen limit, opens the window and pushes it.
    void Place(TMessageWindow* window, float x, float y, float w, float h, const String& screenLimit);
};

// The stack of the program, made by the start-up. Main thread only.
extern TMessageWindowCollection* MessageWindowCollection;

// The x of a 171-pixel window centred on centreX, or 44 (over the space view) for -1.
int32_t MessageWindowCentredX(int32_t centreX);

// Registers the classes and creates the stack.
void MessageWindowStartup();
