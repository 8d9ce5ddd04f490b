/*
 * Loads sound resources described by registry elements. GetConfigFromXML copies the known
 * attributes of an element into a TData. LoadFromConfig turns that configuration into a music
 * stream or an audio sample and hands it to the sound manager under its lowercased name and its
 * playlists. Init sets the loader's name and handled types and registers the loader;
 * SoundLoaderStartup creates and initialises one loader, once.
 */
#include "framework/media/soundloader.h"

#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/xmlhelper.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/audio.h"
#include "framework/platform/startup.h"

namespace {

// The only attributes copied from an element; any other attribute is ignored.
const char* const kConfigKeys[] = {"name", "url", "loop", "playonload", "playlists"};

void LogMissing(const String& url) {
    TLogger::Log("TRegistrySoundLoader.LoadFromConfig()", String("File \"") + url + "\" is missing or corrupt.",
                 LOG_ERROR);
}

}  // namespace

int32_t TRegistrySoundLoader::Init() {
    name = "Sound";
    resourceNames = "sfx|music";
    directLoading = 0;
    if (!registered) Register();
    return 1;
}

TData* TRegistrySoundLoader::GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) {
    auto* config = new TData();
    for (const char* key : kConfigKeys)
        if (TXmlHelper::HasValue(node, key)) config->AddString(key, TXmlHelper::FindValue(node, key));
    // The stored url is replaced by the registry reader's GetUri of it, so LoadFromConfig receives
    // the resolved location.
    if (config->Has("url")) config->AddString("url", registryLoader->GetUri(config->GetString("url")));
    return config;
}

String TRegistrySoundLoader::GetNameFromConfig(TData* config) {
    return config->GetString("name", "unknown sound");
}

Object* TRegistrySoundLoader::LoadFromConfig(TData* config, const String& resourceType) {
    // The name is lowercased to match the sound manager, which also lowercases names when it looks
    // them up.
    String soundName = GetNameFromConfig(config).ToLower();
    String url = config->GetString("url");
    int32_t loop = config->GetBool("loop");
    String playlists = config->GetString("playlists");
    // A sound without a playlists attribute goes into the playlist "default".
    if (playlists.IsEmpty()) playlists = "default";
    int32_t playOnLoad = config->GetBool("playonload");
    // The type is compared in lowercase, so "Music" and "SFX" are handled too.
    String type = resourceType.ToLower();

    if (type == "music") {
        // The stream opens its file only when it starts playing; the sound manager logs and drops a
        // title whose file does not open then.
        TKroAudioStream* stream = (new TKroAudioStreamOgg)->CreateWithFile(url, loop);
        GetSoundManager()->AddSound(soundName, stream, playlists);
        if (playOnLoad) GetSoundManager()->PlayMusic(soundName);
        return stream;
    }
    if (type == "sfx") {
        // A sample is loaded at once, so a missing file is caught here; a music file is only
        // checked when it starts playing.
        TAudioSample* sound = TAudioSample::Load(url, loop != 0);
        if (!sound) {
            LogMissing(url);
            return nullptr;
        }
        GetSoundManager()->AddSound(soundName, sound, playlists);
        return sound;
    }
    // Any other resource type returns null without logging anything.
    return nullptr;
}

void SoundLoaderStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TRegistrySoundLoader, TRegistryBaseLoader>("TRegistrySoundLoader");
        (new TRegistrySoundLoader())->Init();
    });
}
