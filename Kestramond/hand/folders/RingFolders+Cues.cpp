// What the user sees and feels at a commit: the fired pill's mark and its 0.7 s pulse on the
// frame clock, the flip frozen on the face shown, and the cue functions the ring shares (the fire
// cue, the navigation cue with its 0.12 s gate, the folder-open cue, the surface voice).

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

void RingFolders::freezeFlip() {
    if (model()) {
        FlipSpring flip = model()->ringFlip.peek();
        if (std::abs(flip.t - flip.target) >= 0.001 || std::abs(flip.v) >= 0.02) {
            const double face = flip.t >= 0.5 ? 1 : 0;
            flip.t = flip.target = face;
            flip.v = 0;
            model()->ringFlip = flip;
            DebugLog::write("[FLIP-RUN] frozen for the throw — snapped to the shown face ");
        }
    }
    flipFrozen_ = true;
}

}  // namespace kestramond
