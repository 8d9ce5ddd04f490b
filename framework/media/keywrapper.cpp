/*
 * Decides per key and per update whether a key acts, the way typed text repeats. Each key owns
 * four cells of _keySet: rule bits, hit delay, hold delay and the time before which no repeat
 * counts. pressedKey sends a fresh hit to hitKey, which sets that time to now plus the hit delay.
 * It sends everything else to holdKey, which answers once that time has passed and sets it again
 * with the hold delay. A status of -1 is read from KEYMANAGER, so the keyboard snapshot must exist
 * first.
 */
#include "framework/media/keywrapper.h"

#include "framework/base/time.h"
#include "framework/media/keymanager.h"
#include "framework/platform/startup.h"

TKeyWrapper* KEYWRAPPER = nullptr;

namespace {
constexpr int32_t kKeys = 256;
constexpr int32_t kRule = 0, kHitDelay = 1, kHoldDelay = 2, kNextTime = 3;
constexpr int32_t kHitCounts = 1, kHoldRepeats = 2;

// Only the key is checked against 0 to 255; the cell is not, so callers pass 0 to 3. Key 13, cell
// 3 is flat index 55.
int64_t& Cell(TArray<int64_t>* set, int32_t key, int32_t cell) {
    if (key < 0 || key >= kKeys) Throw("Attempt to index array element beyond array bounds");
    return (*set)[key * 4 + cell];
}

int32_t ResolveStatus(int32_t key, int32_t status) { return status == -1 ? KEYMANAGER->getStatus(key) : status; }

// Normal, released and blocked keys never act.
bool Inactive(int32_t status) { return status == 0 || status == 4 || (status & 8) != 0; }
}  // namespace

TKeyWrapper::TKeyWrapper() : _keySet(TArray<int64_t>::Create(kKeys * 4)) { _keySet->SetScales({kKeys, 4}); }

void TKeyWrapper::allowKey(int32_t key, int32_t rule, int32_t hitTime, int32_t holdTime) {
    Cell(_keySet, key, kRule) = rule;
    if (rule & kHitCounts) Cell(_keySet, key, kHitDelay) = hitTime;
    if (rule & kHoldRepeats) Cell(_keySet, key, kHoldDelay) = holdTime;
}

int32_t TKeyWrapper::pressedKey(int32_t key, int32_t status) {
    status = ResolveStatus(key, status);
    if (Inactive(status)) return 0;
    int64_t rule = Cell(_keySet, key, kRule);
    if (status == 1 && (rule & kHitCounts)) return hitKey(key, 1);
    return (rule & kHoldRepeats) ? holdKey(key, status) : 0;
}

int32_t TKeyWrapper::hitKey(int32_t key, int32_t status) {
    status = ResolveStatus(key, status);
    if (status != 1 || !(Cell(_keySet, key, kRule) & kHitCounts)) return 0;
    // With the start-up rule, a hit at 1000 ms stores 1600. holdKey answers nothing up to 1600,
    // gives its first repeat in the first update after it, then roughly every 100 ms.
    Cell(_keySet, key, kNextTime) = Time::GetAppTimeGone() + Cell(_keySet, key, kHitDelay);
    return 1;
}

int32_t TKeyWrapper::holdKey(int32_t key, int32_t status) {
    status = ResolveStatus(key, status);
    if (Inactive(status) || !(Cell(_keySet, key, kRule) & kHoldRepeats)) return 0;
    int64_t now = Time::GetAppTimeGone();
    if (Cell(_keySet, key, kNextTime) >= now) return 0;
    Cell(_keySet, key, kNextTime) = now + Cell(_keySet, key, kHoldDelay);
    return 1;
}

void TKeyWrapper::resetKey(int32_t key) {
    for (int32_t cell = 0; cell < 4; ++cell) Cell(_keySet, key, cell) = 0;
}

void KeyWrapperStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TKeyWrapper, Object>("TKeyWrapper");
        KEYWRAPPER = new TKeyWrapper();
        for (int32_t key = 0; key < kKeys; ++key) KEYWRAPPER->allowKey(key, 3, 600, 100);
    });
}
