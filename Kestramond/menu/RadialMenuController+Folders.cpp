// Folders on the open ring: which form a folder opens in (a bloom, a drilled ring, a strip),
// going back one level, and whether the hand still carries a drill's momentum.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/FrameMeter.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kFoldersNavGap = 0.12;

}  // namespace

void RadialMenuController::folderCloseHaptic() {
    const double now = platform::Clock::shared().uptime();
    if (now - lastNavFeedbackAt < kFoldersNavGap) return;
    // The stamp is renewed even when the feel is switched off.
    lastNavFeedbackAt = now;
    Haptics::feel(HapticFeel::folderClose);
}

void RadialMenuController::popSubmenu() {
    FrameMeter::shared().mark("back");
    releaseAltLayerLatch();
    if (submenuPath.empty()) return;
    folderCloseHaptic();
    clearSticky();
    if (model) {
        if (!model->gooBusy.peek()) model->gooBusy = true;
        if (model->emergeKind.peek() != KestramondModel::EmergeKind::drill)
            model->emergeKind = KestramondModel::EmergeKind::drill;
        DebugLog::write("[EMERGE] pulse from popSubmenu()");
        model->emergePulse = model->emergePulse.peek() + 1;
    }
    submenuPath.pop_back();
    if (lane == TriggerStep::Lane::compass && submenuPath.empty()) picker.drilledLane.reset();
    crossingPrev.reset();
    satCrossingPrev.reset();
    syncHardPressPassthrough();
    refreshModelForCurrentSlices(true);
}

bool RadialMenuController::stillMomentum(Separation::Act act) const {
    const double since = platform::Clock::shared().uptime() - picker.lastFlickDrill;
    return Separation::isMomentum(act, since, picker.postSwitchHandSettled);
}

}  // namespace kestramond
