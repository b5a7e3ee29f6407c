/*
 * Builds the closure that turns a dial's notches into volume key taps, level nudges, system
 * actions or keystrokes. Each call hides the arrow, picks the command by sign and tries the routes
 * in order: system volume, app volume, brightness or keyboard light, then the plain command once
 * per notch. A route that did its work returns; an app volume with no app and a nudge that reports
 * false fall through to what follows. The fine-notch count is the state that lasts between calls.
 */
#include "Kestramond/dials/DialStepper.h"

#include <cstdlib>
#include <utility>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/KeySender.h"
#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/actions/SystemLevel.h"
#include "Kestramond/windows/CustomCursor.h"
#include "KestramondCore/kinds/DialStep.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

// Shift and option, held on every volume key tap.
constexpr std::uint64_t kDialStepMediaModifiers = 0xA0000;
constexpr double kDialStepFineBrightness = 1.0 / 48;
constexpr double kDialStepFineKeyboardLight = 1.0 / 32;
// Notches per key sent in fine mode.
constexpr int kDialStepFineGear = 3;
constexpr double kDialStepArrowHold = 1.0;

// The hotkey or system action of a command, once; nothing for an empty or "app:" command.
void dialStepRunOnce(const std::string& command) {
    if (command.empty() || command.starts_with("app:")) return;
    if (command.starts_with("sys:")) {
        SystemAction::run(command.substr(4));
        return;
    }
    KeySender::send(command);
}

void dialStepHideArrow() {
    if (CustomCursor::styleEnabled()) return;
    CustomCursor::dialHold().hold(kDialStepArrowHold, "the dial rested");
    CustomCursor::dialTurnHiddenForTap.store(true);
}

}  // namespace

DialController::Step DialStepper::make(std::string cw, std::string ccw, AppSource appVolume,
                                       std::optional<double> step) {
    // Held by shared pointer so that copies of the returned function add to one count.
    auto fineNotches = std::make_shared<int>(0);
    return [cw = std::move(cw), ccw = std::move(ccw), appVolume = std::move(appVolume), step,
            fineNotches](int notches, bool fine) {
        // Off the main thread the hiding is queued, and the notch goes on without waiting for it.
        if (platform::RunLoop::isMainThread())
            dialStepHideArrow();
        else
            platform::MainQueue::async(dialStepHideArrow);

        const std::string& command = notches > 0 ? cw : ccw;
        const int count = std::abs(notches);
        const bool up = command.ends_with("Up");
        const double sign = up ? 1 : -1;

        // Returns before the step and the fine mode are looked at, so neither changes the volume
        // taps.
        if (command.starts_with("sys:volume")) {
            for (int i = 0; i < count; ++i)
                SystemAction::mediaKey(up ? SystemAction::kSoundUp : SystemAction::kSoundDown,
                                       platform::EventPost::Location::hid,
                                       kDialStepMediaModifiers);
            return;
        }
        const bool appVolumeCommand = command.starts_with("app:volume");
        const std::optional<double> level = DialStep::effective(step, appVolumeCommand);
        const auto scaled = [&](double s) { return fine ? s / DialStep::fineDivisor : s; };

        if (appVolumeCommand) {
            if (const std::optional<std::string> app = appVolume ? appVolume() : std::nullopt) {
                // With a `level` of 0.05 and fine off, two notches of a command that does not end
                // in "Up" nudge by -0.1.
                AppVolume::shared().nudge(*app, sign * count * scaled(*level));
                return;
            }
        }
        if (level || fine) {
            const bool brightness = command.starts_with("sys:brightness");
            const bool keyboardLight = command.starts_with("sys:keyboardLight");
            if (brightness || keyboardLight) {
                // Without a level only a fine turn gets here, and the fallback is already the fine
                // size: three brightness notches up give 3/48 = 0.0625.
                const double s = level ? scaled(*level)
                                       : (brightness ? kDialStepFineBrightness
                                                     : kDialStepFineKeyboardLight);
                const double by = sign * count * s;
                if (brightness ? SystemLevel::nudgeBrightness(by)
                               : SystemLevel::nudgeKeyboardBrightness(by))
                    return;
            } else if (fine) {
                *fineNotches += count;
                // Single notches run the command on the third. A count of 5 at once also runs it
                // once, and the 2 over are dropped. Both directions add to the same count, and the
                // notch that completes it picks the command.
                if (*fineNotches < kDialStepFineGear) return;
                *fineNotches = 0;
                dialStepRunOnce(command);
                return;
            }
        }
        for (int i = 0; i < count; ++i) dialStepRunOnce(command);
    };
}

}  // namespace kestramond
