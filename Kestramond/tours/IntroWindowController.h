#pragma once

// Stand-in for the animated intro until onboarding is built: records the play and hands over to
// `then` on the next turn of the main queue, as the intro does when it ends.

#include <functional>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

class IntroWindowController {
public:
    static IntroWindowController& shared() {
        static IntroWindowController& instance = *new IntroWindowController;
        return instance;
    }
    void play(std::function<void()> then) {
        StandInCalls::record("IntroWindowController.play");
        if (then) platform::MainQueue::async(std::move(then));
    }
};

}  // namespace kestramond
