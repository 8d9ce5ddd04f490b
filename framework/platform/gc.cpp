/*
 * Wraps bdwgc start-up, forced collection, heap size and per-thread registration.
 * CollectorThreadScope registers only a thread the collector does not yet know, and unregisters
 * only what it registered itself.
 */
#include "framework/platform/gc.h"

void CollectorStartup() {
    static bool started = false;
    if (started) return;
    started = true;
    GC_INIT();
    GC_allow_register_threads();
}

void CollectFully() { GC_gcollect(); }

size_t CollectorHeapSize() { return GC_get_heap_size(); }

CollectorThreadScope::CollectorThreadScope() : _registered(false) {
    if (GC_thread_is_registered()) return;
    GC_stack_base sb;
    GC_get_stack_base(&sb);
    _registered = GC_register_my_thread(&sb) == GC_SUCCESS;
}

CollectorThreadScope::~CollectorThreadScope() {
    if (_registered) GC_unregister_my_thread();
}
