// Planet and galaxy names: fixed names for fixed seeds, the exact number of draws, and the shape
// of names over many seeds (syllables, endings, prefixes and suffixes).
#include "source/sim/namegenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/base/seededrandom.h"

namespace {

const char* const kSyllables[] = {"",   "le", "xe", "ge", "za", "ce", "bi", "so", "us", "es", "ar",
                                  "ma", "in", "di", "re", "a",  "er", "at", "en", "be", "ra", "la",
                                  "ve", "ti", "ed", "or", "qu", "an", "te", "is", "ri", "on"};
const char* const kEndings[] = {"ius", "'ru", "'ta", "'af", "'te", "'to", "'tu", "'he", "'ha", "'ho", "'hu"};
const char* const kPrefixes[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Comae", "Crux"};
const char* const kSuffixes[] = {"Galaxy", "System", "Boreas", "Aquarii", "Cloud", "Star System"};

// Every lower-case name that three drawn entries can make (before the first letter is raised).
std::set<std::string> AllPlainNames() {
    std::set<std::string> names;
    for (const char* a : kSyllables) {
        for (const char* b : kSyllables) {
            for (const char* c : kSyllables) names.insert(std::string(a) + b + c);
            for (const char* c : kEndings) names.insert(std::string(a) + b + c);
        }
    }
    return names;
}

// The name with its first letter lowered again.
std::string Plain(const std::string& name) {
    std::string plain = name;
    for (char& c : plain) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
            break;
        }
    }
    return plain;
}

struct SeedCase {
    int32_t seed;
    const char* planet;
    const char* galaxy;
};

// Derived from MT19937's outputs for each seed. Seed 5489, worked through:
// 3499211612 mod 32 = 28 "te"; 581869302 mod 32 = 22 "ve"; 3890346734 mod 101 = 50 (not > 80,
// syllable table); 3586334585 mod 32 = 25 "or": "Teveor". Galaxy: then 545404204 mod 101 = 63
// (not < 5, a suffix); 4161255391 mod 6 = 1 "System".
const SeedCase kSeedCases[] = {
    {5489, "Teveor", "Teveor System"},
    {0, "Ina", "Ina Aquarii"},            // "in", "a." and ".."
    {42, "Bibe'af", "Delta Bibe'af"},     // an apostrophe ending (94 > 80) and a prefix (2 < 5)
    {25, "Zariius", "Zariius Cloud"},     // the ending "ius"
    {48, "Be'he", "Be'he Boreas"},        // ".." first
    {140, "Usbive", "Alpha Usbive"},      // prefix draw 4, the last value below 5
};

TEST(NameGenerator, FixedSeedsGiveFixedNames) {
    for (const SeedCase& c : kSeedCases) {
        SeedRand(c.seed);
        EXPECT_EQ(GeneratePlanetName().ToUTF8(), c.planet) << "seed " << c.seed;
        SeedRand(c.seed);
        EXPECT_EQ(GenerateGalaxyName().ToUTF8(), c.galaxy) << "seed " << c.seed;
    }
}

TEST(NameGenerator, PlanetNamesDrawFourNumbersAndGalaxyNamesSix) {
    for (int32_t seed : {0, 42, 5489}) {
        SeedRand(seed);
        uint32_t outputs[7];
        for (uint32_t& r : outputs) r = Rand32();

        SeedRand(seed);
        GeneratePlanetName();
        EXPECT_EQ(Rand32(), outputs[4]) << "seed " << seed;

        SeedRand(seed);
        GenerateGalaxyName();
        EXPECT_EQ(Rand32(), outputs[6]) << "seed " << seed;
    }
}

TEST(NameGenerator, PlanetNamesAreThreeEntriesWithTheFirstLetterRaised) {
    const std::set<std::string> possible = AllPlainNames();
    int32_t withEnding = 0;
    for (int32_t seed = 0; seed < 3000; ++seed) {
        SeedRand(seed);
        std::string name = GeneratePlanetName().ToUTF8();
        EXPECT_LE(name.size(), 7u) << name;
        EXPECT_EQ(name.find('.'), std::string::npos) << name;
        EXPECT_TRUE(possible.count(Plain(name))) << "seed " << seed << ": " << name;
        // The first letter is upper case, every other one lower case.
        size_t first = name.find_first_not_of('\'');
        if (first != std::string::npos) {
            EXPECT_TRUE(name[first] >= 'A' && name[first] <= 'Z') << name;
            for (size_t i = first + 1; i < name.size(); ++i) EXPECT_FALSE(name[i] >= 'A' && name[i] <= 'Z') << name;
        }
        if (name.find('\'') != std::string::npos || name.ends_with("ius")) ++withEnding;
        SeedRand(seed);
        EXPECT_EQ(GeneratePlanetName().ToUTF8(), name) << "seed " << seed;
    }
    // Table 1 for 81..100 of 0..100, about one name in five (some syllable endings also read "ius").
    EXPECT_GT(withEnding, 450);
    EXPECT_LT(withEnding, 750);
}

TEST(NameGenerator, GalaxyNamesCarryASuffixOrAboutOneTimeInTwentyAPrefix) {
    int32_t prefixed = 0;
    int32_t starSystems = 0;
    for (int32_t seed = 0; seed < 4000; ++seed) {
        SeedRand(seed);
        std::string planet = GeneratePlanetName().ToUTF8();
        SeedRand(seed);
        std::string galaxy = GenerateGalaxyName().ToUTF8();
        bool matched = false;
        for (const char* prefix : kPrefixes) {
            if (galaxy == std::string(prefix) + " " + planet) {
                matched = true;
                ++prefixed;
            }
        }
        for (const char* suffix : kSuffixes) {
            if (galaxy == planet + " " + suffix) {
                matched = true;
                if (std::string(suffix) == "Star System") ++starSystems;
            }
        }
        EXPECT_TRUE(matched) << "seed " << seed << ": " << galaxy;
    }
    // 5 of 101 draws: about 198 of 4000.
    EXPECT_GT(prefixed, 130);
    EXPECT_LT(prefixed, 270);
    EXPECT_GT(starSystems, 0);
}

}  // namespace
