/*
 * Builds the onboarding page for the current step, or a single tour page when a tour is set, and
 * handles its buttons. The step, the lesson's done flag, the button's pulse and the permission
 * live in the UI context's state, and the page is described anew from them. A lesson reports
 * completion through a binding, which starts the pulse; Continue resets both and moves on. Leaving
 * by Skip or Finish first saves the configuration and then calls the finish callback. The key
 * trial and the lesson flag are process-wide, so step changes must keep them matched to the page.
 */
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/tours/OnboardingView.h"

#include <limits>
#include <string>
#include <vector>

#include "Kestramond/actions/AccessibilityGrant.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/GestureFilmCard.h"
#include "Kestramond/tours/KeyChoiceTrial.h"
#include "Kestramond/tours/PermissionVisual.h"
#include "Kestramond/tours/ShortcutsVisual.h"
#include "Kestramond/view/KestramondMark.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/drawing/Font.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Changes a fresh copy of the configuration, so it must run after any other change that has to
// survive, such as a reverted key choice.
void onboardingSaveFinished(bool version) {
    RadialConfig copy = ConfigManager::shared().config();
    copy.onboardingDone = true;
    if (version) copy.onboardingVersion = OnboardingView::kCurrentVersion;
    ConfigManager::shared().save(std::move(copy));
}

struct OnboardingPage {
    std::string title;
    std::string subtitle;
};

// `g` is the menu key's display text, placed into the lesson titles. Steps without a case of their
// own, step 4 among them, get the closing text.
OnboardingPage onboardingPage(int step, const std::string& g) {
    switch (step) {
        case 0:
            return {"One permission to get started",
                    "Allowing Accessibility lets " + std::string(BuildInfo::kProductName) +
                        " show its menu on top of any app and recognize which app your mouse is "
                        "on, so you always get the right actions for it."};
        case 1:
            return {"Tap " + g + " to open your menu",
                    "Tap it once — a practice menu opens and stays. Nothing in it is real."};
        case 2:
            return {"Hold " + g + " and swipe",
                    "Hold it and swipe to a pill, in one motion. Still the practice menu."};
        case 3:
            return {"Tap " + g + ", then use the arrow keys",
                    "Tap it, press an arrow key — that pill lights up; let go to fire it. Still "
                    "the practice menu."};
        default:
            return {"Make it yours",
                    "A starter menu is included. Right-click the menu's centre and you can "
                    "rearrange pills, edit them and add new ones right on the ring. Everything "
                    "else lives in Settings — click the menu bar icon, then Settings…. The app "
                    "updates itself."};
    }
}

}  // namespace

// Has effects beyond the returned value: it sets the lesson flag and, for step 1, starts a trial.
// A caller that builds a view without showing it has to undo both. Starting at 1 needs the trial
// here because `advance` starts it just on the move from 0 to 1.
OnboardingView OnboardingView::steps(int startStep, std::function<void()> onFinish) {
    if (startStep == 1) KeyChoiceTrial::start();
    OnboardingPractice::setOnLessonPage(isLessonStep(startStep));
    return {startStep, std::move(onFinish), std::nullopt};
}

OnboardingView OnboardingView::ofTour(Discover::Tour tour, std::function<void()> onFinish) {
    OnboardingPractice::setOnLessonPage(true);
    // The step stays 0 for a tour, so code that depends on the page has to test `tour` before it
    // looks at the step.
    return {0, std::move(onFinish), std::move(tour)};
}

