// The mixer renders known buffers exactly; WAV and Ogg Vorbis files decode to stereo 44100 Hz
// frames and bad files yield nothing; the output driver never fails without a sound device.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/platform/audio.h"
#include "framework/platform/clock.h"

namespace {

TFloatBuffer Constant(size_t frames, float left, float right) {
    TFloatBuffer b;
    for (size_t i = 0; i < frames; ++i) {
        b.push_back(left);
        b.push_back(right);
    }
    return b;
}

// Frame i holds (i, -i) / 100, so a rendered value tells the position it came from.
TFloatBuffer Ramp(size_t frames) {
    TFloatBuffer b;
    for (size_t i = 0; i < frames; ++i) {
        b.push_back(float(i) / 100.0f);
        b.push_back(-float(i) / 100.0f);
    }
    return b;
}

std::vector<float> Render(TMixer& m, size_t frames) {
    // The output is prefilled with 99, so any sample Render fails to write shows up instead of
    // passing as silence.
    std::vector<float> out(2 * frames, 99.0f);
    m.Render(out.data(), frames);
    return out;
}

// A WAV file: format tag, channels, rate, bits, and the raw data bytes; extensible wraps the tag.
std::string WavBytes(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                     bool extensible = false, uint32_t claimedDataSize = 0) {
    // Values are written little-endian. le32 writes the low 16 bits first, then the high ones.
    auto le16 = [](std::string& s, uint32_t v) { s += char(v & 255), s += char(v >> 8 & 255); };
    auto le32 = [&](std::string& s, uint32_t v) { le16(s, v & 0xffff), le16(s, v >> 16); };
    std::string fmt;
    le16(fmt, extensible ? 0xFFFE : format);
    le16(fmt, channels);
    le32(fmt, rate);
    // The byte rate and block align are derived from the other fields: 44100 Hz, one channel and
    // 16 bits give 88200 and 2.
    le32(fmt, rate * channels * bits / 8);
    le16(fmt, channels * bits / 8);
    le16(fmt, bits);
    // The extensible form carries the tag 0xFFFE. The extension holds 22 bytes: valid bits, a zero
    // channel mask, then the real format code at the start of a sub-format block.
    if (extensible) {
        le16(fmt, 22);
        le16(fmt, bits);
        le32(fmt, 0);
        le16(fmt, format);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVE";
    body += "LIST";  // a chunk to skip, of odd size with its pad byte
    le32(body, 3);
    body += std::string("abc\0", 4);
    body += "fmt ";
    le32(body, uint32_t(fmt.size()));
    body += fmt;
    body += "data";
    // A nonzero claimedDataSize lets a test declare more data than follows. Zero means the real
    // size.
    le32(body, claimedDataSize ? claimedDataSize : uint32_t(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts everything after the size field, from "WAVE" to the end.
    le32(file, uint32_t(body.size()));
    return file + body;
}

// The suite's tests run in parallel processes in one folder: write beside the target and rename,
// so that no test reads a file another one is still writing.
std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The process id in the scratch name keeps parallel writers of the same target apart.
    std::string scratch = name + "." + std::to_string(getpid()) + ".part";
    FILE* f = std::fopen(scratch.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::rename(scratch.c_str(), name.c_str());
    return name;
}

std::string Pcm16(const std::vector<int16_t>& samples) {
    std::string s;
    // The cast to uint16_t keeps the two's complement bits of negatives. Each sample goes low byte
    // first.
    for (int16_t v : samples) s += char(uint16_t(v) & 255), s += char(uint16_t(v) >> 8);
    return s;
}

TFloatBuffer DecodeFile(const std::string& path, bool* opened = nullptr) {
    TAudioDecoderPtr d = OpenAudioFile(path);
    // opened tells a file that fails to open from one that opens and decodes to nothing.
    if (opened) *opened = d != nullptr;
    return d ? DecodeAll(*d) : TFloatBuffer();
}

const std::string kOgg = std::string(OSTRAVEL_TEST_DATA) + "/audio/sine441_mono22050.ogg";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mixer

TEST(Mixer, GainsFollowTheBalanceLawAndTheDepthDamping) {
    // The cases show the rule. The side panned away from is scaled by 1 - |pan|, so pan 0.5 gives
    // left 0.5. A negative depth damps both sides by 1 + depth / 2, so depth -0.5 gives 0.75.
    // Out-of-range inputs are clamped: {2, -3, 5} acts as volume 1, pan -1, depth 1. A negative or
    // NaN volume is silent, and a NaN pan or depth acts as 0.
    struct Case {
        float volume, pan, depth, left, right;
    } cases[] = {
        {1, 0, 0, 1, 1},          {0.5f, 0, 0, 0.5f, 0.5f},   {1, 1, 0, 0, 1},
        {1, -1, 0, 1, 0},         {1, 0.5f, 0, 0.5f, 1},      {1, -0.25f, 0, 1, 0.75f},
        {1, 0, 1, 1, 1},          {1, 0, -1, 0.5f, 0.5f},     {1, 0, -0.5f, 0.75f, 0.75f},
        {2, -3, 5, 1, 0},         {-1, 0, 0, 0, 0},           {NAN, NAN, NAN, 0, 0},
        {1, NAN, NAN, 1, 1},
    };
    for (const Case& c : cases) {
        float l, r;
        TMixer::Gains(c.volume, c.pan, c.depth, l, r);
        EXPECT_FLOAT_EQ(l, c.left) << c.volume << " " << c.pan << " " << c.depth;
        EXPECT_FLOAT_EQ(r, c.right) << c.volume << " " << c.pan << " " << c.depth;
    }
}

TEST(Mixer, RendersAVoiceWithItsLevelsAndSilenceWithoutOne) {
    TMixer m;
    std::vector<float> silent = Render(m, 4);
    // With no voice, Render still overwrites every prefilled 99 with zero.
    for (float v : silent) EXPECT_EQ(v, 0.0f);
    int32_t s = m.AddSample(Constant(8, 0.25f, 0.5f), false);
    // The fields are volume, pan, depth and paused. Left is 0.25 × 0.5 volume × 0.5 pan damping =
    // 0.0625. Right is 0.5 × 0.5 = 0.25.
    int32_t v = m.PlaySample(s, TVoiceSettings{0.5f, 0.5f, 0.0f, false});
    // Zero is the id returned on failure, as the unknown sample below shows.
    ASSERT_NE(v, 0);
    std::vector<float> out = Render(m, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], 0.0625f);
        EXPECT_FLOAT_EQ(out[2 * i + 1], 0.25f);
    }
    m.SetVolume(v, 1.0f);
    m.SetPan(v, -1.0f);
    out = Render(m, 1);
    // At volume 1 and full left pan, the left side keeps the sample's 0.25 and the right goes
    // silent.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_EQ(m.PlaySample(12345, TVoiceSettings{}), 0);
}

TEST(Mixer, SumsVoicesAndClipsTheSum) {
    TMixer m;
    int32_t a = m.AddSample(Constant(4, 0.75f, -0.75f), false);
    int32_t b = m.AddSample(Constant(4, 0.5f, -0.125f), false);
    m.PlaySample(a, TVoiceSettings{});
    m.PlaySample(b, TVoiceSettings{});
    std::vector<float> out = Render(m, 2);
    // Left sums 0.75 + 0.5 = 1.25 and is clipped to 1. Right sums -0.75 - 0.125 = -0.875 and stays
    // in range.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -0.875f);
    m.PlaySample(a, TVoiceSettings{});
    out = Render(m, 1);
    // With a third voice, right sums -0.75 - 0.125 - 0.75 = -1.625, which clips to -1.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST(Mixer, PausedVoicesKeepTheirPlaceAndStoppedOnesAreGone) {
    TMixer m;
    int32_t s = m.AddSample(Ramp(10), false);
    int32_t v = m.PlaySample(s, TVoiceSettings{1, 0, 0, true});
    EXPECT_EQ(Render(m, 3)[0], 0.0f);  // cued paused: nothing yet
    m.SetPaused(v, false);
    std::vector<float> out = Render(m, 2);
    // out[2] is the second frame's left value, 0.01. The three paused frames did not move the
    // position off frame 0.
    EXPECT_FLOAT_EQ(out[2], 0.01f);
    m.SetPaused(v, true);
    EXPECT_EQ(Render(m, 2)[0], 0.0f);
    EXPECT_TRUE(m.Exists(v));
    m.SetPaused(v, false);
    out = Render(m, 1);
    // The two paused frames did not advance the voice either, so it resumes at frame 2.
    EXPECT_FLOAT_EQ(out[0], 0.02f);
    EXPECT_FLOAT_EQ(out[1], -0.02f);
    m.Stop(v);
    EXPECT_FALSE(m.Exists(v));
    EXPECT_EQ(Render(m, 1)[0], 0.0f);
    // Stopping and changing the volume of an id that is gone are only expected to return.
    m.Stop(v);  // again: nothing
    m.SetVolume(v, 0.5f);
}

TEST(Mixer, LoopingSamplesWrapAndOthersEndAndFreeTheirVoice) {
    TMixer m;
    int32_t looped = m.AddSample(Ramp(5), true);
    int32_t once = m.AddSample(Ramp(5), false);
    int32_t lv = m.PlaySample(looped, TVoiceSettings{});
    // A five-frame loop wraps every five frames, so 12 frames read 0 to 4 twice, then 0 and 1.
    std::vector<float> out = Render(m, 12);
    const float expected[] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i] / 100.0f) << i;
    m.Stop(lv);

