// The root of every class of the program. Objects live on the collector's heap and are never
// deleted; the collector reclaims them once unreachable. Depends on gc.h.
#pragma once
#include "framework/platform/gc.h"
#include <cstdint>

class String;

class Object : public gc {
public:
    Object() = default;
    virtual ~Object() = default;
    // -1, 0 or 1; the default orders by identity, so only the same object compares equal.
    virtual int Compare(Object* other);
    // A readable form; the default is the class name from the type registry (or "Object").
    virtual String ToString();
};

// Type test: the object as T, or null when it is of another class (or null itself).
template <class T> inline T* Cast(Object* o) { return dynamic_cast<T*>(o); }
template <class T> inline bool IsA(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
