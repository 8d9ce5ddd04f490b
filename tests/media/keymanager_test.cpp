// The keyboard snapshot on a hand-driven clock: statuses per update, presses shorter than an update,
// blocking keys for a time, resetting a key and focus loss.
#include "framework/media/keymanager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/collector_root_support.h"
#include "tests/media/input_support.h"
#include "tests/watches_support.h"

namespace {

constexpr int32_t kKey = 'K';

class KeyManagerTest : public RootedFixture {
protected:
    InputFixture input;
    TKeyManager* keys = new TKeyManager();

    void Tick(int32_t ms = 50) {
        input.clock.Advance(ms);
        keys->Update();
    }
    // Each letter of a token acts in turn: "p", "r" and "b" before the update as in RunScript,
    // "B" (block the key for 200 ms) and "x" (reset it) after it.
    std::string Run(const std::string& script) {
        std::string pending;
        return RunScript(
            script,
            [&](const std::string& t) {
                for (char c : t) {
                    if (c == 'p' || c == 'b') InputFixture::Press(kKey);
                    if (c == 'r' || c == 'b') InputFixture::Release(kKey);
                }
                pending = t;
            },
            [&] {
                Tick();
                for (char c : pending) {
                    if (c == 'B') keys->blockKey(kKey, 200);
                    if (c == 'x') keys->resetKey(kKey);
                }
            },
            [&] { return std::to_string(keys->getStatus(kKey)); });
    }
};

TEST_F(KeyManagerTest, StatusTraces) {
    struct Case { const char* name; const char* script; const char* trace; };
    const Case cases[] = {
        {"held for three updates", "p - - r - -", "1 2 2 4 0 0"},
        // A tap between two updates counts once, however short.
        {"press and release between two updates", "b - - -", "1 4 0 0"},
        {"two short presses between the same two updates", "bb - - -", "1 4 0 0"},
        {"pressed again in the update that saw the release", "p r b - - -", "1 4 0 1 4 0"},
        // A press made while the key is held is not seen, then or after the release.
        {"released and pressed again while held", "p - rp - - r - - - -", "1 2 2 2 2 4 0 0 0 0"},
        {"released and pressed again in the update of its hit", "p rp - r - - -", "1 2 2 4 0 0 0"},
        {"pressed again after the release and held", "p r p - r -", "1 4 0 1 4 0"},
        // Blocked in the update of its hit: held on it reads hit again after 200 ms.
        {"blocked at the hit and held", "pB - - - - - r -", "9 9 9 9 1 2 4 0"},
        // Released within the block: normal from the block's end, no up in between.
        {"blocked at the hit, released early", "pB r - - - -", "9 9 9 9 0 0"},
        // Blocked while down, released during the block: up once after the block.
        {"blocked while down", "p B r - - - - -", "1 10 10 10 10 4 0 0"},
        {"pressed during a block", "pB r b - - - -", "9 9 9 9 0 0 0"},
        {"reset while held", "px - - - r - -", "4 0 1 2 4 0 0"},
    };
    for (const Case& c : cases) {
        keys = new TKeyManager();
        EXPECT_EQ(Run(c.script), c.trace) << c.name;
    }
}

TEST_F(KeyManagerTest, ExactTestsFailWhileBlocked) {
    InputFixture::Press(kKey);
    Tick();
    Tick();
    ASSERT_TRUE(keys->isDown(kKey));
    keys->blockKey(kKey, 100);
    EXPECT_TRUE(keys->isBlocked(kKey)) << "the block takes effect at once";
    EXPECT_FALSE(keys->isDown(kKey));
    EXPECT_FALSE(keys->isNormal(kKey));
    Tick(100);
    EXPECT_FALSE(keys->isBlocked(kKey)) << "the first update at the block's end lifts it";
    EXPECT_TRUE(keys->isDown(kKey));
}

TEST_F(KeyManagerTest, FocusLossReleasesKeysAndDropsTypedCharacters) {
    InputFixture::Press(kKey);
    InputFixture::Send(TInputEvent::Text, 'k');
    Tick();
    Tick();
    ASSERT_TRUE(keys->isDown(kKey));
    InputFixture::Send(TInputEvent::FocusLost);
    Tick();
    EXPECT_TRUE(keys->isUp(kKey));
    TKeystroke left;
    EXPECT_FALSE(NextKeystroke(left));
    EXPECT_EQ(TKeyManager::processedAppSuspend, 1);
    Tick();
    EXPECT_TRUE(keys->isNormal(kKey));
    InputFixture::Send(TInputEvent::FocusGained);
    InputFixture::Release(kKey);
    Tick();
    EXPECT_EQ(TKeyManager::processedAppSuspend, 0);
    EXPECT_TRUE(keys->isNormal(kKey)) << "the release after the loss changes nothing";
}

TEST_F(KeyManagerTest, KeyZeroIsNeverUpdated) {
    InputFixture::Press(0);
    Tick();
    EXPECT_EQ(keys->getStatus(0), 0);
    InputFixture::Press(255);
    Tick();
    EXPECT_TRUE(keys->isHit(255));
}

// The fixture keeps its manager through a collection also where the collector does not look.
struct KeyManagerTestProbe : KeyManagerTest {
    using KeyManagerTest::keys;
    void TestBody() override {}
};

// Only the fixture and the watch know the manager afterwards.
[[gnu::noinline]] void WatchManager(const KeyManagerTestProbe& fixture, Watches& watches) { watches.Watch(fixture.keys); }

TEST(KeyManagerFixture, HoldsItsManagerThroughACollectionOutsideCollectedMemory) {
    OutsideCollectedMemory<KeyManagerTestProbe> fixture;
    Watches watches;
    WatchManager(*fixture, watches);
    CollectWithoutStaleStack();
    EXPECT_EQ(watches.Alive(), 1);
}

}  // namespace
