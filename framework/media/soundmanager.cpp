/*
 * Provides music streams, the sound manager singleton and its start-up. TKroAudioStream holds a
 * music file, its loop flag and the timing of a looping pass; GetChannel cues it on a new channel.
 * TSoundManager keeps sounds by lowercased name in soundFiles, and in playlists keyed by a music
 * or sfx prefix plus the lowercased playlist name. It plays music on two channels:
 * PlayMusicOrPlaylist picks the next title, and Update notices a stopped title or a looping pass
 * near its end and drives FadeOverToNextTitle. That method cross-fades the inactive channel in and
 * then swaps the two channels. The sfxOn, musicOn and audioEngineEnabled flags gate every play
 * path.
 */
#include "framework/media/soundmanager.h"

#include "framework/base/logger.h"
#include "framework/base/time.h"
#include "framework/media/soundsource.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/files.h"
#include "framework/platform/random.h"
#include "framework/platform/startup.h"

namespace {

String Quoted(const String& s) { return String("\"") + s + "\""; }

// The engine names SetAudioEngine accepts; any other name is stored as AUTOMATIC.
const char* const kEngineNames[] = {"NONE",         "LINUX_ALSA",   "LINUX_PULSE", "LINUX_OSS",
                                    "MACOSX_CORE",  "WINDOWS_ASIO", "WINDOWS_DS",  "AUTOMATIC"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TKroAudioStream

TKroAudioStream* TKroAudioStream::Create(const String& newUrl, int32_t newLoop) {
    // An empty url keeps the current one, so Create can change the loop flag alone.
    loop = newLoop;
    if (!newUrl.IsEmpty()) url = newUrl;
    return this;
}

TKroAudioStream* TKroAudioStream::Clone() { return (new TKroAudioStream)->Create(url, loop); }

// Valid only when the url names an existing regular file.
bool TKroAudioStream::isValid() { return !url.IsEmpty() && FileType(url) == FILETYPE_FILE; }

bool TKroAudioStream::IsPlaying() { return playing != 0; }

void TKroAudioStream::SetPlaying(int32_t flag) { playing = flag; }

void TKroAudioStream::SetLoopedPlaytime(int32_t ms) { playtime = ms; }

int32_t TKroAudioStream::GetLoopedPlaytime() { return playtime; }

int32_t TKroAudioStream::GetLoopedTimePlayed() {
    // 0 means GetChannel has not run yet, so no time has been played.
    if (lastChannelTime == 0) return 0;
    // The elapsed milliseconds are narrowed through unsigned types, keeping only their low 32
    // bits.
    return int32_t(uint32_t(uint64_t(Time::MilliSecsLong() - lastChannelTime)));
}

// Goes negative once the pass has run longer than playtime; for example, a playtime of 180000 with
// 181000 ms played gives -1000.
int32_t TKroAudioStream::GetLoopedPlaytimeLeft() { return playtime - GetLoopedTimePlayed(); }

TAudioChannel* TKroAudioStream::GetChannel(float volume) {
    // Failures throw rather than return null; CueTitle catches them and drops the title.
    if (url.IsEmpty()) Throw("no url to play");
    TAudioChannel* channel = TAudioChannel::Alloc();
    if (!channel->CueMusic(url, loop != 0)) Throw("TKroAudioStream.GetChannel() failed to CueMusic");
    // A looping title's pass is as long as its file, unless the program set it.
    if (loop && playtime <= 0) playtime = AudioFileLengthMs(url) > 0 ? AudioFileLengthMs(url) : 0;
    // The pass clock that GetLoopedTimePlayed measures from starts here, together with the playing
    // flag that Update checks.
    lastChannelTime = Time::MilliSecsLong();
    playing = 1;
    channel->SetVolume(volume);
    return channel;
}

void TKroAudioStream::Describe(TTypeBuilder<TKroAudioStream>& t) {
    t.Field("loop", &TKroAudioStream::loop)
        .Field("url", &TKroAudioStream::url)
        .Field("playtime", &TKroAudioStream::playtime)
        .Field("playing", &TKroAudioStream::playing)
        .Field("lastChannelTime", &TKroAudioStream::lastChannelTime);
}

// The third argument is ignored.
TKroAudioStreamOgg* TKroAudioStreamOgg::CreateWithFile(const String& newUrl, int32_t newLoop, int32_t) {
    Create(newUrl, newLoop);
    return this;
}

// The clone keeps the Ogg type; the base Clone makes a plain TKroAudioStream.
TKroAudioStream* TKroAudioStreamOgg::Clone() { return (new TKroAudioStreamOgg)->CreateWithFile(url, loop); }

// ---------------------------------------------------------------------------------------------
// TSoundManager: set-up and engine

TSoundManager* TSoundManager::instance = nullptr;
// Cleared when no engine opens, or by DisableAudioEngine; PlaySfx, PlayMusicOrPlaylist, MuteMusic
// and FadeOverToNextTitle all check it.
int32_t TSoundManager::audioEngineEnabled = 1;
String TSoundManager::audioEngine;

// Only the three maps are made here; the channels and the default effect settings come from
// Create.
TSoundManager::TSoundManager() : soundFiles(new TStringMap), soundSources(new TStringMap), playlists(new TStringMap) {}

TSoundManager* TSoundManager::Create() {
    // The engine is opened first, before any channel is allocated.
    InitAudioEngine();
    musicChannel1 = TAudioChannel::Alloc();
    musicChannel2 = TAudioChannel::Alloc();
    sfxChannel_Elevator = TAudioChannel::Alloc();
    sfxChannel_Elevator2 = TAudioChannel::Alloc();
    defaulTSfxDynamicSettings = (new TSfxSettings)->Create();
    return this;
}

TSoundManager* TSoundManager::GetInstance() {
    // Created lazily on first use; SoundManagerStartup resets the pointer to null.
    if (!instance) instance = (new TSoundManager)->Create();
    return instance;
}

TSoundManager* GetSoundManager() { return TSoundManager::GetInstance(); }

int32_t TSoundManager::SetAudioEngine(const String& name) {
    String upper = name.ToUpper();
    // Returns 0 when the uppercased name is already the configured engine, and 1 otherwise, even
    // when the name is unknown and AUTOMATIC is stored. For example, "linux_alsa" becomes
    // LINUX_ALSA.
    if (upper == audioEngine) return 0;
    audioEngine = "AUTOMATIC";
    for (const char* known : kEngineNames)
        if (upper == known) audioEngine = known;
    return 1;
}

int32_t TSoundManager::InitSpecificAudioEngine(const String& name) {
    // Only a stream on a real device counts: the silent sink the output falls back to is no engine.
    if (OpenAudioDriver(name) != AUDIO_OUTPUT_DEVICE) {
        TLogger::Log("SoundManager.SetAudioEngine()",
                     String("audio engine ") + Quoted(name) + (name == audioEngine ? " (configured) failed." : " failed."),
                     LOG_ERROR);
        return 0;
    }
    return 1;
}

int32_t TSoundManager::InitAudioEngine() {
    // The configured engine, then the library's own choice, then each back end of this platform,
    // every one tried once.
    TList* candidates = new TList;
    for (const String& engine : {audioEngine, String("AUTOMATIC"), String("LINUX_PULSE"), String("LINUX_ALSA")})
        if (!candidates->Contains(engine.AsObject())) candidates->AddLast(engine.AsObject());
    // A configured engine of NONE skips every attempt and goes straight to the silent output with
    // audio disabled.
    if (audioEngine != "NONE") {
        for (Object* o : *candidates) {
            String engine = String::FromObject(o);
            if (!InitSpecificAudioEngine(engine)) continue;
            TLogger::Log("SoundManager.SetAudioEngine()",
                         String("initialized with engine ") + Quoted(engine) + ".", LOG_DEBUG);
            return 1;
        }
    }
    TLogger::Log("SoundManager.SetAudioEngine()", "No working audio engine found. Disabling sound.", LOG_ERROR);
    // The NONE driver is opened after every candidate has failed; audioEngineEnabled 0 then stops
    // every play path.
    OpenAudioDriver("NONE");
    audioEngineEnabled = 0;
    return 0;
}

void TSoundManager::DisableAudioEngine() { audioEngineEnabled = 0; }

TSoundSourcePosition* TSoundManager::GetDefaultReceiver() { return receiver; }

void TSoundManager::SetDefaultReceiver(TSoundSourcePosition* position) { receiver = position; }

// ---------------------------------------------------------------------------------------------
// Sounds and playlists

void TSoundManager::AddSound(const String& name, Object* sound, const String& playlistNames) {
    // A null sound is logged and thrown, never stored.
    if (!sound) {
        String text = String("sound object is null. Cannot add sound ") + Quoted(name) + ".";
        TLogger::Log("TSoundManager.AddSound()", text, LOG_ERROR);
        Throw(String("TSoundManager.AddSound: ") + text);
    }
    // Lookups by name lowercase too, so names are case-insensitive.
    soundFiles->Insert(name.ToLower(), sound);
    // An empty name (an empty list, or a stray comma) names the playlist "".
    for (const String& playlist : *playlistNames.Split(",")) AddSoundToPlaylist(playlist.Trim(), name, sound);
}

void TSoundManager::AddSoundToPlaylist(const String& playlist, const String& name, Object* sound) {
    if (!sound) {
        String text = String("sound object is null. Cannot add sound ") + Quoted(name) + ".";
        TLogger::Log("TSoundManager.AddSoundToPlaylist()", text, LOG_ERROR);
        Throw(String("TSoundManager.AddSoundToPlaylist: ") + text);
    }
    // The prefix keeps a music playlist and an sfx playlist with the same name apart: streams go
    // under PREFIX_MUSIC and anything else under PREFIX_SFX.
    String key = String(IsA<TKroAudioStream>(sound) ? PREFIX_MUSIC : PREFIX_SFX) + playlist.ToLower();
    auto* list = Cast<TList>(playlists->ValueForKey(key));
    if (!list) {
        list = new TList;
        playlists->Insert(key, list);
    }
    // Duplicates are kept, so a sound added twice to a playlist is drawn twice as often.
    list->AddLast(sound);
}

String TSoundManager::GetCurrentPlaylist() { return _currentPlaylistName; }

void TSoundManager::SetCurrentPlaylist(const String& name) { _currentPlaylistName = name; }

TAudioSample* TSoundManager::GetRandomSfxFromPlaylist(const String& playlist) {
    auto* list = Cast<TList>(playlists->ValueForKey(String(PREFIX_SFX) + playlist.ToLower()));
    if (!list || list->IsEmpty()) {
        TLogger::Log("SoundManager.GetRandomSfxFromPlaylist()",
                     String("Playlist ") + Quoted(playlist) + (list ? " is empty." : " not found."), LOG_WARNING);
        return nullptr;
    }
    // Cast gives null when the drawn entry is not a TAudioSample.
    return Cast<TAudioSample>(list->ValueAtIndex(Rand(0, list->Count() - 1)));
}

TKroAudioStream* TSoundManager::GetRandomMusicFromPlaylist(const String& playlist, TKroAudioStream* avoid) {
    auto* list = Cast<TList>(playlists->ValueForKey(String(PREFIX_MUSIC) + playlist.ToLower()));
    if (!list || list->IsEmpty()) return nullptr;
    auto draw = [list] { return Cast<TKroAudioStream>(list->ValueAtIndex(Rand(0, list->Count() - 1))); };
    // With no title to avoid, or with a single entry, any draw is accepted.
    if (!avoid || list->Count() < 2) return draw();
    // A playlist that holds avoid several times and nothing else would be drawn from for ever.
    bool another = false;
    for (Object* o : *list) another = another || o != avoid;
    // When the list holds only avoid, avoid is returned rather than null.
    if (!another) return avoid;
    // Draws again until a different title comes up; the check above guarantees that one exists.
    TKroAudioStream* title = draw();
    while (title == avoid) title = draw();
    return title;
}

void TSoundManager::RegisterSoundSource(TSoundSourceElement* element) {
    if (!element) return;
    String guid = element->GetGUID();
    // The first element registered under a GUID stays; later elements with the same GUID are
    // ignored.
    if (!soundSources->Contains(guid)) soundSources->Insert(guid, element);
}

TSoundSourceElement* TSoundManager::GetSoundSource(const String& guid) {
    return Cast<TSoundSourceElement>(soundSources->ValueForKey(guid));
}

bool TSoundManager::HasMusicStream(const String& name, const String& playlist) {
    // With a playlist, the name is ignored and only whether that music playlist has entries
    // counts.
    if (!playlist.IsEmpty()) {
        auto* list = Cast<TList>(playlists->ValueForKey(String(PREFIX_MUSIC) + playlist.ToLower()));
        return list && !list->IsEmpty();
    }
    return IsA<TKroAudioStream>(soundFiles->ValueForKey(name.ToLower()));
}

TKroAudioStream* TSoundManager::GetKroAudioStream(const String& name, const String& playlist) {
    // Passing nextMusicTitleStream as the title to avoid keeps a playlist from picking the title
    // that is already queued.
    if (!playlist.IsEmpty()) return GetRandomMusicFromPlaylist(playlist, nextMusicTitleStream);
    TLogger::Log("TSoundManager.GetKroAudioStream()", String("Play music: ") + name, LOG_DEBUG);
    return Cast<TKroAudioStream>(soundFiles->ValueForKey(name.ToLower()));
}

TAudioSample* TSoundManager::GetSfx(const String& name, const String& playlist) {
    if (!playlist.IsEmpty()) return GetRandomSfxFromPlaylist(playlist);
    return Cast<TAudioSample>(soundFiles->ValueForKey(name.ToLower()));
}

float TSoundManager::GetSfxVolume(const String&) { return 0.2f; }

float TSoundManager::GetMusicVolume(const String&) { return defaultMusicVolume; }

// ---------------------------------------------------------------------------------------------
// Muting and volumes

bool TSoundManager::IsPlaying() { return activeMusicChannel && activeMusicChannel->Playing(); }

void TSoundManager::Mute(int32_t flag) {
    TLogger::Log("TSoundManager.Mute()", flag ? "Muting all sounds" : "Unmuting all sounds", LOG_DEBUG);
    MuteSfx(flag);
    MuteMusic(flag);
}

int32_t TSoundManager::MuteSfx(int32_t flag) {
    bool mute = flag != 0;
    // The requested state is already set, so the call returns 0 and touches nothing.
    if (mute == !sfxOn) return 0;
    TLogger::Log("TSoundManager.MuteSfx()", mute ? "Muting all sound effects" : "Unmuting all sound effects",
                 LOG_DEBUG);
    for (auto& [guid, source] : *soundSources)
        if (auto* element = Cast<TSoundSourceElement>(source)) element->Mute(flag);
    sfxOn = mute ? 0 : 1;
    return 1;
}

int32_t TSoundManager::MuteMusic(int32_t flag) {
    bool mute = flag != 0;
    // Also returns 0 when audio is disabled, leaving musicOn unchanged.
    if (mute == !musicOn || !audioEngineEnabled) return 0;
    if (mute) {
        TLogger::Log("TSoundManager.MuteMusic()", "Muting music", LOG_DEBUG);
        if (activeMusicChannel) activeMusicChannel->SetPaused(true);
        // The inactive channel is stopped rather than paused, so unmuting resumes only the active
        // title.
        if (inactiveMusicChannel) inactiveMusicChannel->Stop();
    } else {
        TLogger::Log("TSoundManager.MuteMusic()", "Unmuting music", LOG_DEBUG);
        if (activeMusicChannel) activeMusicChannel->SetPaused(false);
    }
    musicOn = mute ? 0 : 1;
    return 1;
}

bool TSoundManager::IsMuted() { return !sfxOn && !musicOn; }

bool TSoundManager::HasMutedMusic() { return !musicOn; }

bool TSoundManager::HasMutedSfx() { return !sfxOn; }

void TSoundManager::SetMusicVolume(float volume) {
    if (musicChannel1) musicChannel1->SetVolume(volume);
    if (musicChannel2) musicChannel2->SetVolume(volume);
    // The title playing now is heard at the new level too; a running cross-fade sets its levels
    // from these values in its next step.
    if (activeMusicChannel && !fadeProcess) activeMusicChannel->SetVolume(volume);
    // All three levels take the new value, so the next title and the end of a fade use it too.
    musicVolume = volume;
    nextMusicVolume = volume;
    defaultMusicVolume = volume;
}

void TSoundManager::SwitchMusicChannels() {
    TAudioChannel* old = activeMusicChannel;
    activeMusicChannel = inactiveMusicChannel;
    inactiveMusicChannel = old;
    // After the swap, the channel that has just faded out is stopped.
    if (inactiveMusicChannel) inactiveMusicChannel->Stop();
}

// ---------------------------------------------------------------------------------------------
// Playing

void TSoundManager::PlaySfx(TAudioSample* sound, TAudioChannel* channel) {
    // All four conditions must hold; a muted or disabled manager drops the sound without a
    // message.
    if (audioEngineEnabled && sound && channel && sfxOn) channel->Play(sound);
}

int32_t TSoundManager::PlayMusic(const String& name) { return PlayMusicOrPlaylist(name, 0); }

int32_t TSoundManager::PlayMusicPlaylist(const String& playlist) { return PlayMusicOrPlaylist(playlist, 1); }

int32_t TSoundManager::PlayMusicOrPlaylist(const String& name, int32_t fromPlaylist) {
    if (!audioEngineEnabled) return 0;
    // Muted music reports success without choosing a title.
    if (!musicOn) return 1;
    if (!fromPlaylist) {
        nextMusicTitleStream = GetKroAudioStream(name, String());
        nextMusicVolume = GetMusicVolume(name);
        String line = String("GetKroAudioStream by name ") + Quoted(name);
        if (!nextMusicTitleStream) line += " not possible. Not found.";
        TLogger::Log("PlayMusicOrPlaylist", line, LOG_DEBUG);
    } else {
        nextMusicTitleStream = GetKroAudioStream(String(), name);
        nextMusicVolume = GetMusicVolume(name);
        String line = String("GetKroAudioStream from Playlist ") + Quoted(name);
        if (nextMusicTitleStream) {
            SetCurrentPlaylist(name);
            line += ". Also set current playlist to it.";
        } else {
            line += " not possible. No Playlist.";
        }
        TLogger::Log("PlayMusicOrPlaylist", line, LOG_DEBUG);
    }
    // Set even when no title was found; Update fades only when nextMusicTitleStream is also set.
    forceNextMusicTitle = 1;
    // When nothing is playing, the title starts at once at its own volume instead of cross-fading,
    // and the force flag is cleared.
    if (!IsPlaying() && nextMusicTitleStream) {
        TLogger::Log("PlayMusicOrPlaylist", "start activeMusicChannel", LOG_DEBUG);
        activeMusicChannel = CueTitle(nextMusicTitleStream, nextMusicVolume);
        if (activeMusicChannel) {
            activeMusicChannel->SetPaused(false);
            currentMusicStream = nextMusicTitleStream;
        }
        forceNextMusicTitle = 0;
    }
    return 1;
}

// The title is taken by reference: the caller's variable ends as the title actually cued, or null
// when every attempt failed.
TAudioChannel* TSoundManager::CueTitle(TKroAudioStream*& title, float volume) {
    while (title) {
        try {
            return title->GetChannel(volume);
        } catch (Object*) {
            // The file was there when the title was loaded; it is dropped so that it is not tried again.
            TLogger::Log("TSoundManager.CueTitle()", String("File ") + Quoted(title->url) + " is missing or corrupt.",
                         LOG_ERROR);
            bool inCurrentPlaylist = false;
            String current = String(PREFIX_MUSIC) + GetCurrentPlaylist().ToLower();
            // The broken title is removed from every music playlist, each occurrence, because
            // Remove is repeated until it returns false.
            for (auto& [key, value] : *playlists) {
                auto* list = Cast<TList>(value);
                if (!list || !key.StartsWith(PREFIX_MUSIC)) continue;
                if (key == current && list->Contains(title)) inCurrentPlaylist = true;
                while (list->Remove(title)) {
                }
            }
            // Only a title from the current playlist gets a replacement, drawn from that playlist;
            // otherwise the loop ends and null is returned.
            title = inCurrentPlaylist ? GetRandomMusicFromPlaylist(GetCurrentPlaylist()) : nullptr;
        }
    }
    return nullptr;
}

void TSoundManager::Update() {
    // The engine is updated even when everything is muted.
    if (audioEngineEnabled) UpdateAudio();
    if (!sfxOn && !musicOn) return;
    if (sfxOn) {
        for (auto& [guid, source] : *soundSources)
            if (auto* element = Cast<TSoundSourceElement>(source)) element->Update();
    }
    if (!musicOn || !activeMusicChannel) return;
    // When the active channel has stopped, a new title from the current playlist is started.
    if (!activeMusicChannel->Playing()) {
        TLogger::Log("TSoundManager.Update()", "PlayMusicPlaylist", LOG_DEBUG);
        PlayMusicPlaylist(GetCurrentPlaylist());
        return;
    }
    // The next title fades in before a looping title's pass ends; a pass of unknown length (0)
    // never triggers this.
    TKroAudioStream* current = currentMusicStream;
    // For example, with a playtime of 180000 and an autoCrossFadeTime of 5000, this fires once
    // more than 175000 ms have played. SetPlaying(0) keeps it from firing again for the same pass.
    if (current && current->IsPlaying() && current->loop && autoCrossFadeTime > 0 && autoCrossFadeNextSong &&
        current->GetLoopedPlaytime() > 0 && current->GetLoopedPlaytimeLeft() < autoCrossFadeTime) {
        current->SetPlaying(0);
        forceNextMusicTitle = 1;
        PlayMusicPlaylist(GetCurrentPlaylist());
    }
    // One fade step runs per Update for as long as a fade is under way.
    if ((forceNextMusicTitle && nextMusicTitleStream) || fadeProcess > 0) FadeOverToNextTitle();
}

void TSoundManager::FadeOverToNextTitle() {
    if (!audioEngineEnabled) return;
    // First step: the next title is cued silent on the inactive channel.
    if (fadeProcess == 0 && nextMusicTitleStream) {
        inactiveMusicChannel = CueTitle(nextMusicTitleStream, 0.0f);
        forceNextMusicTitle = 0;
        if (!inactiveMusicChannel) return;  // nothing left to fade to: the active title plays on
        fadeProcess = 1;
        inactiveMusicChannel->SetPaused(false);
        currentMusicStream = nextMusicTitleStream;
        nextMusicTitleStream = nullptr;
        forceNextMusicTitle = 0;
        // Both fade levels run on a 0..1000 scale.
        fadeOutVolume = 1000;
        fadeInVolume = 0;
    }
    if (fadeProcess > 0) {
        // At 15 per step, for example, after 10 steps the outgoing level is 850 and the incoming
        // level is 150.
        fadeOutVolume -= 15;
        // The outgoing level is scaled by musicVolume and the incoming level by nextMusicVolume.
        if (activeMusicChannel) activeMusicChannel->SetVolume(float(fadeOutVolume) / 1000.0f * musicVolume);
        fadeInVolume += 15;
        if (inactiveMusicChannel) inactiveMusicChannel->SetVolume(float(fadeInVolume) / 1000.0f * nextMusicVolume);
    }
    // Both bounds are reached together on step 67 (out -5, in 1005). The next title's volume then
    // becomes the current volume and the channels swap, which makes the faded-in channel the
    // active one.
    if (fadeOutVolume <= 0 && fadeInVolume >= 1000) {
        fadeProcess = 0;
        musicVolume = nextMusicVolume;
        SwitchMusicChannels();
    }
}

void TSoundManager::Describe(TTypeBuilder<TSoundManager>& t) {
    t.Field("soundFiles", &TSoundManager::soundFiles)
        .Internal("musicChannel1", &TSoundManager::musicChannel1)
        .Internal("musicChannel2", &TSoundManager::musicChannel2)
        .Internal("activeMusicChannel", &TSoundManager::activeMusicChannel)
        .Internal("inactiveMusicChannel", &TSoundManager::inactiveMusicChannel)
        .Internal("sfxChannel_Elevator", &TSoundManager::sfxChannel_Elevator)
        .Internal("sfxChannel_Elevator2", &TSoundManager::sfxChannel_Elevator2)
        .Field("sfxVolume", &TSoundManager::sfxVolume)
        .Field("defaulTSfxDynamicSettings", &TSoundManager::defaulTSfxDynamicSettings)
        .Field("sfxOn", &TSoundManager::sfxOn)
        .Field("musicOn", &TSoundManager::musicOn)
        .Field("musicVolume", &TSoundManager::musicVolume)
        .Field("nextMusicVolume", &TSoundManager::nextMusicVolume)
        .Field("lastTitleNumber", &TSoundManager::lastTitleNumber)
        .Field("nextMusicTitleStream", &TSoundManager::nextMusicTitleStream)
        .Field("currentMusicStream", &TSoundManager::currentMusicStream)
        .Field("autoCrossFadeTime", &TSoundManager::autoCrossFadeTime)
        .Field("autoCrossFadeNextSong", &TSoundManager::autoCrossFadeNextSong)
        .Field("defaultMusicVolume", &TSoundManager::defaultMusicVolume)
        .Internal("nextMusicTitle", &TSoundManager::nextMusicTitle)
        .Field("forceNextMusicTitle", &TSoundManager::forceNextMusicTitle)
        .Field("fadeProcess", &TSoundManager::fadeProcess)
        .Field("fadeOutVolume", &TSoundManager::fadeOutVolume)
        .Field("fadeInVolume", &TSoundManager::fadeInVolume)
        .Field("soundSources", &TSoundManager::soundSources)
        .Field("receiver", &TSoundManager::receiver)
        .Field("_currentPlaylistName", &TSoundManager::_currentPlaylistName)
        .Field("playlists", &TSoundManager::playlists);
}

void SoundManagerStartup() {
    static bool done = false;
    RunOnce(done, [] {
        // The static state is reset before the types are registered, so GetInstance builds a fresh
        // manager and engine selection starts at AUTOMATIC.
        TSoundManager::instance = nullptr;
        TSoundManager::audioEngineEnabled = 1;
        TSoundManager::audioEngine = "AUTOMATIC";
        RegisterType<TKroAudioStream, Object>("TKroAudioStream");
        RegisterType<TKroAudioStreamOgg, TKroAudioStream>("TKroAudioStreamOgg");
        RegisterType<TSoundManager, Object>("TSoundManager");
    });
}
