/*
 * Reduces a hotkey to text for comparison, so two spellings that parse to the same key code and
 * modifiers match.
 */
#include "Kestramond/config/HotkeyKey.h"

#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

std::string HotkeyKey::of(std::string_view hotkey) {
    if (auto parsed = KeyCodeMap::parse(hotkey))
        return std::to_string(parsed->keyCode) + "|" + std::to_string(parsed->modifiers);
    return platform::text::lowercased(hotkey);
}

}  // namespace kestramond
