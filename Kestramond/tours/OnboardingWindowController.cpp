/*
 * Owns the one window that shows either the onboarding or a discover tour, and ties its closing to
 * the configuration. Showing builds a view with a finish action, wraps it in a window, then sizes,
 * centres and activates it. The onboarding's close observer undoes an open key trial, turns the
 * lesson flag off and marks the onboarding done. A window closed from its title bar stays held and
 * is shown again; one closed by the finish action is let go. The same class also offers the notice
 * about new shortcuts and writes page snapshots.
 */
#include "Kestramond/tours/OnboardingWindowController.h"

#include <algorithm>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/KeyChoiceTrial.h"
#include "Kestramond/tours/OnboardingView.h"
#include "Kestramond/tours/ShortcutsVisual.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingController.h"

namespace kestramond {

namespace ui = platform::ui;

OnboardingWindowController& OnboardingWindowController::shared() {
    static OnboardingWindowController* instance = [] {
        auto* made = new OnboardingWindowController;  // kept for the life of the process
        platform::ResetHooks::add("OnboardingWindowController", [made] {
            if (made->window) made->window->orderOut();
            made->window.reset();
            made->pendingStartStep = 0;
            made->fadeInNext = false;
            // A new token expires the weak ones held by earlier finish actions, so a late press
            // from an old window does nothing.
            made->alive_ = std::make_shared<int>(0);
            made->lessonWhenClosed_ = false;
        });
        return made;
    }();
    return *instance;
}

std::function<void()> OnboardingWindowController::finishAction() {
    std::weak_ptr<int> alive = alive_;
    return [alive, this] {
        if (alive.expired() || !window) return;
        // Moving the pointer out empties `window` before the close, so a second call returns early
        // and the next show builds a new window with a new view.
        std::shared_ptr<platform::Window> closing = std::move(window);
        closing->close();
        // The press that finished runs inside this window's view: it goes a turn later.
        platform::MainQueue::async([closing] {});
    };
}

std::shared_ptr<platform::Window> OnboardingWindowController::makeWindow(OnboardingView view,
                                                                         const std::string& title) {
    auto host = std::make_shared<ui::HostingController>(ui::View(std::move(view)));
    auto made = std::make_shared<platform::Window>(
        platform::Rect{0, 0, kWidth, kHeight},
        platform::StyleMask::titled | platform::StyleMask::closable |
            platform::StyleMask::fullSizeContentView,
        platform::BackingStore::buffered, false);
    made->setContentViewController(host);
    made->setTitlebarAppearsTransparent(true);
    made->setTitle(title);
    made->setTitleHidden(true);
    made->setLevel(platform::WindowLevels::floating);
    // The shared pointer owns the window, so closing must not free it: a closed window can be
    // shown again.
    made->setReleasedWhenClosed(false);
    return made;
}

void OnboardingWindowController::show(int startAt, bool fadeIn) {
    if (window) {
        pendingStartStep = startAt;
        fadeInNext = fadeIn;
        // The close observer turned the lesson flag off. The old view comes back without passing
        // through `steps`, so the flag is restored from what the observer remembered. A window
        // that is still visible keeps its current flag.
        if (!window->isVisible()) OnboardingPractice::setOnLessonPage(lessonWhenClosed_);
        present(*window);
        return;
    }
    // Must come before `steps`, which starts a trial when `startAt` is 1; clearing afterwards
    // would throw that new trial away.
    KeyChoiceTrial::clear();
    pendingStartStep = startAt;
    fadeInNext = fadeIn;
    window = makeWindow(OnboardingView::steps(startAt, finishAction()),
                        "Welcome to " + std::string(BuildInfo::kProductName));
    const int number = window->windowNumber();
    platform::NotificationCenter::default_().addObserver(
        platform::kWindowWillCloseNotification,
        [this, number](const platform::Notification& n) {
            // The observer hears about other windows closing too, so the number picks out the one
            // it was added for.
            if (n.value<std::int64_t>("window") != std::int64_t{number}) return;
            // Order matters here: the flag is remembered before it is turned off, and the key is
            // reverted before the configuration is copied below, or the copy would save the tried
            // key again.
            lessonWhenClosed_ = OnboardingPractice::onLessonPage();
            KeyChoiceTrial::revert();
            OnboardingPractice::setOnLessonPage(false);
            // Finish and Skip have saved this already. A plain close sets the done mark alone and
            // leaves `onboardingVersion` as it was.
            if (!ConfigManager::shared().config().onboardingDone) {
                RadialConfig copy = ConfigManager::shared().config();
                copy.onboardingDone = true;
                ConfigManager::shared().save(std::move(copy));
            }
        });
    present(*window);
}

void OnboardingWindowController::show(const Discover::Tour& tour) {
    if (window) {
        std::shared_ptr<platform::Window> old = std::move(window);
        // Closed before the tour's view is made: an onboarding window's observer turns the lesson
        // flag off, and `ofTour` then turns it on for the new page. The other order would leave
        // the tour with the flag off.
        old->close();
        platform::MainQueue::async([old] {});
    }
    window = makeWindow(OnboardingView::ofTour(tour, finishAction()), "Discover — " + tour.title);
    fadeInNext = false;
    present(*window);
}

void OnboardingWindowController::present(platform::Window& shown) {
    platform::Rect frame = shown.frame();
    frame.size = {kWidth, kHeight};
    // The size is set before centring, which works from the window's current frame.
    shown.setFrame(frame, true);
    centerOnMouseScreen(shown);
    if (fadeInNext) {
        fadeInNext = false;
        // Made transparent before it is ordered front, so it does not flash at full strength ahead
        // of the fade. The request is used up here and the next showing appears at once.
        shown.setAlphaValue(0);
        shown.makeKeyAndOrderFront();
        shown.animateAlpha(1, 0.4, {0, 0, 0.58, 1});
    } else {
        shown.makeKeyAndOrderFront();
    }
    platform::Application::shared().activate(true);
}

void OnboardingWindowController::centerOnMouseScreen(platform::Window& shown) {
    const auto screens = platform::Screen::screens();
    if (screens.empty()) return;
    const platform::Point pointer = platform::Pointer::shared().location();
    auto under = std::find_if(screens.begin(), screens.end(),
                              [&](const platform::Screen& s) { return s.frame.contains(pointer); });
    // When the pointer is on no screen, the first one is used. A 580 by 560 window on a visible
    // area of 1440 by 860 at the origin gets its origin at (430, 150).
    const platform::Rect visible = (under != screens.end() ? *under : screens.front()).visibleFrame;
    const platform::Rect frame = shown.frame();
    shown.setFrameOrigin({visible.midX() - frame.width() / 2, visible.midY() - frame.height() / 2});
}

void OnboardingWindowController::showUpdateNoticeIfNeeded() {
    const RadialConfig config = ConfigManager::shared().config();
    // Someone who has not been through the onboarding gets no notice. With version 0 stored and 1
    // current the notice is due; the save below stores 1, so the next call returns here.
    if (!config.onboardingDone || config.onboardingVersion >= OnboardingView::kCurrentVersion) return;
    // Written first, so the notice shows once.
    RadialConfig copy = config;
    copy.onboardingVersion = OnboardingView::kCurrentVersion;
    ConfigManager::shared().save(std::move(copy));
    platform::MainQueue::asyncAfter(kNoticeDelay, [] {
        platform::Alert alert;
        alert.messageText = "New shortcuts in " + std::string(BuildInfo::kProductName);
        alert.informativeText =
            "Caps Lock is now your Hyper key: hold it and press 1–4 to open your Context, "
            "Universal, Window and App Launcher menus. Tapping Caps Lock alone sends Escape.\n\n"
            "You can switch this off any time in the menu bar.";
        alert.addButton("Show me");
        alert.addButton("Got it");
        platform::Application::shared().activate(true);
        const auto answer = runSystemDialog([&] { return alert.runModal(); });
        // The first button added is "Show me", so the order of the `addButton` calls matters. It
        // opens the onboarding at step 1, the tap lesson, past the permission page.
        if (answer == platform::ModalResponses::alertFirstButton)
            OnboardingWindowController::shared().show(1, false);
    });
}

void OnboardingWindowController::observeSnapshotProbe() {
    FeelSnapshot::observe("com.kestramond.dev.onboardingSnapshot", [] { (void)writeSnapshots(); });
}

std::vector<std::filesystem::path> OnboardingWindowController::writeSnapshots() {
    std::vector<std::filesystem::path> written;
    // Building the pages below resets the shared trial and lesson flag, which would disturb an
    // open window, so nothing is written while one is held.
    if (shared().window) return written;
    const struct {
        int step;
        bool done;
    } states[] = {{1, false}, {2, false}, {1, true}, {3, false}, {3, true}, {4, false}};
    for (const auto& state : states) {
        // Set before the page is built and rendered, and put back after it, so later lessons do
        // not appear finished.
        ShortcutsVisual::probeShowsDone = state.done;
        OnboardingView view = OnboardingView::steps(state.step, {});
        // The snapshot leaves no trial and no lesson behind.
        KeyChoiceTrial::clear();
        OnboardingPractice::setOnLessonPage(false);
        ui::View page = ui::ZStack({ui::ColorView(platform::drawing::Color::white(0.14)),
                                    ui::View(std::move(view))})
                            .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
        // File names count from 1: step 1 with its lesson done becomes onboarding-step2-done.png.
        // A page that could not be written is left out of the result.
        const std::string name = "onboarding-step" + std::to_string(state.step + 1) +
                                 (state.done ? "-done" : "") + ".png";
        if (auto path = FeelSnapshot::write(std::move(page), {kWidth, kHeight}, name,
                                            "[ONBOARDING] snapshot"))
            written.push_back(*path);
        ShortcutsVisual::probeShowsDone = false;
    }
    return written;
}

}  // namespace kestramond
