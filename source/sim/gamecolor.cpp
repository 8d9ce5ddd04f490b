/*
 * Builds and runs the game's palette: 16 base colours, plus an extended palette of 136 entries
 * that holds each base colour alone and each pair of base colours as a mix. Colour requests go
 * through FindSimilar or FindSimilarRGB. They measure every entry's effective colour against the
 * target and keep the winner in a size-capped cache keyed by "r,g,b". MakeSimilar and
 * CreateSimilar copy the winner out. Update, run once per frame, flips evenFrame so that each
 * extended entry shows one of its base colours or their average. GameColorStartup must run before
 * any of this, because it creates the cache and the collection.
 */
#include "source/sim/gamecolor.h"

#include <limits>

#include "framework/base/logger.h"
#include "framework/platform/numbers.h"
#include "framework/platform/startup.h"

int32_t TGameColorCollection::evenFrame = 0;
int32_t TGameColorCollection::alternatePalettes = 1;
int32_t TGameColorCollection::_similarityAlgorithm = TGameColorCollection::SIMILAR_MODE_CIELAB;
// This stays null until GameColorStartup makes it, and every look-up and cache clear dereferences
// it, so no colour may be searched for before start-up.
TStringMap* TGameColorCollection::_rgbLookupCache = nullptr;
int32_t TGameColorCollection::_rgbLookupCacheCount = 0;

TGameColorCollection* GameColorCollection = nullptr;

// ---------------------------------------------------------------------------------------------
// TGameColor

TGameColor* TGameColor::Create(int32_t r, int32_t g, int32_t b, float a) { return new TGameColor(r, g, b, a); }
TGameColor* TGameColor::CreateGrey(int32_t level, float a) { return new TGameColor(level, level, level, a); }

TGameColor* TGameColor::Copy() const {
    auto* c = new TGameColor(r, g, b, a);
    c->baseColor1 = baseColor1 ? baseColor1->Copy() : nullptr;
    c->baseColor2 = baseColor2 ? baseColor2->Copy() : nullptr;
    c->effectiveColor = effectiveColor ? effectiveColor->Copy() : nullptr;
    return c;
}

TGameColor* TGameColor::CopyFrom(const TColor* c) {
    if (!c) return this;
    InitRGBA(c->r, c->g, c->b, c->a);
    // From a plain TColor only the four values change, and the base and mix fields keep what this
    // colour held before.
    if (auto* other = dynamic_cast<const TGameColor*>(c)) {
        baseColor1 = other->baseColor1 ? other->baseColor1->Copy() : nullptr;
        baseColor2 = other->baseColor2 ? other->baseColor2->Copy() : nullptr;
        effectiveColor = other->effectiveColor ? other->effectiveColor->Copy() : nullptr;
    }
    return this;
}

TColor* TGameColor::GetBaseColor(int32_t n) {
    if (n == 1 && baseColor1) return baseColor1;
    if (n == 2 && baseColor2) return baseColor2;
    return this;
}

TColor* TGameColor::GetEffectiveColor() {
    if (!baseColor1 || !baseColor2) return this;
    // The average is made on first use and then kept, so later edits of the base colours do not
    // reach it; for example, red parts 146 and 132 give (146 + 132) * 0.5 = 139.
    if (!effectiveColor) {
        effectiveColor = TColor::Create(DoubleToInt((baseColor1->r + baseColor2->r) * 0.5),
                                        DoubleToInt((baseColor1->g + baseColor2->g) * 0.5),
                                        DoubleToInt((baseColor1->b + baseColor2->b) * 0.5), 1.0f);
    }
    return effectiveColor;
}

void TGameColor::ActivateColor(int32_t mode) {
    if (!baseColor1) return;
    const TColor* shown = nullptr;
    // A pure entry shows base colour 1 in any mode. On a mix, a mode other than 0, 1 or 2 leaves
    // the shown colour as it was, and colours without baseColor1, such as the base palette's,
    // never change.
    if (mode == 1 || !baseColor2) shown = baseColor1;
    else if (mode == 0) shown = GetEffectiveColor();
    else if (mode == 2) shown = baseColor2;
    if (shown) InitRGBA(shown->r, shown->g, shown->b, shown->a);
}

void TGameColor::Describe(TTypeBuilder<TGameColor>& t) {
    t.Field("baseColor1", &TGameColor::baseColor1)
        .Field("baseColor2", &TGameColor::baseColor2)
        .Field("effectiveColor", &TGameColor::effectiveColor);
}

// ---------------------------------------------------------------------------------------------
// TGameColorCollection

namespace {
const int32_t kBaseColors[16][3] = {
    {0, 0, 0},       {255, 255, 255}, {146, 74, 64},   {132, 197, 204}, {147, 87, 182},  {114, 177, 75},
    {72, 58, 170},   {213, 223, 124}, {153, 105, 45},  {103, 82, 0},    {193, 129, 120}, {96, 96, 96},
    {138, 138, 138}, {179, 236, 145}, {134, 122, 222}, {179, 179, 179},
};
}  // namespace

