#pragma once

// Finding pills by id in the saved configuration: one walk over the menus in walk order, then the
// site lists; in each list a pill, then its children, then its alternative's children (never the
// alternative itself). Main thread.

#include <functional>
#include <optional>
#include <unordered_map>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct SavedPills {
    // Answers true to stop the walk.
    using Visit = std::function<bool(const SliceConfig&)>;
    using Index = std::unordered_map<platform::Uuid, const SliceConfig*>;

    static void walk(const Visit& visit);
    static std::optional<SliceConfig> find(const Visit& where);
    static std::optional<SliceConfig> find(const platform::Uuid& id);
    // The first pill of the walk whose alternative has that id.
    static std::optional<SliceConfig> altHost(const platform::Uuid& of);
    static Index index();
    // The pill with that id, or the alternative with it.
    static std::optional<SliceConfig> findPillOrAlt(const platform::Uuid& id);
};

}  // namespace kestramond
