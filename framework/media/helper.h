// Free-standing helpers of the framework: response curves for tuning, list shuffling and map
// counting, point-in-rectangle and interval tests (some against the mouse), tweened points and a
// deep copy of object graphs driven by the type registry and its field metadata.
// Depends on the foundation (vectors, rectangles, MathHelper, the seeded generator, logger).
#pragma once
#include <cstdint>

#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

// A mouse position in designed pixels.
struct TMousePoint {
    float x = 0;
    float y = 0;
};
// Where the mouse tests read the position (the mouse manager's current snapshot).
using TMousePositionSource = TMousePoint (*)();

class THelper {
public:
    // Type descriptors of TList, TMap and TIntMap; set by HelperStartup.
    static TTypeId* ListTypeID;
    static TTypeId* MapTypeID;
    static TTypeId* IntMapTypeID;

    // ATan(x * steepness) / ATan(steepness): 0 at x = 0, 1 at x = 1.
    static float ATanFunction(float x, float steepness);
    // limit / (1 + (limit / start - 1) * e^-(limit * rate * t)): growth from start toward limit.
    static float logisticFunction(float t, float limit, float rate, float start);
    // 1 - 1 / (1 + 998.99994 * e^(-100 * x * strength)).
    static float LogisticalInfluence(float x, float strength);
    // tanh(2.5 * x * strength) + ripple * |0.03 * sin(95 x)|, limited to 0..1 (sine in degrees).
    static float LogisticalInfluence_Tangens(float x, float strength, float ripple);
    // 1 - (e^-(x * strength) + ripple * |0.01 * sin(155 x)|) (sine in degrees).
    static float LogisticalInfluence_Euler(float x, float strength, float ripple);

    // Number of entries whose value is not null (0 for a null map).
    template <class K, class L> static int32_t CountMap(const TOrderedMap<K, L>* map) {
        int32_t count = 0;
        if (map)
            for (auto& entry : *map)
                if (entry.second) ++count;
        return count;
    }
    // A new list with the elements in an order shuffled by the seeded generator (repeats with
    // the seed); a null list gives an empty one.
    static TList* ShuffleList(const TList* list);

    // The mouse position, each coordinate truncated, lies in x <= mx < x + w and y <= my < y + h;
    // false while no position source is set.
    static bool MouseIn(int32_t x, int32_t y, int32_t w, int32_t h);
    // MouseIn for the rectangle's position and size, each truncated first; false for null.
    static bool MouseInRect(const TRectangle* rect);
    // x <= px < x + w and y <= py < y + h.
    static bool IsIn(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h);
    // The closed intervals [a1, a2] and [b1, b2] (either bound order) overlap or touch.
    static bool DoMeet(float a1, float a2, float b1, float b2);
    // A new vector tweened from previous toward current per coordinate (SteadyTween when
    // steady); a null vector counts as (0, 0).
    static TVec2D* GetTweenedPoint(const TVec2D* current, const TVec2D* previous, float factor, bool steady);

    // A deep copy of source: texts as they are, arrays (an empty one gives null), lists and maps
    // element by element, other registered objects field by field honouring the metadata
    // "NoClone" and "CloneUseReference", a class's own "CloneObject" method and its
    // "onGotCloned" hook. Every object reached is copied once, so shared references stay shared
    // and cycles close on the copies. skipFields: blank-separated field names (any case) of the
    // top-level object left at its defaults. Objects of unregistered classes give null (logged).
    static Object* CloneObject(Object* source, const String& skipFields = String());
    // Copies, without cloning, each field of source not named in skipFields into the field of
    // the same name of target, when that field's type is the same or extends it. A null source
    // sets target to null; a source or target of no known type leaves target as it is.
    static Object* TakeOverObjectValues(Object* source, Object*& target, const String& skipFields = String());

    // Sets where the mouse tests read the position (null: no mouse).
    static void SetMousePositionSource(TMousePositionSource source);
};

// Takes the type descriptors of the collections; run once by the media start-up.
void HelperStartup();
