/*
 * Keeps samples in _samples and voices in _voices under ids drawn from one counter; every public
 * method takes _mutex, while NextId, Find, AddVoice and Mix expect it held. Render zeroes the
 * output, adds each unpaused voice, moves out the voices Mix marked ended and clips the sum.
 * Values whose destruction may free frames or close streams are moved into locals declared before
 * the lock guard, so they are destroyed after it unlocks.
 */
#include "framework/platform/mixer.h"

#include <algorithm>

namespace {

float Limit(float v, float lo, float hi) {
    // NaN is the only value unequal to itself; without this test it would fail both comparisons
    // and pass through.
    if (!(v == v)) return 0.0f;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

void TMixer::Gains(float volume, float pan, float depth, float& left, float& right) {
    volume = Limit(volume, 0.0f, 1.0f);
    pan = Limit(pan, -1.0f, 1.0f);
    depth = Limit(depth, -1.0f, 1.0f);
    // Depth -1 gives a factor of 0.5, depth -0.4 gives 0.8, and any depth from 0 up gives 1.
    float gain = volume * (depth < 0.0f ? 1.0f + 0.5f * depth : 1.0f);
    // With pan 0.5, left is min(1, 0.5) = 0.5 and right is min(1, 1.5) = 1, so the louder side
    // stays at full gain.
    left = gain * std::min(1.0f, 1.0f - pan);
    right = gain * std::min(1.0f, 1.0f + pan);
}

int32_t TMixer::NextId() {
    // Wraps from INT32_MAX to 1, so 0 is never issued and can mean no sample or no voice.
    _lastId = _lastId == INT32_MAX ? 1 : _lastId + 1;
    return _lastId;
}

int32_t TMixer::AddSample(TFloatBuffer frames, bool loop) {
    // The sample is built before the lock is taken, so the lock covers only the id and the map
    // update.
    auto data = std::allocate_shared<TSampleData>(TMallocAllocator<TSampleData>());
    data->frames = std::move(frames);
    data->loop = loop;
    std::lock_guard<std::mutex> lock(_mutex);
    int32_t id = NextId();
    _samples[id] = std::move(data);
    return id;
}

void TMixer::ReleaseSample(int32_t sampleId) {
    // Declared before the guard so it is destroyed after the unlock; voices that play the sample
    // hold their own pointer and keep it alive.
    TSampleDataPtr last;  // freed after the lock is released
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _samples.find(sampleId);
    if (it == _samples.end()) return;
    last = std::move(it->second);
    _samples.erase(it);
}

size_t TMixer::SampleFrames(int32_t sampleId) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _samples.find(sampleId);
    // Frames are stereo, two floats each.
    return it == _samples.end() ? 0 : it->second->frames.size() / 2;
}

// Runs under _mutex, which PlaySample and PlayStream hold.
int32_t TMixer::AddVoice(TVoice voice, const TVoiceSettings& settings) {
    voice.volume = Limit(settings.volume, 0.0f, 1.0f);
    voice.pan = Limit(settings.pan, -1.0f, 1.0f);
    voice.depth = Limit(settings.depth, -1.0f, 1.0f);
    voice.paused = settings.paused;
    voice.id = NextId();
    _voices.push_back(std::move(voice));
    return _voices.back().id;
}

int32_t TMixer::PlaySample(int32_t sampleId, const TVoiceSettings& settings) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _samples.find(sampleId);
    if (it == _samples.end()) return 0;
    TVoice v;
    v.sample = it->second;
    v.loop = it->second->loop;
    return AddVoice(std::move(v), settings);
}

int32_t TMixer::PlayStream(TAudioDecoderPtr decoder, bool loop, const TVoiceSettings& settings) {
    if (!decoder) return 0;
    std::lock_guard<std::mutex> lock(_mutex);
    TVoice v;
    v.stream = std::move(decoder);
    v.loop = loop;
    return AddVoice(std::move(v), settings);
}

TMixer::TVoice* TMixer::Find(int32_t voiceId) {
    for (TVoice& v : _voices)
        if (v.id == voiceId) return &v;
    return nullptr;
}

