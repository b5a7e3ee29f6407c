#pragma once

// Stand-in for the onboarding window until onboarding is built: records what was asked.

#include <memory>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "KestramondCore/guides/Discover.h"

namespace platform {
class Window;
}

namespace kestramond {

class OnboardingWindowController {
public:
    static OnboardingWindowController& shared() {
        static OnboardingWindowController& instance = *new OnboardingWindowController;
        return instance;
    }
    void show(int startAt, bool fadeIn) {
        StandInCalls::record("OnboardingWindowController.show startAt=" + std::to_string(startAt) +
                             " fadeIn=" + (fadeIn ? "1" : "0"));
    }
    void show(const Discover::Tour& tour) {
        StandInCalls::record("OnboardingWindowController.show tour=" + tour.id);
    }
    // None until onboarding is built.
    std::shared_ptr<platform::Window> window;
    static void showUpdateNoticeIfNeeded() {
        StandInCalls::record("OnboardingWindowController.showUpdateNoticeIfNeeded");
    }
};

}  // namespace kestramond
