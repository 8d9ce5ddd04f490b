// The game palette: the base and extended palettes in order, the nearest-colour search with its
// cache and limit, palette colours and their base colours, and the frame alternation of mixes.
#include <gtest/gtest.h>

#include "source/sim/gamecolor.h"
#include "tests/collector_root_support.h"

namespace {

// The palette is one shared collection with static settings and a static cache. Each test
// therefore starts from alternation on and CIELAB matching. TearDown sets every extended entry
// back to mode 1, so later tests see each entry as its first base colour again.
class GamePalette : public RootedFixture {
protected:
    void SetUp() override {
        palette = GameColorCollection;
        TGameColorCollection::alternatePalettes = 1;
        palette->SetSimilarityAlgorithm(TGameColorCollection::SIMILAR_MODE_CIELAB);
    }
    void TearDown() override {
        TGameColorCollection::alternatePalettes = 1;
        palette->SetSimilarityAlgorithm(TGameColorCollection::SIMILAR_MODE_CIELAB);
        for (TGameColor* entry : *palette->extendedPalette) entry->ActivateColor(1);
    }
    // Position of the mix of base i and base k (i < k), or of the pure entry of i when k == i.
    static int32_t ExtendedIndex(int32_t i, int32_t k) {
        // Base j owns 16 - j slots: its pure entry, then its mixes with each later base.
        // ExtendedIndex(2, 5) is therefore 16 + 15 + 3 = 34, and the whole table has 16 * 17 / 2 =
        // 136 entries.
        int32_t index = 0;
        for (int32_t j = 0; j < i; ++j) index += 16 - j;
        return index + (k - i);
    }
    // Compares the shown channels rather than the pointers, since a mix copies its base colour's
    // values into itself.
    static void ExpectShows(const TColor* c, const TColor* expected) {
        EXPECT_EQ(c->r, expected->r);
        EXPECT_EQ(c->g, expected->g);
        EXPECT_EQ(c->b, expected->b);
        EXPECT_FLOAT_EQ(c->a, expected->a);
    }
    TGameColorCollection* palette = nullptr;
};

TEST_F(GamePalette, BaseColoursInOrder) {
    const int32_t expected[16][3] = {{0, 0, 0},      {255, 255, 255}, {146, 74, 64},   {132, 197, 204},
                                     {147, 87, 182}, {114, 177, 75},  {72, 58, 170},   {213, 223, 124},
                                     {153, 105, 45}, {103, 82, 0},    {193, 129, 120}, {96, 96, 96},
                                     {138, 138, 138}, {179, 236, 145}, {134, 122, 222}, {179, 179, 179}};
    ASSERT_EQ(palette->basePalette->Length(), 16);
    for (int32_t i = 0; i < 16; ++i) {
        TGameColor* c = (*palette->basePalette)[i];
        EXPECT_EQ(c->r, expected[i][0]) << "base " << i;
        EXPECT_EQ(c->g, expected[i][1]) << "base " << i;
        EXPECT_EQ(c->b, expected[i][2]) << "base " << i;
        EXPECT_FLOAT_EQ(c->a, 1);
        EXPECT_EQ(c->baseColor1, nullptr);
        // A base colour has no base colours of its own, so its effective colour is itself.
        EXPECT_EQ(c->GetEffectiveColor(), c);
    }
}

TEST_F(GamePalette, ExtendedEntriesPureThenMixesWithLaterBases) {
    ASSERT_EQ(palette->extendedPalette->Length(), 136);
    int32_t index = 0;
    for (int32_t i = 0; i < 16; ++i) {
        for (int32_t k = i; k < 16; ++k, ++index) {
            TGameColor* entry = (*palette->extendedPalette)[index];
            EXPECT_EQ(index, ExtendedIndex(i, k));
            EXPECT_EQ(entry->baseColor1, (*palette->basePalette)[i]) << "entry " << index;
            EXPECT_EQ(entry->baseColor2, k == i ? nullptr : (*palette->basePalette)[k]) << "entry " << index;
            ExpectShows(entry, (*palette->basePalette)[i]);  // shown as its first base colour
        }
    }
}

TEST_F(GamePalette, NearestColourBySimilarity) {
    EXPECT_EQ(palette->FindSimilarRGB(255, 255, 255), (*palette->basePalette)[1]);
    EXPECT_EQ(palette->FindSimilarRGB(0, 0, 0), (*palette->basePalette)[0]);
    // Between black and white: no base colour matches, the mix of base 0 and base 1 does exactly.
    EXPECT_EQ(palette->FindSimilarRGB(127, 127, 127), (*palette->extendedPalette)[ExtendedIndex(0, 1)]);
    // A near-white colour falls to white, not to a mix close to it.
    EXPECT_EQ(palette->FindSimilarRGB(250, 250, 252), (*palette->basePalette)[1]);
    EXPECT_EQ(palette->FindSimilar(TColor::Create(146, 74, 64)), (*palette->basePalette)[2]);
    // The mix of base 2 and base 5 averages to (130, 125, 69).
    EXPECT_EQ(palette->FindSimilarRGB(130, 125, 69), (*palette->extendedPalette)[ExtendedIndex(2, 5)]);
    // The given colour is measured, not the channels passed beside it.
    EXPECT_EQ(palette->FindSimilarRGB(1, 1, 1, TColor::clWhite), (*palette->basePalette)[1]);

    // Changing the algorithm empties the cache, since answers found by one measure may differ
    // under the other.
    palette->SetSimilarityAlgorithm(TGameColorCollection::SIMILAR_MODE_EUCLIDEAN);
    EXPECT_EQ(TGameColorCollection::_rgbLookupCacheCount, 0);
    EXPECT_EQ(palette->FindSimilarRGB(255, 255, 255), (*palette->basePalette)[1]);
    EXPECT_EQ(palette->FindSimilarRGB(128, 128, 128), (*palette->extendedPalette)[ExtendedIndex(0, 1)]);
    // Under Euclidean distance (140, 136, 138) is closest to base 12, the grey (138, 138, 138).
    EXPECT_EQ(palette->FindSimilarRGB(140, 136, 138), (*palette->basePalette)[12]);
}

TEST_F(GamePalette, NoColourFindsNoEntryAndLeavesTheCacheAlone) {
    palette->_ClearRGBLookupCache();
    EXPECT_EQ(palette->FindSimilar(nullptr), nullptr);
    EXPECT_EQ(TGameColorCollection::_rgbLookupCacheCount, 0);
    // A black colour object is still matched, and to black.
    EXPECT_EQ(palette->FindSimilar(TColor::Create(0, 0, 0)), (*palette->basePalette)[0]);
}

TEST_F(GamePalette, LookupsComeFromTheCache) {
    TGameColor* first = palette->FindSimilarRGB(127, 127, 127);
    int32_t count = TGameColorCollection::_rgbLookupCacheCount;
    // The cache is keyed by the text "r,g,b" of the channels asked for.
    EXPECT_EQ(TGameColorCollection::_rgbLookupCache->ValueForKey("127,127,127"), first);
    EXPECT_EQ(palette->FindSimilarRGB(127, 127, 127), first);
    EXPECT_EQ(TGameColorCollection::_rgbLookupCacheCount, count);
    // A cached answer is returned without searching.
    TGameColor* planted = TGameColor::Create(1, 2, 3);
    // An entry planted under a key is returned as it is. This shows the search is skipped whenever
    // the key is present.
    TGameColorCollection::_rgbLookupCache->Insert("255,255,255", planted);
    EXPECT_EQ(palette->FindSimilarRGB(255, 255, 255), planted);
    palette->_ClearRGBLookupCache();
    EXPECT_EQ(palette->FindSimilarRGB(255, 255, 255), (*palette->basePalette)[1]);
}

TEST_F(GamePalette, CacheIsClearedAtItsLimit) {
    palette->_ClearRGBLookupCache();
    // The keys (i % 256, i / 256, 7) are all distinct for i below the limit of 500, so every
    // lookup adds one entry.
    for (int32_t i = 0; i < TGameColorCollection::RGB_LOOKUP_CACHE_LIMIT; ++i) palette->FindSimilarRGB(i % 256, i / 256, 7);
    EXPECT_EQ(TGameColorCollection::_rgbLookupCacheCount, 500);
    EXPECT_EQ(TGameColorCollection::_rgbLookupCache->Count(), 500);
    // The blue value 9 is not among the keys above. A new key at the limit empties the cache and
    // then stores only itself.
    palette->FindSimilarRGB(9, 9, 9);  // the 501st distinct colour
    EXPECT_EQ(TGameColorCollection::_rgbLookupCacheCount, 1);
    EXPECT_EQ(TGameColorCollection::_rgbLookupCache->Count(), 1);
    EXPECT_TRUE(TGameColorCollection::_rgbLookupCache->Contains("9,9,9"));
}

TEST_F(GamePalette, MixesAlternateBetweenTheirBaseColours) {
    TGameColor* mix = (*palette->extendedPalette)[ExtendedIndex(2, 5)];
    TGameColor* pure = (*palette->extendedPalette)[ExtendedIndex(3, 3)];
    TColor* base2 = (*palette->basePalette)[2];
    TColor* base5 = (*palette->basePalette)[5];
    for (int frame = 0; frame < 4; ++frame) {
        palette->Update();
        // Update flips evenFrame. On the frame where it is 1 a mix shows its second base colour,
        // otherwise its first. A pure entry has no second base colour, so it never changes.
        const TColor* expected = TGameColorCollection::evenFrame == 1 ? base5 : base2;
        ExpectShows(mix, expected);
        ExpectShows(pure, (*palette->basePalette)[3]);
    }
    palette->Update();
    // The mix changes in place on every Update, so a copy keeps the earlier frame for comparison.
    TColor* first = mix->Copy();
    palette->Update();
    EXPECT_NE(first->r, mix->r);  // (114, 177, 75) and (146, 74, 64) on alternate frames

    // With alternation off, every frame shows the mix's average instead.
    TGameColorCollection::alternatePalettes = 0;
    for (int frame = 0; frame < 2; ++frame) {
        palette->Update();
        ExpectShows(mix, TColor::Create(130, 125, 69));
        ExpectShows(pure, (*palette->basePalette)[3]);
    }
}

TEST_F(GamePalette, SimilarColoursAreIndependentCopies) {
    EXPECT_EQ(palette->CreateSimilar(nullptr), nullptr);
    EXPECT_EQ(palette->MakeSimilar(TGameColor::Create(), nullptr), 0);
    EXPECT_EQ(palette->MakeSimilar(nullptr, TColor::clWhite), 1);

    // Mid grey finds the mix of black and white. CreateSimilar must hand back a new colour that
    // shows the same values, with its own copies of the base colours.
    TGameColor* entry = (*palette->extendedPalette)[ExtendedIndex(0, 1)];
    TGameColor* similar = palette->CreateSimilar(TColor::Create(127, 127, 127));
    ASSERT_NE(similar, nullptr);
    EXPECT_NE(similar, entry);
    ExpectShows(similar, entry);
    ASSERT_NE(similar->baseColor1, nullptr);
    ASSERT_NE(similar->baseColor2, nullptr);
    EXPECT_NE(similar->baseColor1, entry->baseColor1);
    ExpectShows(similar->baseColor2, TColor::clWhite);
    // Mode 0 shows the average, which for black and white is 127.
    similar->ActivateColor(0);
    ExpectShows(similar, TColor::Create(127, 127, 127));

    auto* target = TGameColor::Create(1, 1, 1);
    // White is found as a base entry, so the target takes white's values and no base colours.
    EXPECT_EQ(palette->MakeSimilar(target, TColor::clWhite), 1);
    ExpectShows(target, TColor::clWhite);
    EXPECT_EQ(target->baseColor1, nullptr);  // base entries have no base colours of their own
}

TEST(GameColor, BaseAndEffectiveColours) {
    // With no base colours, every base colour index and the effective colour give back the colour
    // itself.
    auto* c = TGameColor::Create(5, 6, 7, 0.5f);
    EXPECT_EQ(c->GetBaseColor(1), c);
    EXPECT_EQ(c->GetBaseColor(2), c);
    EXPECT_EQ(c->GetEffectiveColor(), c);
    c->ActivateColor(1);  // without base colours nothing changes
    EXPECT_EQ(c->r, 5);

    c->baseColor1 = TColor::Create(10, 20, 31);
    c->baseColor2 = TColor::Create(20, 40, 60, 0.5f);
    EXPECT_EQ(c->GetBaseColor(1), c->baseColor1);
    EXPECT_EQ(c->GetBaseColor(2), c->baseColor2);
    // Only indices 1 and 2 name a base colour; any other index gives the colour itself.
    EXPECT_EQ(c->GetBaseColor(3), c);
    // The effective colour averages each channel and truncates: (31 + 60) / 2 = 45. Its alpha is 1
    // whatever the alphas of the base colours.
    TColor* effective = c->GetEffectiveColor();
    EXPECT_EQ(effective->r, 15);
    EXPECT_EQ(effective->g, 30);
    EXPECT_EQ(effective->b, 45);
    EXPECT_FLOAT_EQ(effective->a, 1);
    EXPECT_EQ(c->GetEffectiveColor(), effective);  // made once

    struct Case {
        int32_t mode;
        const TColor* shown;
    } cases[] = {{1, c->baseColor1}, {0, effective}, {2, c->baseColor2}};
    for (const Case& m : cases) {
        c->ActivateColor(m.mode);
        EXPECT_EQ(c->r, m.shown->r) << "mode " << m.mode;
        EXPECT_FLOAT_EQ(c->a, m.shown->a) << "mode " << m.mode;
    }
    // The values stay those left by mode 2, the last mode shown.
    c->ActivateColor(7);
    EXPECT_EQ(c->r, 20);  // other modes change nothing

    // With no second base colour, mode 2 shows the first.
    auto* pure = TGameColor::Create();
    pure->baseColor1 = TColor::Create(1, 2, 3);
    pure->ActivateColor(2);
    EXPECT_EQ(pure->r, 1);
}

TEST(GameColor, CopiesCarryCopiesOfTheirBaseColours) {
    auto* c = TGameColor::Create(5, 6, 7, 0.5f);
    c->baseColor1 = TColor::Create(10, 20, 30);
    c->baseColor2 = TColor::Create(20, 40, 60);
    c->GetEffectiveColor();
    // A copy carries its own copies of the base colours and of the effective colour, so changing
    // them does not touch the source.
    TGameColor* copy = c->Copy();
    EXPECT_EQ(copy->r, 5);
    EXPECT_FLOAT_EQ(copy->a, 0.5f);
    EXPECT_NE(copy->baseColor1, c->baseColor1);
    EXPECT_EQ(copy->baseColor1->r, 10);
    EXPECT_EQ(copy->baseColor2->g, 40);
    EXPECT_EQ(copy->effectiveColor->b, 45);
    TColor* asColor = c;
    // Copying through a TColor pointer still gives a palette colour.
    EXPECT_NE(dynamic_cast<TGameColor*>(asColor->Copy()), nullptr);

    auto* target = TGameColor::Create();
    target->baseColor1 = TColor::Create();
    target->CopyFrom(TColor::Create(1, 2, 3, 0.25f));  // a plain colour: only the four values
    EXPECT_EQ(target->r, 1);
    EXPECT_FLOAT_EQ(target->a, 0.25f);
    EXPECT_NE(target->baseColor1, nullptr);
    // Copying from a palette colour takes its base colours too, here none, so the old baseColor1
    // is dropped. Copying a plain colour leaves the base colours as they were.
    target->CopyFrom(TGameColor::Create(4, 5, 6));  // a palette colour without base colours
    EXPECT_EQ(target->r, 4);
    EXPECT_EQ(target->baseColor1, nullptr);
    target->CopyFrom(c);
    EXPECT_EQ(target->baseColor2->r, 20);
    EXPECT_NE(target->baseColor2, c->baseColor2);
    EXPECT_EQ(TGameColor::CreateGrey(3)->b, 3);
}

}  // namespace
