/*
 * Opens a sound file and picks a WAV or Ogg Vorbis decoder from its first four bytes. That decoder
 * reads the file as interleaved stereo float frames at the file's own rate, and a linear resampler
 * wraps it when that rate is not AUDIO_RATE. Callers pull frames with Read until it returns fewer
 * than asked, and Rewind starts the same chain over from the first frame. DecodeAll drives any
 * decoder to its end and returns every frame in one malloc-backed buffer.
 */
#include "framework/platform/audiodecoder.h"

#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

// Lets FilePtr close the FILE when it is destroyed, so an opener that gives up before handing the
// handle on still closes the file.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Little-endian reads as RIFF stores numbers: the bytes 0x10 0x27 read as 0x2710, which is 10000.
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// Turns one block of source frames of 1 or 2 channels into stereo frames.
void ToStereo(const float* in, size_t frames, int32_t channels, float* out) {
    // For mono, channels - 1 is 0, so the one sample goes to both sides; for stereo, index 0 is
    // left and 1 is right.
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = in[i * channels];
        out[2 * i + 1] = in[i * channels + channels - 1];
    }
}

// A decoder that knows its source's rate; wrapped in a resampler when that is not AUDIO_RATE.
class TSourceDecoder : public TAudioDecoder {
public:
    // The opener sets this from the file header; OpenAudioFile compares it with AUDIO_RATE to
    // decide whether a resampler is needed.
    int32_t rate = AUDIO_RATE;
};

// ---------------------------------------------------------------------------------------------
// WAV: a RIFF file with a "fmt " chunk before its "data" chunk. A data chunk that claims more bytes
// than the file holds plays what is there.

class TWavDecoder final : public TSourceDecoder {
public:
    // Takes ownership of the file; a header that leads to no usable data chunk destroys the
    // decoder, which closes the file.
    static std::unique_ptr<TWavDecoder> Open(FilePtr file) {
        std::unique_ptr<TWavDecoder> d(new TWavDecoder);
        d->_file = std::move(file);
        if (!d->ReadHeader()) return nullptr;
        return d;
    }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        // Works in blocks of at most kChunk frames so that _bytes and samples hold a block; _left
        // stops reading at the data chunk's end.
        while (done < frames && _left > 0) {
            size_t n = frames - done;
            if (n > kChunk) n = kChunk;
            if (n > _left) n = size_t(_left);
            // fread counts whole frames of _blockAlign bytes, so a partial frame at the end of the
            // file is never returned.
            size_t got = std::fread(_bytes, _blockAlign, n, _file.get());
            if (got == 0) {
                _left = 0;
                break;
            }
            float samples[kChunk * 2];
            for (size_t i = 0; i < got * _channels; ++i) samples[i] = Sample(_bytes + i * (_bits / 8));
            ToStereo(samples, got, _channels, out + 2 * done);
            done += got;
            _left -= got;
        }
        return done;
    }

    // Integer division truncates: 22050 frames at 44100 Hz give 500 ms.
    int64_t LengthMs() const override { return int64_t(_frames * 1000 / uint64_t(rate)); }

    bool Rewind() override {
        // Seeks back to the first byte of the data chunk and restores the full frame count.
        if (std::fseek(_file.get(), long(_dataOffset), SEEK_SET) != 0) return false;
        _left = _frames;
        return true;
    }

