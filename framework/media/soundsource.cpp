/*
 * Plays sound effects for sound sources and sets their channel levels. A source's
 * PlaySfxOrPlaylist checks that it can be heard and that OnPlaySfx agrees, registers the source
 * with the sound manager, and picks the effect's channel. A dynamic channel is then given the
 * manager's default receiver. The channel's Prepare stores the name and settings and sets the
 * levels before the manager plays the sample. On each tick the manager calls the source's Update,
 * which mutes every channel of an unhearable source or recomputes the levels of its active
 * channels. The shared state is the manager singleton (effect switch, effect volume, default
 * settings) and the position ID counter.
 */
#include "framework/media/soundsource.h"

#include <cmath>

#include "framework/base/vector.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/mathdeg.h"
#include "framework/platform/startup.h"

// ---------------------------------------------------------------------------------------------
// TSfxSettings

TSfxSettings* TSfxSettings::Create() { return this; }

float TSfxSettings::GetVolume() { return defaultVolume; }

// Worked example with the defaults (maxDistanceRange 1000, midRangeVolume 0.8): d = 500 gives part
// 0.5 and volume 0.8 x 0.75 = 0.6. d = 1000 is not beyond the range, so the formula gives 0. With
// nearbyDistanceRange -1 the nearby branch cannot be taken, because a distance is never negative.
float TSfxSettings::GetVolumeByDistance(TSoundSourcePosition* source, TSoundSourcePosition* receiver) {
    TVec3D* s = source ? source->GetCenter() : nullptr;
    TVec3D* r = receiver ? receiver->GetCenter() : nullptr;
    TVec3D origin;
    // A missing position or centre counts as the origin. The distance is cut to a whole number
    // toward zero before any comparison, so 999.9 is treated as 999.
    float d = std::trunc((s ? s : &origin)->DistanceTo(r ? r : &origin));
    if (d > float(maxDistanceRange)) return minVolume;
    if (d < float(nearbyDistanceRange)) return nearbyRangeVolume;
    float part = d / float(maxDistanceRange);
    return midRangeVolume * (1.0f - part * part);
}

void TSfxSettings::Describe(TTypeBuilder<TSfxSettings>& t) {
    t.Field("forceVolume", &TSfxSettings::forceVolume)
        .Field("forcePan", &TSfxSettings::forcePan)
        .Field("forceDepth", &TSfxSettings::forceDepth)
        .Field("defaultVolume", &TSfxSettings::defaultVolume)
        .Field("defaultPan", &TSfxSettings::defaultPan)
        .Field("defaultDepth", &TSfxSettings::defaultDepth)
        .Field("nearbyDistanceRange", &TSfxSettings::nearbyDistanceRange)
        .Field("maxDistanceRange", &TSfxSettings::maxDistanceRange)
        .Field("nearbyRangeVolume", &TSfxSettings::nearbyRangeVolume)
        .Field("midRangeVolume", &TSfxSettings::midRangeVolume)
        .Field("minVolume", &TSfxSettings::minVolume);
}

// ---------------------------------------------------------------------------------------------
// TSfxChannel

TSfxChannel* TSfxChannel::Create() { return this; }

// Allocated lazily, so a channel that never plays holds no audio channel. Stop, Mute and the base
// AdjustSettings do nothing until this has run once.
TAudioChannel* TSfxChannel::GetChannel() {
    if (!_Channel) _Channel = TAudioChannel::Alloc();
    return _Channel;
}

// A null settings argument falls back to the manager's default effect settings, so CurrentSettings
// is set whenever a manager default exists.
void TSfxChannel::Prepare(const String& name, TSfxSettings* settings) {
    TSoundManager* manager = GetSoundManager();
    CurrentSfx = name;
    CurrentSettings = settings ? settings : manager->defaulTSfxDynamicSettings;
    GetChannel();  // the levels must be on the channel before its first effect starts
    // AdjustSettings is virtual: on a plain channel it sets the level from the settings, and on a
    // dynamic channel it sets volume, pan and depth from the positions.
    AdjustSettings(0);
}

