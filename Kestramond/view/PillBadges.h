#pragma once

// The small round badges on a pill's or the hub's corners: the safeguard badge (lower right),
// and in edit mode the gear (upper right) and the minus (upper left). These views only draw;
// the controller hit-tests the edit corners itself.

#include <optional>
#include <string>

#include "KestramondCore/input/SafeguardBadge.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SecurityBadge {
    SafeguardBadge kind;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const SecurityBadge& o) const { return kind == o.kind; }
};

struct EditBadge {
    std::string symbol;
    platform::ui::Color tint;
    platform::ui::Color glyphTint;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const EditBadge&) const = default;
};

struct MinusBadge {
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const MinusBadge&) const = default;
};

struct SecurityBadgeOverlay {
    std::optional<SafeguardBadge> badge;
    double pillSize = 0;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const SecurityBadgeOverlay& o) const {
        return badge.has_value() == o.badge.has_value() && (!badge || *badge == *o.badge) &&
               pillSize == o.pillSize;
    }
};

struct EditBadgeOverlay {
    bool active = false;
    bool twoBadges = false;
    bool folderOpen = false;
    bool deleteCorner = false;
    bool hubStyle = false;
    double pillSize = 0;
    // The two optional badges: the minus, then the gear stack.
    platform::ui::View badges() const;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const EditBadgeOverlay&) const = default;
};

struct PillBadgesModifier {
    std::optional<SafeguardBadge> safeguard;
    bool editActive = false;
    bool twoBadges = false;
    bool folderOpen = false;
    bool deleteCorner = false;
    bool hubStyle = false;
    double pillSize = 0;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const PillBadgesModifier& o) const {
        return SecurityBadgeOverlay{safeguard, pillSize} ==
                   SecurityBadgeOverlay{o.safeguard, o.pillSize} &&
               editActive == o.editActive && twoBadges == o.twoBadges &&
               folderOpen == o.folderOpen && deleteCorner == o.deleteCorner &&
               hubStyle == o.hubStyle;
    }
};

}  // namespace kestramond
