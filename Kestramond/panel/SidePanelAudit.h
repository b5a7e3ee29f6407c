#pragma once

// Two fixed sets of row and card titles that decide a title's colour: blue for a title in
// `marked`, else green for one in `added`, else the primary colour. Exact, case-sensitive.

#include <set>
#include <string>

#include "Platform/drawing/Color.h"

namespace kestramond {

struct SidePanelAudit {
    static const std::set<std::string>& marked() {
        static const std::set<std::string> titles{"When it glides",
                                                  "Arrow key glide",
                                                  "Radius",
                                                  "Softness",
                                                  "Floor blur",
                                                  "Grain",
                                                  "Fine-tune sound & feel",
                                                  "Every sound",
                                                  "iPhone Remote",
                                                  "Enabled",
                                                  "Try-outs",
                                                  "Open folders on hover",
                                                  "Catch the swipe"};
        return titles;
    }
    static const std::set<std::string>& added() {
        static const std::set<std::string> titles{"Menu size", "Pill size", "Ring spacing"};
        return titles;
    }
    static platform::drawing::Color titleColour(const std::string& title, bool forced = false) {
        if (forced || marked().contains(title)) return platform::drawing::Color::blue;
        if (added().contains(title)) return platform::drawing::Color::green;
        return platform::drawing::Color::primary;
    }
};

}  // namespace kestramond
