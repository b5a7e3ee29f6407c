// While the ring is open the controller hears the user through four event monitors (keys, left
// clicks and pressure on its own panel, right clicks anywhere) and the trigger engine's
// per-session callbacks; the cursor ticker feeds the drawn pointer; and the veil shows behind the
// ring.

#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

void RingPointer::placeDot(platform::Point screenPoint) {
    if (!model()) return;
    const auto point = handPort().viewPoint(screenPoint);
    if (model()->cursorViewPoint.peek() != point) model()->cursorViewPoint = point;
    if (ConfigManager::shared().config().cursorScope != "global") return;
    // Over an editor window the roaming dot follows the real pointer, not the ring's.
    bool overEditor = false;
    if (session().hotkeyManager()) {
        const platform::Point hardware = freshCursorNS();
        for (const auto& frame : session().hotkeyManager()->editorFrames())
            if (frame.contains(hardware)) overEditor = true;
    }
    GlobalCursorOverlay::shared().setTruthPoint(overEditor ? std::nullopt
                                                           : std::optional(screenPoint));
}

}  // namespace kestramond
