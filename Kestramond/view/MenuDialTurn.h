#pragma once

#include "Platform/foundation/Uuid.h"

namespace kestramond {

// The dial pill being turned now: its id and a tick the turner increments on each step.
struct MenuDialTurn {
    platform::Uuid id;
    int tick = 0;
    bool operator==(const MenuDialTurn&) const = default;
};

}  // namespace kestramond
