/*
 * Implements THelper. The curve functions delegate to CurveHelper. The mouse tests read the
 * position through a function pointer that HelperStartup installs. CloneObject makes deep copies
 * through the type registry, and every nested CloneObject call shares one CloneSession map from
 * source to copy, so each object is copied only once. TakeOverObjectValues copies fields across
 * without cloning. The list, map and int-map branches of CloneObject compare against type
 * descriptors that HelperStartup stores, so that start-up has to run before those collections can
 * be copied.
 */
#include "framework/media/helper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/base/curvehelper.h"
#include "framework/base/logger.h"
#include "framework/base/mathhelper.h"
#include "framework/base/seededrandom.h"
#include "framework/media/mousemanager.h"
#include "framework/platform/mathdeg.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

// Null until HelperStartup replaces them with the descriptors of fresh collection instances.
TTypeId* THelper::ListTypeID = nullptr;
TTypeId* THelper::MapTypeID = nullptr;
TTypeId* THelper::IntMapTypeID = nullptr;

namespace {
// Null until a source is set, and MouseIn answers false while it stays null.
TMousePositionSource mouseSource = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Curves: the foundation's (CurveHelper), shared with the simulation.
float THelper::ATanFunction(float x, float steepness) { return CurveHelper::ATanFunction(x, steepness); }

float THelper::logisticFunction(float t, float limit, float rate, float start) {
    return CurveHelper::logisticFunction(t, limit, rate, start);
}

float THelper::LogisticalInfluence(float x, float strength) { return CurveHelper::LogisticalInfluence(x, strength); }

float THelper::LogisticalInfluence_Tangens(float x, float strength, float ripple) {
    return CurveHelper::LogisticalInfluence_Tangens(x, strength, ripple);
}

float THelper::LogisticalInfluence_Euler(float x, float strength, float ripple) {
    return CurveHelper::LogisticalInfluence_Euler(x, strength, ripple);
}

// ---------------------------------------------------------------------------------------------
// Collections and geometry

TList* THelper::ShuffleList(const TList* list) {
    // A new list is returned even for a null or empty input, so callers always get a list they
    // own.
    auto* out = new TList();
    if (!list || list->IsEmpty()) return out;
    TArray<Object*>* items = list->ToArray();
    int32_t last = items->Length() - 1;
    // Walks positions from last down to 0, swapping each with a position drawn by RandRange(0,
    // last). For 3 items, last is 2 and the draws can touch every position each time. Because the
    // draws come from the seeded generator, the same seed repeats the order.
    for (int32_t i = last; i >= 0; --i) std::swap((*items)[i], (*items)[RandRange(0, last)]);
    for (Object* o : *items) out->AddLast(o);
    return out;
}

bool THelper::IsIn(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The right and bottom sums are taken in 64 bits so that x + w cannot wrap; x = 2147483000
    // with w = 1000 stays positive. The far edges are exclusive: IsIn(10, 5, 0, 0, 10, 10) is
    // false because 10 < 10 fails.
    return x <= px && int64_t(px) < int64_t(x) + w && y <= py && int64_t(py) < int64_t(y) + h;
}

bool THelper::MouseIn(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!mouseSource) return false;
    TMousePoint mouse = mouseSource();
    return IsIn(DoubleToInt(double(mouse.x)), DoubleToInt(double(mouse.y)), x, y, w, h);
}

bool THelper::MouseInRect(const TRectangle* rect) {
    if (!rect) return false;
    return MouseIn(rect->GetIntX(), rect->GetIntY(), rect->GetIntW(), rect->GetIntH());
}

bool THelper::DoMeet(float a1, float a2, float b1, float b2) {
    // Sorting each pair with max and min makes the bound order irrelevant. For a = (3, 1) and b =
    // (1, -2): 3 >= -2 and 1 <= 1, so touching ends count as meeting.
    return std::max(a1, a2) >= std::min(b1, b2) && std::min(a1, a2) <= std::max(b1, b2);
}

TVec2D* THelper::GetTweenedPoint(const TVec2D* current, const TVec2D* previous, float factor, bool steady) {
    // A missing vector contributes 0 to both coordinates, so tweening from a null previous starts
    // at the origin.
    float cx = current ? current->x : 0, cy = current ? current->y : 0;
    float px = previous ? previous->x : 0, py = previous ? previous->y : 0;
    if (steady) return new TVec2D(MathHelper::SteadyTween(px, cx, factor), MathHelper::SteadyTween(py, cy, factor));
    return new TVec2D(MathHelper::Tween(px, cx, factor), MathHelper::Tween(py, cy, factor));
}

void THelper::SetMousePositionSource(TMousePositionSource source) { mouseSource = source; }

// ---------------------------------------------------------------------------------------------
// Copies

