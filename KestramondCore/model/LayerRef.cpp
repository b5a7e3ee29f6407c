#include "KestramondCore/model/LayerRef.h"

namespace kestramond {

LayerRef LayerRef::fromJSON(const platform::JsonReader& r) {
    return {r.required<std::string>("menu"), r.required<platform::Uuid>("layerID")};
}

platform::Json LayerRef::toJSON() const {
    return {{"menu", menu}, {"layerID", layerID.toString()}};
}

}  // namespace kestramond
