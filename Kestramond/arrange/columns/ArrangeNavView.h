#pragma once

// The navigator's card: "Menus", then one row per menu arrange mode can move to, the app context
// menus folded under one "Context" row. The lit row is the menu being arranged; a click on
// another row reopens arrange mode there. Main thread.

#include <functional>
#include <string>

#include "Kestramond/arrange/columns/ArrangeNavModel.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct ArrangeNavView {
    static constexpr double kWidth = 224;
    static constexpr double kAppIndent = 34;

    ArrangeNavModel* nav = nullptr;
    CardGlassChoice* glass = nullptr;
    // Whether the app rows start unfolded.
    bool contextOpenAtStart = false;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct ArrangeNavRowView {
    ArrangeNavModel::Row row;
    bool lit = false;

    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const ArrangeNavRowView&) const = default;
};

struct ArrangeNavContextRow {
    bool open = false;
    bool lit = false;
    std::function<void()> toggle;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
