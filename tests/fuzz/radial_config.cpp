// RadialConfig::decode over any bytes, with the round trip of what decodes.

#include "tests/fuzz/RadialRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestramond::fuzz::decodeAndRoundTrip(kestramond::fuzz::text(data, size), "RadialConfig");
    return 0;
}
