// Registry files hand "sfx" and "music" elements to the sound manager under their names and
// playlists, refuse missing or broken effects with one error line, leave music files to be opened when
// they play, and load included files on the loading thread until every sound is registered.
#include "framework/media/soundloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "framework/base/data.h"
#include "framework/base/registry.h"
#include "framework/base/registryloader.h"
#include "framework/platform/list.h"
#include "soundtest_util.h"

using soundtest::Logged;
using soundtest::SoundTest;

namespace {

const std::string kDir = "soundloader/";

void WriteText(const std::string& name, const std::string& text) { std::ofstream(kDir + name) << text; }

// A directory with two effects, a music title (the Ogg fixture) and a text that is no sound.
struct SoundLoaderTest : SoundTest {
    void SetUp() override {
        SoundTest::SetUp();
        std::filesystem::create_directories(kDir);
        soundtest::WriteWav(kDir + "beep.wav", 200);
        soundtest::WriteWav(kDir + "hum.wav", 100);
        std::filesystem::copy_file(OSTRAVEL_TEST_DATA "/audio/sine441_mono22050.ogg", kDir + "theme.ogg",
                                   std::filesystem::copy_options::overwrite_existing);
        WriteText("broken.wav", "RIFF, but nothing after it");
    }
    // Reads the registry file of the directory; with forced loading everything is in afterwards.
    int32_t Load(const std::string& file, int32_t force) {
        return (new TRegistryLoader)->SetBaseURI(String(kDir))->LoadFromXML(String(file), force);
    }
    Object* Sound(const char* name) { return manager->soundFiles->ValueForKey(name); }
    TList* Playlist(const char* key) { return Cast<TList>(manager->playlists->ValueForKey(key)); }
};

bool Holds(TList* list, Object* o) {
    if (!list) return false;
    for (Object* each : *list)
        if (each == o) return true;
    return false;
}

}  // namespace

TEST(SoundLoader, HandlesSfxAndMusicInAnyCase) {
    TRegistryBaseLoader* loader = TRegistryLoader::GetResourceLoader("sfx");
    ASSERT_TRUE(IsA<TRegistrySoundLoader>(loader));
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("MUSIC"), loader);
    EXPECT_EQ(loader->ToString().ToUTF8(), "TRegistrySOUNDLoader");
    EXPECT_EQ(loader->directLoading, 0);
    // The name as given, also an empty one; only a missing name is "unknown sound".
    struct Case {
        TData* config;
        const char* name;
    };
    const Case cases[] = {{new TData(), "unknown sound"},
                          {(new TData())->AddString("name", ""), ""},
                          {(new TData())->AddString("name", "Beep"), "Beep"}};
    for (const Case& c : cases) EXPECT_EQ(loader->GetNameFromConfig(c.config).ToUTF8(), c.name);
    EXPECT_EQ(loader->LoadFromConfig((new TData())->AddString("url", "beep.wav"), "image"), nullptr);
}

TEST_F(SoundLoaderTest, EffectsAndMusicReachTheManagerUnderTheirNamesAndPlaylists) {
    WriteText("registry.xml",
              "<resources>\n"
              "  <sfx name=\"Beep\" url=\"beep.wav\" playlists=\"Alarms, UI\"/>\n"
              "  <SFX><name>Hum</name><url>hum.wav</url><loop>true</loop></SFX>\n"
              "  <sound type=\"sfx\" url=\"beep.wav\" playlists=\"  \"/>\n"
              "  <music name=\"Theme\" url=\"theme.ogg\" loop=\"1\"/>\n"
              "  <music name=\"battle\" url=\"theme.ogg\" playlists=\"Fight\"/>\n"
              "</resources>\n");
    ASSERT_EQ(Load("registry.xml", 1), 1);

    auto* beep = Cast<TAudioSample>(Sound("beep"));
    ASSERT_NE(beep, nullptr);
    EXPECT_FALSE(beep->Loops());
    EXPECT_TRUE(Holds(Playlist("SFX_alarms"), beep));
    EXPECT_TRUE(Holds(Playlist("SFX_ui"), beep));
    EXPECT_FALSE(Holds(Playlist("SFX_default"), beep));

    auto* hum = Cast<TAudioSample>(Sound("hum"));  // child elements serve as attributes
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->Loops());
    EXPECT_TRUE(Holds(Playlist("SFX_default"), hum));
    // Only an empty list means "default": a blank one names the playlist "".
    EXPECT_FALSE(Holds(Playlist("SFX_default"), Sound("unknown sound")));
    EXPECT_TRUE(Holds(Playlist("SFX_"), Sound("unknown sound")));

    auto* theme = Cast<TKroAudioStreamOgg>(Sound("theme"));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->url.ToUTF8(), kDir + "theme.ogg");
    EXPECT_EQ(theme->loop, 1);
    EXPECT_TRUE(Holds(Playlist("MUSIC_default"), theme));
    auto* battle = Cast<TKroAudioStreamOgg>(Sound("battle"));
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->loop, 0);
    EXPECT_TRUE(Holds(Playlist("MUSIC_fight"), battle));
    EXPECT_FALSE(Holds(Playlist("MUSIC_default"), battle));
    EXPECT_FALSE(manager->IsPlaying());  // music waits to be asked for
}

