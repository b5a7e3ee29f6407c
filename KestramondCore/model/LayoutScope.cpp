#include "KestramondCore/model/LayoutScope.h"

#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

std::string LayoutScope::key(const LayerRef& ref) {
    return ref.menu + separator + ref.layerID.toString();
}

bool LayoutScope::isLayerScope(std::string_view scope) {
    auto at = scope.rfind(separator);
    if (at == std::string_view::npos) return false;
    return platform::Uuid::parse(scope.substr(at + 1)).has_value();
}

std::optional<LayoutScope::OldTarget> LayoutScope::readOld(std::string_view old) {
    constexpr std::string_view universalPrefix = "universal:";
    if (old.starts_with(universalPrefix))
        return OldTarget{std::string(MenuStoreKey::universal),
                         std::string(old.substr(universalPrefix.size()))};
    if (old == "controldeck") return OldTarget{std::string(MenuStoreKey::deck), std::nullopt};
    if (old == MenuStoreKey::window || old == MenuStoreKey::apps ||
        old.starts_with(MenuStoreKey::contextPrefix))
        return OldTarget{std::string(old), std::nullopt};
    return std::nullopt;
}

}  // namespace kestramond
