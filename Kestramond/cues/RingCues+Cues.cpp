// What the user sees and feels at a commit: the fired pill's mark and its 0.7 s pulse on the
// frame clock, the flip frozen on the face shown, and the cue functions the ring shares (the fire
// cue, the navigation cue with its 0.12 s gate, the folder-open cue, the surface voice).

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kCuesNavGap = 0.12;
constexpr double kCuesPulseSeconds = 0.7;
constexpr double kCuesAimFollows = 0.22;

}  // namespace

// A cancel stamps the navigation time, so a navigation cue in the next 0.12 s stays silent. Fire
// and armed share one haptic and sound, though only fire leaves a mark.
void RingCues::fired(EchoKind kind, std::optional<EchoAt> at, bool inPlace) {
    markFiredPill(kind, at, inPlace);
    if (kind != EchoKind::cancel) {
        hapticActionFired();
        return;
    }
    lastNavFeedbackAt_ = platform::Clock::shared().uptime();
    Haptics::feel(HapticFeel::cancel);
}

void RingCues::markFiredPill(EchoKind kind, std::optional<EchoAt> at, bool inPlace) {
    if (ConfigManager::shared().config().echoStyle != EchoStyle::pulse || kind != EchoKind::fire ||
        !at || !model())
        return;
    const std::vector<SliceConfig>& list =
        at->satellite ? model()->satelliteSlices.peek() : model()->slices.peek();
    const bool inside = at->index >= 0 && at->index < static_cast<int>(list.size());
    // Null when the index lies outside the list. The mark is still made then, with that index as
    // given and "?" as the label in the log.
    const SliceConfig* pill = inside ? &list[static_cast<std::size_t>(at->index)] : nullptr;
    // A dial gets no echo.
    if (pill && ActionType::from(pill->actionType) == ActionType::dial) return;
    const bool shown =
        at->satellite ? model()->altLayerActive.peek() : model()->rootShowsAlternate();
    // A known pill counts as showing its alternate only if it also owns one in its row; an unknown
    // pill follows the state of its surface alone.
    const bool alternate = shown && (!pill || pill->ownsAltInRow());
    if (model()->firedShowsAlternate.peek() != std::optional<bool>(alternate))
        model()->firedShowsAlternate = std::optional<bool>(alternate);
    if (model()->fireInPlace.peek() != inPlace) model()->fireInPlace = inPlace;
    DebugLog::write([&] {
        const std::optional<SliceConfig> alt = pill ? pill->altAction() : std::nullopt;
        return std::string("[ECHO] mark surface=") + (at->satellite ? "sat" : "root") +
               " idx=" + std::to_string(at->index) + " label='" + (pill ? pill->label : "?") +
               "' tint=" + (pill && pill->tint ? *pill->tint : "nil") +
               " alt=" + (alt && alt->tint ? *alt->tint : "nil") +
               " inPlace=" + (inPlace ? "true" : "false");
    });
    // The mark and its face are set before the flip is frozen, and all of that before the pulse
    // starts.
    const FiredPill mark{at->satellite ? PillSurface::satellite : PillSurface::root, at->index};
    if (model()->firedPill.peek() != std::optional<FiredPill>(mark)) model()->firedPill = mark;
    foldersPort().freezeFlip();
    // Without a view point the aim keeps its former value.
    if (std::optional<platform::Point> aim = handPort().viewPoint(ringPointer().freshCursorNS()))
        model()->firedAim = aim;
    startFirePulse(0, nullptr);
    DebugLog::write([&] {
        return std::string("[REACT] ") + (at->satellite ? "petal" : "pill") + " " +
               std::to_string(at->index) + " reacts";
    });
}

