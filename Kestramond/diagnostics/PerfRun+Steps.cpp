// The step scenarios of the timing runs: each repetition opens the ring, plays a short fixed
// script of steps (a layer key, the compass switch, arrange mode with a carry, a folder, the
// library's list or its scroll), waits for each step to finish, and measures the repetition as a
// whole and step by step.

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/ArrangeEntryLine.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/diagnostics/HitchMetrics.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

// Everything one repetition carries between its delayed callbacks, which keep it alive by
// capturing the shared pointer. The steps capture scratch and the raw controller but never this
// struct, because steps lives inside it and such a capture would form a cycle that is never freed.
struct PerfRun::StepRunState {
    int n = 0;
    RadialMenuController* controller = nullptr;
    // Expires with the controller. The controller field is a bare pointer, so each callback tests
    // this before following it.
    std::weak_ptr<bool> alive;
    std::vector<Rep> reps;
    std::vector<Step> steps;
    std::shared_ptr<StepScratch> scratch;
    // Id of the newest frame meter session before the ring opens; stepRepEnd counts only higher
    // ids. INT_MIN stands for an empty meter, so that the very first session still counts.
    int baseline = INT_MIN;
    double t0 = 0;
    std::vector<std::string> results;
};

namespace {

// Names that isStepScenario accepts. Each one but compass has its own branch in stepRep. The
// compass script is the final else there, so a name added here without a branch would play that
// script.
constexpr const char* kPerfStepScenarios[] = {
    "layer", "compass", "arrange", "arrangeRoam", "arrangeGlass", "arrangeList", "arrangeFolder"};

// A timed step: the act notes the time and acts; done once `settle` seconds have passed.
PerfRun::Step perfStepTimed(std::string label, double settle,
                            const std::shared_ptr<PerfRun::StepScratch>& scratch,
                            std::function<void()> act) {
    // The time is noted before act runs, so time spent inside act counts towards settle: with 0.9
    // s and an act that blocks for 0.2 s, the step is done about 0.7 s after act returns. All
    // steps share one actedAt, which works because a step begins only after the one before it has
    // ended.
    return {std::move(label),
            [scratch, act = std::move(act)] {
                scratch->actedAt = PerfRun::mediaNow();
                act();
            },
            [scratch, settle] { return PerfRun::mediaNow() - scratch->actedAt > settle; }};
}

// One tap of a layer key, as the trigger engine hands it on.
void perfStepTap(RadialMenuController& c, std::uint16_t keyCode) {
    // Only the key press is sent, with no release to follow.
    DirectionKeys::KeyEvent event;
    event.keyCode = keyCode;
    event.kind = RingKeys::Kind::layer;
    event.down = true;
    event.at = platform::Clock::shared().uptime();
    c.ringHand().layerKeyFromTap(event);
}

// Ends the whole run when the menu lacks what the scenario needs. The ring is already open by
// then, so it is dismissed first, and finish gets only the repetitions completed before this one.
// The caller must return right after.
void perfStepStop(RadialMenuController& c, const std::string& line,
                  std::vector<PerfRun::Rep> reps) {
    DebugLog::write(line);
    c.dismiss(true, "unspecified");
    PerfRun::finish(reps);
}

}  // namespace

bool PerfRun::isStepScenario(const std::string& name) {
    return std::any_of(std::begin(kPerfStepScenarios), std::end(kPerfStepScenarios),
                       [&](const char* s) { return name == s; });
}

// Lists the most rebuilt names first, cut off at limit. The sort is stable, so equal counts keep
// the census's own order: a 3, b 7, c 3 with a limit of 2 gives b 7, then a 3.
std::string PerfRun::censusCounts(std::size_t limit) {
    std::vector<std::pair<std::string, int>> rows(RedrawCensus::counts().begin(),
                                                  RedrawCensus::counts().end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
        if (!out.empty()) out += " \u00b7 ";
        out += rows[i].first + " " + std::to_string(rows[i].second);
    }
    return out;
}

