#pragma once

// A community preset: a set of pills meant for one menu of someone else's machine. Every preset
// passes the sharing policy on its way out (pills that may not travel are left out and reported)
// and on its way in (a preset that still holds one is refused whole), at every depth. Every other
// pill that comes from outside (a pill file in the shared folder) passes the same policy.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Coding.h"

namespace kestramond {

struct CommunityPreset {
    // A pill left out of an export, and why.
    struct Removed {
        std::string label;  // "(unnamed pill)" for an empty label
        std::string why;
        bool operator==(const Removed&) const = default;
    };

    std::int64_t schema = 0;
    // "universal", "window", "apps", "deck" or "context"; absent means "context".
    std::optional<std::string> menu;
    std::string bundleId;  // the context ring's app; empty for the other menus
    std::string appName;
    std::string name;
    std::string author;
    std::int64_t version = 0;
    std::vector<SliceConfig> pills;

    bool operator==(const CommunityPreset&) const = default;

    // A preset of the pills that may travel, and the pills left out, in the order met.
    static std::pair<CommunityPreset, std::vector<Removed>> make(
        const std::string& menu, const std::string& bundleId, const std::string& appName,
        const std::string& name, const std::vector<SliceConfig>& pills);

    // The labels of every pill that may not travel, at every depth; empty means installable.
    std::vector<std::string> violations() const;
    static std::vector<std::string> violationsOf(const std::vector<SliceConfig>& pills);
    // Why this one pill may not travel (with the pills it runs after it, not its folder's or
    // its alternative), or none.
    static std::optional<std::string> refusal(const SliceConfig& pill);
    // Clears, at every depth, the stored keys this version does not read: the policy cannot
    // judge them, so a pill from outside (or going out) carries only what it checked.
    static void dropUncheckedKeys(std::vector<SliceConfig>& pills);

    // Sorted keys, pretty-printed; "menu" only when present. None when encoding fails.
    std::optional<std::string> encoded() const;
    // Throws `platform::DecodingError` (every key but "menu" is required).
    static CommunityPreset decode(std::string_view json);

    // The display title of a target menu.
    static std::string title(const std::optional<std::string>& menu, const std::string& appName);

    static CommunityPreset fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

}  // namespace kestramond
