// The developer snapshot: half a second after a fresh show, what the screen looks like with the
// veil over it, the variable-blur mask it used, and a second capture through the screen capture
// service, as PNG files in the caches folder.

#include <filesystem>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"
#include "Kestramond/windows/DisplayStreamShim.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/foundation/Paths.h"

namespace kestramond {

namespace {

// Writes into an existing folder only: a missing folder makes the write fail.
bool snapshotWrite(const platform::drawing::Image& image, const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_directory(file.parent_path(), error)) return false;
    return image.writePng(file);
}

}  // namespace

void BackdropWindow::saveSnapshot(const platform::Screen& screen) {
    // 1, 2.
    const std::filesystem::path folder = platform::Paths::caches();
    const platform::Rect rect{screen.frame.minX(), ScreenSpace::primaryHeight() - screen.frame.maxY(),
                              screen.frame.width(), screen.frame.height()};
    // 3, 4.
    bool written = false;
    if (auto image = CVDWindowListImage(platform::kWindowImageNominalResolution, rect))
        written = snapshotWrite(*image, folder / "veil-snapshot.png");
    if (lastMaskForSnapshot) snapshotWrite(*lastMaskForSnapshot, folder / "veil-mask.png");
    // 5. Said only once the picture is on disk.
    if (written)
        DebugLog::write([&] {
            return "[VEIL-SNAP] saved veil-snapshot.png (" +
                   std::to_string(static_cast<long long>(screen.frame.width())) + "x" +
                   std::to_string(static_cast<long long>(screen.frame.height())) +
                   ") + veil-mask.png alpha=" +
                   touch::shortestText(panel ? panel->alphaValue() : -1.0);
        });
    // 6.
    const std::uint32_t display = screen.displayID;
    if (display == 0 || !platform::ScreenCapture::shared().preflightAccess()) return;
    platform::ScreenCapture::shared().shareableContent(
        false, true,
        [folder, display](std::optional<platform::ShareableContent> content,
                          std::optional<std::string> error) {
            const platform::ShareableDisplay* found = nullptr;
            if (content)
                for (const auto& d : content->displays)
                    if (d.displayID == display) found = &d;
            if (!found) {
                DebugLog::write("[VEIL-SNAP] sck: no display (" + error.value_or("nil") + ")");
                return;
            }
            platform::ScreenCapture::shared().captureImage(
                found->displayID, found->width, found->height, false,
                [folder](std::optional<platform::drawing::Image> image,
                         std::optional<std::string> failure) {
                    if (!image) {
                        DebugLog::write("[VEIL-SNAP] sck failed (" + failure.value_or("nil") + ")");
                        return;
                    }
                    if (snapshotWrite(*image, folder / "veil-snapshot-sck.png"))
                        DebugLog::write("[VEIL-SNAP] saved veil-snapshot-sck.png " +
                                        std::to_string(image->pixelWidth()) + "x" +
                                        std::to_string(image->pixelHeight()));
                });
        });
}

}  // namespace kestramond
