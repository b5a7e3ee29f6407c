#pragma once

// The panel's large two-line choice tile: a title over a small caption on a rounded tile, the
// chosen one filled with the accent colour (white with dev-blue text inside a developer card).
// `day` turns a stored "yyyy-MM-dd" day into the caption's "d MMM yyyy" (English month names),
// and gives back any text it cannot read unchanged.

#include <functional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct BigChoiceButton {
    std::string title;
    std::string caption;
    bool selected = false;
    std::function<void()> action;

    static std::string day(const std::string& iso);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
