// Damaging a savegame for tests, one field at a time: the indented file of the savegame writer is
// edited line by line, so a field of an object is found by its depth below the object's element.
#pragma once
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The savegame with one field of the first object of the type changed: its content replaced by
// the value (a number, or an element), or (value null) the field left empty, so that an object
// or array there is gone.
inline std::string SavegameWithField(const std::string& text, const std::string& type, const std::string& field,
                                     const char* value) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto indentation = [](const std::string& line) { return line.find_first_not_of(' '); };

    size_t object = 0;
    while (object < lines.size() && lines[object].find("<" + type + " id=\"") == std::string::npos) ++object;
    EXPECT_LT(object, lines.size()) << "no " << type;
    if (object == lines.size()) return text;
    // The object's own fields, one level deeper than its element.
    const size_t depth = indentation(lines[object]) + 2;
    size_t at = object + 1;
    while (at < lines.size() && !(indentation(lines[at]) == depth &&
                                  lines[at].find("<field name=\"" + field + "\"") != std::string::npos)) {
        at = indentation(lines[at]) < depth ? lines.size() : at + 1;
    }
    EXPECT_LT(at, lines.size()) << type << " has no " << field;
    if (at == lines.size()) return text;
    size_t end = at;
    if (lines[at].find("</field>") == std::string::npos && lines[at].find("/>") == std::string::npos) {
        // Up to the end tag at the field's own depth.
        ++end;
        while (end + 1 < lines.size() && lines[end].find("</field>") != depth) ++end;
    }
    std::smatch typeAttribute;
    std::regex_search(lines[at], typeAttribute, std::regex("type=\"[^\"]*\""));
    const std::string head = std::string(depth, ' ') + "<field name=\"" + field + "\" " + typeAttribute.str();
    lines.erase(lines.begin() + long(at), lines.begin() + long(end) + 1);
    lines.insert(lines.begin() + long(at), value ? head + ">" + value + "</field>" : head + " />");
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}
