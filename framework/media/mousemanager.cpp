/*
 * Turns the polled mouse into a per-update snapshot. Update reads the wheel, the pointer and the
 * touch-mode swipe reset, then UpdateKey moves buttons 1 to 3 through normal, hit, down, up and
 * back to normal. A press and its release make a click, reported in the update after the release.
 * Hits less than _doubleClickTime apart form a series, and GetClicks shows its count once the
 * series has lapsed. The per-button arrays and times are read by the query methods and partly
 * cleared by the Reset methods between updates.
 */
#include "framework/media/mousemanager.h"

#include <cmath>

#include "framework/base/time.h"
#include "framework/platform/input.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

TMouseManager* MOUSEMANAGER = nullptr;
int32_t TMouseManager::processedAppSuspend = 0;
void (*TMouseManager::toVirtual)(float& x, float& y) = nullptr;

namespace {
constexpr int32_t kCells = 4;
constexpr int32_t kNormal = 0, kHit = 1, kDown = 2, kUp = 4;

int64_t Now() { return Time::GetAppTimeGone(); }
}  // namespace

TMouseManager::TMouseManager()
    : lastPos(new TVec2D()),
      currentPos(new TVec2D()),
      _hitPosition(TArray<TVec2D*>::Create(kCells)),
      _lastHitPosition(TArray<TVec2D*>::Create(kCells)),
      _clickPosition(TArray<TVec2D*>::Create(kCells)),
      _releasePosition(TArray<TVec2D*>::Create(kCells)),
      _keyStatus(TArray<int32_t>::Create(kCells)),
      _keyDownTime(TArray<int64_t>::Create(kCells)),
      _keyHitTime(TArray<int64_t>::Create(kCells)),
      _keyHitCount(TArray<int32_t>::Create(kCells)),
      _keyClicked(TArray<int32_t>::Create(kCells)),
      _keyLongClicked(TArray<int32_t>::Create(kCells)),
      _hasIgnoredFirstClick(TArray<int32_t>::Create(kCells)),
      _enabled(TArray<int32_t>::Of({1, 1, 1, 1})) {}

int32_t TMouseManager::GetButtonCount() { return _keyStatus->Length(); }

// Leaves _lastHitPosition and the touch-mode flag as they are, so a swallowed first click stays
// swallowed.
int32_t TMouseManager::ResetKey(int32_t button) {
    (*_keyDownTime)[button] = 0;
    (*_keyHitTime)[button] = 0;
    (*_keyStatus)[button] = kNormal;
    (*_keyHitCount)[button] = 0;
    (*_hitPosition)[button] = nullptr;
    (*_clickPosition)[button] = nullptr;
    (*_releasePosition)[button] = nullptr;
    ResetClicked(button);
    return 4;
}

void TMouseManager::ResetClicked(int32_t button) {
    (*_keyClicked)[button] = 0;
    (*_keyLongClicked)[button] = 0;
}

void TMouseManager::ResetLongClicked(int32_t button, int32_t resetHitTime) {
    (*_keyLongClicked)[button] = 0;
    if (resetHitTime) (*_keyHitTime)[button] = 0;
}

void TMouseManager::Disable(int32_t button) { (*_enabled)[button] = 0; }
void TMouseManager::Enable(int32_t button) { (*_enabled)[button] = 1; }

int32_t TMouseManager::isNormal(int32_t button) { return (*_keyStatus)[button] == kNormal; }

int32_t TMouseManager::isHit(int32_t button) { return (*_enabled)[button] && (*_keyStatus)[button] == kHit; }

int32_t TMouseManager::isDoubleClicked(int32_t button, int32_t exact) {
    if (!(*_enabled)[button]) return 0;
    int32_t clicks = GetClicks(button);
    return exact ? clicks == 2 : clicks >= 2;
}

int32_t TMouseManager::isSingleClicked(int32_t button) { return (*_enabled)[button] && GetClicks(button) == 1; }

// The up case of UpdateKey sets the flag together with status 0, and ResetClicked clears it at the
// start of the next UpdateKey, so this holds for one update per release.
int32_t TMouseManager::isClicked(int32_t button) {
    return (*_enabled)[button] && (*_keyClicked)[button] && (*_keyStatus)[button] == kNormal &&
           (*_keyHitCount)[button] > 0;
}

int32_t TMouseManager::isShortClicked(int32_t button) { return isClicked(button) && !isLongClicked(button); }

