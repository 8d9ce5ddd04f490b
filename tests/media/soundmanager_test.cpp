// The sound manager chooses its engine, keeps sounds by name and playlist, starts music at once
// when none plays, cross-fades to the next title over 67 updates and mutes effects and music.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "framework/media/soundmanager.h"
#include "framework/platform/random.h"
#include "soundtest_util.h"

using soundtest::Logged;
using soundtest::SoundTest;

namespace {

// Writes a WAV of the given length with the soundtest helper and opens a stream on the returned
// path. The loop flag becomes 1 or 0.
TKroAudioStream* Title(const std::string& file, int32_t ms, bool loop) {
    return (new TKroAudioStreamOgg)->CreateWithFile(String(soundtest::WriteWav(file, ms)), loop ? 1 : 0, 0);
}

}  // namespace

TEST_F(SoundTest, EngineCandidatesAndTheNoneEngine) {
    EXPECT_TRUE(Logged("initialized with engine \"AUTOMATIC\"."));
    EXPECT_EQ(TSoundManager::audioEngineEnabled, 1);

    // Returns 0 for "automatic" while AUTOMATIC is set, and 1 when the name changes the engine.
    // Names are stored upper-case. An unknown name falls back to "AUTOMATIC" and also returns 1,
    // since that changes it from LINUX_PULSE.
    EXPECT_EQ(manager->SetAudioEngine("automatic"), 0);
    EXPECT_EQ(manager->SetAudioEngine("linux_pulse"), 1);
    EXPECT_EQ(TSoundManager::audioEngine.ToUTF8(), "LINUX_PULSE");
    EXPECT_EQ(manager->SetAudioEngine("whatever"), 1);
    EXPECT_EQ(TSoundManager::audioEngine.ToUTF8(), "AUTOMATIC");

    // Cleared so that Logged sees only the lines of this InitAudioEngine call.
    soundtest::lines.clear();
    TSoundManager::audioEngine = "NONE";
    EXPECT_EQ(manager->InitAudioEngine(), 0);
    EXPECT_TRUE(Logged("No working audio engine found. Disabling sound."));
    EXPECT_FALSE(Logged("initialized"));
    EXPECT_EQ(TSoundManager::audioEngineEnabled, 0);
    // With sound disabled, a title can still be added, but PlayMusic and MuteMusic both return 0
    // and nothing plays.
    manager->AddSound("title", Title("t.wav", 500, false));
    EXPECT_EQ(manager->PlayMusic("title"), 0);
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_EQ(manager->MuteMusic(1), 0);
}

