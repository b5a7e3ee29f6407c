/*
 * Supplies a fixed set of keyboard shortcuts as JSON text and registers it as an in-memory suite
 * under the domain's name. Code that looks the domain up through `UserDefaults` then gets these
 * values instead of the real machine's.
 */
#include "Platform/sim/SimSystemDefaults.h"

#include "Platform/foundation/UserDefaults.h"

namespace platform::sim {

// The view points at a string literal, so it stays valid for the whole run. Masks are decimal
// because JSON has no hex: 8650752 is 0x840000, that is 0x800000 plus 0x40000. Entries 28 and 29
// share character 51 and key code 20 and differ only in the mask, 0x120000 against 0x160000, so a
// comparison must include it. Entry 163 has no "value" at all, and a reader has to cope with that
// even though the other entries have one.
std::string_view SimSystemDefaults::symbolicHotkeysBytes() {
    // Parameters: the character, the virtual key code, the modifier mask (0x800000 marks keys of
    // the function row and the arrows).
    return R"({"AppleSymbolicHotKeys": {
  "27": {"enabled": true, "value": {"parameters": [96, 50, 1048576], "type": "standard"}},
  "28": {"enabled": true, "value": {"parameters": [51, 20, 1179648], "type": "standard"}},
  "29": {"enabled": true, "value": {"parameters": [51, 20, 1441792], "type": "standard"}},
  "30": {"enabled": true, "value": {"parameters": [52, 21, 1179648], "type": "standard"}},
  "31": {"enabled": true, "value": {"parameters": [52, 21, 1441792], "type": "standard"}},
  "32": {"enabled": true, "value": {"parameters": [65535, 126, 8650752], "type": "standard"}},
  "33": {"enabled": true, "value": {"parameters": [65535, 125, 8650752], "type": "standard"}},
  "36": {"enabled": true, "value": {"parameters": [65535, 103, 8388608], "type": "standard"}},
  "52": {"enabled": true, "value": {"parameters": [100, 2, 1572864], "type": "standard"}},
  "60": {"enabled": true, "value": {"parameters": [32, 49, 262144], "type": "standard"}},
  "61": {"enabled": true, "value": {"parameters": [32, 49, 786432], "type": "standard"}},
  "64": {"enabled": true, "value": {"parameters": [32, 49, 1048576], "type": "standard"}},
  "65": {"enabled": true, "value": {"parameters": [32, 49, 1572864], "type": "standard"}},
  "79": {"enabled": true, "value": {"parameters": [65535, 123, 8650752], "type": "standard"}},
  "81": {"enabled": true, "value": {"parameters": [65535, 124, 8650752], "type": "standard"}},
  "98": {"enabled": true, "value": {"parameters": [47, 44, 1179648], "type": "standard"}},
  "118": {"enabled": false, "value": {"parameters": [65535, 18, 262144], "type": "standard"}},
  "160": {"enabled": false, "value": {"parameters": [65535, 65535, 0], "type": "standard"}},
  "163": {"enabled": false},
  "184": {"enabled": true, "value": {"parameters": [53, 23, 1179648], "type": "standard"}},
  "222": {"enabled": false, "value": {"parameters": [113, 45, 8650752], "type": "standard"}}
}})";
}

void SimSystemDefaults::install() {
    // Must come first: it clears every suite, so after `setSuite` it would take away the domain
    // just put in.
    UserDefaults::removeAllSuites();
    UserDefaults::setSuite(std::string(kSymbolicHotkeysDomain),
                           UserDefaults::inMemory(std::string(kSymbolicHotkeysDomain),
                                                  symbolicHotkeysBytes()));
}

}  // namespace platform::sim
