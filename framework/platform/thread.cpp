#include "framework/platform/thread.h"

#include <pthread.h>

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
    if (pthread_create(&handle, nullptr, &TThread::Entry, t) != 0) {
        t->_running.store(false);
        return t;
    }
    t->_handle = static_cast<unsigned long>(handle);
    t->_joinable.store(true);
    return t;
}

Object* TThread::Join() {
    if (!_joinable.exchange(false)) return nullptr;
    pthread_join(static_cast<pthread_t>(_handle), nullptr);
    return _result;
}

bool TThread::IsMainThread() { return pthread_equal(pthread_self(), g_mainThread.load()) != 0; }
void TThread::MarkMainThread() { g_mainThread.store(pthread_self()); }
