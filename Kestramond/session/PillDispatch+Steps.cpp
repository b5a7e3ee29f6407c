// What runs after a pill's own action: its following steps, each through the dispatch against
// the app it is meant for, and the small steps of a sequence pill, each with a fixed pause.
// Both are chains of main-queue timers holding copies; nothing cancels them.

#include <memory>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/FiringHelpers.h"
#include "Kestramond/session/PillDispatch.h"
#include "KestramondCore/model/StepCondition.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Starts and walks two kinds of delayed chain. For following steps, the pill and its steps are
// packed into one shared run; each timer handles one index, checks its condition, works out its
// target and schedules the next. For a sequence, each timer carries the step list and an index,
// and the step's kind picks the helper to call and the pause that follows. A sequence can start
// another pill through the same dispatch, and a static depth counter shared by those calls limits
// the nesting.
constexpr int kMaxSequencePillDepth = 3;
// Pause before the next small step once a pill step was dispatched; the shorter one below follows
// a pill step that was refused or not found.
constexpr double kAfterSequencePill = 0.3;
constexpr double kAfterSkippedSequencePill = 0.12;

// A kind listed here ends runFollowingSteps at once, even when the pill has steps. The default is
// true, so a new kind runs them unless it is added to the list.
bool runsFollowingSteps(ActionType kind) {
    switch (kind) {
        case ActionType::sequence:
        case ActionType::layout:
        case ActionType::submenu:
        case ActionType::appContext:
        case ActionType::settings:
        case ActionType::cancelConfirm:
        case ActionType::addPill:
        case ActionType::focusWindow:
        case ActionType::dial:
            return false;
        default:
            return true;
    }
}

// One run of following steps: the pill itself, then its steps, copied at the fire.
struct StepRun {
    std::string label;
    // This list and the two below are parallel: index 0 is the pill, 1 onwards its steps, so their
    // lengths must match.
    std::vector<SliceConfig> entries;
    std::vector<ActionType> kinds;
    std::vector<std::optional<std::string>> bundles;
    StepChain chain;
    std::optional<std::string> fireTarget;

    // Static and given the shared pointer, so that the next timer can keep the run alive. The
    // index must be below the entry count. Log numbers count the pill too: with two following
    // steps, index 1 prints as step 2/3.
    static void run(const std::shared_ptr<const StepRun>& self, std::size_t i) {
        const StepRun& r = *self;
        const SliceConfig& entry = r.entries[i];
        const std::size_t n = r.entries.size();
        auto numbered = [&] {
            return "[STEPS] '" + r.label + "' step " + std::to_string(i + 1) + "/" +
                   std::to_string(n) + " ";
        };
        // The front app is read when the step's turn comes, not at the fire, so a change made by
        // earlier steps counts.
        if (StepCondition::holds(entry.stepCondition, fire::frontBundleId())) {
            auto target = StepTarget::app(static_cast<int>(i), r.kinds, r.bundles, r.fireTarget);
            DebugLog::write([&] {
                return numbered() + std::string(r.kinds[i].rawValue()) + " → " +
                       target.value_or("whatever is in front");
            });
            PillDispatch::executeSlice(entry, target, std::nullopt, {}, r.chain, true);
        } else {
            DebugLog::write([&] {
                return numbered() + "skipped — condition " + entry.stepCondition.value_or("");
            });
        }
        // A skipped step still costs its own kind's pause, and the chain goes on after it.
        if (i + 1 < n) {
            double pause = StepTiming::gap(r.kinds[i], entry.script.value_or(""));
            platform::MainQueue::asyncAfter(pause, [self, i] { run(self, i + 1); });
        }
    }
};

}  // namespace

void PillDispatch::runFollowingSteps(const SliceConfig& pill, const StepChain& chain,
                                     const std::optional<std::string>& fireTarget) {
    const ActionType kind = ActionType::from(pill.actionType);
    if (!runsFollowingSteps(kind)) return;
    if (!pill.thenSteps || pill.thenSteps->empty()) return;

    auto run = std::make_shared<StepRun>();
    run->label = pill.label;
    run->entries.push_back(pill);
    run->entries.insert(run->entries.end(), pill.thenSteps->begin(), pill.thenSteps->end());
    for (const auto& entry : run->entries) {
        run->kinds.push_back(ActionType::from(entry.actionType));
        run->bundles.push_back(entry.bundleId);
    }
    run->chain = chain;
    run->fireTarget = fireTarget;

    // The first wait comes from the pill's own kind and script. Its entry at index 0 is there for
    // the targets and the count, so the chain starts at 1.
    double first = StepTiming::gap(kind, pill.script.value_or(""));
    std::shared_ptr<const StepRun> shared = std::move(run);
    platform::MainQueue::asyncAfter(first, [shared] { StepRun::run(shared, 1); });
}

bool PillDispatch::conditionHolds(const std::optional<std::string>& condition) {
    return StepCondition::holds(condition, fire::frontBundleId());
}

// Runs one step and leaves the rest to a timer with its own copy of the list, so the caller's list
// need not outlive the call. An index at or past the end, as with an empty list, does nothing.
void PillDispatch::runSequence(const std::vector<SequenceStep>& steps, std::size_t at) {
    if (at >= steps.size()) return;
    const SequenceStep& step = steps[at];
    if (!conditionHolds(step.condition)) {
        DebugLog::write([&] {
            return "[SEQ] step " + std::to_string(at) + " (" + step.kind +
                   ") skipped — condition " + step.condition.value_or("");
        });
        // A skipped step costs no pause here: with steps 0 and 1 skipped, step 2 runs in this same
        // call.
        runSequence(steps, at + 1);
        return;
    }

    double pause = StepTiming::afterKey;
    const std::string& value = step.value;
    if (step.kind == "text") {
        pasteText(value, false);
        pause = StepTiming::gap(ActionType::paste, value);
    } else if (step.kind == "type") {
        KeySender::typeString(value);
        pause = StepTiming::gap(ActionType::typeText, value);
    } else if (step.kind == "key") {
        KeySender::send(value);
        pause = StepTiming::afterKey;
    } else if (step.kind == "app") {
        launchOrFocus(value);
        pause = StepTiming::afterApp;
    } else if (step.kind == "pill") {
        pause = kAfterSkippedSequencePill;
        // At depths 0, 1 and 2 the pill is dispatched; at 3 it is refused, and the sequence goes
        // on after the short pause.
        if (sequencePillDepth >= kMaxSequencePillDepth) {
            DebugLog::write([&] {
                return "[SEQ] pill step refused — depth " + std::to_string(sequencePillDepth) +
                       " (cycle?)";
            });
        } else {
            // Text that is no id and an id without a pill end alike: logged and skipped. The
            // lookup happens at this step's turn, not when the sequence began.
            auto id = platform::Uuid::parse(value);
            auto found = id ? configSlice(*id) : std::nullopt;
            if (!found) {
                DebugLog::write(
                    [&] { return "[SEQ] pill step skipped — pill " + value + " not found"; });
            } else {
                // The counter is raised just for the length of the call, so a sequence started
                // inside it sees one level more. The two changes must stay paired.
                ++sequencePillDepth;
                executeSlice(*found, std::nullopt, std::nullopt, {}, std::nullopt, false);
                --sequencePillDepth;
                pause = kAfterSequencePill;
            }
        }
    } else if (step.kind == "wait") {
        pause = StepTiming::gap(ActionType::wait, value);
    }

    if (at + 1 < steps.size())
        platform::MainQueue::asyncAfter(pause, [steps, at] { runSequence(steps, at + 1); });
}

}  // namespace kestramond
