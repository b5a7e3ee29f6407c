#pragma once

// The small round badges on a pill's or the hub's corners: the safeguard badge (lower right),
// and in edit mode the gear (upper right) and the minus (upper left). These views only draw;
// the controller hit-tests the edit corners itself.

#include <optional>
#include <string>

#include "KestramondCore/input/SafeguardBadge.h"
#include "Platform/ui/View.h"

namespace kestramond {

namespace ui = platform::ui;

struct SecurityBadge {
    SafeguardBadge kind;
    ui::View body(ui::Context& ctx) const;
    bool operator==(const SecurityBadge& o) const { return kind == o.kind; }
};

struct EditBadge {
    std::string symbol;
    ui::Color tint;
    ui::Color glyphTint;
    ui::View body(ui::Context& ctx) const;
    bool operator==(const EditBadge&) const = default;
};

struct MinusBadge {
    ui::View body(ui::Context& ctx) const;
    bool operator==(const MinusBadge&) const = default;
};

struct SecurityBadgeOverlay {
    std::optional<SafeguardBadge> badge;
    double pillSize = 0;
    ui::View body(ui::Context& ctx, ui::View content) const;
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
    ui::View badges() const;
    ui::View body(ui::Context& ctx, ui::View content) const;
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
    ui::View body(ui::Context& ctx, ui::View content) const;
    bool operator==(const PillBadgesModifier& o) const {
        return SecurityBadgeOverlay{safeguard, pillSize} ==
                   SecurityBadgeOverlay{o.safeguard, o.pillSize} &&
               editActive == o.editActive && twoBadges == o.twoBadges &&
               folderOpen == o.folderOpen && deleteCorner == o.deleteCorner &&
               hubStyle == o.hubStyle;
    }
};

}  // namespace kestramond
