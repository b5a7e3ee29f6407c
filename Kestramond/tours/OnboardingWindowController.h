#pragma once

// The one floating window of the first-run onboarding and of single discover tours: made around
// the onboarding view, centred on the screen under the pointer, faded in on request, tidied up
// when it closes. It also owns the one-time notice about new shortcuts. Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "KestramondCore/guides/Discover.h"

namespace platform {
class Window;
}

namespace kestramond {

class OnboardingWindowController {
public:
    static constexpr double kWidth = 580;
    static constexpr double kHeight = 560;
    static constexpr double kNoticeDelay = 1.2;

    static OnboardingWindowController& shared();
    OnboardingWindowController() = default;

    // Shows the onboarding at a step (0 to 4); an existing window comes forward unchanged.
    void show(int startAt, bool fadeIn);
    // Shows one tour, in place of whatever window exists.
    void show(const Discover::Tour& tour);
    // Once at launch: the notice for users who finished an older onboarding or closed it.
    static void showUpdateNoticeIfNeeded();
    // Developer builds: "com.kestramond.dev.onboardingSnapshot" renders six page states to the
    // caches folder.
    static void observeSnapshotProbe();
    // The six files written ("onboarding-step2.png" ... "onboarding-step5.png"); none while an
    // onboarding window exists.
    static std::vector<std::filesystem::path> writeSnapshots();

    // Absent before the first show and after the view finished; kept after a close.
    std::shared_ptr<platform::Window> window;
    int pendingStartStep = 0;
    bool fadeInNext = false;

private:
    std::shared_ptr<platform::Window> makeWindow(struct OnboardingView view,
                                                 const std::string& title);
    // What the view calls when the user finishes: closes the window and lets it go.
    std::function<void()> finishAction();
    void present(platform::Window& window);
    static void centerOnMouseScreen(platform::Window& window);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Whether the window showed a lesson page when it was closed: brought back, it shows that
    // page again, and the lesson needs its practice ring again.
    bool lessonWhenClosed_ = false;
};

}  // namespace kestramond
