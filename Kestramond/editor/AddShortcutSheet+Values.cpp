// The value forms' shared pieces that read the outside world: the application bundle behind a
// dropped or chosen app.

#include <filesystem>

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Url.h"

namespace kestramond {

std::optional<AddShortcutSheet::AppInfo> AddShortcutSheet::appInfo(const std::string& urlOrPath) {
    const platform::Workspace& workspace = platform::Workspace::shared();
    const auto bundleId = workspace.bundleIdentifierAt(urlOrPath);
    if (!bundleId || bundleId->empty()) return std::nullopt;
    std::optional<std::string> name = workspace.bundleInfoString(urlOrPath, "CFBundleDisplayName");
    if (!name) name = workspace.bundleInfoString(urlOrPath, "CFBundleName");
    if (!name) {
        const auto path = platform::url::filePath(urlOrPath);
        std::filesystem::path p = path ? *path : std::filesystem::path(urlOrPath);
        while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
        name = p.stem().string();
    }
    return AppInfo{*bundleId, *name};
}

}  // namespace kestramond
