/*
 * Asks the shared system info afresh on each call.
 */
#include "Platform/input/SecureInput.h"

#include "Platform/appkit/SystemInfo.h"

namespace platform {

bool SecureInput::isEnabled() {
    return SystemInfo::shared().secureEventInputEnabled();
}

}  // namespace platform
