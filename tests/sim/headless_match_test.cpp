// Seeded headless matches of computer players play out exactly as they did when their digests
// were recorded: any change to how ships fly, planets defend or players decide that alters a
// single field of a single object shows here. Rules changed on purpose need a new recording.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "bench/headless_match.h"

namespace {

struct Case {
    const char* name;
    HeadlessMatchSetup setup;
    int64_t ticks;          // at most; a match with a winner ends there
    uint64_t expected;      // the hash of the digests taken every 300 ticks and at the end
};

HeadlessMatchSetup SixPlayers(int32_t width, int32_t planets, int32_t difficulty, int32_t speed) {
    HeadlessMatchSetup s;
    s.players = 6;
    s.width = width;
    s.height = 370;
    s.planets = planets;
    s.difficulty = difficulty;
    s.speed = speed;
    s.seed = 20261215;
    return s;
}

std::string Hex(uint64_t v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, v);
    return buffer;
}

}  // namespace

TEST(HeadlessMatch, SeededMatchesPlayOutAsRecorded) {
    const Case cases[] = {
        {"15 planets to the winner", SixPlayers(518, 15, 100, 1), 20000, 0x19c2e6c800134050ull},
        {"99 planets at difficulty 200", SixPlayers(777, 99, 200, 1), 3600, 0x8fe109aba23786b2ull},
        {"99 planets at game speed 3", SixPlayers(777, 99, 200, 3), 1800, 0xfe6ce62fc2861189ull},
    };
    for (const Case& c : cases) {
        HeadlessMatch match(c.setup);
        std::string hashes;
        while (match.ticks < c.ticks && !HeadlessMatch::Winner()) {
            match.Tick();
            if (match.ticks % 300 == 0) hashes += Hex(HeadlessMatch::Hash(HeadlessMatch::Digest())) + " ";
        }
        hashes += Hex(HeadlessMatch::Hash(HeadlessMatch::Digest()));
        EXPECT_EQ(Hex(HeadlessMatch::Hash(hashes)), Hex(c.expected))
            << c.name << " after " << match.ticks << " ticks, " << space->ships->Count() << " ships in flight; "
            << "checkpoints " << hashes;
    }
}

TEST(HeadlessMatch, TheSameSeedGivesTheSameMatch) {
    HeadlessMatchSetup setup = SixPlayers(518, 30, 150, 2);
    std::string first;
    for (int32_t run = 0; run < 2; ++run) {
        HeadlessMatch match(setup);
        for (int32_t i = 0; i < 600; ++i) match.Tick();
        std::string digest = HeadlessMatch::Digest();
        if (run == 0) first = digest;
        else EXPECT_TRUE(digest == first) << "the second run differs";
        EXPECT_GT(space->ships->Count() + space->missiles->Count(), 0);
    }
}
