// What the user sees and feels at a commit: the fired pill's mark and its 0.7 s pulse on the
// frame clock, the flip frozen on the face shown, and the cue functions the ring shares (the fire
// cue, the navigation cue with its 0.12 s gate, the folder-open cue, the surface voice).

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/SoundCue.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Turns a commit or a navigation step into a haptic, a sound and, for a fired pill, a visible
// mark. fired() is the entry for a commit: markFiredPill() writes the mark into the model, freezes
// the flip and starts the pulse, then the cue goes out by kind. The pulse is a frame-clock
// callback that measures its progress from commit.pulseStart and ends itself at 1. The navigation
// cue is gated by lastNavFeedbackAt, which the cancel path stamps too. Sounds go from the stored
// voice through resolvedVoice() and cueVolume() to a player.
constexpr double kCuesNavGap = 0.12;
constexpr double kCuesHoverQuiet = 0.3;
constexpr double kCuesPulseSeconds = 0.7;
constexpr double kCuesAimFollows = 0.22;
constexpr const char* kCuesFire = "fire";

// Nullopt means the config holds no voice for this cue; the callers hand that on to
// resolvedVoice(), which makes the choice.
std::optional<std::string> cuesStoredVoice(const RadialConfig& config, const std::string& cue) {
    auto at = config.soundCueVoice.find(cue);
    if (at == config.soundCueVoice.end()) return std::nullopt;
    return at->second;
}

// Voices that play nothing for a cue of their own.
bool cuesVoiceIsMute(const SoundVoice& voice) {
    return voice.rawValue == "shipped" || voice.rawValue == "fifth" || voice.rawValue == "silent";
}

}  // namespace

// The cap comes before the user's volume, so a loud cue stops at 1 and is then scaled. With a gain
// of 0.5 and no stored level, base is 0.6, 0.6 * 1.75 is capped to 1, and a volume of 0.75 gives 1
// * 0.75 * 4 / 3 = 1. At full volume the result can reach 4/3, so callers can't count on a value
// up to 1.
double RadialMenuController::cueVolume(const RadialConfig& config, const std::string& cue,
                                       const SoundVoice& voice) {
    double base = SoundCue::gain(cue, voice.rawValue) * 1.2;
    // The finite check matters because std::clamp hands a NaN straight back; such a level leaves
    // the base gain as it is.
    if (auto level = config.soundCueLevel.find(cue);
        level != config.soundCueLevel.end() && std::isfinite(level->second))
        base *= std::clamp(level->second, 0.0, 2.0);
    return std::min(1.0, base * 1.75) * std::clamp(config.soundVolume, 0.0, 1.0) * 4 / 3;
}

void RadialMenuController::playFeelSteps(HapticFeel feel) {
    if (ConfigManager::shared().config().hapticFeelsOff.contains(Haptics::id(feel))) return;
    Haptics::play(feel, Haptics::pulses(feel));
}

// With no place in at, the mark is skipped but the haptic and sound still go out.
void RadialMenuController::fired(EchoKind kind, std::optional<EchoAt> at, bool inPlace) {
    markFiredPill(kind, at, inPlace);
    if (kind != EchoKind::cancel) {
        hapticActionFired();
        return;
    }
    // The cancel does not pass through hapticNavigation(), so it stamps the time itself; a
    // navigation cue in the next 0.12 s is then dropped instead of landing on top of it.
    lastNavFeedbackAt = platform::Clock::shared().uptime();
    playFeelSteps(HapticFeel::cancel);
}

