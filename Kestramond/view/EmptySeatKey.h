#pragma once

// A pressed empty-seat box as the views know it: the surface, the seat, and whether it is the
// seat's shelf spot. The view model names it `KestramondModel::EmptySeatKey`; the controller's
// hit test builds it without the model's header.

#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {

struct EmptySeatKey {
    ArrangeSurface surface = ArrangeSurface::root;
    int seat = 0;
    bool onShelf = false;
    bool operator==(const EmptySeatKey&) const = default;
};

}  // namespace kestramond