private:
    static constexpr size_t kChunk = 1024;
    FilePtr _file;
    uint32_t _format = 0, _bits = 0, _blockAlign = 0;
    int32_t _channels = 0;
    int64_t _dataOffset = 0;
    uint64_t _frames = 0, _left = 0;
    // Holds kChunk frames of the largest block FormatUsable allows: 2 channels of 4 bytes.
    uint8_t _bytes[kChunk * 8];  // up to 2 channels of 4 bytes

    float Sample(const uint8_t* p) const {
        if (_format == 3) {
            float f;
            uint32_t u = Le32(p);
            std::memcpy(&f, &u, 4);
            return f == f ? f : 0.0f;  // NaN would poison the mix
        }
        switch (_bits) {
        case 8: return (float(p[0]) - 128.0f) / 128.0f;
        case 16: return float(int16_t(Le16(p))) / 32768.0f;
        // The three bytes go into the top of an int32 and shift back down, keeping the sign: 0xFF
        // 0xFF 0x7F gives 8388607, just under 1.0.
        case 24: return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
        default: return float(double(int32_t(Le32(p))) / 2147483648.0);
        }
    }

    bool ReadHeader() {
        FILE* f = _file.get();
        std::rewind(f);
        uint8_t riff[12];
        if (std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff, "RIFF", 4) || std::memcmp(riff + 8, "WAVE", 4))
            return false;
        // The file size bounds the chunk walk and the clamp on a data chunk's claimed size.
        if (std::fseek(f, 0, SEEK_END) != 0) return false;
        int64_t fileSize = std::ftell(f);
        int64_t pos = 12;
        bool haveFormat = false;
        // Walks the chunks in file order and skips unknown ones; a data chunk met before any fmt
        // chunk rejects the file.
        while (pos + 8 <= fileSize) {
            uint8_t head[8];
            if (std::fseek(f, long(pos), SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) return false;
            int64_t size = Le32(head + 4);
            if (!std::memcmp(head, "fmt ", 4)) {
                uint8_t fmt[40] = {};
                // Reads at most 40 bytes, enough for the extensible sub-format at offset 24; fmt
                // starts zeroed, so a short chunk leaves the rest at 0.
                if (size < 16 || std::fread(fmt, 1, size < 40 ? size_t(size) : 40, f) < 16) return false;
                _format = Le16(fmt);
                _channels = int32_t(Le16(fmt + 2));
                // Masking the top bit keeps the rate a non-negative int32.
                rate = int32_t(Le32(fmt + 4) & 0x7fffffff);
                _blockAlign = Le16(fmt + 12);
                _bits = Le16(fmt + 14);
                if (_format == 0xFFFE && size >= 40) _format = Le16(fmt + 24);  // extensible: the sub-format
                haveFormat = true;
            } else if (!std::memcmp(head, "data", 4)) {
                if (!haveFormat || !FormatUsable()) return false;
                _dataOffset = pos + 8;
                int64_t available = fileSize - _dataOffset;
                // A data chunk that claims 1,000,000 bytes, in a file with only 400,000 after its
                // header, plays those 400,000.
                if (size > available) size = available;
                // FormatUsable has made _blockAlign at least 1; with 16-bit stereo it is 4, so
                // 400,000 bytes give 100,000 frames.
                _frames = uint64_t(size) / _blockAlign;
                return Rewind();
            }
            // Chunks are padded to an even length, so a chunk of size 5 advances pos by 8 + 5 + 1
            // = 14.
            pos += 8 + size + (size & 1);
        }
        return false;
    }

    bool FormatUsable() const {
        bool pcm = _format == 1 && (_bits == 8 || _bits == 16 || _bits == 24 || _bits == 32);
        bool flt = _format == 3 && _bits == 32;
        // Tying _blockAlign to channels times bytes per sample matches the frame size that Read
        // and the size of _bytes assume.
        return (pcm || flt) && (_channels == 1 || _channels == 2) && rate >= 1000 && rate <= 768000 &&
               _blockAlign == uint32_t(_channels) * (_bits / 8);
    }
};

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis through vorbisfile. A damaged or truncated stream decodes as far as it goes.

size_t OggRead(void* ptr, size_t size, size_t n, void* src) { return std::fread(ptr, size, n, static_cast<FILE*>(src)); }
// Adapt vorbisfile's callback table to stdio on the FILE*; through OggClose, ov_clear closes the
// file.
int OggSeek(void* src, ogg_int64_t offset, int whence) { return std::fseek(static_cast<FILE*>(src), long(offset), whence); }
long OggTell(void* src) { return std::ftell(static_cast<FILE*>(src)); }
int OggClose(void* src) { return std::fclose(static_cast<FILE*>(src)); }

class TOggDecoder final : public TSourceDecoder {
public:
    static std::unique_ptr<TOggDecoder> Open(FilePtr file) {
        std::unique_ptr<TOggDecoder> d(new TOggDecoder);
        ov_callbacks callbacks = {OggRead, OggSeek, OggClose, OggTell};
        std::rewind(file.get());
        if (ov_open_callbacks(file.get(), &d->_vf, nullptr, 0, callbacks) != 0) return nullptr;  // file still ours
        file.release();  // ov_clear closes it from now on
        d->_open = true;
        vorbis_info* info = ov_info(&d->_vf, -1);
        // Returning here leaves _open set, so the destructor's ov_clear still closes the file.
        if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 1000 || info->rate > 768000)
            return nullptr;
        d->rate = int32_t(info->rate);
        return d;
    }
    ~TOggDecoder() override {
        if (_open) ov_clear(&_vf);
    }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        // Holes are counted within one call; the 64th falls through as a negative result and ends
        // the sound.
        int holes = 0;
        while (done < frames && !_ended) {
            float** pcm = nullptr;
            int link = 0;
            size_t want = frames - done;
            // Asks for at most 4096 frames per call; ov_read_float may return fewer, so the loop
            // continues until the request is met or the stream ends.
            long got = ov_read_float(&_vf, &pcm, want > 4096 ? 4096 : int(want), &link);
            if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: go on after it
            if (got <= 0) {
                _ended = true;
                break;
            }
            // Each link of a chained stream has its own info, so the channel count is taken per
            // block.
            vorbis_info* info = ov_info(&_vf, link);
            int channels = info ? info->channels : 0;
            if (channels != 1 && channels != 2) {  // a chained part of another layout ends the sound
                _ended = true;
                break;
            }
            for (long i = 0; i < got; ++i) {
                // pcm holds one array per channel, and mono uses index 0 for both sides; NaN
                // samples are written as 0.
                float l = pcm[0][i], r = pcm[channels - 1][i];
                out[2 * (done + i)] = l == l ? l : 0.0f;
                out[2 * (done + i) + 1] = r == r ? r : 0.0f;
            }
            done += size_t(got);
        }
        return done;
    }

    int64_t LengthMs() const override {
        // ov_time_total takes a non-const pointer, hence the cast; a negative result reads as an
        // unknown length.
        double seconds = ov_time_total(const_cast<OggVorbis_File*>(&_vf), -1);
        return seconds < 0 ? -1 : int64_t(seconds * 1000.0);
    }

    bool Rewind() override {
        // Seeks to the start of the stream and clears the end flag so that Read decodes again.
        if (ov_raw_seek(&_vf, 0) != 0) return false;
        _ended = false;
        return true;
    }

