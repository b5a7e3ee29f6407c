#pragma once

// One proposed ring setup: its miniature ring, title and confidence chip, reason and evidence,
// and the Apply and Dismiss buttons, whose actions go back to the pane.

#include <functional>
#include <string>

#include "Kestramond/usage/RecommendationEngine.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct ProposalCard {
    SetupProposal proposal;
    bool applied = false;
    std::function<void()> onApply;
    std::function<void()> onDismiss;

    struct Chip {
        std::string label;
        platform::drawing::Color color;
    };
    // "Very confident" (90 up, green), "Confident" (80 up, blue), else "Early guess" (orange).
    static Chip chip(int confidence);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

// One much-used shortcut: its app's icon, the action's title (when known) or the chord's glyphs,
// the app, the use count and a "Make pill" button.
struct ShortcutStatRow {
    ShortcutStat stat;
    std::optional<std::string> actionTitle;
    std::function<void()> onMakePill;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
