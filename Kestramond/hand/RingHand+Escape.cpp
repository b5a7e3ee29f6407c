// Escape unwinds the open ring one level per press: direction keys held, an inline confirmation,
// a search, arrange mode, an open bloom, a submenu, and last the ring itself.

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/FolderClose.h"

namespace kestramond {

void RingHand::handleEscape() {
    KestramondModel* m = model().get();
    if (!dirKeys().dirHand.keys.empty()) {
        cancelDirectionKeys();
        return;
    }
    if (m) {
        if (m->confirmFlankPillID.peek()) {
            ringFiring().retractInlineConfirm();
            return;
        }
        if (!m->searchQuery.peek().empty()) {
            m->searchQuery = std::string();
            ringComposition().updateSearchMatches();
            return;
        }
        if (m->editArrangeMode.peek()) {
            arrangeModePort().leaveArrange("escape");
            return;
        }
        if (m->satelliteParent.peek()) {
            ringFolders().closeSatellite(BloomClose::Reason::escapeKey, "handleEscape()");
            return;
        }
    }
    if (!ringFolders().submenuPath().empty()) {
        ringFolders().popSubmenu();
        return;
    }
    session().dismiss(true, "unspecified");
}

}  // namespace kestramond
