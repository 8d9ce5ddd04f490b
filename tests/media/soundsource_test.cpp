// Effect channels play at the settings' level, dynamic channels place the effect by the positions
// of source and listener, and sources play, continue, mute and update their channels.
#include <gtest/gtest.h>

#include "framework/base/vector.h"
#include "framework/media/soundsource.h"
#include "soundtest_util.h"

using soundtest::SoundTest;

namespace {

// A movable position whose centre is a public vector that the tests set directly.
class TTestPosition : public TSoundSourcePosition {
public:
    TVec3D* center = new TVec3D;
    TVec3D* GetCenter() override { return center; }
    bool IsMovable() override { return true; }
    String GetClassIdentifier() override { return "TestPosition"; }
};

// A source with one plain channel "plain" and one dynamic channel "dynamic".
class TTestSource : public TSoundSourceElement {
public:
    // The test moves the source by writing to this vector, and each update reads the new position
    // through GetCenter.
    TVec3D* center = new TVec3D;
    bool hearable = true;
    // The same settings object is returned for every effect, so a test can change its fields and
    // the channels see the change.
    TSfxSettings* settings = (new TSfxSettings)->Create();
    TTestSource() {
        SfxChannels->Insert("plain", (new TSfxChannel)->Create());
        AddDynamicSfxChannel("dynamic");
    }
    TVec3D* GetCenter() override { return center; }
    bool IsMovable() override { return true; }
    String GetClassIdentifier() override { return "TestSource"; }
    bool GetIsHearable() override { return hearable; }
    // Effect names beginning with "dyn" go to the dynamic channel, all others to the plain one.
    TSfxChannel* GetChannelForSfx(const String& name) override {
        return GetSfxChannelByName(name.StartsWith("dyn") ? String("dynamic") : String("plain"));
    }
    TSfxSettings* GetSfxSettings(const String&) override { return settings; }
    bool OnPlaySfx(const String&) override { return true; }
};

}  // namespace

TEST(SfxSettings, VolumeFallsWithTheSquareOfTheDistance) {
    struct Case {
        float x;
        int32_t nearby;
        float expected;
    } cases[] = {
        {0, -1, 0.8f}, {500, -1, 0.6f}, {500.9f, -1, 0.6f}, {1000, -1, 0.0f}, {1200, -1, 0.1f}, {50, 100, 1.0f},
    };
    // The rows up to 500 fit 0.8·(1 − (d/1000)²): 0 gives 0.8, 500 gives 0.8·0.75 = 0.6, and 500.9
    // gives the same 0.6. A nearby range of 100 lifts the source at 50 to full volume.
    for (const Case& c : cases) {
        TSfxSettings* s = (new TSfxSettings)->Create();
        s->minVolume = 0.1f;
        s->nearbyDistanceRange = c.nearby;
        auto* a = new TTestPosition;
        auto* b = new TTestPosition;
        a->center->Init(c.x, 0, 0);
        EXPECT_FLOAT_EQ(s->GetVolumeByDistance(a, b), c.expected) << c.x;
    }
}