TEST_F(SoundTest, EnginesAreTriedInOrderUntilOneOpensADevice) {
    struct Case {
        const char* configured;
        const char* working;  // the engine whose device opens ("": none)
        std::vector<std::string> tried;
        int32_t enabled;
    };
    // The configured engine is tried first, then AUTOMATIC, LINUX_PULSE and LINUX_ALSA in that
    // order, skipping the configured one. Trying stops at the first engine whose device opens.
    // NONE tries nothing at all.
    const Case cases[] = {
        {"AUTOMATIC", "", {"AUTOMATIC", "LINUX_PULSE", "LINUX_ALSA"}, 0},
        {"LINUX_ALSA", "", {"LINUX_ALSA", "AUTOMATIC", "LINUX_PULSE"}, 0},
        {"LINUX_OSS", "", {"LINUX_OSS", "AUTOMATIC", "LINUX_PULSE", "LINUX_ALSA"}, 0},
        {"NONE", "*", {}, 0},
        {"LINUX_OSS", "LINUX_PULSE", {"LINUX_OSS", "AUTOMATIC", "LINUX_PULSE"}, 1},
        {"LINUX_ALSA", "LINUX_ALSA", {"LINUX_ALSA"}, 1},
        {"AUTOMATIC", "LINUX_ALSA", {"AUTOMATIC", "LINUX_PULSE", "LINUX_ALSA"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " with a device for \"" + c.working + "\"");
        // The fake opener is installed again for every case, so each InitAudioEngine goes through
        // it and records its tries.
        SetAudioDeviceOpener(soundtest::FakeDevice);
        soundtest::triedEngines.clear();
        soundtest::workingEngine = c.working;
        soundtest::lines.clear();
        TSoundManager::audioEngine = c.configured;
        // Re-enabled before each case, so the flag afterwards shows only what this initialisation
        // decided.
        TSoundManager::audioEngineEnabled = 1;
        EXPECT_EQ(manager->InitAudioEngine(), c.enabled);
        EXPECT_EQ(soundtest::triedEngines, c.tried);
        EXPECT_EQ(TSoundManager::audioEngineEnabled, c.enabled);
        if (c.enabled) {
            EXPECT_TRUE(Logged("initialized with engine \"" + std::string(c.working) + "\"."));
            EXPECT_EQ(AudioOutputKind(), AUDIO_OUTPUT_DEVICE);
            EXPECT_FALSE(Logged("No working audio engine found."));
        } else {
            EXPECT_TRUE(Logged("No working audio engine found. Disabling sound."));
            EXPECT_FALSE(Logged("initialized"));
            EXPECT_EQ(AudioOutputKind(), AUDIO_OUTPUT_SILENT);
        }
        for (size_t i = 0; i < c.tried.size(); ++i) {
            // Every tried engine logs a failure except the last one when initialisation succeeds.
            // The first line is marked "(configured)".
            bool failed = !(c.enabled && i + 1 == c.tried.size());
            std::string line = "audio engine \"" + c.tried[i] + (i == 0 ? "\" (configured) failed." : "\" failed.");
            EXPECT_EQ(Logged(line), failed) << line;
        }
    }
}

TEST_F(SoundTest, WithoutADeviceTheGameGoesOnSilently) {
    // An empty working engine means no fake device opens, so the new manager below comes up
    // silent.
    soundtest::workingEngine = "";
    soundtest::lines.clear();
    TSoundManager* silent = (new TSoundManager)->Create();
    EXPECT_TRUE(Logged("No working audio engine found. Disabling sound."));
    EXPECT_EQ(AudioOutputKind(), AUDIO_OUTPUT_SILENT);
    silent->AddSound("title", Title("silent-title.wav", 500, false), "default");
    TAudioSample* effect = TAudioSample::Load(String(soundtest::WriteWav("silent-effect.wav", 100)), false);
    ASSERT_NE(effect, nullptr);
    silent->AddSound("effect", effect, "blips");
    EXPECT_EQ(silent->PlayMusicPlaylist("default"), 0);
    silent->PlaySfx(silent->GetSfx("effect"), silent->sfxChannel_Elevator);
    for (int i = 0; i < 10; ++i) {
        // Advances the fake clock before each update: ten steps of 33 ms.
        soundtest::now += 33;
        silent->Update();
    }
    // Neither the playlist title nor the effect on the elevator channel plays, yet the calls and
    // updates go on without error.
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_FALSE(silent->sfxChannel_Elevator->Playing());
}

TEST_F(SoundTest, ATitleWhoseFileVanishedIsLoggedAndSkipped) {
    // Only the last title of the playlist keeps its file: whatever the draws, it ends up playing.
    TKroAudioStream* kept = Title("kept.wav", 5000, false);
    std::vector<TKroAudioStream*> gone;
    for (const char* file : {"gone1.wav", "gone2.wav", "gone3.wav"}) {
        gone.push_back(Title(file, 500, false));
        // The three doomed titles are in both "default" and "other", so removing one on a failed
        // draw must clear both playlists.
        manager->AddSound(file, gone.back(), "default, other");
    }
    manager->AddSound("kept", kept, "default");
    // Deleting the files after registration leaves streams whose files are gone. The failure only
    // shows when a title is drawn and opened.
    for (const char* file : {"gone1.wav", "gone2.wav", "gone3.wav"}) std::remove(file);

    // Returns 1 and ends with kept playing. Each gone title drawn on the way is logged and
    // dropped, and draws continue until kept comes up.
    EXPECT_EQ(manager->PlayMusicPlaylist("default"), 1);
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_EQ(manager->currentMusicStream, kept);
    auto* playlist = Cast<TList>(manager->playlists->ValueForKey("MUSIC_default"));
    auto* other = Cast<TList>(manager->playlists->ValueForKey("MUSIC_other"));
    for (TKroAudioStream* title : gone) {
        bool logged = Logged("File \"" + title->url.ToUTF8() + "\" is missing or corrupt.");
        // A title found missing is logged once and leaves every playlist; the others were not drawn.
        EXPECT_EQ(playlist->Contains(title), !logged) << title->url.ToUTF8();
        EXPECT_EQ(other->Contains(title), !logged) << title->url.ToUTF8();
    }

    // A vanished title asked for by name while another plays: logged, and the playing title goes on.
    TKroAudioStream* vanished = Title("vanished.wav", 500, false);
    manager->AddSound("vanished", vanished);
    std::remove("vanished.wav");
    soundtest::lines.clear();
    // Returns 1 although the file is missing. Ninety ticks of 33 ms (2970 ms) stay within kept's
    // 5000 ms, so kept is still the one playing afterwards.
    EXPECT_EQ(manager->PlayMusic("vanished"), 1);
    for (int i = 0; i < 90; ++i) Tick(33);
    EXPECT_TRUE(Logged("File \"vanished.wav\" is missing or corrupt."));
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_EQ(manager->currentMusicStream, kept);
    EXPECT_EQ(manager->fadeProcess, 0);

    // A playlist of nothing but vanished titles: silence, and updates go on. (A playlist of its own:
    // the draws above may already have emptied "other".)
    for (const char* file : {"gone4.wav", "gone5.wav"}) manager->AddSound(file, Title(file, 500, false), "third");
    for (const char* file : {"gone4.wav", "gone5.wav"}) std::remove(file);
    auto* third = Cast<TList>(manager->playlists->ValueForKey("MUSIC_third"));
    soundtest::lines.clear();
    // The active channel is stopped first, so the new playlist starts at once instead of waiting
    // for a cross-fade.
    manager->activeMusicChannel->Stop();
    EXPECT_EQ(manager->PlayMusicPlaylist("third"), 1);
    for (int i = 0; i < 30; ++i) Tick(33);
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_TRUE(third->IsEmpty());
}

TEST_F(SoundTest, SoundsAreKeptByNameAndPlaylist) {
    TAudioSample* click = TAudioSample::Load(String(soundtest::WriteWav("click.wav", 10)), false);
    // "UI, Extra ," yields the playlists ui, extra and "". Names are trimmed and lower-cased, and
    // keys get the prefix "SFX_" for effects or "MUSIC_" for streams.
    manager->AddSound("Click", click, "UI, Extra ,");
    TKroAudioStream* title = Title("song.wav", 100, true);
    manager->AddSound("Song", title, "Default");
    EXPECT_EQ(manager->GetSfx("CLICK"), click);
    // With an empty name, GetSfx draws from the named playlist instead. Lookups ignore case.
    EXPECT_EQ(manager->GetSfx("", "ui"), click);
    EXPECT_EQ(manager->GetSfx("", "EXTRA"), click);
    EXPECT_EQ(manager->GetSfx("song"), nullptr);  // a stream is no effect
    EXPECT_NE(manager->playlists->ValueForKey("SFX_ui"), nullptr);
    EXPECT_NE(manager->playlists->ValueForKey("MUSIC_default"), nullptr);
    // The empty name after the last comma, and an empty list, name the playlist "".
    EXPECT_EQ(manager->GetRandomSfxFromPlaylist(""), click);
    // The same title object goes in a second time under another name. With no playlist given it
    // lands in "MUSIC_", which then holds it once.
    manager->AddSound("Plain", title);
    auto* unnamed = Cast<TList>(manager->playlists->ValueForKey("MUSIC_"));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->Count(), 1);
    EXPECT_EQ(unnamed->ValueAtIndex(0), title);
    EXPECT_TRUE(manager->HasMusicStream("SONG", ""));
    EXPECT_TRUE(manager->HasMusicStream("", "DEFAULT"));
    EXPECT_FALSE(manager->HasMusicStream("", "other"));

    EXPECT_EQ(manager->GetSfx("", "nothing"), nullptr);
    EXPECT_TRUE(Logged("Playlist \"nothing\" not found."));
    manager->playlists->Insert("SFX_empty", new TList);
    EXPECT_EQ(manager->GetSfx("", "empty"), nullptr);
    EXPECT_TRUE(Logged("Playlist \"empty\" is empty."));

    // A null sound throws an Object* carrying the message. The same message is logged as well, as
    // the check after the next call shows.
    try {
        manager->AddSound("ghost", nullptr);
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e).ToUTF8(), "TSoundManager.AddSound: sound object is null. Cannot add sound \"ghost\".");
    }
    EXPECT_THROW(manager->AddSoundToPlaylist("x", "ghost", nullptr), Object*);
    EXPECT_TRUE(Logged("sound object is null. Cannot add sound \"ghost\"."));

    // The same title twice and nothing else: drawing another one than it must not hang.
    manager->AddSoundToPlaylist("twice", "song", title);
    manager->AddSoundToPlaylist("twice", "song", title);
    // The playlist holds nothing but the avoided title, so the draw gives it back instead of
    // retrying forever.
    EXPECT_EQ(manager->GetRandomMusicFromPlaylist("twice", title), title);
}

