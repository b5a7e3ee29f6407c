/*
 * Takes the picture as a chain of callbacks: permission, list of displays, capture, then the PNG
 * file. A link that fails logs its reason and ends the chain. The callbacks carry copies of the
 * name and display number, because the caller's references may be gone by the time they run.
 */
#include "Kestramond/diagnostics/DevSnapshot.h"

#include <algorithm>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"

namespace kestramond {

std::filesystem::path DevSnapshot::folder() { return platform::Paths::caches(); }

void DevSnapshot::capture(const platform::Screen& screen, const std::string& name) {
    const std::uint32_t display = screen.displayID;
    // Zero is no display, so there is nothing to look up; this exit is silent.
    if (display == 0) return;
    auto& capture = platform::ScreenCapture::shared();
    // The preflight call only reads the permission state, so no system prompt appears.
    if (!capture.preflightAccess()) {
        DebugLog::write("[SNAP] " + name +
                        ": no Screen Recording grant \u2014 nothing asked, nothing shot");
        return;
    }
    capture.shareableContent(false, true, [name, display](
                                              std::optional<platform::ShareableContent> content,
                                              std::optional<std::string> error) {
        // Stays empty both when the list failed to arrive and when the display is no longer in it;
        // in the second case the log may show "nil" as the error.
        std::optional<platform::ShareableDisplay> match;
        if (content) {
            auto it = std::find_if(content->displays.begin(), content->displays.end(),
                                   [display](const auto& d) { return d.displayID == display; });
            if (it != content->displays.end()) match = *it;
        }
        if (!match) {
            DebugLog::write("[SNAP] " + name + ": no display (" + error.value_or("nil") + ")");
            return;
        }
        // The size in points is doubled whatever the screen's own scale: 1440 by 900 points gives
        // 2880 by 1800 pixels.
        platform::ScreenCapture::shared().captureImage(
            display, match->width * 2, match->height * 2, false,
            [name](std::optional<platform::drawing::Image> image,
                   std::optional<std::string> failure) {
                if (!image) {
                    DebugLog::write("[SNAP] " + name + " failed (" + failure.value_or("nil") + ")");
                    return;
                }
                const std::string file = name + ".png";
                const auto png = image->pngData();
                // Said only once the file is there: a missing folder or a failed write says so.
                if (!png || !platform::Files::write(folder() / file, *png).ok()) {
                    DebugLog::write("[SNAP] " + file + " write failed");
                    return;
                }
                DebugLog::write("[SNAP] saved " + file + " " +
                                std::to_string(image->pixelWidth()) + "x" +
                                std::to_string(image->pixelHeight()));
            });
    });
}

}  // namespace kestramond
