#pragma once

// Where the configured pills live, built in one pass so that every library row can show its
// pill's home, and a category can mark or hide the pills already in the menu being arranged.
// The first home met in walk order wins for every key. Main thread.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/PillHome.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct RadialConfig;

struct HomeIndex {
    std::unordered_map<std::string, PillHome> byIdentity;  // `libraryIdentity`
    std::unordered_map<std::string, PillHome> byScript;    // the script as stored
    std::unordered_map<std::string, PillHome> byHotkey;    // `RecommendationEngine::normalized`
    // Library identities of the pills (never their alternatives) whose home is "here".
    std::set<std::string> identitiesHere;
    std::unordered_map<platform::Uuid, PillHome> byID;

    HomeIndex() = default;
    HomeIndex(const RadialConfig& config, const std::function<bool(const PillHome&)>& isHere);

    // The home of the pill's id, else of its library identity.
    std::optional<PillHome> home(const SliceConfig& pill) const;

    // Whether the home is the menu being arranged: its display name is the one the arrange
    // controller published on the library (none before the first publication).
    static bool isHere(const PillHome& home);
    // Whether a home is named `here` (never when it is empty); consecutive homes of one layer
    // are named once.
    static std::function<bool(const PillHome&)> herePredicate(std::string here);
    // The index of the live configuration, "here" as above.
    static HomeIndex makeHomeIndex();
    struct MenuSlice {
        std::string menu;  // the home's `PillHome::name`
        SliceConfig slice;
    };
    // Every pill of the live configuration in `pillsWithHomes` order.
    static std::vector<MenuSlice> allConfigSlices();
};

}  // namespace kestramond
