// A full disk for tests: files of this process may grow to at most a given size while a
// FileSizeLimit stands, and a write past it fails instead of ending the process.
#pragma once
#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = _saved;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Gives the disk its room back before the end of the scope.
    void Lift() {
        if (!_limited) return;
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _oldHandler);
        _limited = false;
    }

private:
    rlimit _saved{};
    void (*_oldHandler)(int) = nullptr;
    bool _limited = true;
};
