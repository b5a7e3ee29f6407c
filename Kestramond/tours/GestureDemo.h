#pragma once

// Stand-in for the hover that plays a gesture film beside a row, until the film views are built:
// it only names the film on the row (a tag "gestureDemo <kind>") so a host can tell which film
// a row offers. Nothing plays.

#include <string>

#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/ui/View.h"

namespace kestramond {

inline platform::ui::View gestureDemo(platform::ui::View view, GestureDemo::Kind kind) {
    return view.tag("gestureDemo " + std::string(GestureDemo::toString(kind)));
}

}  // namespace kestramond
