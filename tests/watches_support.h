// Watches on collected objects for tests: they tell which objects a collection left alive
// without keeping any of them alive themselves.
#pragma once
#include <deque>

#include "framework/platform/gc.h"

// The collector clears a watch when it reclaims its object.
class Watches {
public:
    void Watch(const void* object) {
        _hidden.push_back(GC_HIDE_POINTER(object));
        GC_general_register_disappearing_link(reinterpret_cast<void**>(&_hidden.back()), object);
    }
    int Alive() const {
        int n = 0;
        for (GC_hidden_pointer h : _hidden) n += h != 0;
        return n;
    }
    int Count() const { return int(_hidden.size()); }
    ~Watches() {
        for (GC_hidden_pointer& h : _hidden) GC_unregister_disappearing_link(reinterpret_cast<void**>(&h));
    }

private:
    std::deque<GC_hidden_pointer> _hidden;  // stable addresses: the collector writes into them
};