// Runs the pulse from progress `from` to 1. `then` runs only when the pulse completes: it is
// dropped if there is no model now, or if the model or this object goes away on the way.
void RingCues::startFirePulse(double from, std::function<void()> then) {
    if (!model()) return;
    if (model()->firePulse.peek() != from) model()->firePulse = from;
    // The start is dated back by the part already done: `from` = 0.5 puts it 0.35 s in the past,
    // leaving 0.35 s to run.
    pulseStart_ = platform::Clock::shared().mediaTime() - from * kCuesPulseSeconds;
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().runOnFrameClock("firePulse", true, [this, alive, then = std::move(then)](double) {
        // The closure holds a bare `this`, so the weak pointer must be tested first; `model()` is
        // reached only while the object lives.
        if (alive.expired() || !model()) return false;
        // Progress comes from the clock, not from a count of frames, so late frames make the pulse
        // jump ahead rather than last longer.
        const double progress =
            (platform::Clock::shared().mediaTime() - pulseStart_) / kCuesPulseSeconds;
        // Only the shown value is clamped. A last frame at 0.77 s gives progress 1.1 and shows
        // 1.0, while the tests below use the raw value.
        const double shown = std::clamp(progress, 0.0, 1.0);
        if (model()->firePulse.peek() != shown) model()->firePulse = shown;
        if (progress < kCuesAimFollows) {
            if (std::optional<platform::Point> aim =
                    handPort().viewPoint(ringPointer().freshCursorNS());
                aim && model()->firedAim.peek() != aim)
                model()->firedAim = aim;
        }
        // Checked on each frame, so the flag is raised again if something else lowered it during
        // the pulse.
        if (!model()->gooBusy.peek()) model()->gooBusy = true;
        if (progress < 1) return true;
        // The inline confirm state lasts until the pulse has finished. `then` comes last, so it
        // finds `gooBusy` already lowered.
        if (model()->confirmFlankPillID.peek()) firingPort().clearInlineConfirmState();
        model()->gooBusy = false;
        if (then) then();
        return false;
    });
}

// Neither reads nor sets the navigation time, so a fire right after a navigation cue is still
// felt.
void RingCues::hapticActionFired() {
    Haptics::feel(HapticFeel::fire);
    NavThud::play(ConfigManager::shared().config(), SoundCue::fire, false, std::nullopt);
}

void RingCues::hapticNavigation(bool sound, HapticFeel feel, SoundCue cue, bool alternate,
                                const std::string& from) {
    const double now = platform::Clock::shared().uptime();
    // A dropped cue does not extend the gate: after a cue at 10.00, one at 10.08 is dropped and
    // one at 10.13 passes.
    if (now - lastNavFeedbackAt_ < kCuesNavGap) return;
    // Stamped before the sound check, so a cue without sound also holds back the next one.
    lastNavFeedbackAt_ = now;
    Haptics::feel(feel);
    const RadialConfig& config = ConfigManager::shared().config();
    if (!sound || !config.soundsEnabled) return;
    DebugLog::write([&] {
        return "[SOUND] " + std::string(cue.id()) + " cue from " + from +
               (alternate ? " — the alternates' voice" : "");
    });
    NavThud::play(config, cue, alternate, std::nullopt);
}

// Bypasses the navigation gate: the haptic is asked for on every call, while `emitMenuVoice`
// coalesces close repeats of the voice.
void RingCues::playSurfaceVoice(const std::string& why) {
    Haptics::feel(HapticFeel::navigate);
    const RadialConfig& config = ConfigManager::shared().config();
    if (config.soundsEnabled) emitMenuVoice(config, why, false);
}

void RingCues::speakFolderOpens(const std::string& from) {
    std::optional<double> age;
    if (lastHoverClickAt_) age = platform::Clock::shared().uptime() - *lastHoverClickAt_;
    // With no hover click yet the age is empty. A quiet result must come with an age, since the
    // log line reads it.
    const bool quiet = !SoundCue::folderOpenSounds(age);
    if (quiet)
        DebugLog::write("[SOUND] folderOpen quiet — the hover rang " +
                        std::to_string(long(*age * 1000)) + " ms ago");
    // Quiet drops only the sound; the haptic still goes through the navigation gate.
    hapticNavigation(!quiet, HapticFeel::folderOpen, SoundCue::folderOpen, false, from);
}

}  // namespace kestramond
