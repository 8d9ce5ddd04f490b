/*
 * Default identity ordering and type-registry names for every object.
 */
#include "framework/platform/object.h"

#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

int Object::Compare(Object* other) {
    if (this == other) return 0;
    // Distinct objects never compare equal; they order by address.
    return reinterpret_cast<uintptr_t>(this) < reinterpret_cast<uintptr_t>(other) ? -1 : 1;
}

String Object::ToString() {
    TTypeId* type = TTypeId::ForObject(this);
    return type ? type->Name() : String("Object");
}
