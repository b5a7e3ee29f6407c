#pragma once

// A point as text, "{x, y}", and back. Numbers are written in their shortest form ("{12, 150.5}");
// text that does not hold two numbers reads as (0, 0).

#include <string>
#include <string_view>

#include "Platform/geometry/Point.h"

namespace platform {

std::string stringFromPoint(Point point);
Point pointFromString(std::string_view text);

}  // namespace platform
