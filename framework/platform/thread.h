// Threads that run a function with one object argument, registered with the collector for their
// whole life; mutexes. A throw that nothing catches inside a thread ends the process like one on
// the main thread. Depends on object.h and gc.h.
#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

#include "framework/platform/object.h"

class TThread final : public Object {
public:
    using Function = Object* (*)(Object* data);
    // Starts fn(data) on a new thread.
    static TThread* Create(Function fn, Object* data);
    bool Running() const { return _running.load(); }
    // Waits for the end and returns the function's result (null when already joined).
    Object* Join();
    // Whether the caller runs on the program's main thread (the one that ran the platform start-up).
    static bool IsMainThread();
    static void MarkMainThread();

private:
    TThread() = default;
    static void* Entry(void* self);
    Function _fn = nullptr;
    Object* _data = nullptr;
    Object* _result = nullptr;
    std::atomic<bool> _running{false};
    std::atomic<bool> _joinable{false};
    unsigned long _handle = 0;  // pthread_t
};

// Bytes of stack left below the caller on the calling thread; SIZE_MAX when the thread's stack is
// unknown. Recursive readers of nested documents check it so that a document nested deeper than the
// stack can take is refused instead of overflowing it.
size_t StackRoomLeft();

// A mutex held by collected objects; lock with std::lock_guard<TMutex>.
using TMutex = std::mutex;