void RadialMenuController::markFiredPill(EchoKind kind, std::optional<EchoAt> at, bool inPlace) {
    if (ConfigManager::shared().config().echoStyle != EchoStyle::pulse || kind != EchoKind::fire ||
        !at || !model)
        return;
    const std::vector<SliceConfig>& list =
        at->satellite ? model->satelliteSlices.peek() : model->slices.peek();
    // An index outside the list still gets a mark: pill is null, and the log shows '?' for its
    // label.
    const bool inside = at->index >= 0 && at->index < static_cast<int>(list.size());
    const SliceConfig* pill = inside ? &list[static_cast<std::size_t>(at->index)] : nullptr;
    // A dial gets no echo.
    if (pill && ActionType::from(pill->actionType) == ActionType::dial) return;
    const bool shown = at->satellite ? model->altLayerActive.peek() : model->rootShowsAlternate();
    // The layer showing its alternates is not enough: the pill must own one in its row. With no
    // pill to ask, the layer alone decides.
    const bool alternate = shown && (!pill || pill->ownsAltInRow());
    if (model->firedShowsAlternate.peek() != std::optional<bool>(alternate))
        model->firedShowsAlternate = std::optional<bool>(alternate);
    if (model->fireInPlace.peek() != inPlace) model->fireInPlace = inPlace;
    DebugLog::write([&] {
        const std::optional<SliceConfig> alt = pill ? pill->altAction() : std::nullopt;
        return std::string("[ECHO] mark surface=") + (at->satellite ? "sat" : "root") +
               " idx=" + std::to_string(at->index) + " label='" + (pill ? pill->label : "?") +
               "' tint=" + (pill && pill->tint ? *pill->tint : "nil") +
               " alt=" + (alt && alt->tint ? *alt->tint : "nil") +
               " inPlace=" + (inPlace ? "true" : "false");
    });
    const FiredPill mark{at->satellite ? PillSurface::satellite : PillSurface::root, at->index};
    if (model->firedPill.peek() != std::optional<FiredPill>(mark)) model->firedPill = mark;
    // The flip is settled before the pulse starts, so the mark does not play on a pill that is
    // still turning.
    freezeFlip();
    if (std::optional<platform::Point> aim = viewPoint(freshCursorNS())) model->firedAim = aim;
    startFirePulse(0, nullptr);
    DebugLog::write([&] {
        return std::string("[REACT] ") + (at->satellite ? "petal" : "pill") + " " +
               std::to_string(at->index) + " reacts";
    });
}

// from is the share already played: 0.5 puts pulseStart 0.35 s in the past, so 0.35 s remain. then
// runs once after the last tick and is dropped if the controller or the model goes away first.
void RadialMenuController::startFirePulse(double from, std::function<void()> then) {
    if (!model) return;
    if (model->firePulse.peek() != from) model->firePulse = from;
    commit.pulseStart = platform::Clock::shared().mediaTime() - from * kCuesPulseSeconds;
    std::weak_ptr<bool> alive = weakSelf();
    runOnFrameClock("firePulse", true, [this, alive, then = std::move(then)](double) {
        // The weak handle is tested before model, because the callback may outlive the controller
        // and must not touch its fields then.
        if (alive.expired() || !model) return false;
        const double progress =
            (platform::Clock::shared().mediaTime() - commit.pulseStart) / kCuesPulseSeconds;
        // The model gets the clamped value while the raw one decides the end: a last frame at 1.04
        // shows 1 and stops the run.
        const double shown = std::clamp(progress, 0.0, 1.0);
        if (model->firePulse.peek() != shown) model->firePulse = shown;
        if (progress < kCuesAimFollows) {
            if (std::optional<platform::Point> aim = viewPoint(freshCursorNS());
                aim && model->firedAim.peek() != aim)
                model->firedAim = aim;
        }
        if (!model->gooBusy.peek()) model->gooBusy = true;
        if (progress < 1) return true;
        // dismiss() leaves an inline confirm standing while its pill reacts, so the last tick
        // clears it here.
        if (model->confirmFlankPillID.peek()) clearInlineConfirmState();
        model->gooBusy = false;
        if (then) then();
        return false;
    });
}

void RadialMenuController::freezeFlip() {
    if (model) {
        FlipSpring flip = model->ringFlip.peek();
        // A spring close to its target and almost still is left alone; otherwise it stops on the
        // nearer face. At t 0.6 on the way to 0 the face is 1, so t and target become 1 and v
        // becomes 0.
        if (std::abs(flip.t - flip.target) >= 0.001 || std::abs(flip.v) >= 0.02) {
            const double face = flip.t >= 0.5 ? 1 : 0;
            flip.t = flip.target = face;
            flip.v = 0;
            model->ringFlip = flip;
            DebugLog::write("[FLIP-RUN] frozen for the throw — snapped to the shown face ");
        }
    }
    // Set even when nothing had to be stopped, because the teardown asks for this state before it
    // resets the flip and the alternates.
    flipFrozen = true;
}

