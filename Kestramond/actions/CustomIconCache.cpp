/*
 * Answers repeated icon and symbol lookups from two process-wide caches, each created on first use
 * and emptied by a reset hook, with misses remembered as well as hits.
 */
#include "Kestramond/actions/CustomIconCache.h"

#include "Platform/drawing/Symbols.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

SharedCache<std::string, std::optional<CustomIconCache::Image>>& CustomIconCache::cache() {
    static auto& shared = *[] {
        auto* made = new SharedCache<std::string, std::optional<Image>>;
        platform::ResetHooks::add("CustomIconCache", [made] { made->removeAll(); });
        return made;
    }();
    return shared;
}

std::optional<CustomIconCache::Image> CustomIconCache::icon(const std::string& path) {
    // The outer optional tells whether the path was asked before, the inner one whether it gave an
    // image. Two threads that miss together may both load the file; the later result replaces the
    // earlier.
    if (auto entry = cache().value(path)) return *entry;
    std::optional<Image> loaded = Image::load(path);  // outside the lock
    cache().set(loaded, path);
    return loaded;
}

SharedCache<std::string, bool>& SFSymbolCache::validity() {
    static auto& shared = *[] {
        auto* made = new SharedCache<std::string, bool>;
        platform::ResetHooks::add("SFSymbolCache", [made] { made->removeAll(); });
        return made;
    }();
    return shared;
}

bool SFSymbolCache::isValid(const std::string& name) {
    if (name.empty()) return false;
    if (auto known = validity().value(name)) return *known;
    const bool exists = platform::drawing::Symbols::exists(name);
    validity().set(exists, name);
    return exists;
}

}  // namespace kestramond
