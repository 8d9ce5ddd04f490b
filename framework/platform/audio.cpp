/*
 * Plays sound through RtAudio or a silent clock. OpenAudioDriver matches a name against a fixed
 * table and opens a float stream on that API's default output device, whose callback thread
 * renders the shared mixer. With no match or no stream, output is silent and UpdateAudio renders
 * the mixer against the millisecond clock instead. A settable device opener replaces the real
 * stream. Samples and channels are collected objects holding mixer ids, and their finalizers
 * release the sample or stop the voice.
 */
#include "framework/platform/audio.h"

#include <RtAudio.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/platform/clock.h"
#include "framework/platform/files.h"
#include "framework/platform/gc.h"

namespace {

struct TApiName {
    const char* name;
    RtAudio::Api api;
};
// AUTOMATIC maps to UNSPECIFIED, letting RtAudio choose; requested names are upper-cased before
// being compared with these.
const TApiName kApis[] = {
    {"AUTOMATIC", RtAudio::UNSPECIFIED},   {"LINUX_ALSA", RtAudio::LINUX_ALSA},
    {"LINUX_PULSE", RtAudio::LINUX_PULSE}, {"LINUX_OSS", RtAudio::LINUX_OSS},
    {"MACOSX_CORE", RtAudio::MACOSX_CORE}, {"WINDOWS_ASIO", RtAudio::WINDOWS_ASIO},
    {"WINDOWS_DS", RtAudio::WINDOWS_DS},
};

// The output state lives outside the collector for the whole process: the callback thread reads it.
struct TAudioOutput : TMallocObject {
    TMixer mixer;
    std::unique_ptr<RtAudio> rt;
    int32_t kind = AUDIO_OUTPUT_CLOSED;
    std::string requested;     // the upper-cased name asked for last (main thread only)
    std::string api = "NONE";  // plain strings: this memory is not scanned by the collector
    // Silent sink clock.
    bool clockStarted = false;
    int32_t lastMs = 0;
    // What is left of elapsed ms x rate after whole frames are taken out, so no fraction is lost
    // between updates.
    int64_t carry = 0;  // frames x 1000 not yet rendered
};

AudioDeviceOpener deviceOpener = nullptr;

TAudioOutput& Output() {
    static TAudioOutput* output = new TAudioOutput;  // never freed: the callback may outlive main
    return *output;
}

int StreamCallback(void* out, void*, unsigned int frames, double, RtAudioStreamStatus, void* user) {
    // RtAudio's own thread. Our mixing touches no collected memory, but the library may allocate
    // through the global operator new, which the collector provides: let the collector know the thread.
    static thread_local CollectorThreadScope registered;
    // user is the mixer passed to openStream; returning 0 keeps the stream running.
    static_cast<TMixer*>(user)->Render(static_cast<float*>(out), frames);
    return 0;
}

void CloseStream(TAudioOutput& o) {
    if (!o.rt) return;
    // Errors while closing are swallowed, and the RtAudio object is released either way.
    try {
        if (o.rt->isStreamOpen()) o.rt->closeStream();
    } catch (RtAudioError&) {
    }
    o.rt.reset();
}

// A running stream of the API on its default output device, or null.
std::unique_ptr<RtAudio> OpenStream(RtAudio::Api api, TMixer* mixer) {
    try {
        std::unique_ptr<RtAudio> rt(new RtAudio(api));
        rt->showWarnings(false);
        // RtAudio may build a different API than requested, so a mismatch counts as failure.
        if (api != RtAudio::UNSPECIFIED && rt->getCurrentApi() != api) return nullptr;  // not compiled in
        if (rt->getDeviceCount() == 0) return nullptr;
        RtAudio::StreamParameters params;
        params.deviceId = rt->getDefaultOutputDevice();
        params.nChannels = AUDIO_CHANNELS;
        params.firstChannel = 0;
        // RtAudio may change this requested buffer size when it opens the stream.
        unsigned int bufferFrames = 1024;
        rt->openStream(&params, nullptr, RTAUDIO_FLOAT32, AUDIO_RATE, &bufferFrames, &StreamCallback, mixer);
        rt->startStream();
        return rt;
    } catch (RtAudioError&) {
        return nullptr;
    }
}

std::string ApiName(RtAudio::Api api) {
    for (const TApiName& a : kApis)
        if (a.api == api && api != RtAudio::UNSPECIFIED) return a.name;
    return RtAudio::getApiName(api);
}

}  // namespace

