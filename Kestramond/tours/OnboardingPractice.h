#pragma once

// What the onboarding lesson listens for: the in-process notification a practice pill's fire
// posts, with the user-info key "via" ("hold" or "key"); and whether a practice lesson's window is
// visible on the active space (never, until the lesson is built). The signals it is sent
// ("practice-layer", "practice-folder") are recorded until the lesson hears them.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct OnboardingPractice {
    static constexpr const char* fired = "kestramondPracticeFired";
    static constexpr const char* viaKey = "via";
    static bool isLive() { return false; }
    static void signal(const std::string& name) {
        StandInCalls::record("OnboardingPractice.signal " + name);
    }
};

}  // namespace kestramond