    int32_t ov = m.PlaySample(once, TVoiceSettings{});
    out = Render(m, 5);  // ends exactly at the end of the buffer
    EXPECT_FLOAT_EQ(out[8], 0.04f);
    // The voice ends in the same Render that reaches its last frame, so the voice count drops to
    // zero at once.
    EXPECT_FALSE(m.Exists(ov));
    EXPECT_EQ(m.VoiceCount(), 0u);

    ov = m.PlaySample(once, TVoiceSettings{});
    // Eight frames from a five-frame sample: out[10], the left value of frame 5, is already
    // silent.
    out = Render(m, 8);
    EXPECT_FLOAT_EQ(out[8], 0.04f);
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_FALSE(m.Exists(ov));
}

TEST(Mixer, ReleasedSamplesPlayOnWhereTheyPlay) {
    TMixer m;
    int32_t s = m.AddSample(Constant(4, 0.5f, 0.5f), false);
    EXPECT_EQ(m.SampleFrames(s), 4u);
    int32_t v = m.PlaySample(s, TVoiceSettings{});
    // Releasing invalidates the sample id for frame counts and new plays. The voice already
    // playing runs to its end: out[6] is frame 3 at 0.5.
    m.ReleaseSample(s);
    EXPECT_EQ(m.SampleFrames(s), 0u);
    EXPECT_EQ(m.PlaySample(s, TVoiceSettings{}), 0);
    EXPECT_FLOAT_EQ(Render(m, 4)[6], 0.5f);
    EXPECT_FALSE(m.Exists(v));
}

