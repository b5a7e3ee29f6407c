// The one way a pill takes effect: `executeSlice` counts and logs the fire, applies the
// suppressions, schedules the following steps, tests the pill's own condition and runs its kind.

#include <cstdio>
#include <filesystem>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/overlays/ConfettiWindow.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/FiringHelpers.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/LayoutRunner.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/kinds/FilePill.h"
#include "KestramondCore/model/StepCondition.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// The initializer runs once at program start and, besides giving false, registers the hook that
// puts the three statics here back to their starting values. A new static that holds state between
// fires belongs in that hook too.
bool PillDispatch::probeHoldsRing = [] {
    platform::ResetHooks::add("RadialMenuController.fireStatics", [] {
        PillDispatch::probeHoldsRing = false;
        PillDispatch::practiceFireVia.reset();
        PillDispatch::sequencePillDepth = 0;
    });
    return false;
}();
// How the next practice pill is fired. `firePractice` reads it once and clears it; empty counts as
// "hand".
std::optional<std::string> PillDispatch::practiceFireVia;
int PillDispatch::sequencePillDepth = 0;

namespace {

constexpr double kSlowDispatch = 0.008;  // seconds of main-thread work before the slow line
constexpr double kPracticeToastHold = 1.6;
constexpr double kMissingFileToastHold = 2.0;
// A fixed delay, not a check: unlike hotkeys, paste and typing don't test whether the app really
// came forward.
constexpr double kAfterActivation = 0.25;  // paste and typing into an app brought forward
constexpr double kSequenceAfterActivation = 0.3;
constexpr double kContextAfterActivation = 0.18;
// Counted from the start of the fire, so time spent launching the app is part of it.
constexpr double kAppSystemDeadline = 1.5;
// If the app comes forward 0.10 s after the first look, the poll at 0.12 s sees it, and the settle
// time puts the action at about 0.18 s.
constexpr double kAppSystemPoll = 0.03;
constexpr double kAppSystemSettle = 0.06;

// An empty string counts as absent, so a pill whose bundle id was cleared behaves like one that
// never had it.
bool present(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// "~" and "~user" lead to those users' home folders.
std::string expandTilde(const std::string& path) {
    return FilePill::expandTilde(path, platform::Paths::homeOf);
}

// Logs the slow-dispatch line when the fire's synchronous part held the main thread too long,
// however the dispatch ends.
class TimingCheck {
public:
    // Keeps references to both strings, so they must outlive the guard. A temporary passed here
    // would be gone by the time the destructor logs.
    TimingCheck(const std::string& kind, const std::string& label)
        : kind_(kind), label_(label), start_(platform::Clock::shared().uptime()) {}
    ~TimingCheck() {
        double elapsed = platform::Clock::shared().uptime() - start_;
        // The limit itself is still acceptable: 8 ms logs nothing, while 12 ms logs "12ms". The
        // slack keeps clock rounding from tipping a fire over the limit.
        if (elapsed <= kSlowDispatch + fire::kTimeSlack) return;
        DebugLog::write([&] {
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.0f", elapsed * 1000);
            return "[ACTION] " + kind_ + " '" + label_ + "' BLOCKED THE MAIN THREAD for " + ms +
                   "ms";
        });
    }
    // A copy would have its own destructor and log the same fire a second time.
    TimingCheck(const TimingCheck&) = delete;
    TimingCheck& operator=(const TimingCheck&) = delete;

private:
    const std::string& kind_;
    const std::string& label_;
    double start_;
};

// An app-system pill waits for its app to come forward (or 1.5 s) before the system action.
struct AppSystemWait {
    std::string bundleId;
    std::string script;
    // Uptime after which the action runs even though the app isn't in front.
    double deadline = 0;

    // Polls like the hotkey wait but ends differently: at the deadline the system action still
    // runs, whereas a hotkey is refused.
    void attempt() const {
        double now = platform::Clock::shared().uptime();
        // With a fire at uptime 100.0 the deadline is 101.5. Subtracting the slack lets a poll
        // that lands a hair early count as on time, without another round.
        if (fire::isFrontmost(bundleId) || now >= deadline - fire::kTimeSlack) {
            platform::MainQueue::asyncAfter(kAppSystemSettle, [wait = *this] {
                SystemAction::run(wait.script);
                DebugLog::write([&] {
                    return "[appSystem] " + wait.script + " after activation of " + wait.bundleId;
                });
            });
            return;
        }
        platform::MainQueue::asyncAfter(kAppSystemPoll, [wait = *this] { wait.attempt(); });
    }
};

// Stands in for the whole dispatch of a practice pill: it shows a toast, bursts confetti when a
// session exists, and posts the notification that tells listeners the pill fired and by which
// means.
void firePractice() {
    DebugLog::write("[EXECUTE] practice pill — nothing runs (the intro's own menu)");
    FiredToast::showInfo("It works — that was a practice pill", kPracticeToastHold, false);
    if (auto* controller = RingSession::shared())
        ConfettiWindow::burst(controller->ringPointer().freshCursorNS());
    // Copied before the post and cleared after it, so a "key" mark counts for one fire only and
    // the next one falls back to "hand".
    std::string via = PillDispatch::practiceFireVia.value_or("hand");
    platform::NotificationCenter::default_().post(OnboardingPractice::fired,
                                                  {{OnboardingPractice::viaKey, via}});
    PillDispatch::practiceFireVia.reset();
}

void runPill(const SliceConfig& pill, const std::optional<std::string>& target,
             std::optional<platform::Point> point, const PillDispatch::OpenContext& open,
             const StepChain& chain) {
    // For this kind the script holds the id of another pill. It is looked up at fire time, so the
    // pill runs as it is configured now; text that isn't an id ends the same way as a pill that no
    // longer exists.
    const std::string script = pill.script.value_or("");
    auto id = platform::Uuid::parse(script);
    auto found = id ? PillDispatch::configSlice(*id) : std::nullopt;
    if (!found) {
        DebugLog::write(
            [&] { return "[EXECUTE] run pill skipped — pill " + script + " not found"; });
        return;
    }
    // The chain holds the ids already running. If A runs B and B runs A, it grows from {A} to {A,
    // B}, and entering A again gives nothing, which stops the loop.
    auto entered = chain.entering(*id);
    if (!entered) {
        DebugLog::write([&] {
            return "[STEPS] run pill refused — '" + found->label +
                   "' is already running in this chain (a cycle)";
        });
        return;
    }
    // Passing false for `asStep` makes this a full fire: the found pill is counted, its own
    // following steps are scheduled and its own condition is tested.
    PillDispatch::executeSlice(*found, target, point, open, *entered, false);
}

// The kind's own work; `start` is the fire's time.
void runKind(const SliceConfig& pill, ActionType kind, const std::optional<std::string>& target,
             std::optional<platform::Point> point, const PillDispatch::OpenContext& open,
             const StepChain& chain, double start) {
    using C = PillDispatch;
    const std::string script = pill.script.value_or("");
    // Read once, before anything is launched. It tells whether the target was already in front at
    // the fire, not whether it has arrived since.
    const bool targetInFront = target && fire::isFrontmost(*target);
    switch (kind) {
        case ActionType::hotkey:
        // A folder that gets this far is handled as a hotkey pill and sends its own hotkey.
        case ActionType::submenu:
            if (target) {
                if (!targetInFront) C::launchOrFocus(*target);
                // Used even when the target is already in front, because this path also raises the
                // window under the point before the keys go.
                C::sendHotkeyAfterActivation(*target, pill.hotkey, point);
            } else {
                KeySender::send(pill.hotkey);
            }
            break;
        case ActionType::paste:
            // The delay is paid only when the app had to be brought forward; otherwise the text is
            // pasted at once.
            if (target && !targetInFront) {
                C::launchOrFocus(*target);
                // The script and the return flag are copied into the block, since `pill` is a
                // reference that may be gone when the timer fires.
                platform::MainQueue::asyncAfter(
                    kAfterActivation,
                    [script, again = pill.pasteThenReturn] { C::pasteText(script, again); });
            } else {
                C::pasteText(script, pill.pasteThenReturn);
            }
            break;
        case ActionType::launch:
            // Launches the pill's own app; the context target plays no part in this kind.
            if (present(pill.bundleId)) C::launchOrFocus(*pill.bundleId);
            break;
        case ActionType::url:
            C::openURL(script);
            break;
        case ActionType::shell:
            C::runShell(script);
            break;
        case ActionType::shortcut:
            C::runShortcut(script);
            break;
        case ActionType::applescript:
            C::runAppleScript(script);
            break;
        case ActionType::sequence: {
            if (!pill.steps || pill.steps->empty()) break;
            if (target && !targetInFront) {
                C::launchOrFocus(*target);
                // The steps are copied for the timer, and the sequence starts at index 0, as it
                // does without the delay.
                platform::MainQueue::asyncAfter(
                    kSequenceAfterActivation, [steps = *pill.steps] { C::runSequence(steps, 0); });
            } else {
                C::runSequence(*pill.steps, 0);
            }
            break;
        }
        case ActionType::notion:
            C::openNotion(script, pill.notionOpenIn.value_or(NotionOpenIn::appTab));
            break;
        case ActionType::file: {
            std::filesystem::path path = expandTilde(script);
            // Used with the overloads that report errors instead of throwing, so a path that can't
            // be checked ends in the missing-file toast like one that doesn't exist.
            std::error_code ec;
            // A file URL is always absolute: a relative path is read against the working folder.
            path = std::filesystem::absolute(path, ec);
            auto status = std::filesystem::status(path, ec);
            if (!ec && std::filesystem::exists(status)) {
                // Normalizing resolves "." and ".." by text alone: "/a/b/../c" becomes "/a/c".
                C::revealInFinder(path.lexically_normal(), std::filesystem::is_directory(status));
            } else {
                FiredToast::showInfo(FilePill::missingMessage(script, pill.label, platform::Paths::homeOf),
                                     kMissingFileToastHold, false);
            }
            break;
        }
        case ActionType::window:
            WindowManager::apply(script);
            break;
        case ActionType::layout:
            LayoutRunner::run(pill.placements.value_or(std::vector<LayoutPlacement>{}));
            break;
        case ActionType::appContext:
            if (present(pill.bundleId)) {
                C::launchOrFocus(*pill.bundleId);
                // The callback and the bundle id are copied, because the ring for that app opens
                // after this call has returned. The callback may be empty, in which case the app
                // only comes forward.
                platform::MainQueue::asyncAfter(kContextAfterActivation,
                                                [open, bundleId = *pill.bundleId] {
                                                    if (open) open(bundleId);
                                                });
            }
            break;
        case ActionType::appHotkey:
            if (present(pill.bundleId)) {
                C::launchOrFocus(*pill.bundleId);
                // No point is passed: the pill names its own app, which may have no window under
                // the place of the fire, so no particular window is raised.
                C::sendHotkeyAfterActivation(*pill.bundleId, pill.hotkey, std::nullopt);
            }
            break;
        case ActionType::appSystem:
            if (present(pill.bundleId)) {
                C::launchOrFocus(*pill.bundleId);
                // The first attempt runs right here; from then on the wait lives in copies held by
                // its timers, so this temporary may go.
                AppSystemWait{*pill.bundleId, script, start + kAppSystemDeadline}.attempt();
            } else {
                SystemAction::run(script);
            }
            break;
        case ActionType::settings:
            platform::MainQueue::async([] { PillDispatch::showSidePanel(); });
            break;
        case ActionType::cancelConfirm:
            // Has no work of its own; the fire has already been counted and logged by the caller.
            break;
        case ActionType::addPill:
            if (auto* controller = RingSession::shared())
                controller->editModePort().fillPendingAddSeat();
            break;
        case ActionType::focusWindow:
            WindowPicker::fire(pill);
            break;
        case ActionType::system:
            SystemAction::run(script);
            break;
        case ActionType::dial: {
            auto* controller = RingSession::shared();
            // The id is settled now, while the fire is being handled, and handed to the deferred
            // block together with a copy of the pill.
            platform::Uuid pillID = controller ? controller->editModePort().ownID(pill) : pill.id;
            platform::MainQueue::async([pill, target, pillID] {
                // Fetched again and not captured, because the session may have ended before the
                // queue reaches this block.
                auto* now = RingSession::shared();
                if (!now) return;
                now->carryPort().openDial(pill.hotkey, pill.script.value_or(""), pill.icon,
                                          pill.label, pill.dialSensitivity.value_or(1.0), target,
                                          pill.bundleId, pill.dialStep, pill.dialTurnFace, pillID,
                                          std::nullopt);
            });
            break;
        }
        // Only logs: the pause itself belongs to whatever runs the steps, so nothing may block the
        // main thread here.
        case ActionType::wait:
            DebugLog::write([&] {
                return "[EXECUTE] wait " + pill.script.value_or("0") + " ms — the runner's pause";
            });
            break;
        case ActionType::typeText:
            if (target && !targetInFront) {
                C::launchOrFocus(*target);
                platform::MainQueue::asyncAfter(kAfterActivation,
                                                [script] { KeySender::typeString(script); });
            } else {
                KeySender::typeString(script);
            }
            break;
        case ActionType::runPill:
            runPill(pill, target, point, open, chain);
            break;
    }
}

}  // namespace

// With `asStep` true the pill runs as part of a chain already under way, so the count, the
// suppressions, the scheduling of following steps and the condition test are all skipped. A
// practice pill is caught before any of this, whatever the flag says.
void PillDispatch::executeSlice(const SliceConfig& pill,
                                const std::optional<std::string>& contextTarget,
                                std::optional<platform::Point> contextPoint,
                                OpenContext openContext, std::optional<StepChain> chain,
                                bool asStep) {
    if (pill.isPractice) {
        firePractice();
        return;
    }
    const ActionType kind = ActionType::from(pill.actionType);
    // Stands before the suppressions, so a fire that is held back below is still counted.
    // Window-focus pills and steps aren't counted.
    if (!asStep && kind != ActionType::focusWindow) PillLibrary::shared().noteFired(pill);
    FrameMeter::shared().mark("fire");

    const std::string rawKind = pill.actionType.value_or("hotkey");
    // Also passed on to the kind, where the app-system deadline is measured from it.
    const double start = platform::Clock::shared().uptime();
    // Placed before the early returns so they are timed too, and after `rawKind` because it keeps
    // a reference to that string.
    TimingCheck timing(rawKind, pill.label);

    if (!asStep) {
        // Returning here also leaves the following steps unscheduled, so a suppressed pill has no
        // later effect either.
        if (captureQuiet) {
            DebugLog::write("[EXECUTE] suppressed — screenshot selection in progress");
            return;
        }
        if (probeHoldsRing) {
            DebugLog::write([&] {
                return "[EXECUTE] suppressed — '" + pill.label + "' on a DEV probe's ring";
            });
            return;
        }
    }
    DebugLog::write([&] {
        return "[EXECUTE] type=" + rawKind + " label='" + pill.label + "' hotkey='" + pill.hotkey +
               "' target=" + contextTarget.value_or("-");
    });
    // A fire without a chain starts one holding its own id; a run pill further down that leads
    // back here is then refused.
    const StepChain fireChain = chain ? *chain : StepChain{{pill.id}};
    if (!asStep) {
        // Scheduled before the condition is tested, so a first step that is skipped doesn't take
        // the following ones with it.
        runFollowingSteps(pill, fireChain, contextTarget);
        auto front = fire::frontBundleId();
        if (!StepCondition::holds(pill.stepCondition, front)) {
            DebugLog::write([&] {
                return "[STEPS] '" + pill.label + "' first step skipped — condition " +
                       pill.stepCondition.value_or("");
            });
            return;
        }
    }
    runKind(pill, kind, contextTarget, contextPoint, openContext, fireChain, start);
}

// Returns copies, so the entries stay usable after the configuration changes. A folder with the
// alternative X and a child A whose own alternative is B gives X, A, B.
std::vector<PillDispatch::ConfigPill> PillDispatch::allConfigPills() {
    std::vector<ConfigPill> entries;
    // Depth first: the pill (never a folder), its alternative (not the alternative's children),
    // then its children by the same rule.
    auto visit = [&entries](const SliceConfig& pill, const auto& self) -> void {
        // Only the folder's own entry is left out; its alternative and children are still visited
        // below.
        if (pill.actionType.value_or("") != "submenu")
            entries.push_back({pill.id, pill.label, pill});
        if (auto alt = pill.altAction()) entries.push_back({alt->id, alt->label, *alt});
        // A lambda can't refer to itself by name, so it is handed to itself as `self` for the
        // descent into nested folders.
        if (pill.children)
            for (const auto& child : *pill.children) self(child, self);
    };
    ConfigManager::shared().config().forEachLayer(
        [&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
            // Pills in other menus are left out, and so can't be reached through `configSlice` or
            // by a run pill.
            if (ref.menu == "universal" || ref.menu == "window")
                for (const auto& pill : pills) visit(pill, visit);
            return false;
        });
    return entries;
}

// Builds the full list for each lookup and takes the first entry with the id. Since folders aren't
// listed, a folder's id finds nothing, though the id of a pill inside it does.
std::optional<SliceConfig> PillDispatch::configSlice(const platform::Uuid& id) {
    // The list is a temporary used by nobody else, so the found pill can be moved out of it.
    for (auto& entry : allConfigPills())
        if (entry.id == id) return std::move(entry.slice);
    return std::nullopt;
}

}  // namespace kestramond
