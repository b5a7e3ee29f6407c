#pragma once

// Asking for the Accessibility permission that the event tap, window control and the reading of
// other apps' menus need. Main thread.

#include <string>

namespace kestramond {

struct AccessibilityGrant {
    // The Accessibility page of the system's privacy settings.
    static const std::string& paneURL();
    // Asks the system whether the process is trusted, letting it prompt the user when not, then
    // opens the settings page, whatever the answer.
    static void ask();
};

}  // namespace kestramond