private:
    TOggDecoder() { std::memset(&_vf, 0, sizeof _vf); }
    OggVorbis_File _vf;
    bool _open = false;
    bool _ended = false;
};

// ---------------------------------------------------------------------------------------------
// Linear interpolation from the source rate to AUDIO_RATE.

class TResampler final : public TAudioDecoder {
public:
    // _step counts source frames per output frame: a 22050 Hz source gives 0.5, so each source
    // frame yields two output frames.
    TResampler(std::unique_ptr<TSourceDecoder> source)
        : _source(std::move(source)), _step(double(_source->rate) / AUDIO_RATE) {}

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            size_t i = size_t(_pos);
            // Interpolation needs frames i and i + 1 in _buf; when i + 1 is not there, the loop
            // refills and tries again, and it stops when nothing more comes.
            if (i + 1 >= _buf.size() / 2) {
                if (!Refill()) break;
                continue;
            }
            // With _pos at 3.25, the output lies a quarter of the way from frame 3 to frame 4.
            float frac = float(_pos - double(i));
            for (int c = 0; c < 2; ++c) {
                float a = _buf[2 * i + c], b = _buf[2 * i + 2 + c];
                out[2 * done + c] = a + (b - a) * frac;
            }
            ++done;
            _pos += _step;
        }
        return done;
    }

    int64_t LengthMs() const override { return _source->LengthMs(); }

    // Clearing the buffer and position keeps frames of the earlier pass out of the new one.
    bool Rewind() override {
        if (!_source->Rewind()) return false;
        _buf.clear();
        _pos = 0;
        _padded = false;
        return true;
    }

private:
    std::unique_ptr<TSourceDecoder> _source;
    double _step;
    double _pos = 0;  // in source frames, relative to the start of _buf
    // Set once the last frame has been repeated, so each pass is padded only once.
    bool _padded = false;
    TFloatBuffer _buf;

    // Drops the frames already passed and appends more; false once the source is exhausted.
    bool Refill() {
        // Drops the whole frames already behind _pos, at most as many as _buf holds, and shifts
        // _pos by the same count so it stays relative to _buf.
        size_t keep = size_t(_pos);
        if (keep > _buf.size() / 2) keep = _buf.size() / 2;
        _buf.erase(_buf.begin(), _buf.begin() + 2 * keep);
        _pos -= double(keep);
        size_t have = _buf.size();
        // Grows by room for 2048 frames, then trims to what the source delivered.
        _buf.resize(have + 2 * 2048);
        size_t got = _source->Read(_buf.data() + have, 2048);
        _buf.resize(have + 2 * got);
        if (got > 0) return true;
        // An empty buffer has no last frame to repeat.
        if (_padded || _buf.empty()) return false;
        // The last source frame has no successor to interpolate with: repeat it once.
        _buf.push_back(_buf[_buf.size() - 2]);
        // After the first push, the last frame's right sample again sits at size() - 2, so the two
        // pushes copy left and then right.
        _buf.push_back(_buf[_buf.size() - 2]);
        _padded = true;
        return true;
    }
};

}  // namespace

// The format is decided from the content of the file alone.
TAudioDecoderPtr OpenAudioFile(const std::string& nativePath) {
    FilePtr file(std::fopen(nativePath.c_str(), "rb"));
    if (!file) return nullptr;
    char magic[4] = {};
    // A file shorter than four bytes is no sound; any other magic leaves decoder null.
    if (std::fread(magic, 1, 4, file.get()) != 4) return nullptr;
    std::unique_ptr<TSourceDecoder> decoder;
    if (!std::memcmp(magic, "RIFF", 4)) decoder = TWavDecoder::Open(std::move(file));
    else if (!std::memcmp(magic, "OggS", 4)) decoder = TOggDecoder::Open(std::move(file));
    if (!decoder) return nullptr;
    // A decoder already at AUDIO_RATE is returned as it is.
    if (decoder->rate == AUDIO_RATE) return decoder;
    return TAudioDecoderPtr(new TResampler(std::move(decoder)));
}

// Reads blocks of 8192 frames into a growing buffer; have counts floats, two per frame, and the
// final resize drops the unused room of the last block.
TFloatBuffer DecodeAll(TAudioDecoder& decoder) {
    TFloatBuffer frames;
    size_t have = 0;
    for (;;) {
        frames.resize(have + 2 * 8192);
        size_t got = decoder.Read(frames.data() + have, 8192);
        have += 2 * got;
        // Only an empty read ends the loop, so short reads before the end are still collected.
        if (got == 0) break;
    }
    frames.resize(have);
    frames.shrink_to_fit();
    return frames;
}
