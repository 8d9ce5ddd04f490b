// For test stand-ins and fixtures that hold collected objects in their own members: the test
// framework makes fixtures with the global allocator, which under a sanitizer is not the
// collector's and is never scanned, so such a holder registers its own memory as a root.
#pragma once
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "framework/platform/gc.h"

// Registers the memory from `from` to `to` with the collector for as long as it lives. Declared as
// the holder's first member, it is in place before any collected member is made and is taken off
// after the last one is gone.
class CollectorRoot {
public:
    CollectorRoot(void* from, void* to) : _low(from), _high(to) { GC_add_roots(_low, _high); }
    ~CollectorRoot() { GC_remove_roots(_low, _high); }
    CollectorRoot(const CollectorRoot&) = delete;
    CollectorRoot& operator=(const CollectorRoot&) = delete;

private:
    void* _low;
    void* _high;
};

// The base of every test fixture. A fixture made in the collector's memory (the global operator new
// of a plain build) is scanned already; one in other heap memory (a sanitizer's operator new, or
// malloc) registers its whole block as a root for as long as it lives, so that the members of the
// fixtures derived from it are roots too, whatever they add.
class RootedFixture : public ::testing::Test {
protected:
    RootedFixture() {
        if (GC_base(this)) return;
        // The framework's `new` puts the fixture at the start of its block.
        _low = this;
        _high = static_cast<char*>(_low) + malloc_usable_size(this);
        GC_add_roots(_low, _high);
    }
    ~RootedFixture() override {
        if (_low) GC_remove_roots(_low, _high);
    }

private:
    void* _low = nullptr;
    void* _high = nullptr;
};

// A T made in plain heap memory, where the collector never looks, as a sanitizer's allocator gives
// it: what survives a collection there survives only through T's own root.
template <class T>
class OutsideCollectedMemory {
public:
    OutsideCollectedMemory() : _place(std::malloc(sizeof(T))), _object(new (_place) T()) {}
    ~OutsideCollectedMemory() {
        _object->~T();
        std::free(_place);
    }
    OutsideCollectedMemory(const OutsideCollectedMemory&) = delete;
    OutsideCollectedMemory& operator=(const OutsideCollectedMemory&) = delete;
    T& operator*() const { return *_object; }
    T* operator->() const { return _object; }

private:
    void* _place;
    T* _object;
};

// A full collection that finds no leftovers of earlier calls: the stack below the caller, where
// the collector's own frames will lie, is wiped first, so that a pointer an earlier call left
// there is not taken for a live one.
[[gnu::noinline]] inline void CollectWithoutStaleStack() {
    volatile char scratch[64 * 1024];
    for (volatile char& c : scratch) c = 0;
    CollectFully();
}

