/*
 * Runs a scripted timing session as a chain of main-queue and timer callbacks. A notification
 * calls start, which sets the run-wide statics and enters rep. A default repetition opens the
 * ring, sweeps a hand, dismisses, reads the newest meter session in measure and returns to rep
 * with the next number. The list of results is moved along that chain until finish turns it into
 * medians, log lines and one ledger entry. The running flag stays set throughout, and start
 * refuses while it is, so a default repetition that gives up must clear it.
 */
#include "Kestramond/diagnostics/PerfRun.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "KestramondCore/diagnostics/HitchMetrics.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

namespace {

// The scenario text goes unchanged to start and is compared by exact spelling in rep. An empty one
// selects the default open-and-sweep repetition.
struct PerfRunNotice {
    const char* name;
    bool still;
    const char* scenario;
};

constexpr PerfRunNotice kPerfRunNotices[] = {
    {"com.kestramond.dev.perfRun", false, ""},
    {"com.kestramond.dev.perfRunStill", true, ""},
    {"com.kestramond.dev.perfFolder", false, "folder"},
    {"com.kestramond.dev.perfArrange", false, "arrange"},
    {"com.kestramond.dev.perfArrangeGlass", false, "arrangeGlass"},
    {"com.kestramond.dev.perfArrangeList", false, "arrangeList"},
    {"com.kestramond.dev.perfArrangeFolder", false, "arrangeFolder"},
    {"com.kestramond.dev.perfArrangeRoam", false, "arrangeRoam"},
    {"com.kestramond.dev.perfLayer", false, "layer"},
    {"com.kestramond.dev.perfCompass", false, "compass"},
};

std::string perfRunUpper(std::string text) {
    // The cast matters because toupper is undefined for a negative char, which a byte above 127
    // can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool& perfRunObserved() {
    static bool observed = false;
    return observed;
}

// Initialising this constant registers the reset hook, before any run can start. The hook puts the
// statics back to their declared defaults and also clears the observed flag, so a later observe
// subscribes again.
const bool perfRunRegistered = [] {
    platform::ResetHooks::add("PerfRun", [] {
        PerfRun::still = false;
        PerfRun::scenario.clear();
        PerfRun::running = false;
        PerfRun::arrangeMotionFrames = 0;
        PerfRun::glassBeat.reset();
        perfRunObserved() = false;
    });
    return true;
}();

}  // namespace

void PerfRun::observe() {
    (void)perfRunRegistered;
    // The flag keeps a second call from adding a second set of handlers, which would call start
    // twice for one notification.
    if (!AppPaths::isDevBuild() || perfRunObserved()) return;
    perfRunObserved() = true;
    for (const PerfRunNotice& notice : kPerfRunNotices) {
        const bool noticeStill = notice.still;
        const std::string noticeScenario = notice.scenario;
        platform::DistributedNotificationCenter::default_().addObserver(
            notice.name, [noticeStill, noticeScenario](const platform::Notification&) {
                start(noticeStill, noticeScenario);
            });
    }
}

void PerfRun::start(bool runStill, const std::string& runScenario) {
    RadialMenuController* controller = RadialMenuController::shared();
    // A missing controller is refused with the same log line as a run in progress or an open ring.
    // The ring must be closed at the start because the repetition times its opening.
    if (running || !controller || controller->isVisible()) {
        DebugLog::write("[PERFRUN] refused \u2014 already running or the ring is open");
        return;
    }
    // These statics must be set before rep is entered: rep picks the kind of repetition from the
    // scenario, and the later callbacks read both values long after start has returned.
    still = runStill;
    scenario = runScenario;
    running = true;
    StallTracer::shared().clearSamples();
    DebugLog::write([&] {
        std::string line = "[PERFRUN] start \u2014 build " + std::string(BuildInfo::kBuildStamp) +
                           ", " + std::to_string(kReps) + " reps";
        if (still) line += ", STILL (no hand)";
        if (!scenario.empty()) line += ", scenario " + perfRunUpper(scenario);
        return line;
    });
    rep(0, *controller, {});
}