int32_t TMouseManager::isLongClicked(int32_t button) {
    return _longClickModeEnabled && (*_enabled)[button] && (*_keyLongClicked)[button] &&
           (*_keyStatus)[button] == kNormal && (*_keyHitCount)[button] > 0;
}

int32_t TMouseManager::isDown(int32_t button) {
    // In touch mode, a press that is still to be swallowed never reads as held.
    if (_ignoreFirstClick && !(*_hasIgnoredFirstClick)[button]) return 0;
    return (*_keyStatus)[button] == kDown;
}

int32_t TMouseManager::isUp(int32_t button) { return (*_keyStatus)[button] == kUp; }

TVec2D* TMouseManager::GetClickPosition(int32_t button) { return (*_clickPosition)[button]; }
TVec2D* TMouseManager::GetHitPosition(int32_t button) { return (*_hitPosition)[button]; }
TVec2D* TMouseManager::GetReleasePosition(int32_t button) { return (*_releasePosition)[button]; }
TVec2D* TMouseManager::GetPosition() { return currentPos; }
float TMouseManager::GetX() { return currentPos->x; }
float TMouseManager::GetY() { return currentPos->y; }

int64_t TMouseManager::GetDownTime(int32_t button) {
    int64_t since = (*_keyDownTime)[button];
    return since > 0 ? Now() - since : 0;
}

int32_t TMouseManager::GetScrollwheelMovement() { return scrollWheelMoved; }

int32_t TMouseManager::GetStatus(int32_t button) { return (*_keyStatus)[button]; }

// Example: hits at 1000 and 1200 ms keep _keyHitTime at 1200. The first normal update after 1450
// zeroes it, and until the next UpdateKey clears the count this answers 2.
int32_t TMouseManager::GetClicks(int32_t button) {
    return (*_keyHitTime)[button] > 0 ? 0 : (*_keyHitCount)[button];
}

namespace {
template <class F> TArray<int32_t>* PerButton(TMouseManager* m, F test) {
    auto* out = TArray<int32_t>::Create(kCells);
    // Cell 0 is never written; each call allocates a fresh array.
    for (int32_t b = 1; b < kCells; ++b) (*out)[b] = test(m, b) ? 1 : 0;
    return out;
}
}  // namespace

TArray<int32_t>* TMouseManager::GetAllStatusDown() {
    return PerButton(this, [](TMouseManager* m, int32_t b) { return m->isDown(b); });
}
TArray<int32_t>* TMouseManager::GetAllStatusHit() {
    return PerButton(this, [](TMouseManager* m, int32_t b) { return m->GetStatus(b) == kHit; });
}
TArray<int32_t>* TMouseManager::GetAllStatusClicked() {
    return PerButton(this, [](TMouseManager* m, int32_t b) { return m->isClicked(b); });
}
TArray<int32_t>* TMouseManager::GetAllStatusLongClicked() {
    return PerButton(this, [](TMouseManager* m, int32_t b) { return m->isLongClicked(b); });
}
TArray<int32_t>* TMouseManager::GetAllStatusDoubleClicked() {
    return PerButton(this, [](TMouseManager* m, int32_t b) { return m->isDoubleClicked(b, 1); });
}