TEST_F(SoundTest, PlainChannelsPlayAtThreeQuartersOfSettingsTimesEffectVolume) {
    manager->AddSound("beep", TAudioSample::Load(String(soundtest::WriteWav("beep.wav", 200)), false));
    manager->sfxVolume = 0.8f;
    TSfxChannel* channel = (new TSfxChannel)->Create();
    channel->PlaySfx("BEEP", (new TSfxSettings)->Create());  // the first effect already at the level
    ASSERT_NE(channel->_Channel, nullptr);
    // Default settings with an effect volume of 0.8 give 0.6, which is 0.75 of 0.8.
    EXPECT_FLOAT_EQ(channel->_Channel->Volume(), 0.6f);
    EXPECT_TRUE(channel->IsActive());
    EXPECT_EQ(channel->CurrentSfx.ToUTF8(), "BEEP");
    Tick(250);
    // The 200 ms effect has ended within the 250 ms tick.
    EXPECT_FALSE(channel->IsActive());

    channel->PlaySfx("beep", nullptr);  // no settings: the manager's defaults
    EXPECT_EQ(channel->CurrentSettings, manager->defaulTSfxDynamicSettings);
    channel->Mute(1);
    // Muting sets the channel volume to exactly 0. Unmuting brings back 0.8 under the manager's
    // default dynamic settings.
    EXPECT_EQ(channel->_Channel->Volume(), 0.0f);
    channel->Mute(0);
    EXPECT_FLOAT_EQ(channel->_Channel->Volume(), 0.8f);
    channel->Stop();
    EXPECT_FALSE(channel->IsActive());

    manager->MuteSfx(1);
    channel->PlaySfx("beep", nullptr);
    // With effects muted on the manager, PlaySfx leaves the channel inactive.
    EXPECT_FALSE(channel->IsActive());
}

TEST_F(SoundTest, DynamicChannelsPanAndDepthByPosition) {
    struct Case {
        float sx, sy, sz, rx, rz;
        float pan, depth;
    } cases[] = {
        {100, 0, 0, 0, 0, 100.0f / 170.0f, 0},
        {-340, 0, 0, 0, 0, -2.0f, 0},  // not limited here
        {0, 0, 50, 0, 0, 0, 1},
        {0, 0, -50, 0, 0, 0, -1},
        {170, 0, 170, 0, 0, 0.5f, 0.5f},
        {-340, 0, 340, 0, 0, -0.5f, 0.5f},
        {30, 50, 50, 30, 0, 0, 0.5f},  // 50 away in the plane, 50 in depth
    };
    for (const Case& c : cases) {
        auto* source = new TTestSource;
        source->center->Init(c.sx, c.sy, c.sz);
        auto* listener = new TTestPosition;
        listener->center->Init(c.rx, 0, c.rz);
        auto* channel = Cast<TDynamicSfxChannel>(source->GetSfxChannelByName("dynamic"));
        channel->SetReceiver(listener);
        channel->CurrentSettings = source->settings;
        float volume, pan, depth;
        channel->ComputeLevels(volume, pan, depth);
        EXPECT_NEAR(pan, c.pan, 1e-5) << c.sx << "," << c.sz;
        EXPECT_NEAR(depth, c.depth, 1e-5) << c.sx << "," << c.sz;
        channel->AdjustSettings(1);
        // After AdjustSettings the channel's pan lies in −1..1, so −2 becomes −1.
        EXPECT_FLOAT_EQ(channel->_Channel->Pan(), std::max(-1.0f, std::min(1.0f, c.pan)));
    }

    auto* source = new TTestSource;
    source->center->Init(100, 0, 0);
    auto* channel = Cast<TDynamicSfxChannel>(source->GetSfxChannelByName("dynamic"));
    source->settings->forcePan = 1;
    source->settings->defaultPan = -0.25f;
    source->settings->forceVolume = 1;
    source->settings->defaultVolume = 0.3f;
    channel->CurrentSettings = source->settings;
    manager->sfxVolume = 0.5f;
    float volume, pan, depth;
    // Forced pan and forced volume override the computed values.
    channel->ComputeLevels(volume, pan, depth);  // no listener: heard from the origin
    EXPECT_FLOAT_EQ(pan, -0.25f);
    EXPECT_FLOAT_EQ(volume, 0.3f);
    source->settings->forceVolume = 0;
    channel->ComputeLevels(volume, pan, depth);
    // Unforced, the source is 100 away from the origin, and (100/1000)² = 0.01. The result is
    // scaled by the manager's effect volume of 0.5.
    EXPECT_FLOAT_EQ(volume, 0.8f * (1.0f - 0.01f) * 0.5f);
}