TEST(Mixer, StreamsLoopOrEndWithTheirFile) {
    // The mono samples 0, 8192 and 16384 scale to 0, 0.25 and 0.5 on both channels. The loop
    // checks the right channel.
    std::string path = WriteFile("stream.wav", WavBytes(1, 1, 44100, 16, Pcm16({0, 8192, 16384})));
    TMixer m;
    int32_t looped = m.PlayStream(OpenAudioFile(path), true, TVoiceSettings{});
    std::vector<float> out = Render(m, 7);
    const float expected[] = {0, 0.25f, 0.5f, 0, 0.25f, 0.5f, 0};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[2 * i + 1], expected[i]) << i;
    EXPECT_TRUE(m.Exists(looped));
    // Even at volume 0, the three-frame stream ends within the four rendered frames.
    int32_t once = m.PlayStream(OpenAudioFile(path), false, TVoiceSettings{0, 0, 0, false});
    Render(m, 4);
    EXPECT_FALSE(m.Exists(once));
    EXPECT_TRUE(m.Exists(looped));
    EXPECT_EQ(m.PlayStream(nullptr, false, TVoiceSettings{}), 0);

    std::string empty = WriteFile("empty.wav", WavBytes(1, 1, 44100, 16, ""));
    int32_t nothing = m.PlayStream(OpenAudioFile(empty), true, TVoiceSettings{});
    Render(m, 4);  // a looping empty file ends instead of spinning
    EXPECT_FALSE(m.Exists(nothing));
}

// ---------------------------------------------------------------------------------------------
// Decoding