// A title to avoid is drawn again from the whole playlist until another comes up: the same draws of
// the process-wide generator as a plain loop over the list, so the pick and the next number match.
TEST_F(SoundTest, DrawingAnotherTitleThanTheAvoidedOneDrawsAgainFromTheWholePlaylist) {
    std::vector<TKroAudioStream*> titles;
    for (const char* file : {"d0.wav", "d1.wav", "d2.wav", "d3.wav"}) {
        titles.push_back(Title(file, 100, false));
        manager->AddSound(file, titles.back(), "draws");
    }
    for (TKroAudioStream* avoid : {titles[0], titles[2]}) {
        // For each seed, the expected pick is simulated as repeated Rand(0, 3) draws until one
        // differs from the avoided title. Comparing the next Rand afterwards proves the manager
        // used exactly the same number of draws.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(seed);
            SeedProcessRandom(seed);
            TKroAudioStream* expected = nullptr;
            do expected = titles[size_t(Rand(0, 3))];
            while (expected == avoid);
            const int32_t expectedNext = Rand(0, 1000000);
            SeedProcessRandom(seed);
            EXPECT_EQ(manager->GetRandomMusicFromPlaylist("draws", avoid), expected);
            EXPECT_EQ(Rand(0, 1000000), expectedNext);
        }
    }
}

