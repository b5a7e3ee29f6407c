#pragma once

#include "Platform/ui/View.h"

namespace kestramond {

// The picture on the permission page: a mock row of the system's Accessibility settings whose
// switch flips on by itself once the permission is granted.
struct PermissionVisual {
    bool granted = false;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const PermissionVisual&) const = default;
};

}  // namespace kestramond
