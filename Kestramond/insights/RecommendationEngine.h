#pragma once

// Usage-based recommendations. So far only the chord identity that tells two spellings of one
// shortcut apart from two different shortcuts.

#include <string>
#include <string_view>

namespace kestramond {

struct RecommendationEngine {
    // "keyCode|flags" when the hotkey string parses, else the string in lower case (untrimmed).
    static std::string normalized(std::string_view hotkey);
};

}  // namespace kestramond
