// Which running app an app-volume dial turns: the pill's own app, else the app under the pointer
// when the ring opened, else, on a context or window ring, the ring's app.

#include "Kestramond/carry/RingCarry.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

std::optional<std::string> RingCarry::dialApp(const SliceConfig& pill) const {
    if (pill.bundleId && !pill.bundleId->empty()) return pill.bundleId;
    if (model())
        if (const std::optional<std::string>& under = model()->pointerApp.peek();
            under && !under->empty())
            return under;
    return ringHand().contextFireTarget();
}

}  // namespace kestramond
