// The software mixer behind "render N frames into this buffer": voices of decoded samples or of
// streamed files, each with volume, pan and depth, summed into interleaved stereo float frames at
// 44100 Hz and clipped to -1..1. The audio device's callback thread, the silent sink and the tests
// all call Render. Everything here is plain C++ memory (malloc-backed, never the collector's) guarded
// by the mixer's own mutex; the program's collected objects hold sample and voice ids only.
//
// Levels: gain = volume x depth factor, left = gain x min(1, 1 - pan), right = gain x min(1, 1 + pan)
// (a balance law: a centred voice plays both sides at full level, a voice panned hard to one side is
// silent on the other). Depth 0..1 (in front) leaves the level alone; behind the listener the level
// falls linearly to half at depth -1. Volume is limited to 0..1, pan and depth to -1..1, NaN reads 0.
// Depends on audiodecoder.h.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/platform/audiodecoder.h"

// Decoded frames shared by the voices that play them.
struct TSampleData {
    TFloatBuffer frames;  // interleaved stereo
    bool loop = false;
};
using TSampleDataPtr = std::shared_ptr<const TSampleData>;

// The settings a voice starts with.
struct TVoiceSettings {
    float volume = 1.0f;
    float pan = 0.0f;
    float depth = 0.0f;
    bool paused = false;
};

class TMixer : public TMallocObject {
public:
    // Takes the frames; returns the sample's id (never 0).
    int32_t AddSample(TFloatBuffer frames, bool loop);
    // Forgets the sample; voices that play it play on to their end.
    void ReleaseSample(int32_t sampleId);
    // Frames of a sample (0 for an unknown id).
    size_t SampleFrames(int32_t sampleId);

    // Starts a voice of the sample (looping when the sample loops); 0 for an unknown sample.
    int32_t PlaySample(int32_t sampleId, const TVoiceSettings& settings);
    // Starts a voice that streams from the decoder, rewinding it at its end when loop is set.
    int32_t PlayStream(TAudioDecoderPtr decoder, bool loop, const TVoiceSettings& settings);
    // Ends the voice; nothing for an ended or unknown one.
    void Stop(int32_t voiceId);
    // Whether the voice exists: started, not stopped and not at the end of a non-looping sound.
    // A paused voice exists.
    bool Exists(int32_t voiceId);
    void SetPaused(int32_t voiceId, bool paused);
    void SetVolume(int32_t voiceId, float volume);
    void SetPan(int32_t voiceId, float pan);
    void SetDepth(int32_t voiceId, float depth);
    // Voices that exist.
    size_t VoiceCount();

    // Writes frames stereo frames (2 floats each) to out: the sum of every unpaused voice, clipped.
    // Voices that reach the end of a non-looping sound are removed.
    void Render(float* out, size_t frames);

    // The left and right gains of the settings, by the laws above.
    static void Gains(float volume, float pan, float depth, float& left, float& right);

private:
    struct TVoice {
        int32_t id = 0;
        TSampleDataPtr sample;             // either a decoded sample
        TAudioDecoderPtr stream;           // or a streamed file
        bool loop = false;
        size_t position = 0;               // next sample frame
        float volume = 1.0f, pan = 0.0f, depth = 0.0f;
        bool paused = false;
        bool ended = false;
    };
    using TVoiceList = std::vector<TVoice, TMallocAllocator<TVoice>>;
    using TSampleMap = std::map<int32_t, TSampleDataPtr, std::less<int32_t>,
                                TMallocAllocator<std::pair<const int32_t, TSampleDataPtr>>>;

    std::mutex _mutex;
    TVoiceList _voices;
    TSampleMap _samples;
    TFloatBuffer _scratch;  // stream frames of one render step
    int32_t _lastId = 0;

    int32_t NextId();
    TVoice* Find(int32_t voiceId);
    int32_t AddVoice(TVoice voice, const TVoiceSettings& settings);
    // Adds the voice's next frames to out; marks it ended at the end of its sound.
    void Mix(TVoice& v, float* out, size_t frames);
};
