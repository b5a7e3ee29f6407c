// The move of an older file's menus into layers, through RadialConfig::decode: the input is
// read as a configuration without "menus", so its legacy menus are always the ones migrated;
// the result round-trips like any configuration.

#include <exception>

#include "Platform/foundation/Coding.h"
#include "tests/fuzz/RadialRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string legacy;
    try {
        platform::Json json = platform::parseJson(kestramond::fuzz::text(data, size));
        if (!json.is_object()) return 0;
        json.erase("menus");
        legacy = json.dump();
    } catch (const std::exception&) {
        return 0;
    }
    kestramond::fuzz::decodeAndRoundTrip(legacy, "migrated RadialConfig");
    return 0;
}
