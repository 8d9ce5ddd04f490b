// Names for a match: planet names from syllable tables and galaxy names built on a planet name,
// both drawn from the seeded game generator so that a fixed seed names a map the same on every
// run. Depends on framework/base seededrandom.h and stringhelper.h.
#pragma once

#include "framework/platform/string.h"

// Three syllables (the last one from the apostrophe table about one time in five), first letter
// upper case; the result may be shorter than three syllables. Draws exactly four numbers.
String GeneratePlanetName();
// A planet name with a suffix ("Galaxy", "Star System", ...) or, about one time in twenty, a
// prefix ("Alpha", "Crux", ...) in front. Draws exactly six numbers.
String GenerateGalaxyName();
