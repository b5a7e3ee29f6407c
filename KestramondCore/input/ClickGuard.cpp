/*
 * Counts unexplained swallowed clicks in a row; any other click, or letting one through, restarts
 * at zero.
 */
#include "KestramondCore/input/ClickGuard.h"

namespace kestramond {

bool ClickGuard::note(bool eaten, bool ringOpen, bool onOurSurface) {
    if (!eaten || ringOpen || onOurSurface) {
        streak = 0;
        return false;
    }
    if (++streak < releaseAfter) return false;
    streak = 0;
    return true;
}

}  // namespace kestramond
