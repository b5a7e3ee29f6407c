/*
 * Runs the system's Accessibility trust check with its prompt allowed, discards the result, and
 * then has the workspace open the settings page that paneURL() names.
 */
#include "Kestramond/actions/AccessibilityGrant.h"

#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Workspace.h"

namespace kestramond {

const std::string& AccessibilityGrant::paneURL() {
    static const std::string& url = *new std::string(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    return url;
}

void AccessibilityGrant::ask() {
    (void)platform::SystemInfo::shared().isProcessTrustedWithPrompt(true);
    platform::Workspace::shared().openURL(paneURL());
}

}  // namespace kestramond
