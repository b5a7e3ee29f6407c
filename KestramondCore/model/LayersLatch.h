#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// A configuration file whose top level holds "menus" is already in layers; one without it still
// needs the legacy migration.
struct LayersLatch {
    static constexpr std::string_view storeKey = "menus";

    static bool migrates(const std::set<std::string, std::less<>>& topLevelKeys);
    // The legacy keys a layered file still carries (ignored on read), in `legacyKeys` order;
    // empty for a file that is not layered yet.
    static std::vector<std::string> ignored(const std::vector<std::string>& legacyKeys,
                                            const std::set<std::string, std::less<>>& present);
};

}  // namespace kestramond
