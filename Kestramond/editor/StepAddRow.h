#pragma once

// A grid of buttons, one per kind offered and "More actions…" last, that only reports which was
// pressed: the step list adds a step of that kind, the editor's first grid picks a kind.

#include <functional>
#include <string>
#include <vector>

#include "KestramondCore/model/ActionType.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct StepAddRow {
    std::vector<ActionType> kinds;
    // The text of a kind's button; empty: the kind's step label.
    std::function<std::string(ActionType)> label;
    std::function<void(ActionType)> onAdd;
    std::function<void()> onMore;
    std::vector<platform::ui::GridItem> columns;

    // The owners' column: as many of at least 130 points as the width allows.
    static std::vector<platform::ui::GridItem> adaptiveColumns();

    platform::ui::View body(platform::ui::Context&) const;

private:
    static platform::ui::View button(const std::string& title, const std::string& symbol,
                                     std::function<void()> action);
};

}  // namespace kestramond
