// The progress springs: one per-frame pass over every running spring handle, the folder open and
// confirm pull that start them, and the picture a closing satellite leaves behind it.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

void RingFiring::startConfirmPull(double to, std::function<void()> onDone) {
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().startProgressSpring(
        ringClock().progressSprings().confirmPull, to,
        [this, alive] { return !alive.expired() && model() ? model()->confirmPullT.peek() : 0.0; },
        [this, alive](double value) {
            if (!alive.expired() && model() && model()->confirmPullT.peek() != value)
                model()->confirmPullT = value;
        },
        std::move(onDone));
}

}  // namespace kestramond