void TSfxChannel::PlaySfx(const String& name, TSfxSettings* settings) {
    TSoundManager* manager = GetSoundManager();
    // The check comes before Prepare, so while effects are off the stored name and settings keep
    // their old values.
    if (!manager->sfxOn) return;
    Prepare(name, settings);
    manager->PlaySfx(manager->GetSfx(name), GetChannel());
}

void TSfxChannel::PlayRandomSfx(const String& playlist, TSfxSettings* settings) {
    TSoundManager* manager = GetSoundManager();
    if (!manager->sfxOn) return;
    Prepare(playlist, settings);
    // An empty name makes the manager look the effect up by playlist. Prepare has already stored
    // the playlist name even when no effect is returned.
    if (TAudioSample* sound = manager->GetSfx(String(), playlist)) manager->PlaySfx(sound, GetChannel());
}

bool TSfxChannel::IsActive() { return _Channel && _Channel->Playing(); }

void TSfxChannel::Stop() {
    if (_Channel) _Channel->Stop();
}

// With MuteAfterCurrentSfx on a playing channel, a plain channel's AdjustSettings(1) changes
// nothing, so the effect keeps its level. A dynamic channel recomputes its levels instead.
// Unmuting sets the bare effect volume, without the settings factor or the 0.75 scale.
void TSfxChannel::Mute(int32_t flag) {
    if (!_Channel) return;
    if (flag) {
        if (MuteAfterCurrentSfx && IsActive()) AdjustSettings(1);
        else _Channel->SetVolume(0);
    } else {
        _Channel->SetVolume(GetSoundManager()->sfxVolume);
    }
}

void TSfxChannel::AdjustSettings(int32_t isUpdate) {
    if (isUpdate || !_Channel || !CurrentSettings) return;
    // Example: defaultVolume 1.0 and effect volume 0.8 give 1.0 x 0.8 x 0.75 = 0.6.
    _Channel->SetVolume(CurrentSettings->GetVolume() * GetSoundManager()->sfxVolume * 0.75f);
}

void TSfxChannel::Describe(TTypeBuilder<TSfxChannel>& t) {
    t.Internal("_Channel", &TSfxChannel::_Channel)
        .Field("CurrentSfx", &TSfxChannel::CurrentSfx)
        .Field("CurrentSettings", &TSfxChannel::CurrentSettings)
        .Field("MuteAfterCurrentSfx", &TSfxChannel::MuteAfterCurrentSfx);
}

// ---------------------------------------------------------------------------------------------
// TDynamicSfxChannel

TDynamicSfxChannel* TDynamicSfxChannel::CreateDynamicSfxChannel(TSoundSourceElement* source) {
    Source = source;
    return this;
}

void TDynamicSfxChannel::SetReceiver(TSoundSourcePosition* receiver) { Receiver = receiver; }

void TDynamicSfxChannel::ComputeLevels(float& volume, float& pan, float& depth) {
    TSfxSettings* settings = CurrentSettings ? CurrentSettings : GetSoundManager()->defaulTSfxDynamicSettings;
    TVec3D origin;
    TVec3D* s = Source ? Source->GetCenter() : nullptr;
    TVec3D* r = Receiver ? Receiver->GetCenter() : nullptr;
    if (!s) s = &origin;
    if (!r) r = &origin;

    // A forced volume is used as it stands and is not scaled by the manager's effect volume.
    if (settings->forceVolume != 0) volume = settings->defaultVolume;
    else volume = settings->GetVolumeByDistance(Source, Receiver) * GetSoundManager()->sfxVolume;

    // Worked example for the pan: source (100, 0, 50) and receiver at the origin give dz 50 and dx
    // 100. The angle is about 26.6°, and reach is 100 / 170, about 0.59. Pan is 0.59 x 63.4 / 90,
    // about 0.41, positive because the receiver lies left of the source.
    if (s->z != 0) {
        float dz = std::fabs(s->z - r->z);
        if (settings->forcePan != 0) {
            pan = settings->defaultPan;
        } else if (s->x == r->x) {
            pan = 0;
        } else {
            float dx = std::fabs(s->x - r->x);
            float a = float(ATan2Deg(dz, dx));
            float reach = std::min(1.0f, dx / 170.0f);
            pan = reach * (90.0f - a) / 90.0f;
            if (r->x > s->x) pan = -pan;
        }
        if (settings->forceDepth != 0) {
            depth = settings->defaultDepth;
        } else {
            float d = s->DistanceTo(r, false);
            // The depth shrinks toward 0 as the planar distance grows against the z gap, and its
            // sign follows the sign of the source's z.
            float a = float(ATan2Deg(d, dz));
            depth = (90.0f - a) / 90.0f;
            if (s->z < 0) depth = -depth;
        }
    } else {
        // With z = 0, pan is linear in the x gap: 340 units to the right gives 2, beyond the usual
        // range.
        pan = settings->forcePan != 0 ? settings->defaultPan : (s->x - r->x) / 170.0f;
        depth = 0;
    }
}

