// A downloaded community preset over any bytes; what decodes encodes and decodes again to an
// equal preset.

#include <exception>

#include "Kestramond/config/CommunityPreset.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::CommunityPreset;
    std::optional<CommunityPreset> first;
    try {
        first = CommunityPreset::decode(kestramond::fuzz::text(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    (void)first->violations();
    const auto encoded = first->encoded();
    if (!encoded) return 0;
    const CommunityPreset second = CommunityPreset::decode(*encoded);
    if (!(second == *first))
        kestramond::fuzz::roundTripFailed("CommunityPreset", *encoded,
                                          second.encoded().value_or(""));
    return 0;
}
