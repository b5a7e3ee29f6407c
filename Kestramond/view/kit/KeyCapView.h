#pragma once

// Keyboard keys drawn wherever the system teaches or shows a key. They keep no state: a caller
// animates a press by re-creating the view with a new `pressed` amount each frame.

#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

// A modifier key: its symbol top-leading and its word at the bottom; an empty glyph draws the
// globe layout of the fn key for "fn", and the word alone, centred, for any other name. 60 × 42 at scale 1; the border stays 1 point at every scale.
struct KeyCapView {
    std::string glyph;
    std::string name;
    double scale = 1;
    double pressed = 0;  // 0 up to 1 down; anything above 0 tints the cap
    bool operator==(const KeyCapView&) const = default;

    platform::ui::View body(platform::ui::Context&) const;
};

// A plain key with one centred label; `width` makes a wide key with a smaller label.
struct KeyCapSquare {
    std::string label;
    double pressed = 0;
    double side = 42;
    std::optional<double> width;
    bool operator==(const KeyCapSquare&) const = default;

    platform::ui::View body(platform::ui::Context&) const;
};

// One key of a chord as a small inline chip that follows the appearance.
struct KeyCapChip {
    std::string text;
    bool operator==(const KeyCapChip&) const = default;

    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
