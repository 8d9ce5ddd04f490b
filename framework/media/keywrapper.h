// Typing-style key repetition on top of the keyboard snapshot: per key a rule (1 = a fresh hit
// counts, 2 = holding repeats), a delay after the hit and a delay between repeats. The text input
// and list navigation ask it every update whether a key acts now. Depends on keymanager.h and time.h.
#pragma once
#include <cstdint>

#include "framework/platform/array.h"
#include "framework/platform/reflection.h"

class TKeyWrapper : public Object {
public:
    // 256 x 4 cells: per key its rule bits, hit delay, hold repeat delay and the application time
    // before which no further repeat counts.
    TArray<int64_t>* _keySet = nullptr;

    // Every key without a rule.
    TKeyWrapper();

    // Sets the key's rule; the hit delay is kept only with rule bit 1, the hold delay only with bit 2.
    virtual void allowKey(int32_t key, int32_t rule, int32_t hitTime, int32_t holdTime);
    // Whether the key acts now: once when hit, then while held each time its delay has passed.
    // A status of -1 is read from KEYMANAGER.
    virtual int32_t pressedKey(int32_t key, int32_t status = -1);
    // For a hit under rule bit 1: starts the hit delay and answers 1; otherwise 0.
    virtual int32_t hitKey(int32_t key, int32_t status = -1);
    // For a held key under rule bit 2: 1 once the delay has passed, starting the next one; otherwise 0.
    virtual int32_t holdKey(int32_t key, int32_t status = -1);
    // Clears the key's rule, delays and repeat time.
    virtual void resetKey(int32_t key);

    static void Describe(TTypeBuilder<TKeyWrapper>& t) { t.Field("_keySet", &TKeyWrapper::_keySet); }
};

// The process-wide key repetition: every key counts a hit, repeats 600 ms after it, then every 100 ms.
extern TKeyWrapper* KEYWRAPPER;

// Start-up of the key wrapper module (after the keyboard module): registers TKeyWrapper, creates
// KEYWRAPPER and gives every key the rule 3 with 600 and 100 ms.
void KeyWrapperStartup();
