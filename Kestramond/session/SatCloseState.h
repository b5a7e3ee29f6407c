#pragma once

// The satellite close run: the timed run that brings a closing bloom's petals home, stepped by the
// frame clock and, when frames stop coming, by its backstop timer. Main thread only.

#include <optional>

#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

struct SatCloseRun {
    // A folder's bloom closing on its own, or closing with the whole menu.
    enum class Kind { folder, menu };
    Kind kind = Kind::folder;
    // Seconds of the folder curve already run.
    double elapsed = 0;
    // The spring that drives a menu run.
    GrammarEngine::EmergenceSpring::State spring;
    // The frame step's display time of its previous step (0 before the first) and whether it
    // stepped yet.
    double lastTick = 0;
    bool stepped = false;
    // Uptime of the last step by either stepper.
    double lastStepWall = 0;
    // The close reach at which the last petal has gone home.
    double petalsGone = 0;
};

struct SatCloseState {
    std::optional<SatCloseRun> run;
    platform::Timer timer;
};

}  // namespace kestramond
