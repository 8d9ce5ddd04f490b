// Audio output for the program: one RtAudio output stream on the default device (2 channels,
// 44100 Hz, 32-bit float, 1024-frame buffers) fed by the mixer, chosen by RtAudio API name; without a
// device, with "NONE" or with an API that is not compiled in, a silent sink that UpdateAudio drives
// by elapsed time, so that sounds start, play for their length and end alike everywhere. Sounds
// (WAV or Ogg Vorbis, with a loop flag) and channels are collected objects holding ids into the mixer.
// Depends on mixer.h, object.h, string.h and clock.h.
#pragma once
#include <cstdint>

#include "framework/platform/mixer.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

enum : int32_t {
    AUDIO_OUTPUT_CLOSED = 0,  // no driver chosen yet
    AUDIO_OUTPUT_SILENT = 1,  // the silent sink
    AUDIO_OUTPUT_DEVICE = 2,  // a stream on the default output device
};

// Chooses the output driver by API name ("AUTOMATIC", "LINUX_ALSA", "LINUX_PULSE", "LINUX_OSS",
// "MACOSX_CORE", "WINDOWS_ASIO", "WINDOWS_DS"; "NONE" plays no sound), case-insensitively. Opens a
// stream when the API is compiled in and has a device, and falls back to the silent sink otherwise
// (an unknown name too). Asking again for the driver in use keeps its stream; another name closes it
// first. Returns AUDIO_OUTPUT_DEVICE or AUDIO_OUTPUT_SILENT.
int32_t OpenAudioDriver(const String& apiName);
// Stands in for the device streams (tests): OpenAudioDriver asks the opener, with the API name, instead
// of opening a stream, and a true answer counts as an open device stream that nothing renders from.
// Closes what is open and forgets the driver in use; null returns to real devices.
using AudioDeviceOpener = bool (*)(const String& apiName);
void SetAudioDeviceOpener(AudioDeviceOpener opener);
// AUDIO_OUTPUT_CLOSED before the first OpenAudioDriver, then the kind in use.
int32_t AudioOutputKind();
// The API of the open stream ("LINUX_PULSE"...), or "NONE" for the silent sink and before opening.
String AudioDriverApi();
// With the silent sink, renders (and drops) the frames of the time since the last call, at most one
// second's worth; nothing with a device stream, whose callback renders. Call once per update.
void UpdateAudio();
// The mixer behind the output (tests render from it directly).
TMixer* GetAudioMixer();

// Length of one pass of a WAV or Ogg Vorbis file in milliseconds; -1 when it does not open.
int32_t AudioFileLengthMs(const String& path);

// A decoded sound effect. Its frames are freed once the object is collected and no channel plays it.
class TAudioSample : public Object {
public:
    // The decoded file (WAV or Ogg Vorbis), looping when played if loop is set; null when the file is
    // missing or not a mono or stereo sound of those formats.
    static TAudioSample* Load(const String& path, bool loop);
    int32_t Id() const { return _id; }
    bool Loops() const { return _loop != 0; }
    // Length in frames at 44100 Hz.
    int32_t Frames() const { return _frames; }

private:
    TAudioSample() = default;
    int32_t _id = 0;
    int32_t _loop = 0;
    int32_t _frames = 0;
};

// A channel plays one sound at a time; its volume (0 to 1), pan (-1 left to 1 right) and depth (-1
// behind to 1 in front) stay with the channel and apply to every sound it plays. A collected channel
// stops what it plays.
class TAudioChannel : public Object {
public:
    // A new channel that plays nothing.
    static TAudioChannel* Alloc();
    // Plays the sample from its start, replacing what the channel played; nothing for null.
    void Play(TAudioSample* sample);
    // As Play, but paused until SetPaused(false).
    void Cue(TAudioSample* sample);
    // Streams the file (WAV or Ogg Vorbis) into the channel, paused until SetPaused(false), from
    // its start again at its end when loop is set; false (and the channel unchanged) when the file
    // does not open.
    bool CueMusic(const String& path, bool loop);
    // Ends what the channel plays.
    void Stop();
    void SetPaused(bool paused);
    // Whether a sound is on the channel (paused or not) that has not ended or been stopped.
    bool Playing();
    // Each limited to its range (NaN reads 0).
    void SetVolume(float volume);
    void SetPan(float pan);
    void SetDepth(float depth);
    float Volume() const { return _volume; }
    float Pan() const { return _pan; }
    float Depth() const { return _depth; }

private:
    TAudioChannel() = default;
    void Start(int32_t voice);
    int32_t _voice = 0;
    float _volume = 1.0f, _pan = 0.0f, _depth = 0.0f;
};
