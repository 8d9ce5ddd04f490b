// Shared by the sound tests: WAV files written at test time, a fresh sound manager started on a
// stand-in device and then moved to the silent sink with a test clock, and the captured log lines.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/base/logger.h"
#include "framework/base/time.h"
#include "framework/media/soundmanager.h"
#include "framework/platform/audio.h"
#include "framework/platform/clock.h"

namespace soundtest {

// A mono 16-bit 44100 Hz WAV of ms milliseconds at a constant level; returns its name.
inline std::string WriteWav(const std::string& name, int32_t ms, int16_t level = 8192) {
    uint32_t frames = uint32_t(ms) * 441 / 10;
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) data += char(uint16_t(level) & 255), data += char(uint16_t(level) >> 8);
    auto le32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 255);
    };
    std::string f = "RIFF";
    le32(f, uint32_t(36 + data.size()));
    f += "WAVEfmt ";
    le32(f, 16);
    f += std::string("\x01\x00\x01\x00", 4);
    le32(f, 44100);
    le32(f, 88200);
    f += std::string("\x02\x00\x10\x00", 4);
    f += "data";
    le32(f, uint32_t(data.size()));
    f += data;
    // Tests of one suite run in parallel processes in one folder and write the same names: write
    // beside the target and rename, so that a reader never sees a half-written file.
    std::string scratch = name + "." + std::to_string(getpid()) + ".part";
    FILE* out = std::fopen(scratch.c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    std::rename(scratch.c_str(), name.c_str());
    return name;
}

inline int32_t now = 1000;
inline int32_t Clock() { return now; }
inline std::vector<std::string> lines;
inline void Capture(const String& line) { lines.push_back(line.ToUTF8()); }

// Whether a captured line contains the text.
inline bool Logged(const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Stands in for the sound devices: records the engines asked for and opens a device for the one
// named in workingEngine ("*": every engine, "": none).
inline std::vector<std::string> triedEngines;
inline std::string workingEngine = "*";
inline bool FakeDevice(const String& api) {
    triedEngines.push_back(api.ToUTF8());
    return workingEngine == "*" || api.ToUTF8() == workingEngine;
}

struct SoundTest : ::testing::Test {
    TSoundManager* manager = nullptr;
    void SetUp() override {
        SetMilliSecsSource(Clock);
        Time::StartClock();
        TLogger::SetConsoleWriter(Capture);
        lines.clear();
        TSoundManager::audioEngineEnabled = 1;
        TSoundManager::audioEngine = "AUTOMATIC";
        triedEngines.clear();
        workingEngine = "*";
        SetAudioDeviceOpener(FakeDevice);
        manager = (new TSoundManager)->Create();
        TSoundManager::instance = manager;
        OpenAudioDriver("NONE");  // the sink renders exactly the time the test clock moves
        UpdateAudio();
    }
    void TearDown() override {
        SetAudioDeviceOpener(nullptr);
        TLogger::SetConsoleWriter(nullptr);
        SetMilliSecsSource(nullptr);
        Time::StartClock();
    }
    // Moves the clock on and runs one manager update.
    void Tick(int32_t ms) {
        now += ms;
        manager->Update();
    }
};

}  // namespace soundtest
