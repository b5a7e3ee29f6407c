// The surface and panel runs of the developer build. A surface run plays a floating surface (a
// strip's flip, a dial's spin) forward and back five times and counts how many animation steps
// each display frame saw; a panel run opens, scrolls and closes the side panel, the settings and
// the setup windows, one measured phase after another.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/view/FrameBeat.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Tells whether the observers are in place. The reset hook clears it, so that observeSurfaces can
// register again afterwards.
bool& perfSurfacesObserved() {
    static bool observed = false;
    return observed;
}

// The panel run's own setup window controller, made empty on first use and kept.
OnboardingWindowController& perfSurfacesOnboarding() {
    // Allocated once and never deleted, so no destructor runs at exit.
    static OnboardingWindowController& own = *new OnboardingWindowController;
    return own;
}

// The value means nothing; initialising it is what adds the reset hook. The hook returns the run
// state, the observer flag and the setup window to their starting point.
const bool perfSurfacesRegistered = [] {
    platform::ResetHooks::add("PerfRun surfaces", [] {
        PerfRun::surfaceRunning = false;
        PerfRun::beatSteps.clear();
        PerfRun::phaseBeat.reset();
        perfSurfacesObserved() = false;
        perfSurfacesOnboarding().window.reset();
    });
    return true;
}();

platform::ui::NativeView* perfSurfacesContent(platform::Window* window) {
    return window ? window->contentView() : nullptr;
}

}  // namespace

// One surface run. The scheduled legs own it, so it lives until the leg that writes the report has
// returned.
struct PerfRun::SurfaceRunState {
    // Must stay declared before watcher: members are built in order of declaration, and the
    // watcher's label is made from this name.
    std::string name;
    Play play;
    std::function<bool()> moving;
    int legs = 0;
    // The step count as of the previous display frame; the difference from the current count is
    // what one frame saw.
    int lastSeen = 0;
    Tally tally;
    FrameBeat watcher;
    explicit SurfaceRunState(std::string runName)
        : name(std::move(runName)), watcher("watch " + name) {}
};

struct PerfRun::PanelRunState {
    std::vector<Phase> phases;
    // True only if this run switched the tracer on, so that a tracer already running is left
    // running at the end.
    bool startedTracer = false;
    std::optional<platform::RunningApplication> front;
};

// Files one display frame under exactly one heading, so one, still and doubled together always
// equal frames.
void PerfRun::Tally::add(int steps) {
    ++frames;
    if (steps == 1)
        ++one;
    else if (steps == 0)
        ++still;
    else
        ++doubled;
}

// Counts an animation step, but only during a run. The label must equal the name given to
// surfaceRun, since the watcher looks the count up by that name; under another label every moving
// frame would show no step.
void PerfRun::beatFrame(const std::string& label) {
    if (surfaceRunning) ++beatSteps[label];
}

void PerfRun::observeSurfaces() {
    (void)perfSurfacesRegistered;
    // Observers are added only in a developer build, and only once however often this is called.
    if (!AppPaths::isDevBuild() || perfSurfacesObserved()) return;
    perfSurfacesObserved() = true;
    auto& center = platform::DistributedNotificationCenter::default_();
    center.addObserver("com.kestramond.dev.perfStripFlip", [](const platform::Notification&) {
        FolderStripController& strips = FolderStripController::shared();
        surfaceRun(
            "strip flip", [&strips](bool forward) { return strips.perfFlip(forward); },
            [&strips] { return strips.perfFlipMoving(); });
    });
    center.addObserver("com.kestramond.dev.perfDialTurn", [](const platform::Notification&) {
        CornerDialController& dials = CornerDialController::shared();
        surfaceRun(
            "dial wheel", [&dials](bool forward) { return dials.perfTurn(forward); },
            [&dials] { return dials.perfTurnMoving(); });
    });
    center.addObserver("com.kestramond.dev.perfPanels",
                       [](const platform::Notification&) { panelRun(); });
}

// Plays a surface back and forth while a frame watcher compares animation steps with display
// frames. It shares surfaceRunning with panelRun, so only one run of either kind is under way at a
// time.
void PerfRun::surfaceRun(const std::string& name, Play play, std::function<bool()> moving) {
    if (surfaceRunning) {
        DebugLog::write("[SURFACERUN] refused \u2014 already running");
        return;
    }
    // This call is both the test for something on screen and the first forward leg, which is why
    // surfaceLeg does not play leg 1 again.
    platform::ui::NativeView* view = play(true);
    if (!view) {
        DebugLog::write("[SURFACERUN] " + name + ": nothing on screen to play");
        return;
    }
    surfaceRunning = true;
    // Starts from zero to match lastSeen, whatever an earlier run of the same name left behind.
    beatSteps[name] = 0;
    auto state = std::make_shared<SurfaceRunState>(name);
    state->play = std::move(play);
    state->moving = std::move(moving);
    // The watcher holds the run only weakly: the scheduled legs keep it.
    const std::weak_ptr<SurfaceRunState> weak = state;
    // Runs once per display frame. A count that went from 7 to 9 files the frame as doubled, and
    // one that stayed at 7 files it as still.
    state->watcher.run(view, [weak](double) {
        const auto s = weak.lock();
        if (!s) return false;
        const auto found = beatSteps.find(s->name);
        const int steps = found == beatSteps.end() ? 0 : found->second;
        if (s->moving()) s->tally.add(steps - s->lastSeen);
        // Updated even while nothing moves, so steps made during a pause are not charged to the
        // first moving frame of the next leg.
        s->lastSeen = steps;
        return true;
    });
    surfaceLeg(state);
}

