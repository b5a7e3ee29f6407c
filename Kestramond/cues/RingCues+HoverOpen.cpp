// What a hover change does beyond the highlight: a folder opens on hover, or after a dwell while
// the trigger is held; an app's window census is asked for as soon as the hand reaches its pill.
// Also the hover click, and the encoder's two-step commit on a guarded pill.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

void RingCues::playClick(const std::string& key, const std::string& cue) {
    if (session().lane() == TriggerStep::Lane::compass && (key == "rootHover" || key == "pill"))
        handPort().setHoverRung(model() ? model()->hoveredSlice.peek().value_or(-1) : -1);
    const double now = platform::Clock::shared().uptime();
    if (now < cueState_.hoverClickMutedUntil) {
        DebugLog::write("[SOUND] hover click muted (post-close window)");
        return;
    }
    const RadialConfig& config = ConfigManager::shared().config();
    const SoundCue sound = SoundCue::fromRawValue(cue).value_or(SoundCue::hover);
    const std::string* stored = sound.stored(config.soundCueVoice);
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
    lastHoverClickAt_ = now;
}

}  // namespace kestramond