TEST_F(SoundTest, APlaylistStartsAtOnceAndCrossFadesToAnotherTitle) {
    TKroAudioStream* a = Title("a.wav", 3000, false);
    TKroAudioStream* b = Title("b.wav", 3000, false);
    manager->AddSound("a", a, "Default");
    manager->AddSound("b", b, "Default");
    EXPECT_EQ(manager->PlayMusicPlaylist("DEFAULT"), 1);
    ASSERT_TRUE(manager->IsPlaying());
    TKroAudioStream* first = manager->currentMusicStream;
    TAudioChannel* firstChannel = manager->activeMusicChannel;
    EXPECT_TRUE(first == a || first == b);
    // Nothing was playing, so the first title started at once without forcing a change.
    EXPECT_EQ(manager->forceNextMusicTitle, 0);
    EXPECT_TRUE(Logged("GetKroAudioStream from Playlist \"DEFAULT\". Also set current playlist to it."));

    manager->PlayMusicPlaylist("default");
    // A second call while a title plays only chooses the next title, always a different one, and
    // leaves the channel for the fade.
    TKroAudioStream* second = manager->nextMusicTitleStream;
    EXPECT_NE(second, first);
    EXPECT_EQ(manager->activeMusicChannel, firstChannel);  // waits for the fade
    for (int tick = 1; tick <= 66; ++tick) {
        Tick(10);
        ASSERT_EQ(manager->fadeProcess, 1) << tick;
    }
    // The asserted values fit steps of 15 per update: fade-out 1000 − 66·15 = 10 after 66 updates,
    // −5 after 67, and fade-in 67·15 = 1005. The current stream already names the incoming title
    // during the fade.
    EXPECT_EQ(manager->fadeOutVolume, 10);
    EXPECT_EQ(manager->currentMusicStream, second);
    Tick(10);
    EXPECT_EQ(manager->fadeProcess, 0);
    EXPECT_EQ(manager->fadeOutVolume, -5);
    EXPECT_EQ(manager->fadeInVolume, 1005);
    EXPECT_NE(manager->activeMusicChannel, firstChannel);
    EXPECT_FALSE(firstChannel->Playing());  // stopped by the switch
    EXPECT_FLOAT_EQ(manager->activeMusicChannel->Volume(), 1.0f);

    soundtest::lines.clear();
    TAudioChannel* playing = manager->activeMusicChannel;
    // An unknown name is logged and changes nothing, so the playing channel carries on.
    manager->PlayMusic("unknown");
    EXPECT_TRUE(Logged("GetKroAudioStream by name \"unknown\" not possible. Not found."));
    Tick(10);
    EXPECT_EQ(manager->activeMusicChannel, playing);
    EXPECT_TRUE(playing->Playing());
}

