#include "framework/media/keymanager.h"

#include "framework/base/time.h"
#include "framework/platform/input.h"
#include "framework/platform/startup.h"

TKeyManager* KEYMANAGER = nullptr;
int32_t TKeyManager::processedAppSuspend = 0;

namespace {
constexpr int32_t kKeys = 256;
constexpr int32_t kNormal = 0, kHit = 1, kDown = 2, kUp = 4, kBlocked = 8;
}  // namespace

TKeyManager::TKeyManager() : _keyStatus(TArray<int32_t>::Create(kKeys)), _blockKeyTime(TArray<int64_t>::Create(kKeys)) {}

int32_t TKeyManager::isNormal(int32_t key) { return (*_keyStatus)[key] == kNormal; }
int32_t TKeyManager::isBlocked(int32_t key) { return ((*_keyStatus)[key] & kBlocked) != 0; }
int32_t TKeyManager::isHit(int32_t key) { return (*_keyStatus)[key] == kHit; }
int32_t TKeyManager::isDown(int32_t key) { return (*_keyStatus)[key] == kDown; }
int32_t TKeyManager::isUp(int32_t key) { return (*_keyStatus)[key] == kUp; }
int32_t TKeyManager::getStatus(int32_t key) { return (*_keyStatus)[key]; }

void TKeyManager::blockKey(int32_t key, int32_t milliseconds) {
    (*_blockKeyTime)[key] = Time::GetAppTimeGone() + milliseconds;
    (*_keyStatus)[key] |= kBlocked;
}

void TKeyManager::resetKey(int32_t key) { (*_keyStatus)[key] = kUp; }

void TKeyManager::Update() {
    PollInput();
    if (AppSuspended()) {
        if (!processedAppSuspend) {
            FlushKeys();
            processedAppSuspend = 1;
        }
    } else if (processedAppSuspend) {
        processedAppSuspend = 0;
    }

    int64_t now = Time::GetAppTimeGone();
    for (int32_t key = 1; key < kKeys; ++key) {
        int32_t& status = (*_keyStatus)[key];
        if (now < (*_blockKeyTime)[key]) {
            status |= kBlocked;
        } else if (status & kBlocked) {
            status &= ~kBlocked;
            if (status == kHit) status = kNormal;  // a hit that was blocked is not reported late
        }
        // The down state rules. The hit counter only catches a tap that went down and up again
        // between two updates, which the down state never shows; a press counted while the key
        // was held (released and pressed again between two updates) is dropped, so that it never
        // turns into a hit after the release. Presses while the key is blocked are swallowed with
        // the block.
        switch (status) {
            case kNormal:
                if (KeyHit(key) > 0 || KeyDown(key)) status = kHit;
                break;
            case kHit:
            case kDown:
                if (KeyDown(key)) {
                    KeyHit(key);
                    status = kDown;
                } else {
                    status = kUp;
                }
                break;
            case kUp:
                status = kNormal;
                break;
            default:
                if (status & kBlocked) KeyHit(key);
                break;
        }
    }
}

void KeyManagerStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TKeyManager, Object>("TKeyManager");
        TKeyManager::processedAppSuspend = 0;
        KEYMANAGER = new TKeyManager();
    });
}