void RadialMenuController::hapticActionFired() {
    const RadialConfig& config = ConfigManager::shared().config();
    // The haptic comes before the sound checks, so a muted fire is still felt.
    playFeelSteps(HapticFeel::fire);
    if (!config.soundsEnabled || config.soundCuesOff.contains(kCuesFire)) return;
    const SoundVoice voice = NavThud::resolvedVoice(kCuesFire, cuesStoredVoice(config, kCuesFire));
    if (cuesVoiceIsMute(voice)) return;
    const double volume = cueVolume(config, kCuesFire, voice);
    if (voice == SoundVoice::system()) {
        NavThud::playSystem(kCuesFire, volume);
        return;
    }
    if (std::optional<NavThud::Player> player = NavThud::voicePlayer(voice, std::nullopt))
        player->play(volume);
}

void RadialMenuController::hapticNavigation(bool sound, HapticFeel feel, const std::string& cue,
                                            bool alternate, const std::string& from) {
    const double now = platform::Clock::shared().uptime();
    // A dropped call leaves the stamp alone, so a steady stream is thinned, not silenced: with
    // calls at 0, 0.05, 0.10 and 0.15 s, the first and the last get through.
    if (now - lastNavFeedbackAt < kCuesNavGap) return;
    lastNavFeedbackAt = now;
    Haptics::feel(feel);
    const RadialConfig& config = ConfigManager::shared().config();
    if (!sound || !config.soundsEnabled) return;
    // Logged before the per-cue switches and the voice are looked at, so this line does not prove
    // that a sound was heard.
    DebugLog::write([&] {
        return "[SOUND] " + cue + " cue from " + from +
               (alternate ? " — the alternates' voice" : "");
    });
    // The alternates cue is not played by itself; it serves as a second voice for another cue, at
    // that cue's volume.
    if (cue == SoundCue::alternates || config.soundCuesOff.contains(cue)) return;
    const SoundVoice voice = NavThud::resolvedVoice(cue, cuesStoredVoice(config, cue));
    std::optional<SoundVoice> alternateVoice;
    if (alternate && !config.soundCuesOff.contains(SoundCue::alternates))
        alternateVoice = NavThud::resolvedVoice(SoundCue::alternates,
                                                cuesStoredVoice(config, SoundCue::alternates));
    const double volume = cueVolume(config, cue, voice);
    if (voice == SoundVoice::system()) {
        NavThud::playSystem(cue, volume);
        return;
    }
    if (voice == SoundVoice::silent()) return;
    if (std::optional<NavThud::Player> player = NavThud::voicePlayer(voice, alternateVoice))
        player->play(volume);
}

void RadialMenuController::playSurfaceVoice(const std::string& why) {
    // This haptic goes out without the 0.12 s check that hapticNavigation() makes.
    playFeelSteps(HapticFeel::navigate);
    const RadialConfig& config = ConfigManager::shared().config();
    if (config.soundsEnabled) emitMenuVoice(config, why, false);
}

void RadialMenuController::speakFolderOpens(const std::string& from) {
    bool quiet = false;
    if (lastHoverClickAt) {
        const double age = platform::Clock::shared().uptime() - *lastHoverClickAt;
        // A hover click 0.2 s ago takes the sound away from the folder opening but not its haptic,
        // which still has to pass the 0.12 s gate.
        if (age < kCuesHoverQuiet) {
            quiet = true;
            DebugLog::write("[SOUND] folderOpen quiet — the hover rang " +
                            std::to_string(long(age * 1000)) + " ms ago");
        }
    }
    hapticNavigation(!quiet, HapticFeel::folderOpen, "folderOpen", false, from);
}

}  // namespace kestramond
