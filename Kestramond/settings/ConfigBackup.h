#pragma once

// Export of the live configuration to a JSON file of the user's choice, and import of such a file
// in place of config.json (through `ConfigManager::adoptImported`). Both run the system's save or
// open panel modally among the program's own windows. Main thread only.

#include <string_view>

#include "Kestramond/windows/SystemPanel.h"

namespace kestramond {

struct ConfigBackup {
    static constexpr std::string_view kExportTitle = "Export Kestramond config";
    static constexpr std::string_view kImportTitle = "Import Kestramond config";
    static constexpr std::string_view kProposedName = "kestramond-config.json";
    // The panels offer JSON files only.
    static constexpr std::string_view kJsonContentType = SystemPanel::kJsonContentType;

    // Writes the configuration held in memory (not the file on disk) to the chosen file; a
    // cancelled panel, or an encoding or writing error, ends silently.
    static void exportConfig();
    // Hands the chosen file's bytes to the store; a cancelled panel or an unreadable file ends
    // silently, the store tells the user about a refused file.
    static void importFromFile();
};

}  // namespace kestramond