int32_t OpenAudioDriver(const String& apiName) {
    TAudioOutput& o = Output();
    std::string name = apiName.ToUpper().ToUTF8();
    // Asking again for the same name while open returns the current kind without reopening; any
    // other name closes the stream and starts from silent.
    if (o.kind != AUDIO_OUTPUT_CLOSED && name == o.requested) return o.kind;
    CloseStream(o);
    o.requested = name;
    o.kind = AUDIO_OUTPUT_SILENT;
    o.api = "NONE";
    o.clockStarted = false;
    // Table names are distinct, so at most one entry matches; an unknown name leaves the output
    // silent with api NONE.
    for (const TApiName& a : kApis) {
        if (name != a.name) continue;
        // With an opener set, no stream is opened: its result alone decides between device and
        // silent.
        if (deviceOpener) {
            if (deviceOpener(String(a.name))) {
                o.kind = AUDIO_OUTPUT_DEVICE;
                o.api = a.name;
            }
            continue;
        }
        setenv("JACK_NO_START_SERVER", "1", 1);  // never spawn a sound server from a game
        o.rt = OpenStream(a.api, &o.mixer);
        if (o.rt) {
            o.kind = AUDIO_OUTPUT_DEVICE;
            o.api = ApiName(o.rt->getCurrentApi());
        }
    }
    return o.kind;
}

void SetAudioDeviceOpener(AudioDeviceOpener opener) {
    TAudioOutput& o = Output();
    CloseStream(o);
    // Back to closed, so the next OpenAudioDriver, even with the same name, goes through the new
    // opener.
    o.kind = AUDIO_OUTPUT_CLOSED;
    o.requested.clear();
    o.api = "NONE";
    o.clockStarted = false;
    deviceOpener = opener;
}

int32_t AudioOutputKind() { return Output().kind; }

String AudioDriverApi() { const std::string& api = Output().api;
    return String::FromUTF8(api.data(), api.size()); }

void UpdateAudio() {
    TAudioOutput& o = Output();
    // A device stream renders on its own thread; only silent or closed output is advanced here.
    if (o.kind == AUDIO_OUTPUT_DEVICE) return;
    int32_t now = MilliSecs();
    // The first call only records the reference time.
    if (!o.clockStarted) {
        o.clockStarted = true;
        o.lastMs = now;
        return;
    }
    // The difference is taken in unsigned arithmetic, so a wrapped millisecond counter still gives
    // the short interval. Zero or negative renders nothing, and more than a second is cut to one
    // second.
    int64_t elapsed = int32_t(uint32_t(now) - uint32_t(o.lastMs));
    o.lastMs = now;
    if (elapsed <= 0) return;
    if (elapsed > 1000) elapsed = 1000;
    // For example, 7 ms at rate R adds 7R: 7R / 1000 whole frames render now, and the remainder
    // stays for the next call.
    o.carry += elapsed * AUDIO_RATE;
    int64_t frames = o.carry / 1000;
    o.carry -= frames * 1000;
    // The buffer is never read afterwards; the rendering itself is what advances the mixer.
    static float buffer[1024 * AUDIO_CHANNELS];
    while (frames > 0) {
        size_t n = frames > 1024 ? 1024 : size_t(frames);
        o.mixer.Render(buffer, n);
        frames -= int64_t(n);
    }
}

TMixer* GetAudioMixer() { return &Output().mixer; }

// ---------------------------------------------------------------------------------------------

namespace {

// When the collector reclaims a sample, this frees its data in the mixer by id.
void ReleaseSampleOf(void* obj, void*) { GetAudioMixer()->ReleaseSample(static_cast<TAudioSample*>(obj)->Id()); }

void StopChannelOf(void* obj, void*) { static_cast<TAudioChannel*>(obj)->Stop(); }

}  // namespace

