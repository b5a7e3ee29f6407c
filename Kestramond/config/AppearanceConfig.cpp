/*
 * Reads and writes the appearance by expanding the one field list of the header twice, so a field
 * added there is read, written and given its default without a change here. `fromJSON` begins with
 * a default object, replaces the fields whose keys are present, then maps retired values.
 */
#include "Kestramond/config/AppearanceConfig.h"

namespace kestramond {

AppearanceConfig::AppearanceConfig() = default;
AppearanceConfig::AppearanceConfig(const AppearanceConfig&) = default;
AppearanceConfig::AppearanceConfig(AppearanceConfig&&) noexcept = default;
AppearanceConfig& AppearanceConfig::operator=(const AppearanceConfig&) = default;
AppearanceConfig& AppearanceConfig::operator=(AppearanceConfig&&) noexcept = default;
AppearanceConfig::~AppearanceConfig() = default;
bool AppearanceConfig::operator==(const AppearanceConfig&) const = default;

AppearanceConfig AppearanceConfig::fromJSON(const platform::JsonReader& reader) {
    if (!reader.isObject()) reader.typeMismatch("Dictionary");
    AppearanceConfig out;
#define KESTRAMOND_APPEARANCE_DECODE(type, name, fallback) \
    out.name = reader.value<type>(#name, std::move(out.name));
    // The macro's `fallback` goes unused here because `out` already holds each default; moving a
    // field out is fine since the same statement assigns it again.
    KESTRAMOND_APPEARANCE_FIELDS(KESTRAMOND_APPEARANCE_DECODE)
#undef KESTRAMOND_APPEARANCE_DECODE
    // Two retired glass styles now draw as the clear one.
    if (out.cardGlass == "solid" || out.cardGlass == "fog") out.cardGlass = "clear";
    return out;
}

platform::Json AppearanceConfig::toJSON() const {
    platform::Json out = platform::Json::object();
#define KESTRAMOND_APPEARANCE_ENCODE(type, name, fallback) out[#name] = platform::toJson(name);
    KESTRAMOND_APPEARANCE_FIELDS(KESTRAMOND_APPEARANCE_ENCODE)
#undef KESTRAMOND_APPEARANCE_ENCODE
    return out;
}

}  // namespace kestramond
