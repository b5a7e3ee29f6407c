// One ring canvas drawn from the content view's pieces, written as a PNG for people to look at:
// the glass pad swelling over an open folder, the hub, plain, folder and dial pills, the petals
// and a bubble.

#include <filesystem>

#include "ContentFixture.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Point;

class RingCanvasTest : public testing::ContentFixture {};

TEST_F(RingCanvasTest, RingCanvasSnapshot) {
    const char* icons[] = {"doc.on.doc",     "",     "speaker.wave.2", "safari",
                           "gearshape.fill", "bolt", "moon",           "scope"};
    std::vector<SliceConfig> rows = picturedPills(icons);
    rows[1].tint = "#3366CC";
    model.slices = rows;
    const std::vector<SliceConfig> petals = openPicturedFolder(1);
    AppearanceConfig look;
    look.glassPad = true;
    model.appearance = look;
    presentEmerged();
    setStyle("centered");

    const double p = model.appearance().pillSize;
    const double side = 2 * h();
    std::vector<ui::View> layers;
    layers.push_back(ui::ColorView(ui::Color::white(0.08)).frame(side, side));
    layers.push_back(content.glassPad());
    const auto body = [&](const SliceConfig& pill, PillSurface surface, Point at, double opacity) {
        const BodyPaint paint{content.silhouetteRadius(pill, surface),
                              content.bodyColor(pill, surface), 0, 0, 1};
        return ui::View(paint).frame(p, p).opacity(opacity).position(at.x, at.y);
    };
    for (int i = 0; i < 8; ++i) {
        const Point at = content.emergedPosition(i);
        const double opacity = content.rootPillOpacity(i, true, false);
        layers.push_back(
            body(model.slices()[static_cast<std::size_t>(i)], PillSurface::root, at, opacity));
        layers.push_back(content.pillView(i).opacity(opacity).position(at.x, at.y));
    }
    for (int i = 0; i < 4; ++i) {
        const SliceConfig& child = petals[static_cast<std::size_t>(i)];
        const Point at = *content.satPetalCenter(i);
        layers.push_back(body(child, PillSurface::satellite, at, 1));
        layers.push_back(
            content.petalItem(i, child, at, std::nullopt, 16, std::nullopt, SpritePiece::face)
                .position(at.x, at.y));
    }
    const double hub = model.appearance().hubSize;
    layers.push_back(content.hubBodyInner().position(h(), h()));
    layers.push_back(content.tiltedHub().position(h(), h()));
    layers.push_back(content.bubbleView(content.pillCenter(4), "Settings  \u2318,"));
    (void)hub;

    // The panel reaches past the canvas: the petals of an open folder stand out there.
    const double margin = content.panelOverhang();
    ui::HostingView host(ui::ZStack(std::move(layers))
                             .frame(side, side)
                             .padding(margin)
                             .background(ui::ColorView(ui::Color::white(0.05))));
    host.environment().colorScheme = platform::drawing::ColorScheme::dark;  // the ring's look
    const auto path = platform::testing::snapshotPng(host, "ring_canvas");
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kestramond
