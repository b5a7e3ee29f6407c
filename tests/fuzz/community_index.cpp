// The community preset index over any bytes: a list of entries or none, never a crash; every
// entry's preset address is built without one either.

#include "Kestramond/config/CommunityIndex.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::CommunityIndex;
    const auto entries = CommunityIndex::readIndex(kestramond::fuzz::text(data, size));
    for (const auto& entry : entries)
        (void)CommunityIndex::presetURL("https://presets.invalid/base/", entry.file);
    return 0;
}
