#pragma once

// What the onboarding lesson listens for: the in-process notification a practice pill's fire
// posts, with the user-info key "via" ("hold" or "key").

namespace kestramond {

struct OnboardingPractice {
    static constexpr const char* fired = "kestramondPracticeFired";
    static constexpr const char* viaKey = "via";
};

}  // namespace kestramond
