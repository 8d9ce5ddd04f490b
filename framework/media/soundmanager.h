// The process-wide owner of audio: starts the output driver, keeps every sound effect and music
// stream by name and by playlist, plays music on two channels with cross-fades to the next title of
// the current playlist, holds the effect and music volumes and mute switches, and keeps the sound
// sources whose channels it updates once per tick. Depends on soundsource.h, the logger, the time
// module and the platform audio layer.
#pragma once
#include <cstdint>

#include "framework/platform/audio.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TSfxSettings;
class TSoundSourceElement;
class TSoundSourcePosition;

// A music title: a file streamed into a new channel each time the title starts.
class TKroAudioStream : public Object {
public:
    int32_t loop = 0;
    String url = "unknown";
    int32_t playtime = 0;         // ms of one pass of a looping title; measured when its channel is cued
    int32_t playing = 0;
    int64_t lastChannelTime = 0;  // Time::MilliSecsLong when the last channel was made

    // Sets loop and url (an empty url leaves "unknown"); returns the stream.
    virtual TKroAudioStream* Create(const String& url, int32_t loop);
    // A new stream of the same class, loop and url.
    virtual TKroAudioStream* Clone();
    // Whether url names a file that exists.
    virtual bool isValid();
    virtual bool IsPlaying();
    virtual void SetPlaying(int32_t flag);
    virtual void SetLoopedPlaytime(int32_t ms);
    virtual int32_t GetLoopedPlaytime();
    // 0 before the first channel, else ms since it was made (as a 32-bit value).
    virtual int32_t GetLoopedTimePlayed();
    // playtime - GetLoopedTimePlayed().
    virtual int32_t GetLoopedPlaytimeLeft();
    // A new channel with the file cued paused (the caller resumes it) at the volume, looping with
    // loop; throws "no url to play" for an empty url and "TKroAudioStream.GetChannel() failed to
    // CueMusic" when the file does not open.
    virtual TAudioChannel* GetChannel(float volume);

    static void Describe(TTypeBuilder<TKroAudioStream>& t);
};

// A music title from an Ogg Vorbis file.
class TKroAudioStreamOgg : public TKroAudioStream {
public:
    // Create (url, loop); the third number is ignored.
    virtual TKroAudioStreamOgg* CreateWithFile(const String& url, int32_t loop, int32_t unused = 0);
    TKroAudioStream* Clone() override;
};

class TSoundManager : public Object {
public:
    TStringMap* soundFiles;  // lower-cased name -> TAudioSample or TKroAudioStream
    TAudioChannel* musicChannel1 = nullptr;
    TAudioChannel* musicChannel2 = nullptr;
    TAudioChannel* activeMusicChannel = nullptr;
    TAudioChannel* inactiveMusicChannel = nullptr;
    TAudioChannel* sfxChannel_Elevator = nullptr;
    TAudioChannel* sfxChannel_Elevator2 = nullptr;
    float sfxVolume = 1.0f;
    TSfxSettings* defaulTSfxDynamicSettings = nullptr;
    int32_t sfxOn = 1;
    int32_t musicOn = 1;
    float musicVolume = 1.0f;
    float nextMusicVolume = 1.0f;
    int32_t lastTitleNumber = 0;
    TKroAudioStream* nextMusicTitleStream = nullptr;
    TKroAudioStream* currentMusicStream = nullptr;
    int32_t autoCrossFadeTime = 1500;
    int32_t autoCrossFadeNextSong = 1;
    float defaultMusicVolume = 1.0f;
    TAudioSample* nextMusicTitle = nullptr;
    int32_t forceNextMusicTitle = 0;
    int32_t fadeProcess = 0;
    int32_t fadeOutVolume = 1000;
    int32_t fadeInVolume = 0;
    TStringMap* soundSources;  // GUID -> TSoundSourceElement
    TSoundSourcePosition* receiver = nullptr;
    String _currentPlaylistName = "default";
    TStringMap* playlists;  // "SFX_" or "MUSIC_" + lower-cased playlist name -> TList

    static TSoundManager* instance;
    static constexpr const char* PREFIX_MUSIC = "MUSIC_";
    static constexpr const char* PREFIX_SFX = "SFX_";
    static int32_t audioEngineEnabled;  // 1 from start-up on
    static String audioEngine;          // "AUTOMATIC" from start-up on

