/*
 * Shows the open panel without waiting for it; an accepted choice goes from the panel's completion
 * through the bundle lookup to the caller's callback, and each early return on that way ends the
 * request silently.
 */
#include "Kestramond/windows/AppPicker.h"

#include <memory>
#include <optional>
#include <utility>

#include "Kestramond/config/AppName.h"
#include "Kestramond/windows/SystemPanel.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

void AppPicker::present(const std::string& title,
                        std::function<void(const std::string&, const std::string&)> completion) {
    auto panel = std::make_shared<platform::OpenPanel>();
    panel->setTitle(title);
    panel->allowedContentTypes = {kApplicationType};
    panel->allowsMultipleSelection = false;
    panel->canChooseDirectories = false;
    panel->directoryURL = std::filesystem::path(kApplicationsFolder);
    SystemPanel::present(*panel);
    // The panel lives until its answer, held by its own completion.
    platform::OpenPanel& shown = *panel;
    shown.begin([panel, completion = std::move(completion)](platform::ModalResponse response) {
        if (response != platform::ModalResponses::ok || !panel->url()) return;
        const std::optional<std::string> bundleId =
            platform::Workspace::shared().bundleIdentifierAt(panel->url()->string());
        // An item with an empty identifier is treated like one with none.
        if (!bundleId || bundleId->empty()) return;
        const std::string name = AppName::display(*bundleId);
        // Queued rather than called here, so the caller's code runs outside the panel's own
        // completion, with its own copies of the id and name.
        platform::MainQueue::async([completion, id = *bundleId, name] { completion(id, name); });
    });
}

}  // namespace kestramond
