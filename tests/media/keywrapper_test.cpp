// Typing-style repetition: a key acts once when hit, again after its hit delay and then after
// every repeat delay while held; rules, explicit statuses and resets.
#include "framework/media/keywrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/media/keymanager.h"
#include "tests/collector_root_support.h"
#include "tests/media/input_support.h"

namespace {

constexpr int32_t kKey = 8;  // Backspace

class KeyWrapperTest : public RootedFixture {
protected:
    InputFixture input;
    TKeyManager* savedKeys = KEYMANAGER;

    void SetUp() override { KEYMANAGER = new TKeyManager(); }
    void TearDown() override { KEYMANAGER = savedKeys; }

    // Holds the key for `updates` updates of `step` ms and lists the updates in which it acted.
    static std::vector<int> ActingUpdates(TKeyWrapper* wrapper, InputFixture& input, int updates, int32_t step) {
        std::vector<int> acted;
        InputFixture::Press(kKey);
        for (int i = 0; i < updates; ++i) {
            input.clock.Advance(step);
            KEYMANAGER->Update();
            if (wrapper->pressedKey(kKey, -1)) acted.push_back(i);
        }
        InputFixture::Release(kKey);
        return acted;
    }
};

TEST_F(KeyWrapperTest, StartUpRulesRepeatAfter600MsThenEvery100Ms) {
    // 33 ms per update: the hit, the first update past 600 ms, then every fourth update.
    EXPECT_EQ(ActingUpdates(KEYWRAPPER, input, 32, 33), (std::vector<int>{0, 19, 23, 27, 31}));
    EXPECT_EQ(KEYWRAPPER->_keySet->Dimensions(), 2);
}

TEST_F(KeyWrapperTest, RulesChooseHitsAndRepeats) {
    struct Case { const char* name; int32_t rule; std::vector<int> acted; };
    const Case cases[] = {
        {"hit only", 1, {0}},
        {"repeat only: acts at once, then every hold delay", 2, {0, 2, 4, 6}},
        {"hit and repeat", 3, {0, 4, 6}},
        {"no rule", 0, {}},
    };
    for (const Case& c : cases) {
        auto* wrapper = new TKeyWrapper();
        wrapper->allowKey(kKey, c.rule, 150, 50);
        EXPECT_EQ(ActingUpdates(wrapper, input, 8, 40), c.acted) << c.name;
        input.clock.Advance(40);
        KEYMANAGER->Update();
        KEYMANAGER->Update();
    }
}

TEST_F(KeyWrapperTest, NormalReleasedAndBlockedKeysNeverAct) {
    auto* wrapper = new TKeyWrapper();
    wrapper->allowKey(kKey, 3, 0, 0);
    input.clock.Advance(10);
    for (int32_t status : {0, 4, 9, 10}) {
        EXPECT_EQ(wrapper->pressedKey(kKey, status), 0) << status;
        EXPECT_EQ(wrapper->holdKey(kKey, status), 0) << status;
        EXPECT_EQ(wrapper->hitKey(kKey, status), 0) << status;
    }
    EXPECT_EQ(wrapper->hitKey(kKey, 2), 0) << "only a hit is a hit";
    EXPECT_EQ(wrapper->pressedKey(kKey, 2), 1);
}

TEST_F(KeyWrapperTest, AllowKeyKeepsTheDelayOfARuleBitThatIsNotSet) {
    auto* wrapper = new TKeyWrapper();
    wrapper->allowKey(kKey, 3, 600, 100);
    wrapper->allowKey(kKey, 1, 50, 999);
    EXPECT_EQ((*wrapper->_keySet)[kKey * 4 + 0], 1);
    EXPECT_EQ((*wrapper->_keySet)[kKey * 4 + 1], 50);
    EXPECT_EQ((*wrapper->_keySet)[kKey * 4 + 2], 100);
}

TEST_F(KeyWrapperTest, ResetKeyClearsTheRule) {
    auto* wrapper = new TKeyWrapper();
    wrapper->allowKey(kKey, 3, 600, 100);
    wrapper->resetKey(kKey);
    EXPECT_EQ(ActingUpdates(wrapper, input, 30, 33), std::vector<int>{});
}

}  // namespace
