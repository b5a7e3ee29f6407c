#pragma once

// The configuration targets' shared check: the text decodes or throws, and what decodes encodes
// and decodes again to an equal stored configuration. Profile ids are drawn afresh by every
// decode, so the stored form is what is compared.

#include <exception>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/config/RadialConfig.h"
#include "tests/fuzz/FuzzSupport.h"

namespace kestramond::fuzz {

inline void decodeAndRoundTrip(std::string_view text, const char* what) {
    LayersDecodeReport report;
    RadialConfig first(RadialConfig::defaultTrigger, {}, {});
    try {
        first = RadialConfig::decode(text, &report);
    } catch (const std::exception&) {
        return;
    }
    const RadialConfig second = RadialConfig::decode(first.encode(), nullptr);
    if (second.toJSON() != first.toJSON()) roundTripFailed(what, first.toJSON(), second.toJSON());
}

}  // namespace kestramond::fuzz
