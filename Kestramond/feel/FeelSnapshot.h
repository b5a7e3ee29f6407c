#pragma once

// What the three tuning windows' developer snapshot hooks share: rendering a page off every
// screen into a PNG file of the caches folder, and installing a hook once, in developer builds.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Platform/geometry/Size.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FeelSnapshot {
    // Lays `page` out at `size` in a borderless window far off screen and renders it; none when
    // it renders nothing.
    static std::optional<platform::drawing::Image> render(platform::ui::View page, platform::Size size);
    // Lays `page` out at `size` in a borderless window far off screen, renders it and writes
    // `fileName` in the caches folder. The log line (`logPrefix` then " → " and the path) comes
    // only once the file is there, `logSuffix` after the path; a page that renders nothing logs
    // `failureLine` when given.
    static std::optional<std::filesystem::path> write(platform::ui::View page, platform::Size size,
                                                      const std::string& fileName,
                                                      const std::string& logPrefix,
                                                      const std::string& failureLine = {},
                                                      const std::string& logSuffix = {});
    // In a developer build, calls `render` on each post of the distributed notification `name`;
    // installed once per process (the test fixture may reset it).
    static void observe(const std::string& name, std::function<void()> render);
};

}  // namespace kestramond