TEST_F(SoundTest, AnEndedTitleIsFollowedByTheNextOfThePlaylist) {
    manager->AddSound("short", Title("short.wav", 100, false), "songs");
    manager->PlayMusic("short");
    // The playlist is set only after the title starts, so that playlist decides what follows when
    // the title ends.
    manager->SetCurrentPlaylist("songs");
    TAudioChannel* first = manager->activeMusicChannel;
    ASSERT_NE(first, nullptr);
    Tick(150);  // the sink plays it to its end; this update notices and starts the playlist again
    EXPECT_NE(manager->activeMusicChannel, first);
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_TRUE(Logged("PlayMusicPlaylist"));
}

TEST_F(SoundTest, ALoopingTitleFadesToTheNextBeforeItsPassEnds) {
    manager->AddSound("loop", Title("loop.wav", 3000, true), "default");
    manager->PlayMusicPlaylist("default");
    TKroAudioStream* title = manager->currentMusicStream;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetLoopedPlaytime(), 3000);
    Tick(1400);
    EXPECT_EQ(manager->fadeProcess, 0);
    // After 1400 ms of a 3000 ms pass, 1600 ms are left and no fade has started. Another 200 ms,
    // leaving 1400, start one.
    EXPECT_EQ(title->GetLoopedPlaytimeLeft(), 1600);
    Tick(200);
    EXPECT_EQ(manager->fadeProcess, 1);  // the only title fades in again from its start
    EXPECT_EQ(manager->currentMusicStream, title);
    EXPECT_EQ(title->GetLoopedPlaytimeLeft(), 3000);
}

TEST_F(SoundTest, MutingMusicPausesAndResumesTheActiveChannel) {
    manager->AddSound("song", Title("song.wav", 2000, false));
    manager->PlayMusic("song");
    TAudioChannel* channel = manager->activeMusicChannel;
    // MuteMusic returns 1 when it changes the state and 0 when music is already muted.
    EXPECT_EQ(manager->MuteMusic(1), 1);
    EXPECT_EQ(manager->MuteMusic(1), 0);
    EXPECT_TRUE(manager->HasMutedMusic());
    Tick(3000);  // paused: the title does not run out
    EXPECT_TRUE(channel->Playing());
    // Asking for the title that is already on the channel returns 1 and keeps the same channel.
    EXPECT_EQ(manager->PlayMusic("song"), 1);
    EXPECT_EQ(manager->activeMusicChannel, channel);
    manager->Mute(1);
    EXPECT_TRUE(manager->IsMuted());
    manager->Mute(0);
    EXPECT_FALSE(manager->HasMutedMusic());
    EXPECT_TRUE(Logged("Unmuting music"));

    manager->SetMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(channel->Volume(), 0.5f);  // heard at once, not only from the next title
    EXPECT_FLOAT_EQ(manager->GetMusicVolume("any"), 0.5f);
}

TEST_F(SoundTest, StreamsCueTheirFileOrThrow) {
    TKroAudioStream* s = (new TKroAudioStream)->Create("", 1);
    // An empty URL is stored as "unknown". The stream is then invalid and GetChannel throws.
    EXPECT_EQ(s->url.ToUTF8(), "unknown");
    EXPECT_FALSE(s->isValid());
    EXPECT_EQ(s->GetLoopedTimePlayed(), 0);
    try {
        s->GetChannel(1.0f);
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e).ToUTF8(), "TKroAudioStream.GetChannel() failed to CueMusic");
    }
    TKroAudioStream* ok = Title("cue.wav", 500, false);
    EXPECT_TRUE(ok->isValid());
    TAudioChannel* channel = ok->GetChannel(0.25f);
    EXPECT_TRUE(channel->Playing());
    EXPECT_FLOAT_EQ(channel->Volume(), 0.25f);
    EXPECT_EQ(ok->IsPlaying(), true);
    Tick(300);
    // The played time follows the fake clock: one 300 ms tick reads 300.
    EXPECT_EQ(ok->GetLoopedTimePlayed(), 300);
    EXPECT_TRUE(channel->Playing());  // paused until the caller resumes it
    TKroAudioStream* copy = ok->Clone();
    // The clone keeps the Ogg stream type and the URL.
    EXPECT_TRUE(IsA<TKroAudioStreamOgg>(copy));
    EXPECT_EQ(copy->url, ok->url);
}
