#pragma once

#include "KestramondCore/layout/FramePace.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// The frame clock's pace, for the frame-scope window.
class PaceClock : public platform::ui::ObservableObject {
public:
    platform::ui::Published<FramePace::Pace> pace{this, FramePace::Pace::fast};

    static PaceClock& shared() {
        static auto* clock = new PaceClock();  // kept for the life of the process
        return *clock;
    }
};

}  // namespace kestramond