TEST(AudioDecoding, WavSampleFormatsDecodeToStereoFloat) {
    struct Case {
        const char* name;
        uint16_t format, channels, bits;
        std::string data;
        bool extensible;
        std::vector<float> frames;  // interleaved stereo
    } cases[] = {
        {"u8 mono", 1, 1, 8, std::string("\x80\xC0\x00", 3), false, {0, 0, 0.5f, 0.5f, -1, -1}},
        {"s16 mono", 1, 1, 16, Pcm16({-32768, 16384}), false, {-1, -1, 0.5f, 0.5f}},
        {"s16 stereo", 1, 2, 16, Pcm16({8192, -8192}), false, {0.25f, -0.25f}},
        {"s24 stereo", 1, 2, 24, std::string("\x00\x00\x40\x00\x00\xC0", 6), false, {0.5f, -0.5f}},
        {"s32 mono", 1, 1, 32, std::string("\x00\x00\x00\xC0", 4), false, {-0.5f, -0.5f}},
        {"f32 mono", 3, 1, 32, std::string("\x00\x00\x80\x3E", 4), false, {0.25f, 0.25f}},
        {"f32 NaN", 3, 1, 32, std::string("\x00\x00\xC0\x7F", 4), false, {0, 0}},
        {"extensible s16", 1, 2, 16, Pcm16({16384, -16384}), true, {0.5f, -0.5f}},
    };
    // The expected values show the scales. 8-bit data is unsigned around 0x80 (0x80 is 0, 0x00 is
    // -1). 16-bit divides by 32768, so -32768 becomes -1 and 16384 becomes 0.5. A NaN float
    // becomes 0, and mono is copied to both sides.
    for (const Case& c : cases) {
        std::string path = WriteFile("format.wav", WavBytes(c.format, c.channels, 44100, c.bits, c.data, c.extensible));
        bool opened = false;
        TFloatBuffer got = DecodeFile(path, &opened);
        ASSERT_TRUE(opened) << c.name;
        ASSERT_EQ(got.size(), c.frames.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.frames[i]) << c.name << " " << i;
    }
}

TEST(AudioDecoding, OtherRatesAreResampledLinearly) {
    // At 22050 Hz each source sample spans two output frames, so three samples give 6 frames (12
    // floats). The midpoints are interpolated: 0, 0.25, 0.5, 0.25, 0, and the last frame is 0.
    std::string path = WriteFile("half.wav", WavBytes(1, 1, 22050, 16, Pcm16({0, 16384, 0})));
    TFloatBuffer got = DecodeFile(path);
    const float expected[] = {0, 0.25f, 0.5f, 0.25f, 0, 0};
    ASSERT_EQ(got.size(), 12u);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got[2 * i], expected[i]) << i;

    std::vector<int16_t> second(48000, 8192);
    got = DecodeFile(WriteFile("48k.wav", WavBytes(1, 1, 48000, 16, Pcm16(second))));
    // 48000 samples are one second, about 44100 frames once resampled; the tolerance allows for
    // rounding at the ends. got[1000] is frame 500's left value, 8192 / 32768 = 0.25.
    EXPECT_NEAR(double(got.size() / 2), 44100.0, 2.0);
    EXPECT_FLOAT_EQ(got[1000], 0.25f);
}

TEST(AudioDecoding, BadWavFilesYieldNothingAndShortDataPlaysWhatIsThere) {
    std::string good = WavBytes(1, 1, 44100, 16, Pcm16({1, 2, 3, 4}));
    // This holds a valid RIFF header and a data chunk but no fmt chunk.
    std::string noFormat = "RIFF\x10\x00\x00\x00WAVEdata\x04\x00\x00\x00\x01\x00\x02\x00";
    // Of the cases, "cut in the format" keeps 30 bytes: 12 of RIFF header, 12 of LIST chunk, then
    // only 6 of the fmt chunk's 8-byte header.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not riff", "hello, this is text"},
        {"riff header only", good.substr(0, 12)},
        {"data before fmt", noFormat},
        {"three channels", WavBytes(1, 3, 44100, 16, Pcm16({1, 2, 3}))},
        {"12-bit", WavBytes(1, 1, 44100, 12, Pcm16({1}))},
        {"compressed", WavBytes(2, 1, 44100, 16, Pcm16({1}))},
        {"rate 0", WavBytes(1, 1, 0, 16, Pcm16({1}))},
        {"cut in the format", good.substr(0, 30)},
    };
    for (const Case& c : cases) {
        // opened starts true, so each case proves the decoder cleared it.
        bool opened = true;
        DecodeFile(WriteFile("bad.wav", c.bytes), &opened);
        EXPECT_FALSE(opened) << c.name;
    }
    bool opened = true;
    DecodeFile("no-such-file.wav", &opened);
    EXPECT_FALSE(opened);

    // The header claims 0x7ffffff0 data bytes, but only 5 remain after the cut. The file still
    // opens and decodes up to where the data ends.
    std::string claimsMore = WavBytes(1, 1, 44100, 16, Pcm16({16384, 16384, 16384}), false, 0x7ffffff0);
    TFloatBuffer got = DecodeFile(WriteFile("short.wav", claimsMore.substr(0, claimsMore.size() - 1)), &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(got.size(), 4u);  // two whole frames; the half frame is dropped
}