    TSoundManager();
    // Starts the audio engine, allocates the four channels and the default effect settings;
    // returns the manager.
    virtual TSoundManager* Create();
    // Chooses the engine for the next start: 0 when it is the current one, else 1 ("AUTOMATIC" for
    // an unknown name). Does not restart the engine.
    virtual int32_t SetAudioEngine(const String& name);
    // Opens the output driver of that API: 1 when it opened a stream on a device, else 0 with an
    // error line.
    virtual int32_t InitSpecificAudioEngine(const String& name);
    // Tries the configured engine, "AUTOMATIC", "LINUX_PULSE" and "LINUX_ALSA", each once, until one
    // opens a device; with "NONE" or none working, disables sound (the output stays silent) and
    // returns 0.
    virtual int32_t InitAudioEngine();
    static TSoundManager* GetInstance();
    virtual void DisableAudioEngine();
    virtual TSoundSourcePosition* GetDefaultReceiver();
    virtual void SetDefaultReceiver(TSoundSourcePosition* position);
    // Stores the effect or stream under the lower-cased name and adds it to each playlist of the
    // comma-separated list; throws for a null sound.
    virtual void AddSound(const String& name, Object* sound, const String& playlistNames = String());
    // Appends to the effect or music playlist; throws for a null sound.
    virtual void AddSoundToPlaylist(const String& playlist, const String& name, Object* sound);
    virtual String GetCurrentPlaylist();
    virtual void SetCurrentPlaylist(const String& name);
    // A random effect of the playlist; null (after a warning) for a missing or empty playlist.
    virtual TAudioSample* GetRandomSfxFromPlaylist(const String& playlist);
    // A random title of the playlist, other than avoid when it has two or more; null when none.
    virtual TKroAudioStream* GetRandomMusicFromPlaylist(const String& playlist, TKroAudioStream* avoid = nullptr);
    // Stores a non-null source under its GUID unless that GUID is taken.
    virtual void RegisterSoundSource(TSoundSourceElement* element);
    virtual TSoundSourceElement* GetSoundSource(const String& guid);
    // Whether the active music channel exists and plays.
    virtual bool IsPlaying();
    virtual void Mute(int32_t flag);
    // 1 when the state changed, else 0.
    virtual int32_t MuteSfx(int32_t flag);
    virtual int32_t MuteMusic(int32_t flag);
    virtual bool IsMuted();
    virtual bool HasMutedMusic();
    virtual bool HasMutedSfx();
    // Once per update tick: the output's silent sink, the sound sources and the music.
    virtual void Update();
    // One step of the cross-fade from the active to the next title.
    virtual void FadeOverToNextTitle();
    // The volume of the music channels now and of every later title.
    virtual void SetMusicVolume(float volume);
    virtual void SwitchMusicChannels();
    // Plays the effect on the channel while the engine is on and effects are not muted.
    virtual void PlaySfx(TAudioSample* sound, TAudioChannel* channel);
    virtual int32_t PlayMusicPlaylist(const String& playlist);
    virtual int32_t PlayMusic(const String& name);
    // Chooses the next title by name or from the playlist; starts it when no music plays,
    // otherwise the update cross-fades to it. 0 with the engine disabled, else 1.
    virtual int32_t PlayMusicOrPlaylist(const String& name, int32_t fromPlaylist);
    virtual bool HasMusicStream(const String& name, const String& playlist);
    virtual TKroAudioStream* GetKroAudioStream(const String& name, const String& playlist);
    // By playlist when one is given, else by name; null when missing or not an effect.
    virtual TAudioSample* GetSfx(const String& name, const String& playlist = String());
    virtual float GetSfxVolume(const String& name);
    virtual float GetMusicVolume(const String& name);

    static void Describe(TTypeBuilder<TSoundManager>& t);

private:
    // A paused channel with the title cued. A title whose file cannot be cued is logged and dropped
    // from every music playlist; when it came from the current playlist another title of it is tried
    // (title follows the choice); null, with title null, when none cues.
    TAudioChannel* CueTitle(TKroAudioStream*& title, float volume);
};

// TSoundManager::GetInstance().
TSoundManager* GetSoundManager();

// Registers the classes of this module and sets the class defaults.
void SoundManagerStartup();
