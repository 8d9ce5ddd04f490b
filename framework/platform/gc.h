// Garbage collector access: start-up, thread registration and the allocators that every
// container inside a collected object must use. Depends on bdwgc only.
#pragma once
#include <gc/gc.h>
#include <gc/gc_allocator.h>
#include <gc/gc_cpp.h>
#include <map>
#include <vector>

GC_DECLARE_PTRFREE(char16_t);
GC_DECLARE_PTRFREE(char32_t);
GC_DECLARE_PTRFREE(bool);

// Scanned, collectable storage: buffers are reclaimed with their owner and keep what they point to alive.
template <class T> using GcAllocator = gc_allocator<T>;
template <class T> using GcVector = std::vector<T, gc_allocator<T>>;
template <class K, class V, class Less = std::less<K>>
using GcMap = std::map<K, V, Less, gc_allocator<std::pair<const K, V>>>;

// Starts the collector and allows thread registration; safe to call more than once.
void CollectorStartup();
// Forces a full collection (tests, level changes).
void CollectFully();
// Current heap size of the collector in bytes.
size_t CollectorHeapSize();

// Registers the calling thread with the collector for the lifetime of this object.
// Threads created outside our thread module (library callbacks) must never touch collected memory;
// the audio callback thread is one of them and mixes from plain buffers only.
class CollectorThreadScope {
public:
    CollectorThreadScope();
    ~CollectorThreadScope();
    CollectorThreadScope(const CollectorThreadScope&) = delete;
    CollectorThreadScope& operator=(const CollectorThreadScope&) = delete;
private:
    bool _registered;
};
