/*
 * Runs TThread functions on POSIX threads: Create hands the object to Entry, which stores the
 * result and clears the running flag, and Join waits once, then reads that result. Also records
 * the main thread and measures the stack left on the caller.
 */
#include "framework/platform/thread.h"

#include <pthread.h>

#include <cstdint>

#include "framework/platform/exceptions.h"

namespace {
std::atomic<pthread_t> g_mainThread{};
}

void* TThread::Entry(void* p) {
    // Threads made through the collector's pthread_create wrapper (GC_THREADS) are registered.
    auto* self = static_cast<TThread*>(p);
    try {
        self->_result = self->_fn(self->_data);
    } catch (Object* o) {
        EndWithUncaught(o);
    }
    self->_running.store(false);
    return nullptr;
}

TThread* TThread::Create(Function fn, Object* data) {
    auto* t = new TThread();
    t->_fn = fn;
    t->_data = data;
    t->_running.store(true);
    pthread_t handle;
    // A thread that cannot start still returns its TThread, not running and never joinable, so
    // Join gives null.
    if (pthread_create(&handle, nullptr, &TThread::Entry, t) != 0) {
        t->_running.store(false);
        return t;
    }
    t->_handle = static_cast<unsigned long>(handle);
    t->_joinable.store(true);
    return t;
}

Object* TThread::Join() {
    // exchange lets only the first caller wait; _result is read after pthread_join, so Entry's
    // write comes first.
    if (!_joinable.exchange(false)) return nullptr;
    pthread_join(static_cast<pthread_t>(_handle), nullptr);
    return _result;
}

bool TThread::IsMainThread() { return pthread_equal(pthread_self(), g_mainThread.load()) != 0; }
void TThread::MarkMainThread() { g_mainThread.store(pthread_self()); }

size_t StackRoomLeft() {
    // The lowest address of this thread's stack is looked up once per thread and stays null when
    // it cannot be read.
    thread_local const char* low = [] {
        const char* address = nullptr;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* start = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &start, &size) == 0) address = static_cast<const char*>(start);
            pthread_attr_destroy(&attr);
        }
        return address;
    }();
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    // A null bound or a frame below it gives SIZE_MAX.
    if (!low || here < low) return SIZE_MAX;
    return size_t(here - low);
}
