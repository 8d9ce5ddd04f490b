// A savegame cut short, as a write that stopped half-way leaves one: the file and its summary read
// (the load window lists the slot with its map), but the match does not, so loading it is refused.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "source/sim/savegame.h"

// Cuts the savegame at path off after the start of the match's element; false when the file holds
// no match to cut or its summary no longer reads.
inline bool CutSavegameShort(const std::string& path) {
    std::stringstream text;
    {
        std::ifstream in(path, std::ios::binary);
        text << in.rdbuf();
    }
    const std::string xml = text.str();
    const size_t match = xml.find("name=\"_Game\" type=\"TGame\">");
    if (match == std::string::npos) return false;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << xml.substr(0, xml.find('\n', match) + 1);
    return TSaveGame::GetGameSummary(String(path)) != nullptr;
}

// Saves the running match to path, cut short.
inline bool WriteCutShortSavegame(const std::string& path) {
    return TSaveGame::Save(String(path)) && CutSavegameShort(path);
}
