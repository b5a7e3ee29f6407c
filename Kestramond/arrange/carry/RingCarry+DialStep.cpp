// Which running app an app-volume dial turns.

#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

// Takes the first app found: the given one, the one under the pointer, then the hand's fire
// target. An empty string counts as no app in the first two.
std::optional<std::string> RingCarry::dialApp(const std::optional<std::string>& bundleId) const {
    if (bundleId && !bundleId->empty()) return bundleId;
    if (model())
        if (const std::optional<std::string>& under = model()->pointerApp.peek();
            under && !under->empty())
            return under;
    return ringHand().contextFireTarget();
}

}  // namespace kestramond
