// The chord spellings of KeyCodeMap over any text; a parsed chord written out canonically
// parses back to the same chord.

#include "KestramondCore/input/KeyCodeMap.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::KeyCodeMap;
    const std::string_view text = kestramond::fuzz::text(data, size);
    (void)KeyCodeMap::parseQMK(text);
    (void)KeyCodeMap::tokenize(text);
    (void)KeyCodeMap::naturalToQMK(text);
    (void)KeyCodeMap::splitTapCount(text);
    const auto parsed = KeyCodeMap::parse(text);
    if (!parsed) return 0;
    const auto canonical = KeyCodeMap::chord(parsed->keyCode, parsed->modifiers);
    if (!canonical) return 0;
    const auto again = KeyCodeMap::parse(*canonical);
    if (!again || !(*again == *parsed))
        kestramond::fuzz::roundTripFailed("KeyCodeMap", std::string(text), *canonical);
    return 0;
}
