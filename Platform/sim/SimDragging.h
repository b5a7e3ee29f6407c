#pragma once

// Outbound drags on the simulated desktop: each session is kept, with its files and where it
// started, until a test ends it at a point with the operation the target performed (none for a
// cancel), which the source then hears. A test asks the source what it allows where the drag is.

#include <optional>
#include <vector>

#include "Platform/appkit/DraggingSession.h"

namespace platform::sim {

class SimDragging final : public DraggingSessions {
public:
    struct Session {
        DraggingSource* source = nullptr;
        std::vector<std::filesystem::path> files;
        Point from;
    };

    bool begin(DraggingSource& source, std::vector<std::filesystem::path> files,
               Point at) override;

    // The session under way, if any (one at a time, as with a real pointer).
    const std::optional<Session>& current() const { return current_; }
    int started() const { return started_; }
    // What the source offers over another program (outside) or over one of ours (within).
    unsigned offered(DraggingContext context) const;
    // Ends the session at `at` with `operation`; false when there is none.
    bool end(Point at, unsigned operation);
    // Refuses the next sessions, as a desktop that cannot drag now.
    void setRefusing(bool refusing) { refusing_ = refusing; }

    void install() { DraggingSessions::install(this); }
    ~SimDragging() override;

private:
    std::optional<Session> current_;
    int started_ = 0;
    bool refusing_ = false;
};

}  // namespace platform::sim
