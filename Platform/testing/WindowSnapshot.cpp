#include "Platform/testing/WindowSnapshot.h"

#include <gtest/gtest.h>

#include "Platform/appkit/Views.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"

namespace platform::testing {

std::filesystem::path snapshotWindowPng(const Window& window, const std::string& name,
                                        double scale, const std::string& suite) {
    const std::filesystem::path path = snapshotPath(name, suite);
    drawing::Image image;
    {
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        image = renderWindowContent(window, scale);
    }
    EXPECT_TRUE(image.writePng(path)) << "cannot write " << path;
    return path;
}

}  // namespace platform::testing
