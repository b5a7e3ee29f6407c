// The gesture lab's own file: read whole or not at all, written compact with its keys in order.

#include <algorithm>

#include "Kestramond/triggers/GestureLab.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"

namespace kestramond {

std::optional<GestureLab::Values> GestureLab::decode(std::string_view bytes) {
    try {
        const platform::Json json = platform::parseJson(bytes);
        const platform::JsonReader reader(json);
        if (!reader.isObject()) return std::nullopt;
        Values values;
        values.enabled = reader.required<bool>("enabled");
        values.chord = reader.required<std::string>("chord");
        values.sectors = std::max<std::int64_t>(1, reader.required<std::int64_t>("sectors"));
        values.minTravel = reader.required<double>("minTravel");
        return values;
    } catch (...) {
        // Any fault in an outside file leaves the defaults.
        return std::nullopt;
    }
}

std::string GestureLab::encode(const Values& values) {
    return std::string("{\"enabled\":") + (values.enabled ? "true" : "false") +
           ",\"chord\":" + platform::Json(values.chord).dump(-1, ' ', false, platform::Json::error_handler_t::replace) +
           ",\"sectors\":" + std::to_string(values.sectors) +
           ",\"minTravel\":" + platform::formatJsonDouble(values.minTravel) + "}";
}

void GestureLab::save() const {
    (void)platform::Files::createDirectories(url.parent_path());
    (void)platform::Files::writeAtomically(url, encode(store.values()));
}

}  // namespace kestramond
