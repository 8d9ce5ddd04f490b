// The mouse snapshot of one update: per button (1 left, 2 right, 3 middle) a status (0 normal, 1 hit,
// 2 down, 4 up), click series with single, double and long clicks, the pointer position and the
// wheel movement. Update reads the polled input once per update; everything else reads or
// consumes the snapshot. Depends on the platform's polled input, time.h and vector.h.
#pragma once
#include <cstdint>

#include "framework/base/vector.h"
#include "framework/platform/array.h"
#include "framework/platform/reflection.h"

class TMouseManager : public Object {
public:
    TVec2D* lastPos = nullptr;     // the position stored at the end of the last Update
    TVec2D* currentPos = nullptr;  // the position of this snapshot
    float x = 0, y = 0;            // the position of this snapshot
    int32_t lastScrollWheel = 0;   // the platform's wheel counter when it last changed
    int32_t scrollWheelMoved = 0;  // wheel movement of this update: previous minus current counter
    TArray<TVec2D*>* _hitPosition = nullptr;      // latest hit of the running click series
    TArray<TVec2D*>* _lastHitPosition = nullptr;  // the hit position before that
    TArray<TVec2D*>* _clickPosition = nullptr;    // first release of the running series
    TArray<TVec2D*>* _releasePosition = nullptr;  // the mouse in the update that saw the latest release
    TArray<int32_t>* _keyStatus = nullptr;
    TArray<int64_t>* _keyDownTime = nullptr;  // when the button was first seen held; 0 when not held
    TArray<int64_t>* _keyHitTime = nullptr;   // latest hit of the running series; 0 when none runs
    TArray<int32_t>* _keyHitCount = nullptr;
    TArray<int32_t>* _keyClicked = nullptr;      // 1 in the update in which a release completes a click
    TArray<int32_t>* _keyLongClicked = nullptr;  // 1 in that update when the press lasted long
    int32_t _doubleClickTime = 250;
    int32_t _longClickTime = 400;
    int32_t _longClickModeEnabled = 1;
    int32_t _ignoreFirstClick = 0;  // touch mode: the first click at a place is swallowed
    TArray<int32_t>* _hasIgnoredFirstClick = nullptr;
    int32_t _minSwipeDistance = 10;
    TArray<int32_t>* _enabled = nullptr;

    // Set while a suspension of the application has been handled.
    static int32_t processedAppSuspend;
    // Turns the window pixel position into designed coordinates in place; null keeps window pixels.
    static void (*toVirtual)(float& x, float& y);

    // Four cells per button array (cell 0 unused), every button enabled.
    TMouseManager();

