#pragma once

// The top-level menu keys of files written before menus had layers. They are read only when a
// file has no "menus" key, gathered into the legacy input of the core's migration, and never
// written again.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LegacyMenus.h"
#include "Platform/foundation/Coding.h"

namespace kestramond {

// One layer of the old "layers" list.
struct LegacyLayerRecord {
    std::string name;
    std::optional<std::string> appBundleId;
    std::vector<SliceConfig> slices;
    bool isContextual = false;
    bool fixedEightSlots = false;

    // "name" is required; the rest read as absent, empty or false.
    static LegacyLayerRecord fromJSON(const platform::JsonReader& reader);
};

struct LegacyKeys {
    // The ten old keys, in their fixed order.
    static const std::vector<std::string>& names();
    // The old keys present at the top level of the file, whatever their values; empty when the
    // top level is not an object.
    static std::set<std::string, std::less<>> presentKeys(const platform::JsonReader& root);
    // Reads the old keys and moves them into layered menus; fails on any malformed old value.
    static LegacyMigration<SliceConfig> migrate(const platform::JsonReader& root);
};

}  // namespace kestramond