// Builds the script for repetition n, counted from 0, and opens the ring. Control then passes
// along the main queue: stepRun starts a step, stepEnd reports it and calls stepRun for the next,
// and past the last step stepRepEnd calls back here with n + 1 until kReps repetitions are done.
void PerfRun::stepRep(int n, RadialMenuController& controller, std::vector<Rep> reps) {
    if (n > kReps - 1) {
        finish(reps);
        return;
    }
    auto state = std::make_shared<StepRunState>();
    state->n = n;
    state->controller = &controller;
    state->alive = controller.weakSelf();
    state->scratch = std::make_shared<StepScratch>();
    const auto& sessions = FrameMeter::shared().sessions;
    // Taken before the ring is opened below, so that a session begun by the opening itself falls
    // after the baseline.
    if (!sessions.empty()) state->baseline = sessions.back().id;
    RadialMenuController& c = controller;
    RadialMenuController* cp = &controller;
    const std::shared_ptr<StepScratch>& scratch = state->scratch;
    std::vector<Step>& steps = state->steps;
    const auto enter = [cp] { cp->arrangeMode().enterArrangeMode("perfrun"); };
    const auto leave = [cp] { cp->arrangeMode().leaveArrange("perfrun"); };

    if (scenario == "compass")
        c.ringHand().showPicker();
    else
        c.show();
    if (scenario == "layer") {
        // The size is tested before the elements are, and both keys must be present because the
        // steps below dereference them without another check.
        const RingKeys::LayerKeys keys = c.ringFolders().layerChange().openRingKeys;
        if (keys.size() < 2 || !keys[0] || !keys[1]) {
            perfStepStop(c,
                         "[PERFRUN] layer \u2014 this menu has no second layer with a key; nothing "
                         "to measure",
                         std::move(reps));
            return;
        }
        // Both layer steps end at the first poll that finds flipRamp empty, so their length
        // follows the flip and not a fixed time.
        const auto flipped = [cp] { return !cp->ringFolders().layerChange().flipRamp; };
        steps.push_back({"layer 2", [cp, k = *keys[1]] { perfStepTap(*cp, k); }, flipped});
        steps.push_back({"layer 1", [cp, k = *keys[0]] { perfStepTap(*cp, k); }, flipped});
    } else if (scenario == "arrange" || scenario == "arrangeRoam") {
        steps.push_back(perfStepTimed("enter", 0.9, scratch, enter));
        // The carry and the drop have no fixed length; each ends when its flag in scratch is set.
        // They share that scratch and must stay in this order, since the second step takes back
        // what the first one carried.
        steps.push_back({"carry to the neighbour",
                         [cp, scratch] { carryToNeighbour(*cp, scratch); },
                         [scratch] { return scratch->carryDone; }});
        steps.push_back({"carry back and drop", [cp, scratch] { carryBackAndDrop(*cp, scratch); },
                         [scratch] { return scratch->dropDone; }});
        steps.push_back(perfStepTimed("leave", 0.8, scratch, leave));
    } else if (scenario == "arrangeFolder") {
        // Takes the first submenu pill that has children. An empty folder is passed over, as there
        // would be nothing to switch to.
        std::optional<SliceConfig> folder;
        for (const SliceConfig& pill : c.ringComposition().resolvedSlices(false))
            if (pill.actionType == std::optional<std::string>("submenu") && pill.children &&
                !pill.children->empty()) {
                folder = pill;
                break;
            }
        if (!folder) {
            perfStepStop(
                c, "[PERFRUN] arrangeFolder \u2014 this menu has no folder; nothing to measure",
                std::move(reps));
            return;
        }
        // The folder is captured by copy, because the steps run long after this function has
        // returned. Both visits therefore open the same folder.
        const auto into = [cp, f = *folder] {
            (void)cp->arrangeMode().openFolderInArrange(f, ArrangeHand::toHub, "perfrun");
        };
        const auto back = [cp] {
            cp->arrangeMode().arrangeStepOutOfFolder("perfrun", ArrangeHand::toHub);
        };
        // stepRun picks its tracer watches by these labels: exactly enter or leave, and anything
        // that starts with into or back. Renaming a step here can silently drop its watch.
        steps.push_back(perfStepTimed("enter", 0.9, scratch, enter));
        steps.push_back(perfStepTimed("into the folder", 0.9, scratch, into));
        steps.push_back(perfStepTimed("back to the root", 0.9, scratch, back));
        steps.push_back(perfStepTimed("into the folder again", 0.9, scratch, into));
        steps.push_back(perfStepTimed("back again", 0.9, scratch, back));
        steps.push_back(perfStepTimed("leave", 0.8, scratch, leave));
    } else if (scenario == "arrangeList") {
        steps.push_back(perfStepTimed("enter", 1.0, scratch, enter));
        // The step raises a counter on the panel instead of calling it to open. The value differs
        // from the last one each time, so every repetition yields a fresh change.
        steps.push_back(perfStepTimed("list open", 1.0, scratch,
                                      [] { auto& p = PillLibraryPanel::shared(); p.perfListOpens = p.perfListOpens() + 1; }));
        steps.push_back(perfStepTimed("list close", 0.8, scratch,
                                      [] { auto& p = PillLibraryPanel::shared(); p.perfListCloses = p.perfListCloses() + 1; }));
        steps.push_back(perfStepTimed("leave", 0.8, scratch, leave));
    } else if (scenario == "arrangeGlass") {
        steps.push_back(perfStepTimed("enter", 1.0, scratch, enter));
        steps.push_back({"library scroll", [scratch] { scrollLibrary(scratch); },
                         [scratch] { return scratch->scrollDone; }});
        steps.push_back(perfStepTimed("leave", 0.8, scratch, leave));
    } else {
        // The compass step is done only when all its signs of motion are gone: no finish pending,
        // no swap in flight and no recentring glide. A ring that is no longer visible never counts
        // as done, so the step then runs into kStepTimeout.
        steps.push_back(
            {"to Universal",
             [cp] { cp->ringHand().switchToLane(GrammarEngine::PickerLane::main, std::nullopt); },
             [cp] {
                 return cp->isVisible() && !cp->ringHand().compassLean().compassFinish &&
                        cp->model() && !cp->model()->compassTransition.peek().swapInFlight() &&
                        !cp->ringPointer().isRecenterGliding();
             }});
    }
    // The repetitions move into the state only now, because the early stops above still had to
    // hand them to finish.
    state->reps = std::move(reps);
    platform::MainQueue::asyncAfter(kOpenWait, [state] {
        RadialMenuController* c = state->controller;
        // The expiry test comes first and short-circuits, so isVisible is never called through a
        // dangling controller.
        if (state->alive.expired() || !c->isVisible()) {
            running = false;
            DebugLog::write("[PERFRUN] " + scenario + ": the ring did not open \u2014 stopped");
            return;
        }
        PillDispatch::probeHoldsRing = true;
        // The clock for the whole repetition starts after kOpenWait, so the opening is left out of
        // its span, though the frame meter sessions still include it.
        state->t0 = mediaNow();
        StallTracer::shared().setPassLog(true);
        stepRun(0, state);
    });
}

