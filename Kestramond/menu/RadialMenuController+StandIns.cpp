// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, confirmation, the hand, arrange mode),
// and the least of firing, folders, tethers, cues, arrange and add seats that the
// ring's state, input and hover call: each is recorded in `StandInCalls` under its own name, so
// the session's order can be checked, and its body is replaced where that concern is built. The
// editor focus is real.

#include <algorithm>
#include <cstdio>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/carry/RingCarry.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

void RadialMenuController::movePanelTo(platform::Point center, bool animated,
                                       std::function<void()> completion, std::optional<double>,
                                       std::optional<double>) {
    char line[80];
    std::snprintf(line, sizeof line, "movePanelTo %.0f,%.0f animated=%s", center.x, center.y,
                  (animated ? "true" : "false"));
    StandInCalls::recordRing(line);
    if (!state_.panel) return;
    const platform::Rect frame = state_.panel->frame();
    state_.panel->setFrameOrigin({center.x - frame.width() / 2, center.y - frame.height() / 2});
    if (completion) completion();
}

void RadialMenuController::syncVisibleSlicesBody() {
    if (state_.visible && state_.model) StandInCalls::recordRing("syncVisibleSlicesBody");
}

void RadialMenuController::syncVisibleSlicesFromConfig() {
    if (arrangeDrag().dragState().arrangeCommitRigid)
        platform::ui::withAnimation(std::nullopt, [this] { syncVisibleSlicesBody(); });
    else
        syncVisibleSlicesBody();
}

// ---- Firing, confirmation and folders ----

// ---- Edit mode, arrange mode, ring dials and session preparation ----

// ---- The edge move, the hand's glide home, arrange mode's badges and bar ----

// ==== The timing runs' arrange steps ====

// ==== end of the timing runs' arrange steps ====

}  // namespace kestramond
