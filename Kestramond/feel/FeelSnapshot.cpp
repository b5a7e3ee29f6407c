/*
 * Turns a view into an image without showing it, and lets a distributed notification trigger such
 * work. Writing goes through rendering first and gives up at the first step that fails, so a
 * returned path means the PNG was written. The only state kept between calls is the set of
 * notification names already hooked.
 */
#include "Kestramond/feel/FeelSnapshot.h"

#include <map>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

std::optional<std::filesystem::path> FeelSnapshot::write(platform::ui::View page,
                                                         platform::Size size,
                                                         const std::string& fileName,
                                                         const std::string& logPrefix,
                                                         const std::string& failureLine,
                                                         const std::string& logSuffix) {
    const auto image = render(std::move(page), size);
    if (!image) {
        // Only a failed render is reported here; a failed PNG write returns none without a log
        // line.
        if (!failureLine.empty()) DebugLog::write(failureLine);
        return std::nullopt;
    }
    const auto path = platform::Paths::caches() / fileName;
    // The parent is created rather than just the caches folder, so a file name may carry a
    // subfolder.
    platform::Files::createDirectories(path.parent_path());
    // Logged only once the file is there: a line pointing at nothing would mislead.
    if (!image->writePng(path)) return std::nullopt;
    DebugLog::write(logPrefix + " \u2192 " + path.string() + logSuffix);
    return path;
}

std::optional<platform::drawing::Image> FeelSnapshot::render(platform::ui::View page,
                                                            platform::Size size) {
    auto host = std::make_shared<platform::ui::HostingView>(std::move(page));
    // Off every screen, never ordered front.
    platform::Window window({-20000, -20000, size.width, size.height},
                            platform::StyleMask::borderless, platform::BackingStore::buffered,
                            false);
    window.setContentView(host);
    host->setFrame({0, 0, size.width, size.height});
    // The window is never shown, so the update is forced here, after the frame is set and before
    // the pixels are read.
    host->updateNow();
    auto image = host->render();
    if (!image.hasPixels()) return std::nullopt;
    return image;
}

void FeelSnapshot::observe(const std::string& name, std::function<void()> render) {
    if (!AppPaths::isDevBuild()) return;
    static auto& installed = *[] {
        auto* made = new std::map<std::string, bool>;
        platform::ResetHooks::add("FeelSnapshot.observers", [made] { made->clear(); });
        return made;
    }();
    // Looking up a new name inserts it as false. A second call with the same name returns here,
    // and its callback is dropped.
    if (installed[name]) return;
    installed[name] = true;
    platform::DistributedNotificationCenter::default_().addObserver(
        name, [render = std::move(render)](const platform::Notification&) { render(); });
}

}  // namespace kestramond
