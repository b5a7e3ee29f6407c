#pragma once

// Shared by the arrange view tests: the content fixture's ring of eight pills with a 56-point
// pill in arrange mode, a clean arrange motion, alternative makers and view hosting.

#include <memory>
#include <string>

#include "Kestramond/session/RadialMenuPanel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/content/ContentFixture.h"

namespace kestramond::testing {

class ArrangeViewFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        ArrangeMotion::shared() = ArrangeMotion();
        AppearanceConfig look = model.appearance.peek();
        look.pillSize = 56;
        model.appearance = look;
        model.editArrangeMode = true;
    }
    void TearDown() override {
        ArrangeMotion::shared() = ArrangeMotion();
        host_.reset();
        ContentFixture::TearDown();
    }

    // Row `row` of the root ring carries `alt` as its alternative.
    void giveAlt(int row, SliceConfig alt) {
        std::vector<SliceConfig> rows = model.slices();
        rows[static_cast<std::size_t>(row)].altActionBox = std::vector<SliceConfig>{std::move(alt)};
        model.slices = rows;
    }
    void setRow(int row, SliceConfig pill) {
        std::vector<SliceConfig> rows = model.slices();
        rows[static_cast<std::size_t>(row)] = std::move(pill);
        model.slices = rows;
    }
    static SliceConfig blank() {
        SliceConfig p;
        p.id = platform::Uuid::random();
        return p;
    }

    // `view` hosted at `side` × `side`.
    platform::testing::Probe host(platform::ui::View view, double side) {
        host_ = std::make_unique<platform::ui::HostingView>(std::move(view));
        host_->setFrame({0, 0, side, side});
        return platform::testing::Probe(*host_);
    }

    std::unique_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond::testing
