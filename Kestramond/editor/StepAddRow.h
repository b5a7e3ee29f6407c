#pragma once

// Stand-in until the step forms are built: a grid of buttons that add an action of a kind, one
// per kind titled `label(kind)`, and "More actions…" last.

#include <functional>
#include <string>
#include <vector>

#include "KestramondCore/model/ActionType.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

struct StepAddRow {
    std::vector<ActionType> kinds;
    std::function<std::string(ActionType)> label;
    std::function<void(ActionType)> onAdd;
    std::function<void()> onMore;
    double minimumColumnWidth = 130;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        std::vector<ui::View> cells;
        for (ActionType kind : kinds) {
            const auto add = onAdd;
            cells.push_back(ui::Button(label ? label(kind) : std::string(kind.displayName()),
                                       std::string(kind.symbol()),
                                       [add, kind] {
                                           if (add) add(kind);
                                       })
                                .buttonStyle(ui::ButtonStyle::bordered)
                                .tag("add:" + std::string(kind.rawValue())));
        }
        const auto more = onMore;
        cells.push_back(ui::Button("More actions…", "ellipsis.circle",
                                   [more] {
                                       if (more) more();
                                   })
                            .buttonStyle(ui::ButtonStyle::bordered)
                            .tag("moreActions"));
        const ui::GridItem column = ui::GridItem::adaptive(minimumColumnWidth);
        const int count = static_cast<int>(cells.size());
        return ui::LazyVGrid({column}, count,
                             [cells](int i) { return cells[static_cast<std::size_t>(i)]; });
    }
};

}  // namespace kestramond
