// The gesture lab's file from any bytes: every fault reads as none, never a crash; what reads
// writes and reads again to the same settings.

#include "Kestramond/triggers/GestureLab.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::GestureLab;
    const std::optional<GestureLab::Values> first =
        GestureLab::decode(kestramond::fuzz::text(data, size));
    if (!first) return 0;
    const std::string encoded = GestureLab::encode(*first);
    const std::optional<GestureLab::Values> second = GestureLab::decode(encoded);
    if (!second || !(*second == *first))
        kestramond::fuzz::roundTripFailed("GestureLab", encoded,
                                          second ? GestureLab::encode(*second) : "(none)");
    return 0;
}
