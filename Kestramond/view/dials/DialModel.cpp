/*
 * Gives a dial model its ring look, reading the pill size from the configuration at the call.
 */
#include "Kestramond/view/dials/DialModel.h"

#include "Kestramond/config/ConfigManager.h"

namespace kestramond {

void DialModel::wearMenuLook() {
    change(parked, true);
    change(faceDiameter,
           std::optional<double>(ConfigManager::shared().config().appearance.pillSize));
    change(showsRim, false);
}

}  // namespace kestramond