    // The length of the per-button arrays: 4.
    virtual int32_t GetButtonCount();
    // Consumes the button: no status, series, positions or clicks until its next press; returns 4.
    virtual int32_t ResetKey(int32_t button);
    // Clears the clicked and long-clicked flags.
    virtual void ResetClicked(int32_t button);
    // Clears the long-clicked flag; with resetHitTime set also ends the click series.
    virtual void ResetLongClicked(int32_t button, int32_t resetHitTime = 0);
    // A disabled button reports no hit and no click of any kind.
    virtual void Disable(int32_t button);
    virtual void Enable(int32_t button);
    // Status 0.
    virtual int32_t isNormal(int32_t button);
    // Enabled and status 1.
    virtual int32_t isHit(int32_t button);
    // Enabled and, with exact set, a finished series of exactly two clicks; otherwise of two or more.
    virtual int32_t isDoubleClicked(int32_t button, int32_t exact = 1);
    // Enabled and a finished series of one click.
    virtual int32_t isSingleClicked(int32_t button);
    // Enabled and a click completed in this update.
    virtual int32_t isClicked(int32_t button);
    // A click that is not long.
    virtual int32_t isShortClicked(int32_t button);
    // Long-click mode on, enabled and a long click completed in this update.
    virtual int32_t isLongClicked(int32_t button);
    // Status 2 (in touch mode only once the first click was swallowed); enabled or not.
    virtual int32_t isDown(int32_t button);
    // Status 4.
    virtual int32_t isUp(int32_t button);
    // Where the first click of the running series happened, or null.
    virtual TVec2D* GetClickPosition(int32_t button);
    // Where the latest hit of the running series happened, or null.
    virtual TVec2D* GetHitPosition(int32_t button);
    // Where the latest release was seen, or null: the place of the click reported after it.
    virtual TVec2D* GetReleasePosition(int32_t button);
    virtual TVec2D* GetPosition();
    virtual float GetX();
    virtual float GetY();
    // Milliseconds since the button was first seen held; 0 when it is not held.
    virtual int64_t GetDownTime(int32_t button);
    // The wheel movement of this update (negative away from the user).
    virtual int32_t GetScrollwheelMovement();
    // The raw status.
    virtual int32_t GetStatus(int32_t button);
    // 0 while a click series runs, else the number of clicks of the series that just ended.
    virtual int32_t GetClicks(int32_t button);
    // Per button (cell 0 is 0): isDown, status 1, isClicked, isLongClicked, isDoubleClicked.
    virtual TArray<int32_t>* GetAllStatusDown();
    virtual TArray<int32_t>* GetAllStatusHit();
    virtual TArray<int32_t>* GetAllStatusClicked();
    virtual TArray<int32_t>* GetAllStatusLongClicked();
    virtual TArray<int32_t>* GetAllStatusDoubleClicked();
    // Advances one button's status and click series from the polled input.
    virtual void UpdateKey(int32_t button);
    // Takes the snapshot of the next input step (at most one button change, with the pointer where
    // it happened; what comes after it waits for a later snapshot, and no change comes in the update
    // in which a click is reported): pumps the window events, handles a suspension once, reads the
    // wheel and the position, then updates buttons 1 to 3.
    virtual void Update();

    static void Describe(TTypeBuilder<TMouseManager>& t) {
        t.Field("lastPos", &TMouseManager::lastPos)
            .Field("currentPos", &TMouseManager::currentPos)
            .Field("x", &TMouseManager::x)
            .Field("y", &TMouseManager::y)
            .Field("lastScrollWheel", &TMouseManager::lastScrollWheel)
            .Field("scrollWheelMoved", &TMouseManager::scrollWheelMoved)
            .Field("_hitPosition", &TMouseManager::_hitPosition)
            .Field("_lastHitPosition", &TMouseManager::_lastHitPosition)
            .Field("_clickPosition", &TMouseManager::_clickPosition)
            .Field("_releasePosition", &TMouseManager::_releasePosition)
            .Field("_keyStatus", &TMouseManager::_keyStatus)
            .Field("_keyDownTime", &TMouseManager::_keyDownTime)
            .Field("_keyHitTime", &TMouseManager::_keyHitTime)
            .Field("_keyHitCount", &TMouseManager::_keyHitCount)
            .Field("_keyClicked", &TMouseManager::_keyClicked)
            .Field("_keyLongClicked", &TMouseManager::_keyLongClicked)
            .Field("_doubleClickTime", &TMouseManager::_doubleClickTime)
            .Field("_longClickTime", &TMouseManager::_longClickTime)
            .Field("_longClickModeEnabled", &TMouseManager::_longClickModeEnabled)
            .Field("_ignoreFirstClick", &TMouseManager::_ignoreFirstClick)
            .Field("_hasIgnoredFirstClick", &TMouseManager::_hasIgnoredFirstClick)
            .Field("_minSwipeDistance", &TMouseManager::_minSwipeDistance)
            .Field("_enabled", &TMouseManager::_enabled);
    }
};

// The process-wide mouse snapshot.
extern TMouseManager* MOUSEMANAGER;

// Start-up of the mouse module: registers TMouseManager and creates MOUSEMANAGER.
void MouseManagerStartup();
