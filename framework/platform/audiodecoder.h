// Sound file decoders for the mixer: WAV (8/16/24/32-bit PCM, 32-bit float) and Ogg Vorbis (through
// vorbisfile), mono or stereo, read as interleaved stereo float frames at the mixer's 44100 Hz
// (other rates are resampled linearly). Plain C++ memory outside the collector: decoders may be used
// and destroyed on the audio device's thread. Depends on nothing of ours.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

constexpr int32_t AUDIO_RATE = 44100;
constexpr int32_t AUDIO_CHANNELS = 2;

// std::allocator goes through the collector's global operator new (libgccpp replaces it); the mixer's
// memory uses malloc instead, so the collector never scans it and any thread may free it.
template <class T> struct TMallocAllocator {
    using value_type = T;
    TMallocAllocator() = default;
    template <class U> TMallocAllocator(const TMallocAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void* p = std::malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U> bool operator==(const TMallocAllocator<U>&) const { return true; }
};
using TFloatBuffer = std::vector<float, TMallocAllocator<float>>;

// Classes allocated with new that the audio thread may delete: malloc instead of the collector.
struct TMallocObject {
    static void* operator new(size_t n) {
        void* p = std::malloc(n);
        if (!p) throw std::bad_alloc();
        return p;
    }
    static void operator delete(void* p) { std::free(p); }
};

// A source of stereo float frames at AUDIO_RATE.
class TAudioDecoder : public TMallocObject {
public:
    virtual ~TAudioDecoder() = default;
    // Writes up to frames frames (2 floats each) to out; fewer only at the end of the data.
    virtual size_t Read(float* out, size_t frames) = 0;
    // Starts again from the first frame; false when that is impossible.
    virtual bool Rewind() = 0;
    // Length of one pass in milliseconds, -1 when unknown.
    virtual int64_t LengthMs() const = 0;
};
using TAudioDecoderPtr = std::unique_ptr<TAudioDecoder>;

// The decoder for a WAV or Ogg Vorbis file (told apart by content), resampled to AUDIO_RATE when
// needed; null when the file is missing, of another format, or not mono or stereo.
TAudioDecoderPtr OpenAudioFile(const std::string& nativePath);
// Every frame of the decoder (interleaved stereo).
TFloatBuffer DecodeAll(TAudioDecoder& decoder);
