// SliceConfig::decode over any bytes; what decodes encodes and decodes again to an equal stored
// pill.

#include <exception>

#include "Kestramond/config/SliceConfig.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::SliceConfig;
    std::optional<SliceConfig> first;
    try {
        first = SliceConfig::decode(kestramond::fuzz::text(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    const std::string encoded = first->encode();
    const SliceConfig second = SliceConfig::decode(encoded);
    if (second.toJSON() != first->toJSON())
        kestramond::fuzz::roundTripFailed("SliceConfig", first->toJSON(), second.toJSON());
    return 0;
}
