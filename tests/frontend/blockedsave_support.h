// Savegames that cannot be written, whoever runs the tests (to root a read-only folder is still
// writable): a plain file where the folder "savegames" belongs, or a disk that is full, played by
// the process's file size limit with an older savegame already in the slot. Either way the file
// that stands in the way must come out of the failed save as it was.
#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/filesizelimit_support.h"

enum class SaveBlock { FileNamedSavegames, FullDisk };
inline const SaveBlock kSaveBlocks[] = {SaveBlock::FileNamedSavegames, SaveBlock::FullDisk};

inline const char* Describe(SaveBlock block) {
    return block == SaveBlock::FileNamedSavegames ? "a file named savegames" : "a full disk";
}

// Blocks saving to slotPath (under "savegames/") in the working directory until Lift.
class BlockedSave {
public:
    BlockedSave(SaveBlock block, const std::string& slotPath) : _block(block) {
        namespace fs = std::filesystem;
        fs::remove_all("savegames");
        if (block == SaveBlock::FileNamedSavegames) {
            _kept = "savegames";
            _keptText = "not a folder\n";
            std::ofstream(_kept, std::ios::binary) << _keptText;
            return;
        }
        fs::create_directories("savegames");
        _kept = slotPath;
        _keptText = "the older savegame\n";
        std::ofstream(_kept, std::ios::binary) << _keptText;
        _fullDisk.emplace(1024);  // far below a savegame
    }
    ~BlockedSave() { Lift(); }

    void Lift() {
        _fullDisk.reset();
        if (_block == SaveBlock::FileNamedSavegames && std::filesystem::is_regular_file("savegames"))
            std::filesystem::remove("savegames");
    }

    // Whether the file in the way is as it was, and nothing was left beside it.
    bool KeptAsItWas() const {
        namespace fs = std::filesystem;
        if (!fs::is_regular_file(_kept)) return false;
        std::ifstream in(_kept, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str() != _keptText) return false;
        if (_block == SaveBlock::FullDisk)
            for (const auto& entry : fs::directory_iterator("savegames"))
                if (entry.path() != fs::path(_kept)) return false;
        return true;
    }

private:
    SaveBlock _block;
    std::string _kept, _keptText;
    std::optional<FileSizeLimit> _fullDisk;
};
