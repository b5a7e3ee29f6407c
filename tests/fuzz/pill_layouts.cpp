// menu-layouts.json over any bytes, read as PillLayouts reads it; what decodes encodes and
// decodes again to equal cards.

#include <exception>

#include "Kestramond/config/PillLayouts.h"
#include "Platform/foundation/Coding.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::MenuLayout;
    std::vector<MenuLayout> first;
    try {
        first = platform::decodeJson<std::vector<MenuLayout>>(kestramond::fuzz::text(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    const std::string encoded = platform::writeJsonCompact(platform::toJson(first));
    const auto second = platform::decodeJson<std::vector<MenuLayout>>(encoded);
    if (second != first)
        kestramond::fuzz::roundTripFailed("menu-layouts.json", encoded,
                                          platform::writeJsonCompact(platform::toJson(second)));
    return 0;
}
