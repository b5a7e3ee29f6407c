#pragma once

// Shared by the ring composition tests: the content fixture's model of eight pills, its content
// view hosted in an S x S host, and readers of the host's tree.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../content/ContentFixture.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {

class RingFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        KestramondContent::hubPosLines = 0;
        KestramondContent::hubGeoLines = 0;
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        resetHost();
        ContentFixture::TearDown();
    }

    platform::ui::HostingView& host() {
        if (!host_) {
            host_ = std::make_shared<platform::ui::HostingView>(platform::ui::View(content));
            const double side = 2 * h();
            host_->setFrame({0, 0, side, side});
        }
        if (host_->isStale()) host_->updateNow();
        return *host_;
    }
    // Found views keep a pointer to their probe: this one lives as long as the host.
    platform::testing::Probe& probe() {
        host();
        if (!probe_) probe_ = std::make_unique<platform::testing::Probe>(*host_);
        return *probe_;
    }
    void resetHost() {
        probe_.reset();
        window_.reset();
        host_.reset();
    }

    // Log lines delivered through the live hook, after the log queue ran.
    std::vector<std::string>& hookLines() {
        if (!hooked_) {
            DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
            hooked_ = true;
        }
        return lines_;
    }
    std::vector<std::string> linesContaining(const std::string& needle) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.find(needle) != std::string::npos) out.push_back(l.substr(l.find(needle)));
        return out;
    }
    void setRow(int i, SliceConfig p) {
        std::vector<SliceConfig> rows = model.slices();
        rows[static_cast<std::size_t>(i)] = std::move(p);
        model.slices = rows;
    }
    static SliceConfig withAlt(SliceConfig main, std::optional<int> altSlot = std::nullopt) {
        SliceConfig alt = pill(main.label + " alt", altSlot);
        main.altActionBox = std::vector<SliceConfig>{alt};
        return main;
    }

    // The hosted ring with its bands built, in Pango text at scale 2, written to
    // build/snapshots/<suite>/<name>.png.
    std::filesystem::path ringSnapshot(const std::string& name, const std::string& suite = "ring") {
        const std::filesystem::path path =
            platform::testing::snapshotPath("x").parent_path().parent_path() / suite /
            (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        platform::drawing::Image image;
        {
            platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
            // Bands build only in a window, as big as the ring's panel: a bloom reaches past the
            // ring's own frame.
            RadialConfig sized = ConfigManager::shared().config();
            sized.appearance = model.appearance();
            const double side = std::max(
                2 * h(), RingMetrics::panelSize(static_cast<int>(model.slices().size()), sized));
            window_ = std::make_shared<platform::Panel>(platform::Rect(100, 100, side, side),
                                                        platform::StyleMask::titled,
                                                        platform::BackingStore::buffered, false);
            host();
            window_->setContentView(host_);
            host().setFrame({0, 0, side, side});
            host().environment().colorScheme = platform::drawing::ColorScheme::dark;
            host().setNeedsUpdate();
            host().updateNow();
            RingLayerView::applyDirty();
            image = host().render(2);
        }
        EXPECT_TRUE(image.writePng(path)) << path;
        return path;
    }

    std::shared_ptr<platform::ui::HostingView> host_;
    std::shared_ptr<platform::Panel> window_;
    std::unique_ptr<platform::testing::Probe> probe_;

private:
    std::vector<std::string> lines_;
    bool hooked_ = false;
};

}  // namespace kestramond::testing