namespace {

// One deep copy in progress: each source object reached maps to its copy. Nested CloneObject
// calls (from a class's own CloneObject or onGotCloned) join the running copy.
struct CloneSession {
    // Keyed by source object. A hit returns the existing copy, which keeps shared references
    // shared and closes cycles.
    GcMap<Object*, Object*> copies;
};
// Points at the session of the outermost CloneObject call while a copy runs, else null.
CloneSession* activeSession = nullptr;

class SessionScope {
public:
    SessionScope() {
        // Only the first scope on the stack takes ownership. Nested scopes find a session already
        // active and join it.
        if (!activeSession) {
            activeSession = &_own;
            _owner = true;
        }
    }
    ~SessionScope() {
        // Clearing on exit means the next top-level copy starts with an empty map; the owned
        // session dies with the scope.
        if (_owner) activeSession = nullptr;
    }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    CloneSession _own;
    bool _owner = false;
};

GcVector<String> SkipList(const String& skipFields) {
    GcVector<String> names;
    // Lower-cases the text and splits on single blanks, dropping the empty parts that repeated
    // blanks leave. "Name  ID" gives "name" and "id".
    TArray<String>* parts = skipFields.ToLower().Split(" ");
    for (int32_t i = 0; i < Len(parts); ++i)
        if (!(*parts)[i].IsEmpty()) names.push_back((*parts)[i]);
    return names;
}

bool Skipped(const GcVector<String>& names, const String& field) {
    if (names.empty()) return false;
    String lower = field.ToLower();
    return std::find(names.begin(), names.end(), lower) != names.end();
}

// Callers record a copy before filling it, so a field that leads back to the source already finds
// the copy.
Object* Remember(Object* source, Object* copy) {
    activeSession->copies[source] = copy;
    return copy;
}

// Copies a number or text field by value; false for object and array fields.
bool CopyPlainValue(TField* from, Object* source, TField* to, Object* target) {
    TTypeId* type = from->TypeId();
    if (!type) return false;
    // Byte, Short and Int all travel through GetInt and SetInt. Any other kind returns false so
    // the caller treats the field as an object.
    switch (type->GetKind()) {
        case TTypeId::Kind::Byte:
        case TTypeId::Kind::Short:
        case TTypeId::Kind::Int: to->SetInt(target, from->GetInt(source)); return true;
        case TTypeId::Kind::Long: to->SetLong(target, from->GetLong(source)); return true;
        case TTypeId::Kind::Float: to->SetFloat(target, from->GetFloat(source)); return true;
        case TTypeId::Kind::Double: to->SetDouble(target, from->GetDouble(source)); return true;
        case TTypeId::Kind::String: to->SetString(target, from->GetString(source)); return true;
        default: return false;
    }
}

template <class T> TArrayBase* CopyPlainArray(TArrayBase* source) {
    auto* typed = Cast<TArray<T>>(source);
    // A failed cast yields null, which lets CloneArray try the next element type.
    return typed ? new TArray<T>(*typed) : nullptr;
}

Object* CloneArray(TArrayBase* source) {
    // An empty array gives null and is not recorded, so every reference to it gets null.
    if (source->Length() == 0) return nullptr;
    // Numbers and texts are copied as they are.
    TArrayBase* plain = CopyPlainArray<int32_t>(source);
    if (!plain) plain = CopyPlainArray<float>(source);
    if (!plain) plain = CopyPlainArray<double>(source);
    if (!plain) plain = CopyPlainArray<int64_t>(source);
    if (!plain) plain = CopyPlainArray<uint8_t>(source);
    if (!plain) plain = CopyPlainArray<uint16_t>(source);
    if (!plain) plain = CopyPlainArray<String>(source);
    // A typed array of numbers or texts is copied whole and recorded as it is.
    if (plain) return Remember(source, plain);

    TTypeId* type = TTypeId::ForObject(source);
    TArrayBase* copy = type ? type->NewArray(source->Length()) : nullptr;
    if (!copy) {
        TLogger::Log("THelper.CloneObject", "Cannot copy an array of an unregistered class.", LOG_ERROR);
        return nullptr;
    }
    // The copy takes the source's scales and is recorded before its elements are cloned, so an
    // element that refers back to the array receives the copy.
    copy->SetScales(source->Scales());
    Remember(source, copy);
    for (int32_t i = 0; i < source->Length(); ++i)
        copy->SetFromObject(i, THelper::CloneObject(source->GetAsObject(i)));
    return copy;
}

void CallHook(TTypeId* type, const char* name, Object* target, Object* source) {
    // The hook gets the source as its only argument; a class without that method is passed over.
    if (TMethod* m = type->FindMethod(name)) m->Invoke(target, TArray<Object*>::Of({source}));
}

Object* NewInstance(TTypeId* type, Object* source) {
    Object* copy = type ? type->NewObject() : nullptr;
    if (!copy) {
        TLogger::Log("THelper.CloneObject",
                     "Cannot create a copy of " + (type ? type->Name() : String("an unregistered class")) + ".",
                     LOG_ERROR);
        return nullptr;
    }
    return Remember(source, copy);
}

}  // namespace

