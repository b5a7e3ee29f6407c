/*
 * Reads and writes the door switches as a JSON object, using the same key names both ways so that
 * a written value reads back equal.
 */
#include "KestramondCore/input/AlternatesDoors.h"

namespace kestramond {

AlternatesDoors AlternatesDoors::fromJSON(const platform::JsonReader& reader) {
    AlternatesDoors d;
    // The member's initial value is passed as the fallback, so the defaults live only in the
    // struct.
    d.holdKeyAgain = reader.value("holdKeyAgain", d.holdKeyAgain);
    d.doubleTap = reader.value("doubleTap", d.doubleTap);
    d.hubDoubleClick = reader.value("hubDoubleClick", d.hubDoubleClick);
    d.twist = reader.value("twist", d.twist);
    d.stripOption = reader.value("stripOption", d.stripOption);
    d.holdLatches = reader.value("holdLatches", d.holdLatches);
    d.key = reader.optional<std::string>("key");
    return d;
}

platform::Json AlternatesDoors::toJSON() const {
    platform::Json json = {{"holdKeyAgain", holdKeyAgain},     {"doubleTap", doubleTap},
                           {"hubDoubleClick", hubDoubleClick}, {"twist", twist},
                           {"stripOption", stripOption},       {"holdLatches", holdLatches}};
    // Left out when unset, which `fromJSON` reads back as no key.
    if (key) json["key"] = *key;
    return json;
}

}  // namespace kestramond