// Starts step i, or closes the repetition once i is past the last step. The time taken on entry
// serves both cases: as the start of the step, or as the end of the repetition.
void PerfRun::stepRun(std::size_t i, const std::shared_ptr<StepRunState>& state) {
    const double s = mediaNow();
    if (i >= state->steps.size()) {
        stepRepEnd(s, state);
        return;
    }
    RadialMenuController* c = state->controller;
    const Step& step = state->steps[i];
    // Zeroed for each step, so the motion frames that stepEnd logs belong to this step alone.
    arrangeMotionFrames = 0;
    if (c->model()) RedrawCensus::beginLive(c->model().get(), c->ringFolders().ghostModel().get());
    RedrawCensus::perPill = true;
    StallTracer& tracer = StallTracer::shared();
    tracer.setPassLog(false);
    tracer.setPassLog(true);
    // Watches are set before act, so they cover the step from its first moment. Samples are
    // cleared for just those steps whose slow passes stepEnd may print, which keeps earlier steps
    // out of the report.
    if (step.label == "enter" || step.label == "leave") tracer.watch("arrange " + step.label, 0.6);
    if (step.label == "enter") tracer.clearSamples();
    if (scenario == "arrangeFolder" &&
        (step.label.starts_with("into") || step.label.starts_with("back")))
        tracer.watch("switch " + step.label, 0.2);
    if (step.label == "list open" || step.label == "list close") {
        tracer.clearSamples();
        tracer.watch(step.label, 0.8);
    }
    step.act();
    const std::weak_ptr<bool> alive = state->alive;
    // If the controller goes away, the condition stays false without touching it, and the timeout
    // callback then ends the run. A plain timeout does not end it: ok arrives as false and stepEnd
    // still moves on.
    waitUntil([alive, state, i] { return !alive.expired() && state->steps[i].done(); },
              kStepTimeout,
              [alive, state, i, s](bool ok) {
                  if (alive.expired()) {
                      running = false;
                      return;
                  }
                  stepEnd(i, ok, s, state);
              });
}

