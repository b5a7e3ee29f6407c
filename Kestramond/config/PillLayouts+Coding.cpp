// MenuLayout's JSON coding, apart from the layouts store so the readers can be built without
// the configuration manager the store saves through.
#include "Kestramond/config/PillLayouts.h"

namespace kestramond {

MenuLayout MenuLayout::fromJSON(const platform::JsonReader& reader) {
    MenuLayout card;
    card.id = reader.required<platform::Uuid>("id");
    card.name = reader.required<std::string>("name");
    card.scope = reader.required<std::string>("scope");
    card.savedAt = platform::Date::fromReferenceSeconds(reader.required<double>("savedAt"));
    card.slices = reader.required<std::vector<SliceConfig>>("slices");
    return card;
}

platform::Json MenuLayout::toJSON() const {
    platform::Json o = platform::Json::object();
    o["id"] = id.toString();
    o["name"] = name;
    o["scope"] = scope;
    o["savedAt"] = savedAt.referenceSeconds();
    o["slices"] = platform::toJson(slices);
    return o;
}

}  // namespace kestramond
