#pragma once

namespace kestramond {

// A safety valve for swallowed clicks: the third consecutive click swallowed while no ring was
// open and that none of our surfaces explains is let through.
struct ClickGuard {
    static constexpr int releaseAfter = 3;

    int streak = 0;  // consecutive swallowed, unexplained clicks

    // True when this click must be let through.
    bool note(bool eaten, bool ringOpen, bool onOurSurface);

    bool operator==(const ClickGuard&) const = default;
};

}  // namespace kestramond