TEST_F(SoundTest, SourcesRegisterPlayContinueAndMute) {
    manager->AddSound("one", TAudioSample::Load(String(soundtest::WriteWav("one.wav", 100)), false), "clicks");
    manager->AddSound("dyn_two", TAudioSample::Load(String(soundtest::WriteWav("two.wav", 100)), false));
    auto* listener = new TTestPosition;
    manager->SetDefaultReceiver(listener);
    auto* source = new TTestSource;
    // By default the GUID is the class identifier joined to the ID. The source is registered with
    // the manager only once it plays.
    EXPECT_EQ(source->GetGUID().ToUTF8(), "TestSource-" + std::to_string(source->ID));
    source->SetGUID("gun");
    EXPECT_EQ(manager->GetSoundSource("gun"), nullptr);

    source->PlaySfx("one");
    EXPECT_EQ(manager->GetSoundSource("gun"), source);
    TSfxChannel* plain = source->GetSfxChannelByName("plain");
    EXPECT_TRUE(plain->IsActive());
    // The plain channel is still busy with "one", so the new effect is not started.
    source->PlayOrContinueSfx("one-again");  // still playing: left to finish
    EXPECT_EQ(plain->CurrentSfx.ToUTF8(), "one");
    Tick(150);
    source->PlayOrContinueRandomSfx("clicks");
    // The 100 ms effect has ended, so a random pick from "clicks" starts. CurrentSfx holds the
    // playlist name.
    EXPECT_EQ(plain->CurrentSfx.ToUTF8(), "clicks");
    EXPECT_TRUE(plain->IsActive());
    // "one" is routed to the plain channel, and that channel is stopped.
    source->Stop("one");
    EXPECT_FALSE(plain->IsActive());

    source->PlaySfx("dyn_two");
    auto* dynamic = Cast<TDynamicSfxChannel>(source->GetSfxChannelByName("dynamic"));
    // Without a receiver of its own, the dynamic channel takes the manager's default receiver.
    EXPECT_EQ(dynamic->Receiver, listener);
    EXPECT_TRUE(dynamic->IsActive());
    source->center->Init(85, 0, 0);  // the update hears it move
    Tick(10);
    // The update reads the moved centre: x 85 gives a pan of 85/170 = 0.5.
    EXPECT_FLOAT_EQ(dynamic->_Channel->Pan(), 0.5f);
    source->hearable = false;
    Tick(10);
    // A source that is not hearable is silenced on update, and new effects on it are not started.
    EXPECT_EQ(dynamic->_Channel->Volume(), 0.0f);
    source->PlaySfx("one");  // not hearable: nothing
    EXPECT_FALSE(plain->IsActive());

    source->hearable = true;
    // MuteSfx returns 1 on a change and 0 when repeated. Unmuting restores the manager's effect
    // volume on the plain channel.
    EXPECT_EQ(manager->MuteSfx(1), 1);
    EXPECT_EQ(plain->_Channel->Volume(), 0.0f);
    EXPECT_EQ(manager->MuteSfx(1), 0);
    EXPECT_EQ(manager->MuteSfx(0), 1);
    EXPECT_FLOAT_EQ(plain->_Channel->Volume(), manager->sfxVolume);
}

TEST(SoundSource, AbstractOperationsThrow) {
    auto* position = new TSoundSourcePosition;
    // The base class throws an Object* from operations left to subclasses.
    EXPECT_THROW(position->GetCenter(), Object*);
    EXPECT_THROW(position->GetGUID(), Object*);
    auto* element = new TSoundSourceElement;
    EXPECT_THROW(element->PlaySfx("x"), Object*);
    element->SetGUID("fixed");
    EXPECT_EQ(element->GetGUID().ToUTF8(), "fixed");
    // The element created between the two positions also took an ID, so the second position gets
    // the first one's ID + 2.
    EXPECT_EQ((new TSoundSourcePosition)->ID, position->ID + 2);
}