void TMixer::Stop(int32_t voiceId) {
    TVoiceList gone;  // destroyed (streams closed) after the lock is released
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = std::find_if(_voices.begin(), _voices.end(), [&](const TVoice& v) { return v.id == voiceId; });
    if (it == _voices.end()) return;
    gone.push_back(std::move(*it));
    _voices.erase(it);
}

bool TMixer::Exists(int32_t voiceId) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Id 0 is never issued, so it is rejected without a search.
    return voiceId != 0 && Find(voiceId) != nullptr;
}

void TMixer::SetPaused(int32_t voiceId, bool paused) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (TVoice* v = Find(voiceId)) v->paused = paused;
}

void TMixer::SetVolume(int32_t voiceId, float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (TVoice* v = Find(voiceId)) v->volume = Limit(volume, 0.0f, 1.0f);
}

void TMixer::SetPan(int32_t voiceId, float pan) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (TVoice* v = Find(voiceId)) v->pan = Limit(pan, -1.0f, 1.0f);
}

void TMixer::SetDepth(int32_t voiceId, float depth) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (TVoice* v = Find(voiceId)) v->depth = Limit(depth, -1.0f, 1.0f);
}

size_t TMixer::VoiceCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _voices.size();
}

void TMixer::Mix(TVoice& v, float* out, size_t frames) {
    float left, right;
    Gains(v.volume, v.pan, v.depth, left, right);
    auto add = [&](const float* in, size_t n, float* dst) {
        for (size_t i = 0; i < n; ++i) {
            dst[2 * i] += in[2 * i] * left;
            dst[2 * i + 1] += in[2 * i + 1] * right;
        }
    };
    size_t done = 0;
    if (v.sample) {
        const TFloatBuffer& data = v.sample->frames;
        size_t length = data.size() / 2;
        while (done < frames) {
            if (v.position >= length) {
                // A looping sample of zero frames would rewind forever, so it ends as well.
                if (!v.loop || length == 0) {
                    v.ended = true;
                    return;
                }
                v.position = 0;
            }
            // With 100 frames, position 90 and 32 frames asked for, this copies 10, rewinds to 0
            // and copies the other 22.
            size_t n = std::min(frames - done, length - v.position);
            add(data.data() + 2 * v.position, n, out + 2 * done);
            v.position += n;
            done += n;
        }
        // A non-looping sample that ends exactly at the block's end is marked now rather than on
        // the next render.
        if (v.position >= length && !v.loop) v.ended = true;
        return;
    }
    // Each read asks for at most frames - done frames of two floats each, so 2 * frames floats
    // suffice; the buffer only grows.
    if (_scratch.size() < 2 * frames) _scratch.resize(2 * frames);
    bool rewound = false;
    while (done < frames) {
        size_t got = v.stream->Read(_scratch.data(), frames - done);
        add(_scratch.data(), got, out + 2 * done);
        done += got;
        // rewound stays set only while reads after a rewind give nothing, so a looping stream that
        // yields no frames ends instead of spinning.
        if (got > 0) rewound = false;
        if (done < frames) {
            // The end of the file: a looping stream starts again, unless it has nothing to give.
            if (!v.loop || rewound || !v.stream->Rewind()) {
                v.ended = true;
                return;
            }
            rewound = true;
        }
    }
}

void TMixer::Render(float* out, size_t frames) {
    // Mix adds into out, so it must start from silence.
    std::fill(out, out + 2 * frames, 0.0f);
    TVoiceList gone;  // destroyed after the lock is released
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (TVoice& v : _voices)
            if (!v.paused) Mix(v, out, frames);
        // Ended voices are removed only after every voice has been mixed, so erasing cannot
        // disturb the mixing loop.
        for (auto it = _voices.begin(); it != _voices.end();) {
            if (it->ended) {
                gone.push_back(std::move(*it));
                it = _voices.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Clips the sum, not each voice; a NaN sample becomes 0.
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = Limit(out[i], -1.0f, 1.0f);
}
