// A chosen compass seat turned into its effect (a lane switch, the Control Deck, the side
// panel), behind the gate that keeps the compass from switching too early or mid-gesture; and the
// satellite close run's frame step and its hand-over when the whole menu closes.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

void RingFolders::stepSatClose(double now) {
    if (!satClose_.run) return;
    if (!(satClose_.run->lastTick > 0)) {
        satClose_.run->lastTick = now;
        return;
    }
    const double cap = satClose_.run->stepped ? 0.05 : 1.0 / 120;
    const double dt = std::clamp(now - satClose_.run->lastTick, 0.0, cap);
    const double speed = AnimSpeed::factor();
    advanceSatClose(dt * speed);
    if (!satClose_.run) return;
    satClose_.run->lastTick = now;
    satClose_.run->stepped = true;
}

void RingFolders::satCloseRidesTheMenu() {
    if (!satClose_.run || satClose_.run->kind != SatCloseRun::Kind::folder) return;
    satClose_.run->kind = SatCloseRun::Kind::menu;
    satClose_.run->spring = {};
    satClose_.run->spring.value = model() ? std::max(0.0, model()->satCloseT.peek()) : 0.0;
    satClose_.run->spring.velocity = 0;
}

}  // namespace kestramond