void TMouseManager::UpdateKey(int32_t button) {
    int64_t now = Now();
    // A lapsed series leaves its count readable for one update; the next UpdateKey drops it here,
    // together with its positions.
    if ((*_keyHitTime)[button] == 0) {
        (*_keyHitCount)[button] = 0;
        (*_clickPosition)[button] = nullptr;
        (*_hitPosition)[button] = nullptr;
    }
    ResetClicked(button);

    int32_t& status = (*_keyStatus)[button];
    switch (status) {
        case kNormal:
            if (MouseHit(button) > 0) {
                status = kHit;
                TVec2D* previous = (*_hitPosition)[button];
                (*_lastHitPosition)[button] = previous ? previous : new TVec2D(x, y);
                (*_hitPosition)[button] = new TVec2D(x, y);
            }
            break;
        case kHit:
        case kDown:
            if (!MouseDown(button)) {
                status = kUp;
                // Kept for the click, which is reported in the next update: the mouse may have moved
                // on by then.
                (*_releasePosition)[button] = new TVec2D(x, y);
            } else {
                // Status 1 lasts a single update: a button still held moves on to 2.
                status = kDown;
            }
            break;
        case kUp:
            if (!_ignoreFirstClick || (*_hasIgnoredFirstClick)[button]) {
                (*_keyClicked)[button] = 1;
                // Only the first release of a series sets the click position.
                if (!(*_clickPosition)[button]) {
                    TVec2D* released = (*_releasePosition)[button];
                    (*_clickPosition)[button] = released ? released : new TVec2D(x, y);
                }
                int64_t hitTime = (*_keyHitTime)[button];
                // Measured from the latest hit to the update that reports the click. A hit at 1000
                // ms with _longClickTime 400 is long when reported after 1400.
                if (_longClickModeEnabled && hitTime != 0 && hitTime + _longClickTime < now) {
                    (*_keyLongClicked)[button] = 1;
                }
            } else {
                // The swallowed press must not show up as a finished series of one click either.
                (*_hasIgnoredFirstClick)[button] = 1;
                (*_keyHitTime)[button] = 0;
                (*_keyHitCount)[button] = 0;
            }
            status = kNormal;
            break;
        default:
            break;
    }

    if (status == kHit) {
        // Every hit lengthens the series and restarts its double-click window.
        ++(*_keyHitCount)[button];
        (*_keyHitTime)[button] = now;
    }
    // The series ends once _doubleClickTime has passed since its latest hit with the button
    // released. Zeroing the hit time is what lets GetClicks and the double-click queries see the
    // count.
    if (status == kNormal && (*_keyHitCount)[button] > 0 && (*_keyHitTime)[button] + _doubleClickTime < now) {
        (*_keyHitTime)[button] = 0;
    }
    if (MouseDown(button)) {
        if (!(*_hasIgnoredFirstClick)[button] && (*_keyDownTime)[button] == 0) (*_keyDownTime)[button] = now;
    } else {
        (*_keyDownTime)[button] = 0;
    }
}

void TMouseManager::Update() {
    // One button change a snapshot: each press and release is seen where it happened, and the
    // keyboard's snapshot after this one sees the same step. A button that reports its click in this
    // update reads no change of the platform's, so the next change waits for the update after it.
    bool reportsAClick = false;
    // A button at status 4 reports its click in the UpdateKey calls below.
    for (int32_t b = 1; b < kCells; ++b) reportsAClick = reportsAClick || (*_keyStatus)[b] == kUp;
    NextInputStep(!reportsAClick);
    PollInput();
    if (AppSuspended()) {
        if (!processedAppSuspend) {
            // Runs once per suspension. The wheel counter is read again so turns made in the
            // meantime are not reported, and buttons 1 to 3 are cleared.
            FlushMouse();
            lastScrollWheel = MouseZ();
            for (int32_t b = 1; b < kCells; ++b) ResetKey(b);
            processedAppSuspend = 1;
        }
    } else if (processedAppSuspend) {
        processedAppSuspend = 0;
    }

    scrollWheelMoved = 0;
    int32_t wheel = MouseZ();
    if (wheel != lastScrollWheel) {
        // Example: a counter of 5 before and 2 now gives 3; the 64-bit difference goes through
        // WrapInt.
        scrollWheelMoved = WrapInt(int64_t(lastScrollWheel) - wheel);
        lastScrollWheel = wheel;
    }

    x = float(MouseX());
    y = float(MouseY());
    if (toVirtual) toVirtual(x, y);

    if (_ignoreFirstClick) {
        for (int32_t b = 1; b < kCells; ++b) {
            TVec2D* lastHit = (*_lastHitPosition)[b];
            if (!(*_hasIgnoredFirstClick)[b] || !lastHit) continue;
            float dx = x - lastHit->x, dy = y - lastHit->y;
            // After a swallowed first click, moving farther than _minSwipeDistance from the
            // previous hit makes the next click swallowed again. From (100, 100), a pointer at
            // (106, 108) is exactly 10 away and keeps the flag; (107, 108) is about 10.6 away and
            // clears it.
            if (std::sqrt(dx * dx + dy * dy) > float(_minSwipeDistance)) (*_hasIgnoredFirstClick)[b] = 0;
        }
    }

    // A new vector each update, so positions handed out earlier keep their values.
    currentPos = new TVec2D(x, y);
    for (int32_t b = 1; b < kCells; ++b) UpdateKey(b);
    lastPos = new TVec2D(x, y);
    InputStepSeen();
}

void MouseManagerStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TMouseManager, Object>("TMouseManager");
        // Cleared before the manager exists, so the first Update treats a running suspension as
        // new.
        TMouseManager::processedAppSuspend = 0;
        MOUSEMANAGER = new TMouseManager();
    });
}
