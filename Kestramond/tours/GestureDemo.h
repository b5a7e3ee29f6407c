#pragma once

// Stand-in for the gesture films until the tours are built: the films by kind, and the hover
// that would play one beside a row; here it only names the film on the row (a tag
// "gestureDemo <kind>") so a host can tell which film a row offers. Nothing plays.

#include <array>
#include <string>
#include <string_view>

#include "Platform/ui/View.h"

namespace kestramond {

struct GestureDemo {
    enum class Kind {
        holdKeySwipe,
        tapKey,
        tapOpen,
        letGo,
        directionKeys,
        speed,
        keyCombo,
        fourFingerTap,
        tapZones,
        hyperModifier,
        hyperFingers,
        waitForKey,
        arrange,
        altLayer,
        folderBloom,
        layerFlight,
        openAsSubmenu,
        openAsMenu,
        openAsStrip
    };
    static std::string_view name(Kind kind) {
        static constexpr std::array<std::string_view, 19> names{
            "holdKeySwipe", "tapKey",        "tapOpen",       "letGo",      "directionKeys",
            "speed",        "keyCombo",      "fourFingerTap", "tapZones",   "hyperModifier",
            "hyperFingers", "waitForKey",    "arrange",       "altLayer",   "folderBloom",
            "layerFlight",  "openAsSubmenu", "openAsMenu",    "openAsStrip"};
        return names[static_cast<std::size_t>(kind)];
    }
};

inline platform::ui::View gestureDemo(platform::ui::View view, GestureDemo::Kind kind) {
    return view.tag("gestureDemo " + std::string(GestureDemo::name(kind)));
}

}  // namespace kestramond
