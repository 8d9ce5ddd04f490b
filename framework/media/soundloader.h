// The registry plug-in for "sfx" and "music" elements: it loads a sound effect, or makes a music
// stream, and hands it to the sound manager under its name and playlists. Depends on the registry
// (loader interface), TXmlHelper, TData, the logger and the sound manager.
#pragma once
#include <cstdint>

#include "framework/base/registry.h"
#include "framework/platform/string.h"

class TRegistrySoundLoader : public TRegistryBaseLoader {
public:
    // Name "Sound", types "sfx|music", deferred loading; registers unless registered. Returns 1.
    int32_t Init() override;
    // {"name", "url" (made absolute with the reader's GetUri), "loop", "playonload", "playlists"},
    // each as text and only when the element has it.
    TData* GetConfigFromXML(TRegistryLoader* registryLoader, TXmlNode* node) override;
    // The configuration's "name", else "unknown sound".
    String GetNameFromConfig(TData* config) override;
    // The TAudioSample ("sfx") or TKroAudioStreamOgg ("music") added to the sound manager; null after
    // an error line when the file is missing or unreadable, null for any other type.
    Object* LoadFromConfig(TData* config, const String& resourceType) override;
};

// Registers the class and enters one sound loader; runs once, after the registry's and the sound
// manager's start-ups.
void SoundLoaderStartup();
