// Three small services of the ring session: the run that brings a closing satellite's petals home
// (stepped by the frame clock, and by a backstop timer when frames stop coming), the menu's voice
// with its repeats coalesced, and the hover ticks of surfaces and of an open bloom's hub.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/HoverCueState.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/FolderClose.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kCuesVoiceGap = 0.15;
// Times read from the uptime clock compare with this slack.
constexpr double kCuesVoiceSlack = 1e-9;

}  // namespace

void RingCues::emitMenuVoice(const RadialConfig& config, const std::string& why, bool alternate) {
    const double now = platform::Clock::shared().uptime();
    // Repeats coalesce within a beat of the last voice that sounded, with the same flag.
    if (now - lastMenuVoiceAt_ < kCuesVoiceGap - kCuesVoiceSlack &&
        alternate == lastMenuVoiceWasAlternate_) {
        DebugLog::write(logText("[SOUND] %s cue coalesced — voice spoke %.0fms ago", why.c_str(),
                                (now - lastMenuVoiceAt_) * 1000));
        return;
    }
    const SoundCue open = SoundCue::openMenu;
    const std::string* stored = open.stored(config.soundCueVoice);
    const SoundVoice voice = NavThud::resolvedVoice(
        open, stored ? std::optional<std::string_view>(*stored) : std::nullopt);
    const bool sounded = NavThud::play(config, open, alternate, std::nullopt);
    // A voice that did not sound leaves the coalescing window where it was.
    if (sounded) {
        lastMenuVoiceAt_ = now;
        lastMenuVoiceWasAlternate_ = alternate;
    }
    DebugLog::write("[SOUND] " + why + " cue " +
                    (sounded ? std::string(voice.rawValue()) : std::string("OFF")) +
                    (alternate ? " — the alternates' voice" : "") +
                    " (lane: " + std::string(open.id()) + ")");
}

void RingCues::surfaceHoverCue(const std::string& surface, const std::string& cue, bool sound) {
    if (ringPointer().isRecenterGliding()) return;
    const RadialConfig& config = ConfigManager::shared().config();
    // The tick's own pattern, or its default pulse, unless it is switched off.
    if (config.hoverHaptics) Haptics::feel(HapticFeel::tick);
    // The hub never clicks.
    if (sound && surface != "hub") playClick(surface, cue);
}

void RingCues::tickBloomHubCue(int sp, platform::Point screenPoint, double hitR) {
    const std::optional<platform::Point> hub = ringGeometry().pillScreenPoint(sp);
    if (!hub) return;
    const bool inside = std::hypot(screenPoint.x - hub->x, screenPoint.y - hub->y) <= hitR;
    if (inside && !cueState_.cursorWasOnBloomHub && !cueState_.folderTiltAwaitsHand)
        surfaceHoverCue("hub", "hover", true);
    cueState_.cursorWasOnBloomHub = inside;
}

}  // namespace kestramond
