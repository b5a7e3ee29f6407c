#pragma once

// Where the two badges sit on an open folder's hub: the pencil (edit the folder) and the back
// arrow, as offsets from the hub's centre.

#include "Platform/geometry/Size.h"

namespace kestramond {

struct FolderHubBadges {
    static platform::Size pencil(double pillSize);
    static platform::Size back(double pillSize);
};

}  // namespace kestramond
