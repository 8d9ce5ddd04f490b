#include "framework/platform/exceptions.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <exception>
#include <gc/gc_allocator.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {
std::mutex& EndMutex() {
    static std::mutex m;
    return m;
}
std::vector<void (*)()>& EndHandlers() {
    static std::vector<void (*)()> handlers;
    return handlers;
}

[[noreturn]] void EndWithText(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    _exit(255);
}

[[noreturn]] void OnTerminate() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (Object* o) {
            EndWithUncaught(o);
        } catch (const std::exception& e) {
            EndWithText(e.what());
        } catch (...) {
        }
    }
    EndWithText("Unhandled exception");
}
// The C++ run-time keeps a thrown pointer in memory the collector does not scan, so while the stack
// unwinds nothing would keep the payload alive. Each thread holds what it threw here, in scanned
// uncollectable memory, for as long as any exception is in flight or handled on the thread: the
// list starts afresh at a throw made outside every handler with nothing in flight.
struct TThrownPayloads {
    std::vector<Object*, traceable_allocator<Object*>> held;
    ~TThrownPayloads() { Release(); }
    void Release() {
        std::fill(held.begin(), held.end(), nullptr);  // a cleared slot keeps nothing alive
        held.clear();
    }
};
thread_local TThrownPayloads thrownPayloads;

void HoldUntilHandled(Object* o) {
    if (std::uncaught_exceptions() == 0 && !std::current_exception()) thrownPayloads.Release();
    thrownPayloads.held.push_back(o);
}
}  // namespace

void Throw(const String& text) { ThrowObject(text.AsObject()); }

void ThrowObject(Object* o) {
    HoldUntilHandled(o);
    throw o;
}

void EndWithUncaught(Object* thrown) { EndWithText(String::FromObject(thrown).ToUTF8()); }

void InstallUncaughtHandler() { std::set_terminate(OnTerminate); }

void AddEndHandler(void (*handler)()) {
    std::lock_guard<std::mutex> lock(EndMutex());
    EndHandlers().push_back(handler);
}

namespace {
std::atomic<bool> ending{false};
}

bool ProgramEnding() { return ending.load(); }

void EndProgram(int status) {
    if (!ending.exchange(true)) {
        std::vector<void (*)()> handlers;
        {
            std::lock_guard<std::mutex> lock(EndMutex());
            handlers.swap(EndHandlers());
        }
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)();
    }
    std::fflush(stdout);
    std::exit(status);
}