TEST_F(SoundLoaderTest, MusicPlayingOnLoadStartsAtOnceOrWaitsForTheCrossFade) {
    WriteText("registry.xml",
              "<resources>\n"
              "  <music name=\"first\" url=\"theme.ogg\" playonload=\"true\"/>\n"
              "  <music name=\"second\" url=\"theme.ogg\" playonload=\"1\"/>\n"
              "</resources>\n");
    ASSERT_EQ(Load("registry.xml", 1), 1);
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_EQ(manager->currentMusicStream, Sound("first"));
    EXPECT_EQ(manager->nextMusicTitleStream, Sound("second"));
    Tick(30);
    EXPECT_EQ(manager->fadeProcess, 1);
    EXPECT_EQ(manager->currentMusicStream, Sound("second"));
}

TEST_F(SoundLoaderTest, MissingOrBrokenFilesAreLoggedAndSkipped) {
    WriteText("registry.xml",
              "<resources>\n"
              "  <sfx name=\"ghost\" url=\"nothing.wav\"/>\n"
              "  <sfx name=\"broken\" url=\"broken.wav\"/>\n"
              "  <music name=\"lost\" url=\"nothing.ogg\" playonload=\"true\"/>\n"
              "  <music name=\"later\" url=\"later.ogg\"/>\n"
              "  <sfx name=\"beep\" url=\"beep.wav\"/>\n"
              "</resources>\n");
    ASSERT_EQ(Load("registry.xml", 1), 1);
    EXPECT_TRUE(Logged("File \"" + kDir + "nothing.wav\" is missing or corrupt."));
    EXPECT_TRUE(Logged("File \"" + kDir + "broken.wav\" is missing or corrupt."));
    EXPECT_TRUE(Logged("File \"" + kDir + "nothing.ogg\" is missing or corrupt."));
    EXPECT_EQ(Sound("ghost"), nullptr);
    EXPECT_EQ(Sound("broken"), nullptr);
    // Music files are opened only when they play: a missing one is stored, and played on load it is
    // logged by the manager and leaves its playlist; nothing plays.
    EXPECT_NE(Sound("lost"), nullptr);
    EXPECT_NE(Sound("later"), nullptr);
    EXPECT_FALSE(Logged("later.ogg"));
    ASSERT_NE(Playlist("MUSIC_default"), nullptr);
    EXPECT_FALSE(Holds(Playlist("MUSIC_default"), Sound("lost")));
    EXPECT_TRUE(Holds(Playlist("MUSIC_default"), Sound("later")));
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_NE(Sound("beep"), nullptr);   // the file goes on after a bad element

    bool failed = false;
    for (Object* o : *TRegistryUnloadedResourceCollection::GetInstance()->failedLog)
        failed = failed || String::FromObject(o) == "ghost";
    EXPECT_TRUE(failed);
}

TEST_F(SoundLoaderTest, IncludedFilesLoadOnTheLoadingThreadUntilEverySoundIsIn) {
    WriteText("main.xml", "<resources><file url=\"more.xml\"/></resources>\n");
    WriteText("more.xml",
              "<resources>\n"
              "  <sfx name=\"beep\" url=\"beep.wav\" playlists=\"ui\"/>\n"
              "  <sfx name=\"hum\" url=\"hum.wav\"/>\n"
              "  <music name=\"theme\" url=\"theme.ogg\" playonload=\"1\"/>\n"
              "</resources>\n");
    auto* queue = TRegistryUnloadedResourceCollection::GetInstance();
    ASSERT_EQ(Load("main.xml", 0), 1);
    EXPECT_EQ(Sound("beep"), nullptr);  // queued, not loaded while the file is read
    EXPECT_EQ(queue->GetUnloadedCount(), 3);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!queue->Update() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(queue->FinishedLoading(), 1);
    EXPECT_NE(Cast<TAudioSample>(Sound("beep")), nullptr);
    EXPECT_TRUE(Holds(Playlist("SFX_ui"), Sound("beep")));
    EXPECT_NE(Cast<TAudioSample>(Sound("hum")), nullptr);
    EXPECT_NE(Cast<TKroAudioStreamOgg>(Sound("theme")), nullptr);
    EXPECT_TRUE(manager->IsPlaying());
}