void PerfRun::surfaceLeg(const std::shared_ptr<SurfaceRunState>& state) {
    // Counts the leg first. With five repetitions, calls 1 to 10 are legs and the eleventh stops
    // the watcher and writes the report.
    const int k = ++state->legs;
    if (k > 2 * kReps) {
        state->watcher.stop();
        surfaceRunning = false;
        const Tally& t = state->tally;
        // With no moving frames the share is 0 instead of a division by zero; 228 single-step
        // frames out of 240 give 95 %.
        const double percent = t.frames >= 1 ? 100.0 * t.one / t.frames : 0;
        DebugLog::write(logText(
            "[SURFACERUN] %s \u2014 build %s, %d reps: %d moving frames \u00b7 one step %d "
            "(%.0f%%) \u00b7 no step %d \u00b7 two+ %d",
            state->name.c_str(), std::string(BuildInfo::kBuildStamp).c_str(), kReps, t.frames,
            t.one, percent, t.still, t.doubled));
        return;
    }
    // Odd legs go forward and even legs back, so each repetition ends where it began.
    if (k > 1) (void)state->play(k % 2 == 1);
    // A named function, because the check has to schedule itself again. It polls every 0.02 s
    // while the surface moves, then rests 0.25 s before the next leg.
    struct Check {
        static void run(const std::shared_ptr<SurfaceRunState>& s) {
            if (s->moving())
                platform::MainQueue::asyncAfter(0.02, [s] { run(s); });
            else
                platform::MainQueue::asyncAfter(0.25, [s] { surfaceLeg(s); });
        }
    };
    // The first check waits a moment, since a surface that does not yet report moving would be
    // taken for one that has finished.
    platform::MainQueue::asyncAfter(0.05, [state] { Check::run(state); });
}

// Finds the scroll view with the longest way to go, so small nested ones lose out. On a tie the
// first one found stays, and with no scroll view the result is null.
platform::ScrollView* PerfRun::mainScroll(platform::ui::NativeView* view) {
    platform::ScrollView* best = nullptr;
    for (platform::ScrollView* scroll : all<platform::ScrollView>(view))
        if (!best || scrollRange(*scroll) > scrollRange(*best)) best = scroll;
    return best;
}

// A document 1800 high in a clip of 600 gives 1200. One shorter than its clip, or no document at
// all, gives 0 and never a negative range.
double PerfRun::scrollRange(const platform::ScrollView& scroll) {
    const platform::ui::NativeView* doc = scroll.documentView();
    return std::max(0.0, (doc ? doc->frame().height() : 0.0) - scroll.clipBounds().height());
}

// Fraction 0 is the top and 1 the bottom. An unflipped document has its origin at the bottom, so
// the distance is turned round: with a range of 1200 and a fraction of 0.25, y is 300 when flipped
// and 900 when not.
void PerfRun::scrollTo(platform::ScrollView& scroll, double range, double fraction) {
    const platform::ui::NativeView* doc = scroll.documentView();
    const bool flipped = doc ? doc->isFlipped() : true;
    const double y = flipped ? range * fraction : range - range * fraction;
    scroll.scrollClip({0, y});
    scroll.reflectScrolledClipView();
}

