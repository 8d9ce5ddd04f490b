// The keyboard snapshot of one update: 256 keys numbered by the Windows virtual-key codes, each
// with a status (0 normal, 1 hit, 2 down, 4 up) and a blocked bit (8) that hides it for a time.
// Update reads the polled input once per update; everything else reads or consumes the snapshot.
// Depends on the platform's polled input and time.h.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/reflection.h"

class TKeyManager : public Object {
public:
    TArray<int32_t>* _keyStatus = nullptr;     // status value, plus 8 while blocked
    TArray<int64_t>* _blockKeyTime = nullptr;  // application time until which the key stays blocked

    // Set while a suspension of the application has been handled.
    static int32_t processedAppSuspend;

    // 256 keys, all normal.
    TKeyManager();

    // Status exactly 0.
    virtual int32_t isNormal(int32_t key);
    // Blocked bit set.
    virtual int32_t isBlocked(int32_t key);
    // Status exactly 1 (hit in this update, not blocked).
    virtual int32_t isHit(int32_t key);
    // Status exactly 2 (held since an earlier update, not blocked).
    virtual int32_t isDown(int32_t key);
    // Status exactly 4 (released in this update, not blocked).
    virtual int32_t isUp(int32_t key);
    // Takes the snapshot: pumps the window events, handles a suspension once, ends expired blocks
    // and advances keys 1 to 255 from their down state; a key pressed and released between two
    // updates still reads as one hit, a press made while the key is held is not seen.
    virtual void Update();
    // The raw status including the blocked bit.
    virtual int32_t getStatus(int32_t key);
    // Blocks the key at once for the milliseconds from now.
    virtual void blockKey(int32_t key, int32_t milliseconds);
    // Makes the key read as released now, and normal at the next update.
    virtual void resetKey(int32_t key);

    static void Describe(TTypeBuilder<TKeyManager>& t) {
        t.Field("_keyStatus", &TKeyManager::_keyStatus).Field("_blockKeyTime", &TKeyManager::_blockKeyTime);
    }
};

// The process-wide keyboard snapshot.
extern TKeyManager* KEYMANAGER;

// Start-up of the keyboard module: registers TKeyManager and creates KEYMANAGER.
void KeyManagerStartup();
