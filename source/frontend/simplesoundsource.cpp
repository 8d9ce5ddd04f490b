#include "source/frontend/simplesoundsource.h"

#include "framework/base/vector.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/startup.h"

namespace {

void DesignedScreenSize(int32_t& width, int32_t& height) {
    width = 320;
    height = 200;
}

}  // namespace

TSimpleSoundSource* SimpleSoundSource = nullptr;

TSimpleSoundSource::TScreenSizeFn TSimpleSoundSource::screenSize = DesignedScreenSize;

TSimpleSoundSource* TSimpleSoundSource::Create() { return new TSimpleSoundSource; }

TVec3D* TSimpleSoundSource::GetCenter() {
    int32_t width = 0, height = 0;
    screenSize(width, height);
    return new TVec3D(float(width / 2), float(height / 2), 0);
}

bool TSimpleSoundSource::IsMovable() { return false; }

String TSimpleSoundSource::GetClassIdentifier() { return "SimpleSfx"; }

bool TSimpleSoundSource::GetIsHearable() { return true; }

TSfxChannel* TSimpleSoundSource::GetChannelForSfx(const String& name) { return GetSfxChannelByName(name); }

TSfxSettings* TSimpleSoundSource::GetSfxSettings(const String&) {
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
        SfxChannels->Insert(name, channel);
    }
    if (!settings) settings = GetSfxSettings(name);
    if (fromPlaylist) channel->PlayRandomSfx(name, settings);
    else channel->PlaySfx(name, settings);
}

void SimpleSoundSourceStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TSimpleSoundSource, TSoundSourceElement>("TSimpleSoundSource"); });
}