void PerfRun::panelRun() {
    if (surfaceRunning) {
        DebugLog::write("[SURFACERUN] refused \u2014 already running");
        return;
    }
    surfaceRunning = true;
    auto state = std::make_shared<PanelRunState>();
    StallTracer& tracer = StallTracer::shared();
    if (!tracer.isRunning()) {
        tracer.start();
        state->startedTracer = true;
    }
    tracer.clearSamples();
    // Read before any window opens, since opening one can change which application is in front.
    state->front = platform::Workspace::shared().frontmostApplication();

    SidePanelController& side = SidePanelController::shared();
    SettingsWindowController& settings = SettingsWindowController::shared();
    OnboardingWindowController& setup = perfSurfacesOnboarding();
    const auto sideContent = [&side] { return perfSurfacesContent(side.panel()); };
    // Phases run in this order, and each scroll or close relies on the open before it. An act does
    // the work and returns the view that paces the phase's frames, or null where none is given.
    state->phases = {
        {"side panel open", 0.7,
         [&side, sideContent] {
             side.show();
             return sideContent();
         },
         false},
        {"side panel scroll", 1.6, sideContent, true},
        {"side panel close", 0.5,
         [&side, sideContent] {
             // The content view is fetched before hide, so the closing is still paced by the view
             // that was showing.
             platform::ui::NativeView* view = sideContent();
             side.hide();
             return view;
         },
         false},
        {"settings open", 0.9,
         [&settings]() -> platform::ui::NativeView* {
             settings.show();
             return perfSurfacesContent(settings.window());
         },
         false},
        {"settings scroll", 1.6,
         [&settings] { return perfSurfacesContent(settings.window()); }, true},
        {"settings close", 0.5,
         [&settings]() -> platform::ui::NativeView* {
             if (platform::Window* w = settings.window()) w->close();
             return nullptr;
         },
         false},
        {"setup open", 0.9,
         [&setup] {
             setup.show(0, false);
             return perfSurfacesContent(setup.window.get());
         },
         false},
        {"setup close", 0.5,
         [&setup]() -> platform::ui::NativeView* {
             // The window is closed before the pointer is dropped, and the next run starts with no
             // setup window again.
             if (setup.window) setup.window->close();
             setup.window.reset();
             return nullptr;
         },
         false},
    };
    std::string labels;
    for (const Phase& phase : state->phases) {
        if (!labels.empty()) labels += " \u00b7 ";
        labels += phase.label;
    }
    DebugLog::write("[SURFACERUN] panels \u2014 build " + std::string(BuildInfo::kBuildStamp) +
                    ": " + labels);
    panelPhase(0, state);
}

// Runs phase i and schedules the next from its own delayed callback. Past the last phase it frees
// surfaceRunning, stops the tracer if this run started it, and brings the earlier application back
// to the front.
void PerfRun::panelPhase(std::size_t i, const std::shared_ptr<PanelRunState>& state) {
    StallTracer& tracer = StallTracer::shared();
    if (i >= state->phases.size()) {
        surfaceRunning = false;
        if (state->startedTracer) tracer.stop();
        if (state->front) (void)platform::Workspace::shared().activate(*state->front);
        DebugLog::write("[SURFACERUN] panels done");
        return;
    }
    const Phase& phase = state->phases[i];
    tracer.clearSamples();
    tracer.setPassLog(true);
    tracer.watch(phase.label, phase.seconds);
    const double t0 = mediaNow();
    // Runs synchronously, so the line logged next shows how long the call itself blocked, apart
    // from the frames that follow it.
    platform::ui::NativeView* view = phase.act();
    DebugLog::write(logText("[SURFACERUN] %s: the call itself took %.1f ms", phase.label.c_str(),
                            (mediaNow() - t0) * 1000));
    platform::ScrollView* scroll = nullptr;
    double range = 0;
    // The range is measured once here and stays fixed for the phase, even if the content grows
    // while it scrolls.
    if (phase.scroll) {
        scroll = mainScroll(view);
        range = scroll ? scrollRange(*scroll) : 0;
        DebugLog::write(logText("[SURFACERUN] %s: %s %.0f pt to scroll", phase.label.c_str(),
                                scroll ? "scroll view," : "no scroll view", range));
    }
    phaseBeat = std::make_shared<FrameBeat>(phase.label);
    const double seconds = phase.seconds;
    // Shared because the frame callback outlives this call and adds up its time across frames.
    auto elapsed = std::make_shared<double>(0);
    phaseBeat->run(view, [elapsed, scroll, range, seconds](double gap) {
        *elapsed += gap;
        // The sine takes the view down and back up in one phase: over 1.6 s it is at the bottom at
        // 0.8 s and at the top again at the end. The cap at 1 keeps a late last frame from passing
        // that point and giving a negative fraction.
        if (scroll && range > 0)
            scrollTo(*scroll, range, std::sin(std::min(*elapsed / seconds, 1.0) * M_PI));
        return *elapsed < seconds;
    });
    // Fires 0.1 s after the phase's time is up, so the last frames are in before the log is read.
    // The census span runs from t0 and so also includes the call itself and this margin.
    platform::MainQueue::asyncAfter(seconds + 0.1, [i, state, t0] {
        StallTracer& tracer = StallTracer::shared();
        const Phase& phase = state->phases[i];
        tracer.setPassLog(false);
        DebugLog::write([&] {
            return "[PASSES] " + phase.label + ": " +
                   tracer.passCensus(std::max(mediaNow() - t0, 0.001));
        });
        for (const std::string& row : tracer.slowPassReport(phase.scroll ? 3 : 8, 16))
            DebugLog::write("[SLOWPASS] " + phase.label + " " + row);
        // The reset hook may have dropped the beat in the meantime.
        if (phaseBeat) phaseBeat->stop();
        panelPhase(i + 1, state);
    });
}

}  // namespace kestramond
