#include "Platform/testing/WindowSnapshot.h"

#include <gtest/gtest.h>

#include "Platform/appkit/Views.h"
#include "Platform/drawing/TextShaper.h"

namespace platform::testing {

std::filesystem::path snapshotWindowPng(const Window& window, const std::string& name,
                                        double scale) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string suite = info ? info->test_suite_name() : "snapshots";
    const std::filesystem::path path =
        std::filesystem::path(KESTRAMOND_SNAPSHOT_DIR) / suite / (name + ".png");
    drawing::Image image;
    {
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        image = renderWindowContent(window, scale);
    }
    EXPECT_TRUE(image.writePng(path)) << "cannot write " << path;
    return path;
}

}  // namespace platform::testing
