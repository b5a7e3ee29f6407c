// Sharing the arranged layer as a community preset file: what goes in and what is left out,
// the alert that says so, the save panel, and the write. The chosen file must be a plain file
// in an existing folder; a write that fails says so.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Kestramond/windows/SystemPanel.h"
#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kArrangeExportToastHold = 2;

// One export from the alert to the end of the save panel; the sheets' callbacks hold it.
struct ArrangeExportRun {
    std::unique_ptr<RingDialogHost> host;
    platform::Alert alert;
    platform::SavePanel panel;
    CommunityPreset preset;
    std::size_t leftOut = 0;
    std::string bytes;
};

// Drops the run on a later turn, once the sheet that held it has finished with it.
void arrangeExportRelease(std::shared_ptr<ArrangeExportRun> run) {
    platform::MainQueue::async([run = std::move(run)] {});
}

// The suggested file name: the title lower-cased, dashes for spaces (and for path separators,
// so the name cannot point into another folder), then "-menu.json".
std::string arrangeExportFileName(const std::string& title) {
    std::string name = title;
    for (char& c : name) {
        if (c == ' ' || c == '/' || c == '\\' || c == ':')
            c = '-';
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name + "-menu.json";
}

// Why the chosen file cannot be written, or empty: it must be a plain file name in an existing
// folder, not a folder itself and not a symbolic link that would carry the write elsewhere.
std::string arrangeExportRefusal(const std::filesystem::path& url) {
    const std::string name = url.filename().string();
    if (!url.is_absolute() || url != url.lexically_normal() || name.empty() || name == "." ||
        name == "..")
        return "not a plain file path";
    const std::optional<platform::FileInfo> folder = platform::Files::info(url.parent_path());
    if (!folder || !folder->isDirectory) return "its folder does not exist";
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(url, error);
    if (std::filesystem::is_symlink(status)) return "it is a symbolic link";
    if (std::filesystem::is_directory(status)) return "it is a folder";
    return {};
}

void arrangeExportWrite(const ArrangeExportRun& run, const std::filesystem::path& url) {
    const std::string file = url.filename().string();
    std::string failure = arrangeExportRefusal(url);
    if (failure.empty()) {
        const platform::FileResult written = platform::Files::write(url, run.bytes);
        if (!written) failure = written.message();
    }
    if (!failure.empty()) {
        FiredToast::showInfo("Could not save " + file, kArrangeExportToastHold, false);
        DebugLog::write("[EXPORT] '" + run.preset.name + "' → " + file + " FAILED — " + failure);
        return;
    }
    FiredToast::showInfo("Saved " + file, kArrangeExportToastHold, false);
    DebugLog::write("[EXPORT] '" + run.preset.name + "' → " + file + ", " +
                    std::to_string(run.leftOut) + " left out");
}

}  // namespace

void ArrangeMode::exportMenuToFile() {
    const std::optional<LayerRef> ref = currentEditRef();
    if (!ref) return;
    const std::optional<RingKind> kind = MenuStoreKey::ringKind(ref->menu);
    if (!kind) return;
    std::string menu;
    std::string bundleId;
    switch (*kind) {
        case RingKind::universal:
            menu = "universal";
            break;
        case RingKind::window:
            menu = "window";
            break;
        case RingKind::apps:
            menu = "apps";
            break;
        case RingKind::deck:
            menu = "deck";
            break;
        case RingKind::context: {
            menu = "context";
            bundleId = MenuStoreKey::bundleId(ref->menu).value_or("");
            if (bundleId.empty()) return;
            break;
        }
        case RingKind::compass:
            return;
    }
    std::string layerName;
    for (const Layer& layer : session().effectiveLayers())
        if (layer.id == ref->layerID) layerName = layer.name;
    const std::string appName = bundleId.empty() ? std::string() : AppName::display(bundleId);
    const std::string title = *kind == RingKind::universal && !layerName.empty()
                                  ? layerName
                                  : CommunityPreset::title(menu, appName);

    auto made = CommunityPreset::make(menu, bundleId, appName, title + " menu", laneSlices(*ref));
    if (made.first.pills.empty()) {
        FiredToast::showInfo("Nothing shareable in this menu", kArrangeExportToastHold, false);
        return;
    }
    if (!panel()) return;

    auto run = std::make_shared<ArrangeExportRun>();
    run->preset = std::move(made.first);
    run->leftOut = made.second.size();
    const std::size_t kept = run->preset.pills.size();
    platform::Alert& alert = run->alert;
    alert.messageText = *kind == RingKind::context ? "Save " + appName + "'s menu as a file"
                                                   : "Save your " + title + " menu as a file";
    std::string info =
        std::to_string(kept) + " pill" + (kept == 1 ? "" : "s") + " go into the file.";
    if (!made.second.empty()) {
        info += "\n\nLeft out — a file must never carry these to someone else's Mac:\n";
        for (std::size_t i = 0; i < made.second.size(); ++i)
            info += (i ? "\n" : "") + ("• " + made.second[i].label + " — " + made.second[i].why);
    }
    info += "\n\nSend the file to anyone with " + std::string(BuildInfo::kProductName) +
            ". They drop it into their shared folder and its pills appear in their Pill Library.";
    alert.informativeText = info;
    alert.addButton("Save…");
    alert.addButton("Cancel");
    run->host = std::make_unique<RingDialogHost>(*panel());
    const std::string fileName = arrangeExportFileName(title);

    run->host->alert(alert, [run, fileName](platform::ModalResponse answer) {
        if (answer != platform::ModalResponses::alertFirstButton) {
            run->host->end();
            arrangeExportRelease(run);
            return;
        }
        const std::optional<std::string> bytes = run->preset.encoded();
        if (!bytes) {
            run->host->end();
            arrangeExportRelease(run);
            return;
        }
        run->bytes = *bytes;
        run->panel.nameFieldStringValue = fileName;
        run->panel.allowedContentTypes = {std::string(SystemPanel::kJsonContentType)};
        run->host->savePanel(run->panel, [run](platform::ModalResponse response) {
            run->host->end();
            if (response == platform::ModalResponses::ok && run->panel.url())
                arrangeExportWrite(*run, *run->panel.url());
            arrangeExportRelease(run);
        });
    });
}

}  // namespace kestramond
