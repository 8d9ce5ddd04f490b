// A scratch working folder for one test: what the code under test writes to the working folder
// (savegames, the player profile) lands there and goes with it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    // Makes the folder prefix + "_" + the running test's suite and name, empty, and enters it.
    void Enter(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = prefix + "_" + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        _previous = std::filesystem::current_path();
        _dir = _previous / name;
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        std::filesystem::current_path(_dir);
    }
    // Goes back to the folder it was entered from and removes it; nothing when not entered.
    void Leave() {
        if (_dir.empty()) return;
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_dir);
        _dir.clear();
    }

    // The folder it was entered from (for what a test keeps, such as the frame of a failed check).
    const std::filesystem::path& Outside() const { return _previous; }

private:
    std::filesystem::path _previous, _dir;
};
