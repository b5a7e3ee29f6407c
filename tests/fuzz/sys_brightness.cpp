// The kernel's backlight files from any bytes: the first line of the input is the reading, the
// rest the maximum. Every fault reads as no level, never a crash; a level is a finite number,
// within 0…1 whenever the reading lies between 0 and the maximum.

#include <cmath>
#include <cstdlib>

#include "Platform/system/Brightness.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::SysBrightness;
    const std::string_view input = kestramond::fuzz::text(data, size);
    const std::size_t cut = input.find('\n');
    const std::string_view reading = input.substr(0, cut);
    const std::string_view maximum =
        cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);
    const std::optional<float> level = SysBrightness::parseLevel(reading, maximum);
    if (!level) return 0;
    if (!std::isfinite(*level)) std::abort();
    const std::optional<long> now = SysBrightness::parseNumber(reading);
    const std::optional<long> max = SysBrightness::parseNumber(maximum);
    if (!now || !max || *max <= 0) std::abort();
    if (*now >= 0 && *now <= *max && (*level < 0 || *level > 1)) std::abort();
    return 0;
}
