#include "framework/platform/exceptions.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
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
}  // namespace

void Throw(const String& text) { throw text.AsObject(); }

void ThrowObject(Object* o) { throw o; }

void EndWithUncaught(Object* thrown) { EndWithText(String::FromObject(thrown).ToUTF8()); }

void InstallUncaughtHandler() { std::set_terminate(OnTerminate); }

void AddEndHandler(void (*handler)()) {
    std::lock_guard<std::mutex> lock(EndMutex());
    EndHandlers().push_back(handler);
}

void EndProgram(int status) {
    static std::atomic<bool> ending{false};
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