TEST(AudioDecoding, OggVorbisDecodesResampledToStereo) {
    bool opened = false;
    TFloatBuffer got = DecodeFile(kOgg, &opened);
    ASSERT_TRUE(opened);
    // One second of a 441 Hz sine at half amplitude with a little noise, mono at 22050 Hz, in two
    // audio pages (a cut file loses its last page).
    EXPECT_NEAR(double(got.size() / 2), 44100.0, 4.0);
    float peak = 0;
    for (size_t i = 0; i < got.size(); i += 2) {
        // The mono source is copied to both channels, so the two sides match exactly.
        EXPECT_EQ(got[i], got[i + 1]);
        peak = std::max(peak, std::fabs(got[i]));
    }
    EXPECT_NEAR(peak, 0.5f, 0.1f);
    EXPECT_EQ(AudioFileLengthMs(String(kOgg)), 1000);
}

TEST(AudioDecoding, TruncatedOrDamagedOggDecodesWhatItCan) {
    FILE* f = std::fopen(kOgg.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes(65536, '\0');
    // The resize keeps only the bytes fread returned, up to 64 KiB.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    size_t full = DecodeFile(kOgg).size();

    bool opened = false;
    // Dropping the last 300 bytes still opens the file but yields fewer frames than the whole
    // file.
    TFloatBuffer part = DecodeFile(WriteFile("cut.ogg", bytes.substr(0, bytes.size() - 300)), &opened);
    ASSERT_TRUE(opened);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), full);

    std::string damaged = bytes;
    // 200 bytes in the middle are overwritten with a pattern. The test only requires that decoding
    // returns.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 200; ++i) damaged[i] = char(i * 7);
    DecodeFile(WriteFile("damaged.ogg", damaged));  // must not crash

    // Neither 200 bytes of headers nor a bare page marker is enough to open a decoder.
    DecodeFile(WriteFile("headers.ogg", bytes.substr(0, 200)), &opened);
    EXPECT_FALSE(opened);
    DecodeFile(WriteFile("magic.ogg", "OggS and nothing else"), &opened);
    EXPECT_FALSE(opened);
}

// ---------------------------------------------------------------------------------------------
// Output driver, sounds and channels

namespace {
// The fake time is only ever advanced, never reset, so it carries over between tests. Only the
// differences matter.
int32_t fakeNow = 0;
int32_t FakeClock() { return fakeNow; }

struct AudioOutput : ::testing::Test {
    // The fake millisecond source is installed for each test and cleared with nullptr afterward,
    // so the silent sink's timing follows Advance alone.
    void SetUp() override { SetMilliSecsSource(FakeClock); }
    void TearDown() override { SetMilliSecsSource(nullptr); }
    // Advances the clock and lets the silent sink render the time.
    static void Advance(int32_t ms) {
        fakeNow += ms;
        UpdateAudio();
    }
};
}  // namespace

TEST_F(AudioOutput, NoneAndUnknownOrMissingApisGiveTheSilentSink) {
    // "none" gives the silent sink, and its API name reads "NONE". An unknown name falls back to
    // the same sink.
    EXPECT_EQ(OpenAudioDriver("none"), AUDIO_OUTPUT_SILENT);
    EXPECT_EQ(AudioOutputKind(), AUDIO_OUTPUT_SILENT);
    EXPECT_EQ(AudioDriverApi().ToUTF8(), "NONE");
    EXPECT_EQ(OpenAudioDriver("NO_SUCH_API"), AUDIO_OUTPUT_SILENT);
    EXPECT_EQ(AudioDriverApi().ToUTF8(), "NONE");
    // Not compiled into this build's RtAudio: asking for it must not give another API.
    EXPECT_EQ(OpenAudioDriver("WINDOWS_DS"), AUDIO_OUTPUT_SILENT);
    EXPECT_EQ(OpenAudioDriver("MACOSX_CORE"), AUDIO_OUTPUT_SILENT);
}

