#pragma once

// The onboarding's pages: the Accessibility permission, three practice lessons (tap, hold and
// swipe, the arrow keys) and a closing page; or one discover tour in their place. It owns the step
// and the Continue, Skip, Finish and Done buttons, and keeps the lesson flag and the key-choice
// trial in step with the page. Main thread.

#include <functional>
#include <optional>

#include "KestramondCore/guides/Discover.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct OnboardingView {
    static constexpr int kCurrentVersion = 1;
    static constexpr double kWidth = 580;
    static constexpr double kHeight = 560;
    // How often the page asks again whether the permission was granted.
    static constexpr double kPollInterval = 1;

    int startStep = 0;
    std::function<void()> onFinish;
    std::optional<Discover::Tour> tour;

    // Creating a view starts the page's state: the trial on step 1, the lesson flag.
    static OnboardingView steps(int startStep, std::function<void()> onFinish);
    static OnboardingView ofTour(Discover::Tour tour, std::function<void()> onFinish);
    static bool isLessonStep(int step) { return step >= 1 && step <= 3; }

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
