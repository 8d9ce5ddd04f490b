// The game's 16-colour palette. A TGameColor is a colour of the palette that remembers the one or
// two base colours it stands for; the collection maps any RGB colour to its nearest palette entry
// (cached) and, once per rendered frame, shows every two-colour mix as its two halves on
// alternate frames, or as their average when alternation is off. Depends on color.h.
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/platform/array.h"
#include "framework/platform/map.h"

class TGameColor : public TColor {
public:
    TColor* baseColor1 = nullptr;     // the first base colour it stands for
    TColor* baseColor2 = nullptr;     // the second base colour of a mix; null for a pure colour
    TColor* effectiveColor = nullptr;  // the averaged mix, made on first use

    TGameColor() = default;
    TGameColor(int32_t r, int32_t g, int32_t b, float a = 1.0f) : TColor(r, g, b, a) {}

    // A new palette colour without base colours.
    static TGameColor* Create(int32_t r = 0, int32_t g = 0, int32_t b = 0, float a = 1.0f);
    static TGameColor* CreateGrey(int32_t level = 0, float a = 1.0f);
    // The same shown colour with copies of the base and mix colours.
    TGameColor* Copy() const override;
    // Takes the four values of any colour; from a TGameColor also copies of its base and mix colours.
    TGameColor* CopyFrom(const TColor* c) override;
    // baseColor1 for n = 1, baseColor2 for n = 2 when set; otherwise the colour itself.
    TColor* GetBaseColor(int32_t n);
    // For a mix the average of its two base colours (alpha 1), made once; otherwise the colour itself.
    TColor* GetEffectiveColor();
    // Shows base colour 1 (mode 1; any mode for a pure colour), the mix (0) or base colour 2 (2).
    void ActivateColor(int32_t mode);

    static void Describe(TTypeBuilder<TGameColor>& t);
};

class TGameColorCollection : public Object {
public:
    static constexpr int32_t SIMILAR_MODE_CIELAB = 0;
    static constexpr int32_t SIMILAR_MODE_EUCLIDEAN = 1;
    // Most cached look-ups; the cache is emptied before it would hold more.
    static constexpr int32_t RGB_LOOKUP_CACHE_LIMIT = 500;

    // Flips on every rendered frame.
    static int32_t evenFrame;
    // Mixes are shown by alternating their base colours (else as their average).
    static int32_t alternatePalettes;
    static int32_t _similarityAlgorithm;
    // "r,g,b" to the entry found for it.
    static TStringMap* _rgbLookupCache;
    static int32_t _rgbLookupCacheCount;

    TArray<TGameColor*>* basePalette = nullptr;      // the 16 base colours
    TArray<TGameColor*>* extendedPalette = nullptr;  // per base i: the pure entry, then mixes with every k > i

    // Builds both palettes and shows every extended entry as its first base colour.
    TGameColorCollection();

    // Empties the look-up cache.
    void _ClearRGBLookupCache();
    // Chooses the distance measure (SIMILAR_MODE_...) and empties the cache.
    void SetSimilarityAlgorithm(int32_t mode);
    // The nearest palette entry to the colour.
    TGameColor* FindSimilar(const TColor* color);
    // The nearest palette entry to (r, g, b), measured against color when given.
    TGameColor* FindSimilarRGB(int32_t r, int32_t g, int32_t b, const TColor* color = nullptr);
    // target copies the nearest entry; 0 for a null colour, else 1.
    int32_t MakeSimilar(TGameColor* target, const TColor* color);
    // A new colour copying the nearest entry; null for null.
    TGameColor* CreateSimilar(const TColor* color);
    // The frame flip: run once per rendered frame, before the screen is drawn.
    void Update();
};

// The palette of the game, made by GameColorStartup.
extern TGameColorCollection* GameColorCollection;

// Registers the palette colour class, sets the collection's defaults and creates the collection;
// run once by the foundation's start-up, after ColorStartup.
void GameColorStartup();
