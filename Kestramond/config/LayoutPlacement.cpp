/*
 * Reads and writes one layout region as JSON; the id is not written, so a region read back
 * compares unequal to the one saved.
 */
#include "Kestramond/config/LayoutPlacement.h"

namespace kestramond {

LayoutPlacement LayoutPlacement::fromJSON(const platform::JsonReader& reader) {
    LayoutPlacement out;
    out.region = reader.required<std::string>("region");
    out.kind = reader.required<std::string>("kind");
    out.value = reader.value<std::string>("value", "");
    return out;
}

platform::Json LayoutPlacement::toJSON() const {
    return platform::Json{{"region", region}, {"kind", kind}, {"value", value}};
}

}  // namespace kestramond