int32_t AudioFileLengthMs(const String& path) {
    TAudioDecoderPtr decoder = OpenAudioFile(NativePath(path));
    // Returns -1 when the file cannot be opened; longer lengths are capped at INT32_MAX.
    if (!decoder) return -1;
    int64_t ms = decoder->LengthMs();
    return ms > INT32_MAX ? INT32_MAX : int32_t(ms);
}

TAudioSample* TAudioSample::Load(const String& path, bool loop) {
    TAudioDecoderPtr decoder = OpenAudioFile(NativePath(path));
    if (!decoder) return nullptr;
    TFloatBuffer frames = DecodeAll(*decoder);
    auto* s = new TAudioSample;
    s->_loop = loop ? 1 : 0;
    // Two floats per frame, capped at INT32_MAX.
    s->_frames = frames.size() / 2 > size_t(INT32_MAX) ? INT32_MAX : int32_t(frames.size() / 2);
    s->_id = GetAudioMixer()->AddSample(std::move(frames), loop);
    // Finalizers run in no particular order, so this one uses only the id and the global mixer.
    GC_register_finalizer_no_order(GC_base(s), ReleaseSampleOf, nullptr, nullptr, nullptr);
    return s;
}

TAudioChannel* TAudioChannel::Alloc() {
    auto* c = new TAudioChannel;
    GC_register_finalizer_no_order(GC_base(c), StopChannelOf, nullptr, nullptr, nullptr);
    return c;
}

void TAudioChannel::Start(int32_t voice) {
    // A channel holds one voice at a time: starting another stops the current one first.
    Stop();
    _voice = voice;
}

void TAudioChannel::Play(TAudioSample* sample) {
    if (!sample) return;
    // Play and Cue differ only in the last settings flag, which Cue sets to true.
    Start(GetAudioMixer()->PlaySample(sample->Id(), TVoiceSettings{_volume, _pan, _depth, false}));
}

void TAudioChannel::Cue(TAudioSample* sample) {
    if (!sample) return;
    Start(GetAudioMixer()->PlaySample(sample->Id(), TVoiceSettings{_volume, _pan, _depth, true}));
}

bool TAudioChannel::CueMusic(const String& path, bool loop) {
    TAudioDecoderPtr decoder = OpenAudioFile(NativePath(path));
    if (!decoder) return false;
    // Music is streamed from the open decoder rather than decoded whole, with the channel's
    // current volume, pan and depth.
    Start(GetAudioMixer()->PlayStream(std::move(decoder), loop, TVoiceSettings{_volume, _pan, _depth, true}));
    return true;
}

void TAudioChannel::Stop() {
    // Voice 0 means none, so repeated stops do nothing.
    if (_voice) GetAudioMixer()->Stop(_voice);
    _voice = 0;
}

void TAudioChannel::SetPaused(bool paused) { GetAudioMixer()->SetPaused(_voice, paused); }

// A voice can end by itself, so the mixer is asked whether it still exists.
bool TAudioChannel::Playing() { return _voice != 0 && GetAudioMixer()->Exists(_voice); }

namespace {
float Limit(float v, float lo, float hi) {
    // NaN fails v == v and becomes 0; other values are clamped to the range.
    if (!(v == v)) return 0.0f;
    return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

void TAudioChannel::SetVolume(float volume) {
    _volume = Limit(volume, 0.0f, 1.0f);
    // Stored first so that later Play and Cue calls use it, then applied to the current voice.
    GetAudioMixer()->SetVolume(_voice, _volume);
}

void TAudioChannel::SetPan(float pan) {
    _pan = Limit(pan, -1.0f, 1.0f);
    GetAudioMixer()->SetPan(_voice, _pan);
}

void TAudioChannel::SetDepth(float depth) {
    _depth = Limit(depth, -1.0f, 1.0f);
    GetAudioMixer()->SetDepth(_voice, _depth);
}