Object* THelper::CloneObject(Object* source, const String& skipFields) {
    // Null and text objects return themselves, so texts are shared rather than duplicated.
    if (!source || Cast<TStringObject>(source)) return source;
    // The scope opens before the lookup, so the lookup always has an active session.
    SessionScope scope;
    auto known = activeSession->copies.find(source);
    if (known != activeSession->copies.end()) return known->second;

    if (auto* array = Cast<TArrayBase>(source)) return CloneArray(array);

    TTypeId* type = TTypeId::ForObject(source);
    // A class with its own CloneObject method gets a fresh instance, already recorded. Its
    // CloneObject fills that instance from the source, and onGotCloned runs after it. Field
    // metadata and skipFields play no part in this path.
    if (type && type->FindMethod("CloneObject")) {
        Object* copy = NewInstance(type, source);
        if (!copy) return nullptr;
        CallHook(type, "CloneObject", copy, source);
        CallHook(type, "onGotCloned", copy, source);
        return copy;
    }
    if (type && type->Extends(THelper::ListTypeID)) {
        auto* list = Cast<TList>(source);
        auto* copy = Cast<TList>(NewInstance(type, source));
        if (!copy) return nullptr;
        // Null elements are dropped from the copy, and the rest are cloned inside the same
        // session.
        for (Object* o : *list)
            if (o) copy->AddLast(CloneObject(o));
        return copy;
    }
    if (type && type->Extends(THelper::MapTypeID)) {
        auto* map = Cast<TMap>(source);
        auto* copy = Cast<TMap>(NewInstance(type, source));
        if (!copy) return nullptr;
        for (auto& [key, value] : *map)
            if (Cast<TStringObject>(key) && !String::FromObject(key).IsEmpty()) copy->Insert(key, CloneObject(value));
        return copy;
    }
    // Checked by cast rather than by type descriptor. When the class is unregistered, NewInstance
    // logs an error and gives null.
    if (auto* map = Cast<TStringMap>(source)) {
        auto* copy = Cast<TStringMap>(NewInstance(type, source));
        if (!copy) return nullptr;
        for (auto& [key, value] : *map)
            if (!key.IsEmpty()) copy->Insert(key, CloneObject(value));
        return copy;
    }
    if (type && type->Extends(THelper::IntMapTypeID)) {
        auto* map = Cast<TIntMap>(source);
        auto* copy = Cast<TIntMap>(NewInstance(type, source));
        if (!copy) return nullptr;
        // Every integer key is kept, and only the values are cloned.
        for (auto& [key, value] : *map) copy->Insert(key, CloneObject(value));
        return copy;
    }

    Object* copy = NewInstance(type, source);
    if (!copy) return nullptr;
    // skipFields is applied only here, on the object passed in, because the recursive calls below
    // pass no skip list.
    GcVector<String> skip = SkipList(skipFields);
    for (TField* field : type->EnumFields()) {
        // A skipped or NoClone field keeps whatever value the new instance was given at creation.
        if (Skipped(skip, field->Name()) || !field->MetaData("NoClone").IsEmpty()) continue;
        if (CopyPlainValue(field, source, field, copy)) continue;
        Object* value = field->Get(source);
        // Null object fields are left as the new instance has them.
        if (!value) continue;
        // CloneUseReference makes both objects point to the same value instead of a copy.
        if (!field->MetaData("CloneUseReference").IsEmpty()) field->Set(copy, value);
        else field->Set(copy, CloneObject(value));
    }
    // The hook runs only after every field is set, so it sees a complete copy.
    CallHook(type, "onGotCloned", copy, source);
    return copy;
}

Object* THelper::TakeOverObjectValues(Object* source, Object*& target, const String& skipFields) {
    if (!source) {
        // The target is cleared through the reference, so the caller's variable is set to null
        // too.
        target = nullptr;
        return nullptr;
    }
    TTypeId* sourceType = TTypeId::ForObject(source);
    TTypeId* targetType = TTypeId::ForObject(target);
    if (!sourceType || !targetType) return target;
    GcVector<String> skip = SkipList(skipFields);
    for (TField* field : sourceType->EnumFields()) {
        if (Skipped(skip, field->Name())) continue;
        TField* into = targetType->FindField(field->Name());
        // The target field is matched by name, and its type has to extend the source field's type.
        // Object values are assigned as they are, and the NoClone metadata is not consulted here.
        if (!into || !into->TypeId() || !into->TypeId()->Extends(field->TypeId())) continue;
        if (!CopyPlainValue(field, source, into, target)) into->Set(target, field->Get(source));
    }
    return target;
}

void HelperStartup() {
    static bool done = false;
    // RunOnce with the static flag keeps repeated start-up calls from resetting the descriptors.
    RunOnce(done, [] {
        // A fresh instance of each collection supplies its type descriptor.
        THelper::ListTypeID = TTypeId::ForObject(new TList());
        THelper::MapTypeID = TTypeId::ForObject(new TMap());
        THelper::IntMapTypeID = TTypeId::ForObject(new TIntMap());
        // The mouse tests read the position of the current input snapshot.
        THelper::SetMousePositionSource([] {
            // While there is no mouse manager the position reads as (0, 0).
            return MOUSEMANAGER ? TMousePoint{MOUSEMANAGER->GetX(), MOUSEMANAGER->GetY()} : TMousePoint{};
        });
    });
}