// The flag is ignored, so both Prepare and each tick's Update recompute the levels. GetChannel
// allocates the audio channel if needed.
void TDynamicSfxChannel::AdjustSettings(int32_t) {
    TAudioChannel* channel = GetChannel();
    float volume, pan, depth;
    ComputeLevels(volume, pan, depth);
    channel->SetVolume(volume);
    channel->SetPan(pan);
    channel->SetDepth(depth);
}

void TDynamicSfxChannel::Describe(TTypeBuilder<TDynamicSfxChannel>& t) {
    t.Field("Source", &TDynamicSfxChannel::Source).Field("Receiver", &TDynamicSfxChannel::Receiver);
}

// ---------------------------------------------------------------------------------------------
// TSoundSourcePosition

int32_t TSoundSourcePosition::_lastID = 0;

// Each position takes the next counter value, starting at 1 after SoundSourceStartup resets the
// counter.
TSoundSourcePosition::TSoundSourcePosition() : ID(++_lastID) {}

// These base versions throw, so every concrete subclass must override them before they are called,
// GetGUID included.
TVec3D* TSoundSourcePosition::GetCenter() { Throw("TSoundSourcePosition.GetCenter() is abstract"); }

bool TSoundSourcePosition::IsMovable() { Throw("TSoundSourcePosition.IsMovable() is abstract"); }

String TSoundSourcePosition::GetClassIdentifier() { Throw("TSoundSourcePosition.GetClassIdentifier() is abstract"); }

// Example: identifier "A" and ID 3 give "A-3".
String TSoundSourcePosition::GetGUID() { return GetClassIdentifier() + "-" + String::FromInt(ID); }

void TSoundSourcePosition::Describe(TTypeBuilder<TSoundSourcePosition>& t) { t.Field("ID", &TSoundSourcePosition::ID); }

// ---------------------------------------------------------------------------------------------
// TSoundSourceElement

TSoundSourceElement::TSoundSourceElement() : SfxChannels(new TStringMap) {}

bool TSoundSourceElement::GetIsHearable() { Throw("TSoundSourceElement.GetIsHearable() is abstract"); }

TSfxChannel* TSoundSourceElement::GetChannelForSfx(const String&) {
    Throw("TSoundSourceElement.GetChannelForSfx() is abstract");
}

TSfxSettings* TSoundSourceElement::GetSfxSettings(const String&) {
    Throw("TSoundSourceElement.GetSfxSettings() is abstract");
}

bool TSoundSourceElement::OnPlaySfx(const String&) { Throw("TSoundSourceElement.OnPlaySfx() is abstract"); }

// An empty GUID falls back to the identifier-and-ID form.
String TSoundSourceElement::GetGUID() { return GUID.IsEmpty() ? TSoundSourcePosition::GetGUID() : GUID; }

void TSoundSourceElement::SetGUID(const String& guid) { GUID = guid; }

TSoundSourcePosition* TSoundSourceElement::GetReceiver() { return GetSoundManager()->GetDefaultReceiver(); }

void TSoundSourceElement::PlayRandomSfx(const String& playlist, TSfxSettings* settings) {
    PlaySfxOrPlaylist(playlist, settings, 1);
}

void TSoundSourceElement::PlaySfx(const String& name, TSfxSettings* settings) { PlaySfxOrPlaylist(name, settings, 0); }