TEST_F(AudioOutput, AutomaticOpensADeviceOrFallsBackWithoutFailing) {
    int32_t kind = OpenAudioDriver("AUTOMATIC");
    EXPECT_TRUE(kind == AUDIO_OUTPUT_DEVICE || kind == AUDIO_OUTPUT_SILENT);
    if (kind == AUDIO_OUTPUT_DEVICE) EXPECT_NE(AudioDriverApi().ToUTF8(), "NONE");
    else EXPECT_EQ(AudioDriverApi().ToUTF8(), "NONE");
    EXPECT_EQ(OpenAudioDriver("automatic"), kind);  // the same driver again keeps it
    // ALSA may or may not reach a device on this machine, but it must not fail.
    int32_t alsa = OpenAudioDriver("LINUX_ALSA");
    EXPECT_TRUE(alsa == AUDIO_OUTPUT_DEVICE || alsa == AUDIO_OUTPUT_SILENT);
}

// A private PulseAudio server with a null sink, for as long as the object lives; Running() is false
// when the server is not installed or does not start.
class TPulseNullSink {
public:
    TPulseNullSink() {
        // When pulseaudio is not found, the constructor returns with _pid at 0, so Running() is
        // false.
        if (std::system("command -v pulseaudio > /dev/null 2>&1") != 0) return;
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
        char dir[] = "/tmp/ostravel-pulse-XXXXXX";
        if (!mkdtemp(dir)) return;
        _dir = dir;
        // HOME and XDG_RUNTIME_DIR point into the new folder, so the server keeps its pid file and
        // socket there. An idle time of -1 keeps it alive, and anonymous auth lets the client
        // connect.
        std::string start = "env HOME=" + _dir + " XDG_RUNTIME_DIR=" + _dir +
                            " pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes"
                            " -L 'module-null-sink sink_name=test_null'"
                            " -L 'module-native-protocol-unix auth-anonymous=1' > /dev/null 2>&1";
        if (std::system(start.c_str()) != 0) return;
        // The pid file is polled up to 50 times, 100 ms apart, about five seconds in all.
        for (int i = 0; i < 50 && !_pid; ++i) {
            if (FILE* f = std::fopen((_dir + "/pulse/pid").c_str(), "r")) {
                if (std::fscanf(f, "%d", &_pid) != 1) _pid = 0;
                std::fclose(f);
            }
            if (!_pid) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // PULSE_SERVER is set only once a pid was read, so clients never look for a server that
        // did not start.
        if (_pid) setenv("PULSE_SERVER", ("unix:" + _dir + "/pulse/native").c_str(), 1);
    }
    ~TPulseNullSink() {
        unsetenv("PULSE_SERVER");
        // The server gets SIGTERM only when its pid was read. The folder is removed whenever it
        // was created.
        if (_pid) kill(pid_t(_pid), SIGTERM);
        if (!_dir.empty()) std::system(("rm -rf " + _dir).c_str());
    }
    bool Running() const { return _pid != 0; }

private:
    std::string _dir;
    int _pid = 0;
};

TEST_F(AudioOutput, APulseNullSinkIsARealDeviceThatPlaysSoundsInRealTime) {
    TPulseNullSink server;
    if (!server.Running()) GTEST_SKIP() << "no PulseAudio server could be started";
    ASSERT_EQ(OpenAudioDriver("LINUX_PULSE"), AUDIO_OUTPUT_DEVICE);
    EXPECT_EQ(AudioDriverApi().ToUTF8(), "LINUX_PULSE");
    // 4410 samples at 44100 Hz last 100 ms.
    std::vector<int16_t> tenth(4410, 1000);
    TAudioSample* s = TAudioSample::Load(String(WriteFile("pulse.wav", WavBytes(1, 1, 44100, 16, Pcm16(tenth)))), false);
    ASSERT_NE(s, nullptr);
    TAudioChannel* c = TAudioChannel::Alloc();
    c->Play(s);
    // The device's callback renders: the sound ends without any update.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The test never calls Advance or UpdateAudio here. It waits at most five seconds, polling
    // every 20 ms.
    while (c->Playing() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(c->Playing());
    // The driver goes back to the silent sink so that later tests do not render on the device.
    OpenAudioDriver("NONE");
}

TEST_F(AudioOutput, TheSilentSinkPlaysSoundsForTheirLength) {
    OpenAudioDriver("NONE");
    std::vector<int16_t> tenth(4410, 1000);
    TAudioSample* s = TAudioSample::Load(String(WriteFile("tenth.wav", WavBytes(1, 1, 44100, 16, Pcm16(tenth)))), false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Frames(), 4410);
    // 4410 frames at 44100 Hz give 100 ms. A missing file reports -1.
    EXPECT_EQ(AudioFileLengthMs(String("tenth.wav")), 100);
    EXPECT_EQ(AudioFileLengthMs(String("no-such.wav")), -1);
    EXPECT_FALSE(s->Loops());
    TAudioChannel* c = TAudioChannel::Alloc();
    EXPECT_FALSE(c->Playing());
    // The sink first renders the fake time already elapsed, so the times below count from Play.
    Advance(0);
    c->Play(s);
    Advance(60);
    EXPECT_TRUE(c->Playing());
    // 60 ms into a 100 ms sound it still plays; at 105 ms it has ended.
    Advance(45);
    EXPECT_FALSE(c->Playing());

    TAudioSample* looped = TAudioSample::Load(String("tenth.wav"), true);
    c->Play(looped);
    // The looped version reads the same file and is still playing after 250 ms, past its 100 ms
    // length.
    Advance(250);
    EXPECT_TRUE(c->Playing());
    c->SetPaused(true);
    // A paused channel still counts as playing; only Stop ends it.
    EXPECT_TRUE(c->Playing());
    c->Stop();
    EXPECT_FALSE(c->Playing());
    EXPECT_EQ(TAudioSample::Load(String("no-such.ogg"), false), nullptr);
}

TEST_F(AudioOutput, ChannelsKeepTheirSettingsAndPlayOneSoundAtATime) {
    TMixer* m = GetAudioMixer();
    // The mixer is shared with the driver, so voices are counted relative to what earlier tests
    // left.
    size_t before = m->VoiceCount();
    TAudioSample* s = TAudioSample::Load(String(WriteFile("half.wav", WavBytes(1, 1, 44100, 16, Pcm16({16384, 16384})))), true);
    ASSERT_NE(s, nullptr);
    TAudioChannel* c = TAudioChannel::Alloc();
    c->SetVolume(2.0f);
    c->SetPan(-0.5f);
    c->SetDepth(-7.0f);
    // Volume is clamped to 1 and depth to -1; the pan of -0.5 is kept.
    EXPECT_EQ(c->Volume(), 1.0f);
    EXPECT_EQ(c->Pan(), -0.5f);
    EXPECT_EQ(c->Depth(), -1.0f);
    c->SetDepth(0.0f);
    c->Cue(s);
    EXPECT_TRUE(c->Playing());
    c->Play(s);
    // Cue already made a paused voice. Play replaces it, so the channel adds only one voice.
    EXPECT_EQ(m->VoiceCount(), before + 1);

    std::vector<float> out(2);
    OpenAudioDriver("NONE");  // nothing else renders meanwhile
    m->Render(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // The looped sample is 0.5 on both sides. Pan -0.5 halves the right side to 0.25, and depth 0
    // damps neither.
    EXPECT_FLOAT_EQ(out[1], 0.25f);

    EXPECT_TRUE(c->CueMusic(String(kOgg), true));
    // Cueing music swaps the channel's voice for a paused stream, so the count stays at one more.
    EXPECT_EQ(m->VoiceCount(), before + 1);
    m->Render(out.data(), 1);
    EXPECT_EQ(out[0], 0.0f);  // cued paused
    c->SetPaused(false);
    EXPECT_TRUE(c->Playing());
    EXPECT_FALSE(c->CueMusic(String("no-such-music.ogg"), false));
    EXPECT_TRUE(c->Playing());  // what it played plays on
    c->Stop();
    // Stop frees the channel's only voice, returning the count to where it began.
    EXPECT_EQ(m->VoiceCount(), before);
}
