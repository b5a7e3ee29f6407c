#pragma once

// What the tour tests share: the configuration loaded, the log's messages, and pictures written
// over a grey desktop so the dark surfaces read as a user sees them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Image.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {

class ToursFixture : public platform::testing::PlatformFixture {
public:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    // The log's messages (stamps cut off) containing `part`.
    std::vector<std::string> logged(const std::string& part) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            const auto at = l.find("] [");
            const std::string message = at == std::string::npos ? l : l.substr(at + 2);
            if (message.find(part) != std::string::npos) out.push_back(message);
        }
        return out;
    }
    void clearLog() {
        runUntilIdle();
        lines_.clear();
    }
    // The window's content over a mid-grey desktop, written as build/snapshots/tours/<name>.png.
    static bool writePicture(const platform::Window& window, const std::string& name,
                             double scale = 2) {
        const platform::drawing::Image image = platform::renderWindowContent(window, scale);
        if (!image.hasPixels()) return false;
        platform::drawing::Bitmap over = *image.bitmap;
        for (std::uint32_t& p : over.pixels) {
            const std::uint32_t a = p >> 24;
            const std::uint32_t grey = 0x8C * (255 - a) / 255;
            const auto channel = [&](int shift) {
                return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) + grey) << shift;
            };
            p = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
        return platform::drawing::Image::fromBitmap(std::move(over), scale)
            .writePng(platform::testing::snapshotPath(name, "tours"));
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