// Repetitions count from 0 while the log shows n + 1. The folder and step branches come before the
// end test, so an n equal to kReps is handed on to them instead of ending the run here.
void PerfRun::rep(int n, RadialMenuController& controller, std::vector<Rep> reps) {
    if (scenario == "folder") {
        folderRep(n, controller, std::move(reps));
        return;
    }
    if (isStepScenario(scenario)) {
        stepRep(n, controller, std::move(reps));
        return;
    }
    // With kReps at 5, n runs from 0 to 4 and the call with 5 finishes the run.
    if (n > kReps - 1) {
        finish(reps);
        return;
    }
    defaultRep(n, controller, std::move(reps));
}

// Turns the current counts into rates, so 24 rebuilds over 2.0 seconds read "12/s". The time must
// not be zero; the callers in defaultRep raise it to at least 0.001.
std::string PerfRun::censusList(double seconds) {
    // The two iterators come from separate calls, which relies on counts returning a reference to
    // one and the same map.
    std::vector<std::pair<std::string, int>> rows(RedrawCensus::counts().begin(),
                                                  RedrawCensus::counts().end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (const auto& [name, count] : rows) {
        if (!out.empty()) out += " \u00b7 ";
        out += logText("%s %.0f/s", name.c_str(), count / seconds);
    }
    return out;
}

// Works in three asynchronous stages: wait for the ring to open, drive the hand from a repeating
// timer, then let the dismissal settle before measuring. The function itself returns right after
// the first stage is queued.
void PerfRun::defaultRep(int n, RadialMenuController& controller, std::vector<Rep> reps) {
    controller.show();
    // Taken after show returns, so the time spent inside that call is not part of the span the
    // opening rates are divided by.
    const double t0 = mediaNow();
    if (controller.model()) RedrawCensus::beginLive(controller.model().get(), nullptr);
    if (still) StallTracer::shared().setPassLog(true);
    // The callbacks hold a raw controller pointer, which does not keep the controller alive. Each
    // one tests this weak token first and touches the pointer only if it has not expired.
    const std::weak_ptr<bool> alive = controller.weakSelf();
    RadialMenuController* c = &controller;
    platform::MainQueue::asyncAfter(kOpenWait, [alive, c, n, t0, reps = std::move(reps)]() mutable {
        if (alive.expired()) {
            running = false;
            return;
        }
        // The measured time is used rather than kOpenWait because a queued block can run later
        // than asked, and dividing by the nominal wait would then overstate the rates.
        const double dt = std::max(mediaNow() - t0, 0.001);
        // The text is built before the census is ended, since it reads the live counts.
        const std::string openCensus = censusList(dt);
        RedrawCensus::end();
        if (still) {
            StallTracer::shared().setPassLog(false);
            DebugLog::write([&] {
                return "[PASSES] open rep " + std::to_string(n + 1) + ": " +
                       StallTracer::shared().passCensus(dt);
            });
        }
        DebugLog::write([&] {
            return "[PERFRUN] rep " + std::to_string(n + 1) + " open rebuilds: " + openCensus;
        });
        const std::optional<platform::Point> pill =
            c->isVisible() && c->panel() ? c->ringGeometry().pillScreenPoint(0) : std::nullopt;
        // Without a first pill there is no radius or angle to sweep. The whole run stops here,
        // without going through finish, so it adds no ledger line.
        if (!pill) {
            running = false;
            DebugLog::write("[PERFRUN] stopped \u2014 the ring did not open");
            return;
        }
        const platform::Rect frame = c->panel()->frame();
        const platform::Point hub{frame.midX(), frame.midY()};
        // The hand circles slightly inside the first pill. With the hub at (500, 500) and the pill
        // at (600, 500) the radius is 85 and the starting angle 0.
        const double radius = 0.85 * std::hypot(pill->x - hub.x, pill->y - hub.y);
        const double theta0 = std::atan2(pill->y - hub.y, pill->x - hub.x);
        const double handT0 = mediaNow();
        if (c->model()) RedrawCensus::beginLive(c->model().get(), nullptr);
        RedrawCensus::perPill = true;
        StallTracer::shared().setPassLog(true);
        StallTracer::shared().watch("perfrun " + std::to_string(n + 1) + (still ? " still" : ""),
                                    kSweep);
        // The timer callback runs many times and its captures are const, so the results could not
        // be moved out of a plain captured vector. The shared holder lets the last tick pass them
        // on to the settle block.
        auto repsHeld = std::make_shared<std::vector<Rep>>(std::move(reps));
        platform::Timer::scheduled(
            platform::RunLoop::main(), kHandInterval, true,
            [alive, c, n, hub, radius, theta0, handT0, repsHeld](platform::Timer& timer) {
                if (alive.expired()) {
                    timer.invalidate();
                    running = false;
                    return;
                }
                const double e = mediaNow() - handT0;
                // The sweep also ends early if the ring closes by itself; the rates below then use
                // the shorter elapsed time.
                if (c->isVisible() && e <= kSweep) {
                    // A still run moves nothing but keeps the timer going, so its window is as
                    // long as that of a run with a hand.
                    if (still) return;
                    double r = radius;
                    double theta = theta0;
                    // The path takes 0.25 s outward, 1.5 s around and 0.25 s back, together
                    // kSweep. At 0.125 s the hand is at half the radius, at 1.0 s it is opposite
                    // its starting angle, and at 1.875 s it is halfway back to the hub.
                    if (e < 0.25) {
                        r = radius * e / 0.25;
                    } else if (e < 1.75) {
                        theta = theta0 + 2 * M_PI * (e - 0.25) / 1.5;
                    } else {
                        r = radius * std::max(0.0, 1 - (e - 1.75) / 0.25);
                    }
                    // The position follows the media clock, but the hover event is stamped with
                    // wall-clock seconds since 1970; the two must not be mixed.
                    c->ringHand().handlePanelHover(
                        {hub.x + r * std::cos(theta), hub.y + r * std::sin(theta)},
                        platform::Clock::shared().now().secondsSince1970, "perfrun");
                    return;
                }
                RedrawCensus::perPill = false;
                StallTracer::shared().setPassLog(false);
                const double dt = std::max(e, 0.001);
                DebugLog::write([&] {
                    return "[PASSES] rep " + std::to_string(n + 1) + (still ? " still" : "") +
                           ": " + StallTracer::shared().passCensus(dt);
                });
                const std::string census = censusList(dt);
                RedrawCensus::end();
                DebugLog::write([&] {
                    return "[PERFRUN] rep " + std::to_string(n + 1) + " rebuilds: " + census;
                });
                c->dismiss(true, "unspecified");
                // The figures are read kSettle seconds after the dismissal instead of at once,
                // because the session has a length only after it has ended.
                platform::MainQueue::asyncAfter(kSettle, [alive, c, n, repsHeld] {
                    if (alive.expired()) {
                        running = false;
                        return;
                    }
                    measure(n, *c, std::move(*repsHeld));
                });
                // Needed because the timer repeats: another tick would take this closing branch
                // again and queue a second measurement for the same repetition.
                timer.invalidate();
            });
    });
}

// Reduces a meter session to plain numbers, so nothing in the result refers back to the session.
// The drop total and its busy and held causes come from separate calculations over the same stamps
// and targets.
PerfRun::Rep PerfRun::sessionRep(const FrameMeter::Session* session) {
    Rep r;
    if (!session) return r;
    const FrameMeter::Session& s = *session;
    const HitchMetrics::DropCauses causes = HitchMetrics::dropCauses(s.stamps, s.targets, s.busy);
    r.busy = causes.busy;
    r.held = causes.held;
    r.steady = s.phaseRatio(false);
    r.open = s.phaseRatio(true);
    r.dropped = HitchMetrics::droppedCount(s.stamps, s.targets);
    const auto gaps = s.gapsMs();
    // max_element on an empty range returns the end iterator, which must not be dereferenced,
    // hence the test for no gaps.
    r.worst = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    // A session still open has no length yet.
    r.dur = s.end ? *s.end - s.start : 0;
    return r;
}

double PerfRun::mediaNow() {
    return platform::Clock::shared().mediaTime();
}

PerfRun::Rep PerfRun::newestSessionRep() {
    const auto& sessions = FrameMeter::shared().sessions;
    return sessionRep(sessions.empty() ? nullptr : &sessions.back());
}

std::string PerfRun::repFigures(const Rep& r) {
    return logText(
        "steady=%.0fms/s open=%.0fms/s dropped=%d (busy %d \u00b7 held %d) worst=%.0fms %.2fs",
        r.steady, r.open, r.dropped, r.busy, r.held, r.worst, r.dur);
}

// Closes the loop of a default repetition: it appends the figures and calls rep with the next
// number, which either opens the ring again or finishes.
void PerfRun::measure(int n, RadialMenuController& controller, std::vector<Rep> reps) {
    const Rep r = newestSessionRep();
    DebugLog::write("[PERFRUN] rep " + std::to_string(n + 1) + ": " + repFigures(r));
    reps.push_back(r);
    rep(n + 1, controller, std::move(reps));
}

// Takes its own copy because it sorts. The result is always a measured value, never an average of
// two: 10, 20, 30, 40 has size 4, so index 2 gives 30.
double PerfRun::median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string PerfRun::ledgerLine(const std::vector<Rep>& reps, bool runStill, std::string_view at) {
    // Collects one field over the repetitions and takes its median. Integer fields are widened to
    // double first, so the same median serves them all.
    const auto of = [&](auto field) {
        std::vector<double> values;
        for (const Rep& r : reps) values.push_back(static_cast<double>(field(r)));
        return median(values);
    };
    nlohmann::json line = {
        {"at", std::string(at)},
        {"build", std::string(BuildInfo::kBuildStamp)},
        {"dropped", of([](const Rep& r) { return r.dropped; })},
        {"entry", of([](const Rep& r) { return r.entry; })},
        {"entry1", reps.empty() ? 0.0 : reps.front().entry},
        {"open", of([](const Rep& r) { return r.open; })},
        {"pickup", of([](const Rep& r) { return r.pickup; })},
        {"reps", static_cast<int>(reps.size())},
        {"steady", of([](const Rep& r) { return r.steady; })},
        {"still", runStill},
        {"worst", of([](const Rep& r) { return r.worst; })},
    };
    // Keys come sorted (the object keeps them in order); numbers that are not finite become null.
    return line.dump() + "\n";
}

std::string PerfRun::ledgerPath() {
    return (platform::Paths::caches() / kLedgerName).string();
}

void PerfRun::finish(const std::vector<Rep>& reps) {
    // The flag is released first; the scenario and still values stay as start set them and are
    // still read for the summary and the ledger.
    running = false;
    for (const std::string& row : StallTracer::shared().slowPassReport(8, 14)) DebugLog::write(row);
    std::vector<double> steady, open, dropped, worst, entry, late, pickup, pickupLate;
    // These two are summed over the repetitions, whereas the other summary figures are medians, so
    // the causes need not add up to the printed drop count.
    int busy = 0, held = 0;
    for (const Rep& r : reps) {
        steady.push_back(r.steady);
        open.push_back(r.open);
        dropped.push_back(r.dropped);
        worst.push_back(r.worst);
        entry.push_back(r.entry);
        late.push_back(r.late);
        pickup.push_back(r.pickup);
        pickupLate.push_back(r.pickupLate);
        busy += r.busy;
        held += r.held;
    }
    DebugLog::write([&] {
        const std::string named = scenario.empty() ? std::string() : " " + perfRunUpper(scenario);
        return logText(
            "[PERFRUN] done%s%s \u2014 build %s: steady=%.0fms/s open=%.0fms/s dropped=%.0f "
            "worst=%.0fms (medians of %d; Apple's target \u2264%.0f) \u00b7 all reps: drops "
            "busy=%d held=%d",
            still ? " STILL" : "", named.c_str(), std::string(BuildInfo::kBuildStamp).c_str(),
            median(steady), median(open), median(dropped), median(worst),
            static_cast<int>(reps.size()), 5.0, busy, held);
    });
    const auto joined = [](const std::vector<double>& values) {
        std::string out;
        for (double v : values) {
            if (!out.empty()) out += "/";
            out += logText("%.0f", v);
        }
        return out;
    };
    // The test uses the unrounded median while the log prints whole numbers: 17.4 is shown as 17
    // and still gives "not there yet".
    const auto verdict = [](double m, double lateMedian) {
        return m <= 17 && static_cast<int>(lateMedian) <= 1 ? "ON THE LINE" : "not there yet";
    };
    // Entry times stay 0 unless a scenario fills them in, so a plain run skips this line. The
    // pick-up line below works the same way.
    if (std::any_of(entry.begin(), entry.end(), [](double v) { return v > 0; })) {
        DebugLog::write(logText(
            "[PERFRUN] arrange entrance: entry frame %s ms \u2192 median %.0f (line \u2264%.0f; "
            "rep 1 \u2264 warm+%.0f) \u00b7 late frames in the entry second %s \u2192 median %.0f "
            "(line \u2264%d) \u2014 %s",
            joined(entry).c_str(), median(entry), 17.0, 10.0, joined(late).c_str(), median(late), 1,
            verdict(median(entry), median(late))));
    }
    if (std::any_of(pickup.begin(), pickup.end(), [](double v) { return v > 0; })) {
        DebugLog::write(logText(
            "[PERFRUN] arrange pick-up: first frame %s ms \u2192 median %.0f (line \u2264%.0f) "
            "\u00b7 late frames in the pick-up second %s \u2192 median %.0f (line \u2264%d) \u2014 "
            "%s",
            joined(pickup).c_str(), median(pickup), 17.0, joined(pickupLate).c_str(),
            median(pickupLate), 1, verdict(median(pickup), median(pickupLate))));
    }
    appendLedger(ledgerLine(reps, still, platform::iso8601(platform::Clock::shared().now())));
}

void PerfRun::appendLedger(const std::string& line) {
    const std::filesystem::path folder = platform::Paths::caches();
    (void)platform::Files::createDirectories(folder);
    // An existing ledger is appended to, so earlier runs stay; only a first line creates the file
    // with an atomic write.
    const std::filesystem::path path = folder / kLedgerName;
    const platform::FileResult result = platform::Files::exists(path)
                                            ? platform::Files::append(path, line)
                                            : platform::Files::writeAtomically(path, line);
    // A ledger that could not take the line says so; the run still counts as finished.
    if (!result.ok()) DebugLog::write("[PERFRUN] ledger not written \u2014 " + result.message());
}

// Progress comes from elapsed time rather than a tick count, so late ticks make larger steps but
// do not lengthen the glide. If the controller goes away, the timer stops and the completion is
// not called.
void PerfRun::carry(RadialMenuController& controller, platform::Point from, platform::Point to,
                    double seconds, double hold, std::function<void()> then) {
    const double start = mediaNow();
    const std::weak_ptr<bool> alive = controller.weakSelf();
    RadialMenuController* c = &controller;
    platform::Timer::scheduled(
        platform::RunLoop::main(), kHandInterval, true,
        [alive, c, from, to, seconds, hold, start, then = std::move(then)](platform::Timer& timer) {
            if (alive.expired()) {
                timer.invalidate();
                return;
            }
            const double now = mediaNow();
            // A zero duration counts as complete at once, which avoids dividing by zero. The cap
            // at 1 keeps the drag on its target during the hold, where updates continue.
            const double p = seconds > 0 ? std::min((now - start) / seconds, 1.0) : 1.0;
            // Smoothstep easing, slow at both ends: a quarter of the time covers about 0.16 of the
            // way, half the time exactly half.
            const double eased = p * p * (3 - 2 * p);
            c->arrangeDrag().updateEditDrag(
                {from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
            if (now - start >= seconds + hold) {
                timer.invalidate();
                if (then) then();
            }
        });
}

// The first check happens inside this call, so the completion may run before waitUntil returns.
void PerfRun::waitUntil(std::function<bool()> condition, double timeout,
                        std::function<void(bool)> then) {
    struct Wait {
        std::function<bool()> condition;
        std::function<void(bool)> then;
        double deadline;
        void check(const std::shared_ptr<Wait>& self) {
            // The condition is tested before the deadline, so one that has come true counts as
            // success even if the time has just run out.
            if (condition()) {
                then(true);
            } else if (mediaNow() > deadline) {
                then(false);
            } else {
                // The queued block holds the only lasting reference to the wait, which is
                // therefore freed once no further check is queued.
                platform::MainQueue::asyncAfter(0.01, [self] { self->check(self); });
            }
        }
    };
    auto wait =
        std::make_shared<Wait>(Wait{std::move(condition), std::move(then), mediaNow() + timeout});
    wait->check(wait);
}

}  // namespace kestramond
