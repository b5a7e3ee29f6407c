#pragma once

// A picture of one window within a rectangle of the window server's coordinates, taken by the
// system's window-image call with the list option that picks that window alone. The call is
// looked up by name and remembered once found. Any thread.

#include <cstdint>
#include <optional>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

// None when the call is missing or fails.
std::optional<platform::drawing::Image> CVDWindowImage(std::uint32_t windowNumber,
                                                       std::uint32_t options,
                                                       const platform::Rect& rect);

}  // namespace kestramond
