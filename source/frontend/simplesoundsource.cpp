/*
 * Plays named sound effects through one sound source that sits at the screen's centre and can
 * always be heard. PlaySfxOrPlaylist registers the source with the sound manager and gets the
 * effect's channel by name. If there is none, it creates one and stores it under that name, fills
 * in default settings when none are given, and plays either the named effect or a random one.
 */
#include "source/frontend/simplesoundsource.h"

#include "framework/base/vector.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/startup.h"

TSimpleSoundSource* SimpleSoundSource = nullptr;

TSimpleSoundSource* TSimpleSoundSource::Create() { return new TSimpleSoundSource; }

TVec3D* TSimpleSoundSource::GetCenter() {
    TGraphicsManager* graphics = GetGraphicsManager();
    // Halving is integer division before the float conversion, so a width of 641 gives 320.
    return new TVec3D(float(graphics->GetWidth() / 2), float(graphics->GetHeight() / 2), 0);
}

bool TSimpleSoundSource::IsMovable() { return false; }

String TSimpleSoundSource::GetClassIdentifier() { return "SimpleSfx"; }

bool TSimpleSoundSource::GetIsHearable() { return true; }

TSfxChannel* TSimpleSoundSource::GetChannelForSfx(const String& name) { return GetSfxChannelByName(name); }

TSfxSettings* TSimpleSoundSource::GetSfxSettings(const String&) {
    // Fresh settings are made on every call, and the name is ignored.
    TSfxSettings* settings = (new TSfxSettings)->Create();
    settings->defaultVolume = 1.5f;
    return settings;
}

bool TSimpleSoundSource::OnPlaySfx(const String&) { return true; }

void TSimpleSoundSource::PlaySfxOrPlaylist(const String& name, TSfxSettings* settings, int32_t fromPlaylist) {
    GetSoundManager()->RegisterSoundSource(this);
    TSfxChannel* channel = GetChannelForSfx(name);
    if (!channel) {
        channel = (new TSfxChannel)->Create();
        // Stored under the effect name, so the next GetChannelForSfx call for the same name reuses
        // this channel.
        SfxChannels->Insert(name, channel);
    }
    if (!settings) settings = GetSfxSettings(name);
    // Only the value 1 picks a random effect; every other value plays the named effect.
    if (fromPlaylist == 1) channel->PlayRandomSfx(name, settings);
    else channel->PlaySfx(name, settings);
}

void SimpleSoundSourceStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TSimpleSoundSource, TSoundSourceElement>("TSimpleSoundSource"); });
}
