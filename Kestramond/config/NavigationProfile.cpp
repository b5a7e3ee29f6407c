/*
 * Converts a navigation profile to and from a JSON object of six keys. Every setting is required
 * on reading, so the defaults in the struct never fill a gap in a stored profile. The id is left
 * out on writing, so a profile read back compares unequal to the one saved.
 */
#include "Kestramond/config/NavigationProfile.h"

namespace kestramond {

NavigationProfile NavigationProfile::fromJSON(const platform::JsonReader& reader) {
    NavigationProfile out;
    out.name = reader.required<std::string>("name");
    out.navScheme = reader.required<NavScheme>("navScheme");
    out.triggerMode = reader.required<TriggerMode>("triggerMode");
    out.menuPosition = reader.required<MenuPosition>("menuPosition");
    out.pinToMainDisplay = reader.required<bool>("pinToMainDisplay");
    out.autoDismissTimeout = reader.required<double>("autoDismissTimeout");
    return out;
}

platform::Json NavigationProfile::toJSON() const {
    return platform::Json{{"name", name},
                          {"navScheme", platform::toJson(navScheme)},
                          {"triggerMode", platform::toJson(triggerMode)},
                          {"menuPosition", platform::toJson(menuPosition)},
                          {"pinToMainDisplay", pinToMainDisplay},
                          {"autoDismissTimeout", autoDismissTimeout}};
}

}  // namespace kestramond
