/*
 * Builds and classifies the menu dictionary's text keys; ringKind tries the four fixed words first
 * and then leaves context keys to bundleId, and isMenu accepts exactly what ringKind can name.
 */
#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

std::string MenuStoreKey::context(std::string_view bundleId) {
    std::string key(contextPrefix);
    key += bundleId;
    return key;
}

std::optional<std::string> MenuStoreKey::bundleId(std::string_view ofContext) {
    if (!ofContext.starts_with(contextPrefix)) return std::nullopt;
    std::string_view rest = ofContext.substr(contextPrefix.size());
    // Both "ctx:" alone and "ctx:a@b" end here, so ringKind and isMenu turn them down, although
    // context builds either one without a check.
    if (rest.empty() || rest.find('@') != std::string_view::npos) return std::nullopt;
    return std::string(rest);
}

std::optional<RingKind> MenuStoreKey::ringKind(std::string_view of) {
    if (of == universal) return RingKind::universal;
    if (of == window) return RingKind::window;
    if (of == apps) return RingKind::apps;
    if (of == deck) return RingKind::deck;
    if (bundleId(of)) return RingKind::context;
    return std::nullopt;
}

bool MenuStoreKey::isMenu(std::string_view key) {
    return ringKind(key).has_value();
}

bool MenuStoreKey::isSite(std::string_view key) {
    return key.find('@') != std::string_view::npos;
}

bool MenuStoreKey::defaultFixedEight(std::string_view key) {
    return key != deck;
}

}  // namespace kestramond