void PerfRun::stepEnd(std::size_t i, bool ok, double s,
                      const std::shared_ptr<StepRunState>& state) {
    const std::string& label = state->steps[i].label;
    const std::string rep = " rep " + std::to_string(state->n + 1) + " ";
    // Read before any logging, so that writing the reports does not lengthen the step.
    const double elapsed = mediaNow() - s;
    RedrawCensus::perPill = false;
    StallTracer& tracer = StallTracer::shared();
    DebugLog::write([&] {
        return "[PASSES] " + scenario + rep + label + ": " +
               tracer.passCensus(std::max(elapsed, 0.001));
    });
    // n counts from 0, so the list profile is written in the fifth repetition only, and the enter
    // profile below in the third only.
    if (state->n == 4 && (label == "list open" || label == "list close")) {
        const std::string prefix = label == "list open" ? "[LISTPROF] " : "[LISTCLOSEPROF] ";
        for (const std::string& row : tracer.slowPassReport(8, 30)) DebugLog::write(prefix + row);
    }
    if (state->n == 2 && label == "enter") {
        for (const std::string& row : tracer.slowPassReport(8, 40))
            if (row.find(" own ") != std::string::npos ||
                row.find("samples in") != std::string::npos)
                DebugLog::write("[ENTERPROF] " + row);
    }
    // The counts are read before end closes the census.
    const std::string census = censusCounts(24);
    RedrawCensus::end();
    // Milliseconds are cut off here but rounded in the results line below: 912.7 ms shows as 912
    // in this line and as 913 in the other.
    DebugLog::write("[PERFRUN] " + scenario + rep + label + " rebuilds (" +
                    std::to_string(static_cast<long>(elapsed * 1000)) + " ms, motion frames " +
                    std::to_string(arrangeMotionFrames) + "): " + census);
    state->results.push_back(
        logText("%s %s %.0fms", label.c_str(), ok ? "done" : "TIMEOUT", elapsed * 1000));
    // The pause lies outside every step's own time but inside the repetition's span: a script of
    // six steps carries 1.8 s of it.
    platform::MainQueue::asyncAfter(0.3, [state, i] {
        if (state->alive.expired()) {
            running = false;
            return;
        }
        stepRun(i + 1, state);
    });
}

void PerfRun::stepRepEnd(double s, const std::shared_ptr<StepRunState>& state) {
    StallTracer& tracer = StallTracer::shared();
    tracer.setPassLog(false);
    std::string results;
    for (const std::string& r : state->results) results += (results.empty() ? "" : " ") + r;
    DebugLog::write([&] {
        return "[PASSES] " + scenario + " rep " + std::to_string(state->n + 1) + ": " +
               tracer.passCensus(s - state->t0) + " \u00b7 " + results;
    });
    // The meter is read only after kSettle, so the dismissal has had that long to play out and its
    // frames can be counted too.
    state->controller->dismiss(true, "unspecified");
    platform::MainQueue::asyncAfter(kSettle, [state] {
        if (state->alive.expired()) {
            running = false;
            return;
        }
        Rep r;
        int count = 0;
        const FrameMeter::Session* last = nullptr;
        for (const FrameMeter::Session& session : FrameMeter::shared().sessions) {
            // With a baseline of 41, sessions 42 and 43 are taken and 41 is not. Their counts and
            // durations add up, while worst keeps the larger value: 22 and 35 give 35.
            if (session.id <= state->baseline) continue;
            ++count;
            last = &session;
            const Rep one = sessionRep(&session);
            r.dropped += one.dropped;
            r.busy += one.busy;
            r.held += one.held;
            r.worst = std::max(r.worst, one.worst);
            r.dur += one.dur;
        }
        // Ratios cannot be added up like the counts, so they come from the last session alone.
        // With no new session they keep their defaults.
        if (last) {
            r.steady = last->phaseRatio(false);
            r.open = last->phaseRatio(true);
        }
        r.entry = ArrangeEntryLine::entry.frame;
        r.late = ArrangeEntryLine::entry.late;
        r.pickup = ArrangeEntryLine::pickup.frame;
        r.pickupLate = ArrangeEntryLine::pickup.late;
        DebugLog::write("[PERFRUN] " + scenario + " rep " + std::to_string(state->n + 1) + ": " +
                        repFigures(r) + " \u00b7 " + std::to_string(count) + " session(s)");
        state->reps.push_back(r);
        // The finished repetitions move on into the next one's fresh state, and this state is
        // freed once its last callback is gone.
        stepRep(state->n + 1, *state->controller, std::move(state->reps));
    });
}

}  // namespace kestramond
