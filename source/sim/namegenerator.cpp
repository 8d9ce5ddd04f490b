/*
 * Builds planet and galaxy names from fixed tables using RandRange, so names follow the seeded
 * generator's sequence. Each syllable is one draw of an entry index, cut from the table text at
 * index times width, with padding points removed after each step.
 */
#include "source/sim/namegenerator.h"

#include "framework/base/seededrandom.h"
#include "framework/base/stringhelper.h"

namespace {

// A syllable table: a text cut into entries of a fixed width; "." pads entries and is dropped.
struct SyllableTable {
    const char16_t* text;
    int32_t width;
    int32_t entries;
};

constexpr SyllableTable kSyllables = {u"..lexegezacebisousesarmaindirea.eratenberalavetiedorquanteisrion", 2, 32};
constexpr SyllableTable kEndings = {u"ius'ru'ta'af'te'to'tu'he'ha'ho'hu", 3, 11};

const char16_t* const kGalaxyPrefixes[] = {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon", u"Comae", u"Crux"};
const char16_t* const kGalaxySuffixes[] = {u"Galaxy", u"System", u"Boreas", u"Aquarii", u"Cloud", u"Star System"};

// One entry drawn from the table (one number drawn).
String DrawSyllable(const SyllableTable& table) {
    int32_t i = RandRange(0, table.entries - 1);
    // Example: width 2 and index 3 cut the characters from offset 6 up to offset 8.
    return String(table.text).Slice(i * table.width, (i + 1) * table.width);
}

String WithoutPoints(const String& text) { return text.Replace(".", ""); }

}  // namespace

String GeneratePlanetName() {
    String name = WithoutPoints(DrawSyllable(kSyllables));
    name = WithoutPoints(name + DrawSyllable(kSyllables));
    int32_t chance = RandRange(0, 100);
    // The same draw decides the table: a chance above 80 takes the ending table, anything else a
    // fourth ordinary syllable.
    name = WithoutPoints(name + DrawSyllable(chance > 80 ? kEndings : kSyllables));
    return StringHelper::UCFirst(name, 1, 1);
}

String GenerateGalaxyName() {
    String base = GeneratePlanetName();
    int32_t chance = RandRange(0, 100);
    // A chance of 0 to 4 puts a prefix in front; the index ranges 0..6 and 0..5 cover the seven
    // prefixes and six suffixes.
    if (chance < 5) return String(kGalaxyPrefixes[RandRange(0, 6)]) + " " + base;
    return base + " " + String(kGalaxySuffixes[RandRange(0, 5)]);
}
