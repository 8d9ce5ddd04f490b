// Sound effects played by sound sources: a source owns named effect channels; a channel plays one
// named effect, or a random one of an effect playlist, with volume settings; a dynamic channel also
// places the effect relative to a listener (volume by distance, pan and depth). The sound manager
// keeps the sources, mutes them and updates them once per tick. Depends on soundmanager.h, the
// foundation's vectors and the platform audio channels.
#pragma once
#include <cstdint>

#include "framework/platform/audio.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TVec3D;
class TSoundSourceElement;
class TSoundSourcePosition;

// Volume settings of an effect; the force flags make a dynamic channel use the default values.
class TSfxSettings : public Object {
public:
    float forceVolume = 0;
    float forcePan = 0;
    float forceDepth = 0;
    float defaultVolume = 1.0f;
    float defaultPan = 0;
    float defaultDepth = 0;
    int32_t nearbyDistanceRange = -1;  // -1: no nearby zone
    int32_t maxDistanceRange = 1000;
    float nearbyRangeVolume = 1.0f;
    float midRangeVolume = 0.8f;
    float minVolume = 0;

    // The object with the values above; returns it.
    virtual TSfxSettings* Create();
    // defaultVolume.
    virtual float GetVolume();
    // midRangeVolume x (1 - (d / maxDistanceRange)²) for the whole-number distance d of the two
    // centres; minVolume beyond maxDistanceRange, nearbyRangeVolume below nearbyDistanceRange.
    virtual float GetVolumeByDistance(TSoundSourcePosition* source, TSoundSourcePosition* receiver);

    static void Describe(TTypeBuilder<TSfxSettings>& t);
};

// One effect at a time on its own audio channel.
class TSfxChannel : public Object {
public:
    TAudioChannel* _Channel = nullptr;  // allocated on first use; not saved
    String CurrentSfx;                  // the effect or playlist name last played
    TSfxSettings* CurrentSettings = nullptr;
    int32_t MuteAfterCurrentSfx = 0;    // muting lets the current effect finish at its level

    // Returns the channel.
    virtual TSfxChannel* Create();
    // The audio channel, allocated on the first call.
    virtual TAudioChannel* GetChannel();
    // Plays the named effect with the settings (the manager's default settings for null),
    // replacing what the channel played; nothing while effects are muted.
    virtual void PlaySfx(const String& name, TSfxSettings* settings);
    // As PlaySfx with a random effect of the playlist; nothing when the playlist gives none.
    virtual void PlayRandomSfx(const String& playlist, TSfxSettings* settings);
    // Whether the audio channel exists and plays.
    virtual bool IsActive();
    // Stops the audio channel when it exists.
    virtual void Stop();
    // Muting: volume 0, or the level of the settings while a MuteAfterCurrentSfx channel plays.
    // Unmuting: the manager's effect volume.
    virtual void Mute(int32_t flag);
    // Not an update: volume = settings volume x effect volume x 0.75. Updates change nothing.
    virtual void AdjustSettings(int32_t isUpdate);

    static void Describe(TTypeBuilder<TSfxChannel>& t);

protected:
    // Stores the effect's name and settings and sets the channel's levels for it.
    void Prepare(const String& name, TSfxSettings* settings);
};

// A channel whose effect is heard from Source at Receiver.
class TDynamicSfxChannel : public TSfxChannel {
public:
    TSoundSourceElement* Source = nullptr;
    TSoundSourcePosition* Receiver = nullptr;

    // Sets the source; returns the channel.
    virtual TDynamicSfxChannel* CreateDynamicSfxChannel(TSoundSourceElement* source);
    virtual void SetReceiver(TSoundSourcePosition* receiver);
    // Every call: volume, pan and depth from the positions (ComputeLevels) onto the audio channel.
    void AdjustSettings(int32_t isUpdate) override;
    // The levels of the current settings for the positions of source and receiver (a missing one
    // counts as the origin); pan may fall outside -1..1 here, the audio channel limits it.
    void ComputeLevels(float& volume, float& pan, float& depth);

    static void Describe(TTypeBuilder<TDynamicSfxChannel>& t);
};

// A position that sounds are heard from or at. Subclasses supply the centre.
class TSoundSourcePosition : public Object {
public:
    int32_t ID = 0;
    static int32_t _lastID;  // every new position takes the next number

    TSoundSourcePosition();
    // x and y on the screen plane, z towards (positive) or away from the listener. Abstract.
    virtual TVec3D* GetCenter();
    // Abstract.
    virtual bool IsMovable();
    // Abstract.
    virtual String GetClassIdentifier();
    // GetClassIdentifier() + "-" + ID.
    virtual String GetGUID();

    static void Describe(TTypeBuilder<TSoundSourcePosition>& t);
};

// A source of effects with named channels. Subclasses supply hearing, channels and settings.
class TSoundSourceElement : public TSoundSourcePosition {
public:
    String GUID;                        // empty until set
    TStringMap* SfxChannels = nullptr;  // channel name -> TSfxChannel

    TSoundSourceElement();
    // Abstract: whether the source can be heard now.
    virtual bool GetIsHearable();
    // Abstract: the channel an effect plays on, or null.
    virtual TSfxChannel* GetChannelForSfx(const String& name);
    // Abstract: the settings of an effect.
    virtual TSfxSettings* GetSfxSettings(const String& name);
    // Abstract: whether the effect may play now.
    virtual bool OnPlaySfx(const String& name);

    // GUID when set, otherwise the position's form.
    String GetGUID() override;
    virtual void SetGUID(const String& guid);
    // The sound manager's default receiver.
    virtual TSoundSourcePosition* GetReceiver();
    virtual void PlayRandomSfx(const String& playlist, TSfxSettings* settings = nullptr);
    virtual void PlaySfx(const String& name, TSfxSettings* settings = nullptr);
    // When hearable and OnPlaySfx agrees: registers the source with the manager and plays the
    // effect (fromPlaylist 0) or a random effect of the playlist (1) on the effect's channel.
    virtual void PlaySfxOrPlaylist(const String& name, TSfxSettings* settings, int32_t fromPlaylist);
    // As the Play operations, but only when the channel for the name exists and is not active.
    virtual void PlayOrContinueRandomSfx(const String& playlist, TSfxSettings* settings = nullptr);
    virtual void PlayOrContinueSfx(const String& name, TSfxSettings* settings = nullptr);
    virtual void PlayOrContinueSfxOrPlaylist(const String& name, TSfxSettings* settings, int32_t fromPlaylist);
    // Stops the channel for the name, when there is one.
    virtual void Stop(const String& name);
    // Mute on every channel.
    virtual void Mute(int32_t flag);
    // Not hearable: mutes every channel; otherwise updates the levels of every active channel.
    virtual void Update();
    // A new dynamic channel of this source stored under the name; returns it.
    virtual TDynamicSfxChannel* AddDynamicSfxChannel(const String& name, int32_t muteAfterCurrentSfx = 0);
    // The channel stored under the name, or null.
    virtual TSfxChannel* GetSfxChannelByName(const String& name);

    static void Describe(TTypeBuilder<TSoundSourceElement>& t);
};

// Registers the classes of this module.
void SoundSourceStartup();