TGameColorCollection::TGameColorCollection() {
    basePalette = new TArray<TGameColor*>();
    for (const auto& rgb : kBaseColors) basePalette->Add(TGameColor::Create(rgb[0], rgb[1], rgb[2], 1.0f));
    extendedPalette = new TArray<TGameColor*>();
    // For base i the list holds the pure entry and then its mix with every later base, so the 16
    // bases give 16 pure entries and 120 mixes.
    for (int32_t i = 0; i < basePalette->Length(); ++i) {
        auto* pure = new TGameColor();
        pure->baseColor1 = (*basePalette)[i];
        extendedPalette->Add(pure);
        for (int32_t k = i + 1; k < basePalette->Length(); ++k) {
            auto* mix = new TGameColor();
            mix->baseColor1 = (*basePalette)[i];
            mix->baseColor2 = (*basePalette)[k];
            extendedPalette->Add(mix);
        }
    }
    for (TGameColor* entry : *extendedPalette) entry->ActivateColor(1);
}

void TGameColorCollection::_ClearRGBLookupCache() {
    _rgbLookupCache->Clear();
    _rgbLookupCacheCount = 0;
}

void TGameColorCollection::SetSimilarityAlgorithm(int32_t mode) {
    _similarityAlgorithm = mode;
    _ClearRGBLookupCache();
}

TGameColor* TGameColorCollection::FindSimilar(const TColor* color) {
    // Without a colour there is nothing to match: a log line and no entry, not a crash.
    if (!color) {
        TLogger::Log("TGameColorCollection.FindSimilar()", "No colour given.", LOG_ERROR);
        return nullptr;
    }
    return FindSimilarRGB(color->r, color->g, color->b, color);
}

TGameColor* TGameColorCollection::FindSimilarRGB(int32_t r, int32_t g, int32_t b, const TColor* color) {
    // Alpha is not part of the key, so colours that differ only in alpha share one cached result.
    String key = String::FromInt(r) + "," + String::FromInt(g) + "," + String::FromInt(b);
    if (auto* cached = static_cast<TGameColor*>(_rgbLookupCache->ValueForKey(key))) return cached;

    const TColor* target = color ? color : TColor::Create(r, g, b, 1.0f);
    float L, A, B;
    target->ToLAB(L, A, B);
    TGameColor* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto search = [&](TArray<TGameColor*>* palette) {
        for (TGameColor* entry : *palette) {
            // A mix is measured by its average, not by the half the current frame shows, so the
            // result does not depend on the frame.
            TColor* effective = entry->GetEffectiveColor();
            float distance = _similarityAlgorithm == SIMILAR_MODE_EUCLIDEAN
                                 ? float(effective->GetEuclideanDistance(target))
                                 : effective->GetCIELABDelta_ByLAB(L, A, B);
            // The strict comparison keeps the earlier entry on a tie, and base colours are
            // searched first, so a base colour wins over an equally near mix.
            if (distance < bestDistance) {
                best = entry;
                bestDistance = distance;
            }
            if (distance == 0) return;
        }
    };
    search(basePalette);
    // The extended palette is searched only when no base colour matched exactly.
    if (bestDistance > 0) search(extendedPalette);

    // When the cache is full it is emptied whole, so it never holds more than
    // RGB_LOOKUP_CACHE_LIMIT results; the 501st new key starts a fresh cache.
    if (_rgbLookupCacheCount >= RGB_LOOKUP_CACHE_LIMIT) _ClearRGBLookupCache();
    _rgbLookupCache->Insert(key, best);
    ++_rgbLookupCacheCount;
    return best;
}

int32_t TGameColorCollection::MakeSimilar(TGameColor* target, const TColor* color) {
    if (!color) return 0;
    TGameColor* nearest = FindSimilar(color);
    // The target takes the entry's currently shown colour and copies of its bases, and the method
    // reports 1 even when the target is null.
    if (target) target->CopyFrom(nearest);
    return 1;
}

TGameColor* TGameColorCollection::CreateSimilar(const TColor* color) {
    if (!color) return nullptr;
    auto* result = new TGameColor();
    MakeSimilar(result, color);
    return result;
}

void TGameColorCollection::Update() {
    evenFrame = 1 - evenFrame;
    // With alternation on, the mode runs 2, 1, 2, ... from start-up (evenFrame 0 flips to 1, which
    // gives mode 2); with it off, every mix shows its average.
    int32_t mode = alternatePalettes ? evenFrame + 1 : 0;
    for (TGameColor* entry : *extendedPalette) entry->ActivateColor(mode);
}

void GameColorStartup() {
    static bool done = false;
    // ColorStartup runs first so that TColor is ready before TGameColor is registered as a kind of
    // it, and the statics are reset and the cache is made before the collection is built.
    RunOnce(done, [] {
        ColorStartup();
        RegisterType<TGameColor, TColor>("TGameColor");
        TGameColorCollection::evenFrame = 0;
        TGameColorCollection::alternatePalettes = 1;
        TGameColorCollection::_similarityAlgorithm = TGameColorCollection::SIMILAR_MODE_CIELAB;
        TGameColorCollection::_rgbLookupCache = new TStringMap();
        TGameColorCollection::_rgbLookupCacheCount = 0;
        GameColorCollection = new TGameColorCollection();
    });
}
