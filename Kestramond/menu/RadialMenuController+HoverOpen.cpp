// What a hover change does beyond the highlight: a folder opens on hover, or after a dwell while
// the trigger is held; an app's window census is asked for as soon as the hand reaches its pill.
// Also the hover click, and the encoder's two-step commit on a guarded pill.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/WindowPicker.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// handleHoverChange starts the frame run under this name and cancelSubmenuHoverTimer stops it by
// the same one, so both must use this constant.
constexpr const char* kHoverOpenDwellRun = "folderDwell";
constexpr double kHoverOpenCensusWait = 0.4;

// Maps the speed setting to the seconds a folder must stay hovered; nullopt for manual turns the
// held dwell off, since handleHoverChange then stops before arming.
std::optional<double> hoverOpenDwell(SubmenuAutoOpenSpeed speed) {
    switch (speed) {
        case SubmenuAutoOpenSpeed::fast:
            return 0.5;
        case SubmenuAutoOpenSpeed::medium:
            return 0.7;
        case SubmenuAutoOpenSpeed::slow:
            return 1.0;
        case SubmenuAutoOpenSpeed::manual:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void RadialMenuController::handleHoverChange(std::optional<int> index) {
    handleHoverChange(index, resolvedSlices(false));
}

void RadialMenuController::handleHoverChange(std::optional<int> index,
                                             const std::vector<SliceConfig>& rows) {
    // Every change of hover first ends the previous dwell, so time spent on one pill doesn't count
    // towards the next.
    cancelSubmenuHoverTimer();
    const bool inside = index && *index >= 0 && *index < static_cast<int>(rows.size());
    // The census of an app is asked for as soon as the hand reaches its pill.
    if (inside) {
        const SliceConfig& pill = rows[static_cast<std::size_t>(*index)];
        if (ActionType::from(pill.actionType) == ActionType::launch && pill.bundleId &&
            !pill.bundleId->empty() && WindowPicker::awaiting().contains(*pill.bundleId)) {
            const std::string bundleId = *pill.bundleId;
            WindowPicker::adopt(bundleId);
            // The set is read again after adopt, and only an app still in it gets the request and
            // the callback.
            if (WindowPicker::awaiting().contains(bundleId)) {
                WindowPicker::askNow({bundleId}, "the hand reached its pill");
                std::weak_ptr<bool> alive = weakSelf();
                // The callback keeps the id and not the pill, because rows belongs to the caller
                // and may be gone by the time the answer comes.
                const platform::Uuid id = pill.id;
                WindowPicker::whenAnswered(bundleId, kHoverOpenCensusWait,
                                           [this, alive, id](bool) {
                    if (alive.expired() || !model) return;
                    const std::optional<int> hovered = model->hoveredSlice.peek();
                    const std::vector<SliceConfig> now = resolvedSlices(false);
                    // The list may have changed while waiting, so the index is range-checked
                    // afresh and the id must match; a hand now on another pill ends it here.
                    if (!hovered || *hovered < 0 || *hovered >= static_cast<int>(now.size()) ||
                        now[static_cast<std::size_t>(*hovered)].id != id)
                        return;
                    handleHoverChange(hovered);
                });
            }
        }
    }
    const RadialConfig& config = ConfigManager::shared().config();
    // Each way out of this branch returns, so the held dwell below runs only with
    // folderOpensOnHover off.
    if (config.folderOpensOnHover) {
        if (!inside) {
            // Leaving the pills lifts the skip, so coming back to the folder just closed can open
            // it again.
            folders.hoverOpenSkipID.reset();
            return;
        }
        const SliceConfig pill = rows[static_cast<std::size_t>(*index)];
        // A folder just closed stays closed while it stays hovered.
        if (folders.hoverOpenSkipID == pill.id) return;
        folders.hoverOpenSkipID.reset();
        // An open satellite parent blocks this; without a model the check passes and only
        // drillChildren decides.
        if ((!model || !model->satelliteParent.peek()) && drillChildren(pill)) {
            DebugLog::write("[HOVEROPEN] hover opens '" + pill.label + "' like a swipe");
            enterSubmenu(pill, true);
        }
        return;
    }
    // The held dwell.
    const std::optional<double> dwell = hoverOpenDwell(config.submenuAutoOpenSpeed);
    if (!isTriggerActivelyHeld || !inside || !dwell) return;
    const SliceConfig& pill = rows[static_cast<std::size_t>(*index)];
    if (!drillChildren(pill)) return;
    const int at = *index;
    const platform::Uuid id = pill.id;
    // Progress comes from the clock and not from a count of frames, so dropped frames don't
    // stretch the dwell: at medium, 0.35 s after the start gives 0.35 / 0.7 = 0.5.
    const double start = platform::Clock::shared().uptime();
    if (model) {
        if (model->armingSlice.peek() != at) model->armingSlice = at;
        if (model->armingProgress.peek() != 0) model->armingProgress = 0.0;
    }
    std::weak_ptr<bool> alive = weakSelf();
    const double seconds = *dwell;
    // The run goes on while this returns true. It looks everything up again each frame, since the
    // ring can close or its pills change between two frames.
    runOnFrameClock(kHoverOpenDwellRun, false, [this, alive, at, id, start, seconds](double) {
        if (alive.expired() || !visible_ || !model) return false;
        const std::optional<int> hovered = model->hoveredSlice.peek();
        if (!hovered) return false;
        const std::vector<SliceConfig> now = resolvedSlices(false);
        if (*hovered != at || at >= static_cast<int>(now.size()) ||
            now[static_cast<std::size_t>(at)].id != id) {
            cancelSubmenuHoverTimer();
            return false;
        }
        const double progress =
            std::min(1.0, (platform::Clock::shared().uptime() - start) / seconds);
        if (model->armingProgress.peek() != progress) model->armingProgress = progress;
        if (progress < 1) return true;
        // The arming marks are cleared before the click, and returning false ends the run, so one
        // dwell gives one click.
        if (model->armingSlice.peek()) model->armingSlice = std::nullopt;
        model->armingProgress = 0.0;
        sliceClicked(at, false);
        return false;
    });
}

// Stops the run even without a model, then clears the arming marks. It is called on every hover
// change, whether or not a dwell is running, and fields already clear aren't written again.
void RadialMenuController::cancelSubmenuHoverTimer() {
    stopFrameRun(kHoverOpenDwellRun);
    if (!model) return;
    if (model->armingSlice.peek()) model->armingSlice = std::nullopt;
    if (model->armingProgress.peek() != 0) model->armingProgress = 0.0;
}

void RadialMenuController::playClick(const std::string& key, const std::string& cue) {
    // Noted before the mute check, so a muted click still records the rung; -1 stands for no
    // hovered pill or no model.
    if (lane == TriggerStep::Lane::compass && (key == "rootHover" || key == "pill"))
        picker.hoverRung = model ? model->hoveredSlice.peek().value_or(-1) : -1;
    const double now = platform::Clock::shared().uptime();
    if (now < cues.hoverClickMutedUntil) {
        DebugLog::write("[SOUND] hover click muted (post-close window)");
        return;
    }
    const RadialConfig& config = ConfigManager::shared().config();
    const SoundCue sound = SoundCue::fromRawValue(cue).value_or(SoundCue::hover);
    const std::string* stored = sound.stored(config.soundCueVoice);
    // Resolved for the log line alone; play gets the config and the cue, not this voice.
    const SoundVoice voice = NavThud::resolvedVoice(
        sound, stored ? std::optional<std::string_view>(*stored) : std::nullopt);
    // Appended in place: a hover click writes its line without allocating.
    DebugLog::write([&](std::string& line) {
        line += "[SOUND] hover click from ";
        line += key;
        line += " enabled=";
        line += config.soundsEnabled ? "true" : "false";
        line += " voice=";
        line += voice.rawValue();
        line += " cue=";
        line += sound.id();
        line += " vol=";
        line += std::to_string(config.soundVolume);
    });
    NavThud::play(config, sound, false, std::nullopt);
    lastHoverClickAt = now;
}

// True means the commit was dealt with here. With no submenu to push, a first commit on slice 3
// arms it and a second fires it; a commit on 5 while 3 is armed arms 5 instead.
bool RadialMenuController::handleDiscreteCommit(int index, bool gateEnabled,
                                                const std::string& source) {
    if (!gateEnabled) return false;
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    if (activationKind(pill) != GrammarEngine::ActivationKind::confirm) return false;
    if (tryPushConfirmSubmenu(pill, source)) return true;
    if (!model) return false;
    if (model->confirmingSlice.peek() == index) {
        DebugLog::write("[CONFIRM-" + source + "] second commit on armed slice " +
                        std::to_string(index) + " → firing");
        cancelConfirmHold();
        clickPill(index, true, true);
        return true;
    }
    DebugLog::write("[CONFIRM-" + source + "] first commit → arming slice " +
                    std::to_string(index));
    startConfirmHold(index);
    return true;
}

}  // namespace kestramond
