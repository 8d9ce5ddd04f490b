// The game's effect source: centred on the screen, one channel per effect name made on first use,
// registered with the sound manager once, at 1.5 times the settings level, and silent while
// effects are muted.
#include "source/frontend/simplesoundsource.h"

#include <gtest/gtest.h>

#include "framework/base/vector.h"
#include "framework/media/graphicsmanager.h"
#include "framework/platform/audio.h"
#include "tests/media/soundtest_util.h"

using soundtest::SoundTest;

namespace {

// Effects of 200 ms: "ship_start", "planet_won" and the playlist "explosions".
struct SimpleSoundSourceTest : SoundTest {
    TSimpleSoundSource* source = nullptr;
    void SetUp() override {
        SoundTest::SetUp();
        for (const char* name : {"ship_start", "planet_won", "boom"})
            manager->AddSound(name, TAudioSample::Load(String(soundtest::WriteWav(std::string(name) + ".wav", 200)),
                                                       false),
                              name == std::string("boom") ? "explosions" : "");
        source = TSimpleSoundSource::Create();
        Tick(1000);  // effects of earlier tests end, so that voice counts are this test's own
    }
    TAudioChannel* Channel(const char* name) {
        TSfxChannel* channel = source->GetSfxChannelByName(name);
        return channel ? channel->_Channel : nullptr;
    }
};

}  // namespace

TEST(SimpleSoundSource, SitsStillInTheMiddleOfTheScreen) {
    TSimpleSoundSource* source = TSimpleSoundSource::Create();
    // The middle of the graphics manager's drawing size: the designed one when set, else the
    // window's; whole halves.
    TGraphicsManager* previous = TGraphicsManager::_instance;
    TGraphicsManager::_instance = new TGraphicsManager();
    GetGraphicsManager()->SetResolution(641, 401);
    const struct {
        int32_t designedW, designedH;
        float x, y;
    } cases[] = {{320, 200, 160, 100}, {321, 201, 160, 100}, {-1, -1, 320, 200}};
    for (const auto& c : cases) {
        GetGraphicsManager()->SetDesignedResolution(c.designedW, c.designedH);
        TVec3D* center = source->GetCenter();
        EXPECT_EQ(center->x, c.x) << c.designedW;
        EXPECT_EQ(center->y, c.y) << c.designedH;
        EXPECT_EQ(center->z, 0.0f);
    }
    TGraphicsManager::_instance = previous;

    EXPECT_FALSE(source->IsMovable());
    EXPECT_TRUE(source->GetIsHearable());
    EXPECT_TRUE(source->OnPlaySfx("anything"));
    EXPECT_EQ(source->GetSfxSettings("anything")->defaultVolume, 1.5f);
    EXPECT_EQ(source->GetGUID().ToUTF8(), "SimpleSfx-" + std::to_string(source->ID));
    EXPECT_EQ(source->GetChannelForSfx("ship_start"), nullptr);
}

TEST_F(SimpleSoundSourceTest, EveryEffectPlaysOnAChannelOfItsOwn) {
    TMixer* mixer = GetAudioMixer();
    size_t voices = mixer->VoiceCount();
    manager->sfxVolume = 0.8f;

    source->PlaySfx("ship_start");
    ASSERT_NE(Channel("ship_start"), nullptr);
    EXPECT_TRUE(Channel("ship_start")->Playing());
    EXPECT_FLOAT_EQ(Channel("ship_start")->Volume(), 0.9f);  // 1.5 x 0.8 x 0.75
    EXPECT_EQ(mixer->VoiceCount(), voices + 1);

    Tick(150);
    TAudioChannel* first = Channel("ship_start");
    source->PlaySfx("ship_start");  // restarts on the same channel
    EXPECT_EQ(Channel("ship_start"), first);
    EXPECT_EQ(mixer->VoiceCount(), voices + 1);
    source->PlaySfx("planet_won");
    EXPECT_NE(Channel("planet_won"), first);
    EXPECT_EQ(mixer->VoiceCount(), voices + 2);

    Tick(100);  // past the first start's end, not the restart's
    EXPECT_TRUE(first->Playing());
    Tick(150);
    EXPECT_FALSE(first->Playing());
    EXPECT_EQ(mixer->VoiceCount(), voices);
    EXPECT_EQ(source->SfxChannels->Count(), 2);

    source->PlayRandomSfx("explosions");
    ASSERT_NE(Channel("explosions"), nullptr);
    EXPECT_TRUE(Channel("explosions")->Playing());
    source->Stop("explosions");
    EXPECT_FALSE(Channel("explosions")->Playing());
}

// Only 1 asks for a random effect of the playlist; any other value plays the named effect.
TEST_F(SimpleSoundSourceTest, OnlyOneAsksForARandomEffectOfThePlaylist) {
    struct TNotingChannel : TSfxChannel {
        std::string played;
        void PlaySfx(const String& name, TSfxSettings*) override { played = "effect " + name.ToUTF8(); }
        void PlayRandomSfx(const String& name, TSfxSettings*) override { played = "playlist " + name.ToUTF8(); }
    };
    const struct {
        int32_t fromPlaylist;
        const char* played;
    } cases[] = {{0, "effect boom"}, {1, "playlist boom"}, {2, "effect boom"}, {-1, "effect boom"}};
    for (const auto& c : cases) {
        TSimpleSoundSource* source = TSimpleSoundSource::Create();
        auto* channel = new TNotingChannel();
        source->SfxChannels->Insert("boom", channel);
        source->PlaySfxOrPlaylist("boom", nullptr, c.fromPlaylist);
        EXPECT_EQ(channel->played, c.played) << "fromPlaylist " << c.fromPlaylist;
    }
}

TEST_F(SimpleSoundSourceTest, RegistersWithTheSoundManagerOnItsFirstEffectOnly) {
    EXPECT_EQ(manager->GetSoundSource(source->GetGUID()), nullptr);
    source->PlaySfx("ship_start");
    EXPECT_EQ(manager->GetSoundSource(source->GetGUID()), source);
    source->PlaySfx("planet_won");
    EXPECT_EQ(manager->soundSources->Count(), 1);
}

TEST_F(SimpleSoundSourceTest, MutedEffectsPlayNothingAndSilenceTheChannels) {
    source->PlaySfx("ship_start");
    Tick(250);
    size_t voices = GetAudioMixer()->VoiceCount();
    manager->MuteSfx(1);
    EXPECT_EQ(Channel("ship_start")->Volume(), 0.0f);
    source->PlaySfx("ship_start");
    source->PlaySfx("planet_won");
    EXPECT_EQ(GetAudioMixer()->VoiceCount(), voices);
    EXPECT_FALSE(Channel("ship_start")->Playing());
}
