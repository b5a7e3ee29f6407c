#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// A symbol name that pictures what a keyboard command does, for pills made from another app's
// menu command or from a chord: by the command's title, or by the chord's last key.
struct CommandGlyph {
    struct Row {
        std::vector<std::string> words;  // lower-case phrases that must all occur in the title
        std::string symbol;
    };
    // Earlier rows win: the specific phrases stand before the general ones.
    static const std::vector<Row>& table();
    static const std::map<std::string, std::string>& keyTable();

    static std::optional<std::string> symbolForChord(std::string_view chord);
    static std::optional<std::string> symbolForTitle(std::string_view title);
};

}  // namespace kestramond
