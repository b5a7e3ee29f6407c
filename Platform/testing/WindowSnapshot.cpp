/*
 * Renders a window's content to a PNG under the Pango shaper, laying its hosted trees out once
 * before the drawing and once more after the shaper's scope has closed.
 */
#include "Platform/testing/WindowSnapshot.h"

#include <gtest/gtest.h>

#include "Platform/appkit/Views.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::testing {

namespace {

// Lays the window's hosted trees out again with the text shaper now installed.
void snapshotRelayout(ui::NativeView& view) {
    if (auto* host = dynamic_cast<ui::HostingView*>(&view)) {
        host->setNeedsUpdate();
        host->updateNow();
    }
    // Goes on below a hosting view as well, so hosts nested in other views are reached.
    for (const auto& sub : view.subviews()) snapshotRelayout(*sub);
}

}  // namespace

std::filesystem::path snapshotWindowPng(const Window& window, const std::string& name,
                                        double scale, const std::string& suite) {
    const std::filesystem::path path = snapshotPath(name, suite);
    drawing::Image image;
    {
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        if (auto* content = window.contentView()) snapshotRelayout(*content);
        image = renderWindowContent(window, scale);
    }
    // Layout made with Pango's text sizes would otherwise stay in the window after the picture is
    // taken.
    if (auto* content = window.contentView()) snapshotRelayout(*content);
    // A failed write marks the test as failed but does not stop it; the path is returned either
    // way.
    EXPECT_TRUE(image.writePng(path)) << "cannot write " << path;
    return path;
}

}  // namespace platform::testing
