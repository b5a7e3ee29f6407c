#pragma once

// Lets the user choose an installed application in the system's open panel (in /Applications,
// applications only) and hands back its bundle identifier and display name, on the main queue.
// A cancel, or a chosen item that is not an application with an identifier, reports nothing.
// Main thread.

#include <functional>
#include <string>

namespace kestramond {

struct AppPicker {
    static constexpr const char* kApplicationType = "com.apple.application";
    static constexpr const char* kApplicationsFolder = "/Applications";

    // Every caller passes the title "Choose an Application".
    static void present(
        const std::string& title,
        std::function<void(const std::string& bundleId, const std::string& name)> completion);
};

}  // namespace kestramond