ui::View OnboardingView::body(ui::Context& ctx) const {
    auto step = ctx.state<int>("step", startStep);
    auto lessonDone = ctx.state<bool>("lessonDone", false);
    auto pulse = ctx.state<bool>("continuePulse", false);
    auto axGranted = ctx.stateMade<bool>(
        "axGranted", [] { return platform::SystemInfo::shared().isProcessTrusted(); });
    // The button actions capture these copies instead of `this`, since they run later, when this
    // view value may be gone.
    const std::optional<Discover::Tour> shownTour = tour;
    const std::function<void()> finish = onFinish;

    // Leaves the current page. The pulse and the done flag are reset first, so the next lesson
    // starts unfinished. From step 0 it goes to 1, starts the trial and turns the lesson flag on;
    // from 3 it goes to 4 and turns the flag off.
    const auto advance = [step, lessonDone, pulse] {
        ui::withAnimation(ui::Animation::easeOut(0.15), [&] { pulse.set(false); });
        lessonDone.set(false);
        step.set(step.get() + 1);
        if (step.get() == 1) KeyChoiceTrial::start();
        OnboardingPractice::setOnLessonPage(isLessonStep(step.get()));
    };
    const auto mainAction = [step, shownTour, finish, advance] {
        if (shownTour) {
            if (finish) finish();
            return;
        }
        // Continue on the tap lesson accepts the chosen key. Forgetting the trial here means that
        // a later Skip or a closed window no longer brings the old bindings back.
        if (step.get() == 1) KeyChoiceTrial::clear();
        if (step.get() != 4) {
            advance();
            return;
        }
        // Saved before the callback, because closing the window makes its observer look at
        // `onboardingDone`; by then it is set and no second save follows.
        onboardingSaveFinished(true);
        if (finish) finish();
    };
    const auto skip = [finish] {
        // The revert comes first because the save below copies the whole configuration: a copy
        // taken earlier would write the tried key back. After step 1 the trial is already
        // forgotten and the revert changes nothing.
        KeyChoiceTrial::revert();
        onboardingSaveFinished(true);
        if (finish) finish();
    };
    // Handed to the lesson so it can report completion. A repeated report of the same value is
    // dropped, so it does not write the state again.
    const ui::Binding<bool> doneBinding{[lessonDone] { return lessonDone.get(); },
                                        [lessonDone](bool done) {
                                            if (lessonDone.get() != done) lessonDone.set(done);
                                        }};
    // Runs after the update that changed `lessonDone`, so the pulse has a transaction of its
    // own: the button swells and shrinks until the page changes.
    const auto pulseFollowsDone = [lessonDone, pulse, shownTour, step] {
        // The step is read when this runs, not when the page was built. The done flag also changes
        // when `advance` clears it, and that takes the else branch, which ends the repeating
        // animation.
        if (lessonDone.get() && (shownTour || isLessonStep(step.get())))
            ui::withAnimation(ui::Animation::easeInOut(0.75).repeatForever(true),
                              [&] { pulse.set(true); });
        else
            ui::withAnimation(ui::Animation::easeOut(0.15), [&] { pulse.set(false); });
    };

    const bool granted = axGranted.get();
    const int at = step.get();
    const bool lessonPage = shownTour || isLessonStep(at);
    // Read again whenever the body is built, so the titles name the key that is set at that time.
    const std::string g = HotkeyDisplay::modifierKey(ShortcutsVisual::menuKey());
    const OnboardingPage page = shownTour ? OnboardingPage{shownTour->title, shownTour->subtitle}
                                          : onboardingPage(at, g);

    // The text column may grow to all the free width, which pushes the mark to the trailing edge.
    // The subtitle is fixed vertically but not horizontally, so it wraps onto more lines instead
    // of being cut off.
    ui::View header = ui::HStack(
        {ui::VStack({ui::Text(page.title)
                         .font(Font::system(26, FontWeight::bold))
                         .multilineTextAlignment(ui::TextAlignment::leading),
                     ui::Text(page.subtitle)
                         .font(Font::system(12))
                         .foreground(Color::secondary)
                         .multilineTextAlignment(ui::TextAlignment::leading)
                         .fixedSize(false, true)},
                    8, ui::HorizontalAlignment::leading)
             .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt,
                        std::nullopt, std::nullopt, ui::Alignment::leading()),
         ui::ZStack({ui::fill(ui::Circle{}, Color::black).frame(40, 40),
                     ui::View(KestramondMark{22})})
             .opacity(0.55)},
        16, ui::VerticalAlignment::top);

    ui::View visual;
    // The height for lessons and tours; the permission page and the closing page set smaller ones
    // below.
    double visualHeight = 300;
    if (shownTour) {
        visual = ui::View(ShortcutsVisual{ShortcutsVisual::Lesson::ofTour(*shownTour), doneBinding});
    } else if (at == 0) {
        visual = ui::View(PermissionVisual{granted});
        visualHeight = 190;
    } else if (at == 4) {
        // The card's width of 516 is the page's 580 less the 32 points of padding on both sides.
        visual = ui::View(GestureFilmCard{GestureDemo::Kind::arrange, ShortcutsVisual::menuKey(), 516, 16});
        visualHeight = 204;
    } else {
        // Steps 1, 2 and 3 arrive here as tap, swipe and arrows; the lesson must match the text
        // `onboardingPage` gives for the same step.
        const ShortcutsVisual::Lesson lesson = at == 1   ? ShortcutsVisual::Lesson::tap()
                                               : at == 2 ? ShortcutsVisual::Lesson::swipe()
                                                         : ShortcutsVisual::Lesson::arrows();
        visual = ui::View(ShortcutsVisual{lesson, doneBinding});
    }
    // Each page's visual is its own view, so a lesson's state starts afresh on every page.
    visual = std::move(visual)
                 .id(at)
                 .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(),
                            visualHeight, std::nullopt, visualHeight,
                            lessonPage ? ui::Alignment::top() : ui::Alignment::center());

    // A clear view stands in on pages without a status, so the row keeps its place and the buttons
    // do not move.
    ui::View status = ui::ColorView(Color::clear);
    if (at == 0) {
        std::vector<ui::View> items{
            ui::Symbol(granted ? "checkmark.circle.fill" : "circle.dashed")
                .foreground(granted ? Color::green : Color::secondary),
            ui::Text(granted ? "Accessibility granted" : "Accessibility not granted yet")
                .font(Font::system(12, FontWeight::medium))};
        if (!granted)
            items.push_back(ui::Button("Open System Settings", [] { AccessibilityGrant::ask(); })
                                .tag("open settings"));
        status = ui::HStack(std::move(items), 12).tag("permission status");
    }

    std::vector<ui::View> buttons;
    if (!shownTour) {
        buttons.push_back(ui::Button(ui::Text("Skip").foreground(Color::secondary), skip)
                              .buttonStyle(ui::ButtonStyle::plain)
                              .tag("skip"));
        buttons.push_back(ui::Spacer());
        buttons.push_back(ui::Text(std::to_string(at + 1) + " / 5")
                              .font(Font::system(10))
                              .foreground(Color::tertiary)
                              .tag("page counter"));
    }
    // With the spacer after Skip, this one places the counter between the two buttons. On a tour
    // it is the row's first item and pushes Done to the trailing edge.
    buttons.push_back(ui::Spacer());
    const std::string mainTitle = shownTour ? "Done" : at == 4 ? "Finish" : "Continue";
    buttons.push_back(ui::Button(mainTitle, mainAction)
                          .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
                          .disabled(at == 0 && !granted)
                          .scaleEffect(pulse.get() ? 1.07 : 1)
                          .tag("main button"));

    // The parts have to fit 560 points. The padding leaves 496; a lesson's visual takes 300, the
    // spacers at least 16, the status row 36 and the gap above the buttons 24. That leaves 120 for
    // the header and the buttons, so a longer subtitle or a taller visual must be checked against
    // it.
    return ui::VStack({std::move(header), ui::Spacer(8), std::move(visual), ui::Spacer(8),
                       std::move(status).flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(),
                                    36, std::nullopt, 36),
                       ui::HStack(std::move(buttons)).padding(platform::EdgeInsets{24, 0, 0, 0})},
                      0, ui::HorizontalAlignment::leading)
        .padding(32)
        .frame(kWidth, kHeight)
        .focusEffectDisabled()
        .onChange(lessonDone.get(), pulseFollowsDone)
        // The page re-reads the permission every second, so the grant shows without a click.
        .onTimer(kPollInterval, [axGranted] {
            const bool now = platform::SystemInfo::shared().isProcessTrusted();
            // Written just on a change, so a poll that finds the same answer leaves the state
            // alone.
            if (now != axGranted.get()) axGranted.set(now);
        });
}

}  // namespace kestramond
