#pragma once

// A running spring that a frame step drives for as long as its `live` flag holds; whoever holds
// the handle stops it by clearing the flag. Main thread only.

namespace kestramond {

struct SpringHandle {
    bool live = true;
    // Uptime of its start.
    double startedAt = 0;
};

}  // namespace kestramond
