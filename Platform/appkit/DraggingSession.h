#pragma once

// Starting a drag of files out of one of the program's windows: the backend carries the files
// to wherever the user lets go and tells the source how it ended. The simulated desktop keeps
// the session for a test to move and end; the X11 desktop drags them to other programs through
// XDND (`X11DragSource`); without a backend every drag is refused (the caller leaves the pill
// where it was).

#include <filesystem>
#include <vector>

#include "Platform/appkit/DraggingSource.h"

namespace platform {

class DraggingSessions {
public:
    virtual ~DraggingSessions() = default;
    // Starts a session for `files` from the screen point `at`; false when none can start (then
    // the source hears nothing). The source must outlive the session.
    virtual bool begin(DraggingSource& source, std::vector<std::filesystem::path> files,
                       Point at) = 0;

    // The installed backend, else one that refuses every drag.
    static DraggingSessions& shared();
    static void install(DraggingSessions* sessions);
};

}  // namespace platform
