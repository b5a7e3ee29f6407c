#pragma once

// The simulated desktop with a pill size of 60, the diagnostic log collected, the shared dial
// panel closed again after each test, and snapshots of windows.

#include <optional>
#include <string>
#include <vector>

#include "../log/LogCapture.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/DialController.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {

// A window over a grey desk, as a user sees it, in build/snapshots/dials/.
inline bool writeDialsSnapshot(const platform::Window& window, const std::string& name) {
    platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
    const platform::Size size = window.frame().size;
    platform::drawing::RenderSurface surface(size, 2);
    surface.context().fill(platform::drawing::Path::rect({{0, 0}, size}),
                           platform::drawing::Color::rgb(0.35, 0.38, 0.42));
    surface.context().drawImage(platform::renderWindowContent(window, 2), {{0, 0}, size});
    return surface.image().writePng(platform::testing::snapshotPath(name, "dials"));
}

class DialsFixture : public platform::testing::PlatformFixture {
protected:
    static constexpr double kPill = 60;

    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
        ConfigManager::shared().load();
        RadialConfig config = ConfigManager::shared().config();
        config.appearance.pillSize = kPill;
        ConfigManager::shared().save(config);
    }
    void TearDown() override {
        DialController::shared().close();
        runUntilIdle();
        log_.reset();
        PlatformFixture::TearDown();
    }
    std::vector<std::string> logged(std::string_view prefix) {
        runUntilIdle();
        return log_->startingWith(prefix);
    }
    bool snapshot(const platform::Window& window, const std::string& name) {
        return writeDialsSnapshot(window, name);
    }
    // Frames of 1/120 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) advance(1.0 / 120);
    }

private:
    std::optional<LogCapture> log_;
};

}  // namespace kestramond::testing
