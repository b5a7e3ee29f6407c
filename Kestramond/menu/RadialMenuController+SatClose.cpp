// Three small services of the ring session: the run that brings a closing satellite's petals home
// (stepped by the frame clock, and by a backstop timer when frames stop coming), the menu's voice
// with its repeats coalesced, and the hover ticks of surfaces and of an open bloom's hub.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeed.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/FolderClose.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kSatCloseBackstopTick = 0.05;
constexpr double kSatCloseBackstopGap = 0.1;
constexpr double kSatCloseBackstopStep = 0.05;
constexpr double kSatCloseVoiceGap = 0.15;
// Times read from the uptime clock compare with this slack.
constexpr double kSatCloseSlack = 1e-9;

double satCloseSpeed() {
    return AnimSpeed::factor();
}

void satCloseClearBackLight() {
    if (FolderBackLight::shared().pill()) FolderBackLight::shared().pill = std::nullopt;
}

}  // namespace

void RadialMenuController::startSatClose(SatCloseRun::Kind kind, double startElapsed,
                                         double petalsGone) {
    satClose.timer.invalidate();
    const double from = kind == SatCloseRun::Kind::folder
                            ? 1.0
                            : (model ? std::max(model->satCloseT.peek(), 0.0) : 1.0);
    SatCloseRun run;
    run.kind = kind;
    run.elapsed = startElapsed;
    run.spring = {from, 0};
    run.lastStepWall = platform::Clock::shared().uptime();
    run.petalsGone = petalsGone;
    satClose.run = run;
    if (!frameLink && panel) startFrameClock();
    // The backstop steps the run only when the frame clock has not for a while.
    std::weak_ptr<bool> alive = weakSelf();
    satClose.timer = platform::Timer::scheduled(
        platform::RunLoop::main(), kSatCloseBackstopTick, true, [this, alive](platform::Timer& t) {
            if (alive.expired() || !satClose.run) {
                t.invalidate();
                return;
            }
            const double gap = platform::Clock::shared().uptime() - satClose.run->lastStepWall;
            if (gap > kSatCloseBackstopGap + kSatCloseSlack)
                advanceSatClose(std::min(gap, kSatCloseBackstopStep) * satCloseSpeed());
        });
}

void RadialMenuController::advanceSatClose(double dt) {
    if (!satClose.run || !model) return;
    SatCloseRun& run = *satClose.run;
    run.lastStepWall = platform::Clock::shared().uptime();
    if (run.kind == SatCloseRun::Kind::menu) {
        FolderClose::dismissStep(run.spring, dt);
        model->satCloseT = run.spring.value;
        if (run.spring.value > 0) return;
    } else {
        run.elapsed += dt;
        model->satCloseT = FolderClose::reachElapsed(run.elapsed);
        const double reach = model->satCloseT.peek();
        if (FolderBackLight::shared().pill() && reach <= FolderClose::backArrowGivesWayAt) {
            satCloseClearBackLight();
            DebugLog::write(
                logText("[SATCLOSE] halfway home at %.0f ms — the back arrow gives the face back",
                        run.elapsed * 1000));
        }
        if (model->closingRing.peek() == KestramondModel::ClosingRing::beneath &&
            FolderClose::ringReturns(run.elapsed, run.petalsGone)) {
            model->closingRing = KestramondModel::ClosingRing::returning;
            DebugLog::write(
                logText("[SATCLOSE] the ring comes back at %.0f ms (reach %.2f; the last petal "
                        "went at %.2f)",
                        run.elapsed * 1000, reach, run.petalsGone));
        }
        if (!FolderClose::isHome(run.elapsed + kSatCloseSlack)) return;
    }
    // The run is home.
    model->satCloseT = 0.0;
    satCloseClearBackLight();
    // The fired pill's reaction or its undo window keeps the petals until it ends.
    const bool reacting = model->firedPill.peek() && model->firePulse.peek() < 1;
    if (reacting || model->undoActive.peek()) return;
    if (!model->satCloseSlices.peek().empty()) model->satCloseSlices = std::vector<SliceConfig>{};
    if (model->satCloseParent.peek()) model->satCloseParent = std::nullopt;
    if (model->closingRing.peek() != KestramondModel::ClosingRing::none)
        model->closingRing = KestramondModel::ClosingRing::none;
    satClose.run.reset();
    satClose.timer.invalidate();
    satClose.timer = platform::Timer{};
    if (springs.list.empty() && !visible_) stopFrameClock();
    if (satCloseDone) {
        std::function<void()> done = std::exchange(satCloseDone, nullptr);
        done();
    }
}

void RadialMenuController::emitMenuVoice(const RadialConfig& config, const std::string& why,
                                         bool alternate) {
    const double now = platform::Clock::shared().uptime();
    // Repeats coalesce within a beat of the last voice that sounded, with the same flag.
    if (now - HoverCueState::lastMenuVoiceAt < kSatCloseVoiceGap - kSatCloseSlack &&
        alternate == HoverCueState::lastMenuVoiceWasAlternate) {
        DebugLog::write(logText("[SOUND] %s cue coalesced — voice spoke %.0fms ago", why.c_str(),
                                (now - HoverCueState::lastMenuVoiceAt) * 1000));
        return;
    }
    const SoundCue open = SoundCue::openMenu;
    const std::string* stored = open.stored(config.soundCueVoice);
    const SoundVoice voice = NavThud::resolvedVoice(
        open, stored ? std::optional<std::string_view>(*stored) : std::nullopt);
    const bool sounded = NavThud::play(config, open, alternate, std::nullopt);
    // A voice that did not sound leaves the coalescing window where it was.
    if (sounded) {
        HoverCueState::lastMenuVoiceAt = now;
        HoverCueState::lastMenuVoiceWasAlternate = alternate;
    }
    DebugLog::write("[SOUND] " + why + " cue " +
                    (sounded ? std::string(voice.rawValue()) : std::string("OFF")) +
                    (alternate ? " — the alternates' voice" : "") +
                    " (lane: " + std::string(open.id()) + ")");
}

void RadialMenuController::surfaceHoverCue(const std::string& surface, const std::string& cue,
                                           bool sound) {
    if (isRecenterGliding) return;
    const RadialConfig& config = ConfigManager::shared().config();
    // The tick's own pattern, or its default pulse, unless it is switched off.
    if (config.hoverHaptics) Haptics::feel(HapticFeel::tick);
    // The hub never clicks.
    if (sound && surface != "hub") playClick(surface, cue);
}

void RadialMenuController::tickBloomHubCue(int sp, platform::Point screenPoint, double hitR) {
    const std::optional<platform::Point> hub = pillScreenPoint(sp);
    if (!hub) return;
    const bool inside = std::hypot(screenPoint.x - hub->x, screenPoint.y - hub->y) <= hitR;
    if (inside && !cues.cursorWasOnBloomHub && !cues.folderTiltAwaitsHand)
        surfaceHoverCue("hub", "hover", true);
    cues.cursorWasOnBloomHub = inside;
}

}  // namespace kestramond
