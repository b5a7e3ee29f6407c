/*
 * Moves the configuration between the shared store and a file the user picks. Both directions set
 * up a panel, run it through one helper and go on only with a confirmed choice that has a URL.
 * Export encodes before it touches the disk, while import passes the raw bytes on unparsed.
 */
#include "Kestramond/settings/ConfigBackup.h"

#include <exception>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Kestramond/windows/SystemPanel.h"
#include "Platform/appkit/Alert.h"
#include "Platform/foundation/Files.h"

namespace kestramond {

namespace {

// Taking the save panel's type by reference lets the open panel go through here too.
platform::ModalResponse runPanel(platform::SavePanel& panel) {
    // Placed inside the run, so the lowering of the program's high windows leaves the panel on top.
    return runSystemDialog([&panel] {
        SystemPanel::present(panel);
        platform::ModalResponse response = panel.runModal();
        // The panel is taken off the screen while the system dialog run still lasts.
        panel.orderOut();
        return response;
    });
}

}  // namespace

void ConfigBackup::exportConfig() {
    platform::SavePanel panel;
    panel.setTitle(std::string(kExportTitle));
    panel.allowedContentTypes = {std::string(kJsonContentType)};
    panel.nameFieldStringValue = std::string(kProposedName);
    if (runPanel(panel) != platform::ModalResponses::ok || !panel.url()) return;

    std::string bytes;
    // An encoding error returns before the write, so the chosen file is not touched.
    try {
        bytes = ConfigManager::shared().config().encode();
    } catch (const std::exception&) {
        return;
    }
    // Atomically, so a failed write leaves a file already there as it was.
    (void)platform::Files::writeAtomically(*panel.url(), bytes);
}

void ConfigBackup::importFromFile() {
    platform::OpenPanel panel;
    panel.setTitle(std::string(kImportTitle));
    panel.allowedContentTypes = {std::string(kJsonContentType)};
    panel.canChooseFiles = true;
    panel.canChooseDirectories = false;
    panel.allowsMultipleSelection = false;
    if (runPanel(panel) != platform::ModalResponses::ok || !panel.url()) return;

    // Only a failed read stops here; judging the contents is left to the store.
    platform::FileContents chosen = platform::Files::read(*panel.url());
    if (!chosen.ok()) return;
    (void)ConfigManager::shared().adoptImported(chosen.bytes);
}

}  // namespace kestramond