// Registration comes before the channel lookup, so a hearable source is registered even when it
// has no channel for the name. A GUID that is already taken keeps its first source. The receiver
// is set again on every play, so a change of the default receiver reaches later effects.
void TSoundSourceElement::PlaySfxOrPlaylist(const String& name, TSfxSettings* settings, int32_t fromPlaylist) {
    if (!GetIsHearable() || !OnPlaySfx(name)) return;
    GetSoundManager()->RegisterSoundSource(this);
    TSfxChannel* channel = GetChannelForSfx(name);
    if (!channel) return;
    if (!settings) settings = GetSfxSettings(name);
    if (auto* dynamic = Cast<TDynamicSfxChannel>(channel)) dynamic->SetReceiver(GetReceiver());
    if (fromPlaylist) channel->PlayRandomSfx(name, settings);
    else channel->PlaySfx(name, settings);
}

void TSoundSourceElement::PlayOrContinueRandomSfx(const String& playlist, TSfxSettings* settings) {
    PlayOrContinueSfxOrPlaylist(playlist, settings, 1);
}

void TSoundSourceElement::PlayOrContinueSfx(const String& name, TSfxSettings* settings) {
    PlayOrContinueSfxOrPlaylist(name, settings, 0);
}

// Hearing is not checked here; it is left to PlaySfxOrPlaylist, which runs only when the channel
// exists and is idle.
void TSoundSourceElement::PlayOrContinueSfxOrPlaylist(const String& name, TSfxSettings* settings,
                                                      int32_t fromPlaylist) {
    TSfxChannel* channel = GetChannelForSfx(name);
    if (channel && !channel->IsActive()) PlaySfxOrPlaylist(name, settings, fromPlaylist);
}

void TSoundSourceElement::Stop(const String& name) {
    if (TSfxChannel* channel = GetChannelForSfx(name)) channel->Stop();
}

// Map values that are not effect channels are skipped.
void TSoundSourceElement::Mute(int32_t flag) {
    for (auto& [name, value] : *SfxChannels)
        if (auto* channel = Cast<TSfxChannel>(value)) channel->Mute(flag);
}

// An unhearable source is muted again on every tick. Hearable sources are never unmuted here, so a
// channel muted to volume 0 stays silent until it is prepared again or unmuted.
void TSoundSourceElement::Update() {
    bool hearable = GetIsHearable();
    for (auto& [name, value] : *SfxChannels) {
        auto* channel = Cast<TSfxChannel>(value);
        if (!channel) continue;
        if (!hearable) channel->Mute(1);
        else if (channel->IsActive()) channel->AdjustSettings(1);
    }
}

TDynamicSfxChannel* TSoundSourceElement::AddDynamicSfxChannel(const String& name, int32_t muteAfterCurrentSfx) {
    // The new channel's Source is this element, so its levels follow this element's centre.
    auto* channel = (new TDynamicSfxChannel)->CreateDynamicSfxChannel(this);
    channel->MuteAfterCurrentSfx = muteAfterCurrentSfx;
    SfxChannels->Insert(name, channel);
    return channel;
}

TSfxChannel* TSoundSourceElement::GetSfxChannelByName(const String& name) {
    return Cast<TSfxChannel>(SfxChannels->ValueForKey(name));
}

void TSoundSourceElement::Describe(TTypeBuilder<TSoundSourceElement>& t) {
    t.Field("GUID", &TSoundSourceElement::GUID).Field("SfxChannels", &TSoundSourceElement::SfxChannels);
}

// RunOnce with the static flag makes repeated calls register the types and reset the ID counter
// only once.
void SoundSourceStartup() {
    static bool done = false;
    RunOnce(done, [] {
        TSoundSourcePosition::_lastID = 0;
        RegisterType<TSfxSettings, Object>("TSfxSettings");
        RegisterType<TSfxChannel, Object>("TSfxChannel");
        RegisterType<TDynamicSfxChannel, TSfxChannel>("TDynamicSfxChannel");
        RegisterType<TSoundSourcePosition, Object>("TSoundSourcePosition");
        RegisterType<TSoundSourceElement, TSoundSourcePosition>("TSoundSourceElement");
    });
}
