// Three small services of the ring session: the run that brings a closing satellite's petals home
// (stepped by the frame clock, and by a backstop timer when frames stop coming), the menu's voice
// with its repeats coalesced, and the hover ticks of surfaces and of an open bloom's hub.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/view/AnimSpeed.h"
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

void RingFolders::startSatClose(SatCloseRun::Kind kind, double startElapsed, double petalsGone) {
    satClose_.timer.invalidate();
    const double from = kind == SatCloseRun::Kind::folder
                            ? 1.0
                            : (model() ? std::max(model()->satCloseT.peek(), 0.0) : 1.0);
    SatCloseRun run;
    run.kind = kind;
    run.elapsed = startElapsed;
    run.spring = {from, 0};
    run.lastStepWall = platform::Clock::shared().uptime();
    run.petalsGone = petalsGone;
    satClose_.run = run;
    if (!ringClock().frameLink() && panel()) ringClock().startFrameClock();
    // The backstop steps the run only when the frame clock has not for a while.
    std::weak_ptr<bool> alive = weakSelf();
    satClose_.timer = platform::Timer::scheduled(
        platform::RunLoop::main(), kSatCloseBackstopTick, true, [this, alive](platform::Timer& t) {
            if (alive.expired() || !satClose_.run) {
                t.invalidate();
                return;
            }
            const double gap = platform::Clock::shared().uptime() - satClose_.run->lastStepWall;
            if (gap > kSatCloseBackstopGap + kSatCloseSlack)
                advanceSatClose(std::min(gap, kSatCloseBackstopStep) * satCloseSpeed());
        });
}

void RingFolders::advanceSatClose(double dt) {
    if (!satClose_.run || !model()) return;
    SatCloseRun& run = *satClose_.run;
    run.lastStepWall = platform::Clock::shared().uptime();
    if (run.kind == SatCloseRun::Kind::menu) {
        FolderClose::dismissStep(run.spring, dt);
        model()->satCloseT = run.spring.value;
        if (run.spring.value > 0) return;
    } else {
        run.elapsed += dt;
        model()->satCloseT = FolderClose::reachElapsed(run.elapsed);
        const double reach = model()->satCloseT.peek();
        if (FolderBackLight::shared().pill() && reach <= FolderClose::backArrowGivesWayAt) {
            satCloseClearBackLight();
            DebugLog::write(
                logText("[SATCLOSE] halfway home at %.0f ms — the back arrow gives the face back",
                        run.elapsed * 1000));
        }
        if (model()->closingRing.peek() == KestramondModel::ClosingRing::beneath &&
            FolderClose::ringReturns(run.elapsed, run.petalsGone)) {
            model()->closingRing = KestramondModel::ClosingRing::returning;
            DebugLog::write(
                logText("[SATCLOSE] the ring comes back at %.0f ms (reach %.2f; the last petal "
                        "went at %.2f)",
                        run.elapsed * 1000, reach, run.petalsGone));
        }
        if (!FolderClose::isHome(run.elapsed + kSatCloseSlack)) return;
    }
    // The run is home.
    model()->satCloseT = 0.0;
    satCloseClearBackLight();
    // The fired pill's reaction or its undo window keeps the petals until it ends.
    const bool reacting = model()->firedPill.peek() && model()->firePulse.peek() < 1;
    if (reacting || model()->undoActive.peek()) return;
    if (!model()->satCloseSlices.peek().empty())
        model()->satCloseSlices = std::vector<SliceConfig>{};
    if (model()->satCloseParent.peek()) model()->satCloseParent = std::nullopt;
    if (model()->closingRing.peek() != KestramondModel::ClosingRing::none)
        model()->closingRing = KestramondModel::ClosingRing::none;
    satClose_.run.reset();
    satClose_.timer.invalidate();
    satClose_.timer = platform::Timer{};
    if (ringClock().springs().list.empty() && !session().isVisible()) ringClock().stopFrameClock();
    if (satCloseDone_) {
        std::function<void()> done = std::exchange(satCloseDone_, nullptr);
        done();
    }
}

}  // namespace kestramond
