/*
 * Reads and writes a profile as a JSON object of two keys, with the appearance nested through its
 * own JSON conversion.
 */
#include "Kestramond/config/DesignProfile.h"

namespace kestramond {

DesignProfile DesignProfile::fromJSON(const platform::JsonReader& reader) {
    DesignProfile out;
    out.name = reader.required<std::string>("name");
    out.appearance = reader.required<AppearanceConfig>("appearance");
    return out;
}

platform::Json DesignProfile::toJSON() const {
    return platform::Json{{"name", name}, {"appearance", appearance.toJSON()}};
}

}  // namespace kestramond
