// A picture of one band for people to look at: plain, blurred, tilted and faded sprites and a
// vector piece over a vector backdrop.

#include <filesystem>
#include <numbers>

#include "BandFixture.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using platform::drawing::Color;
using platform::drawing::Path;

// Draws one band with a backdrop, four discs and a bar into a PNG for people to look at, and
// checks only the layer count and two opaque pixels by number. The sprites are collected in a
// local list, served to the band by address and turned into layers by applyDirty. Rendering the
// root layer has to come after that step, and the list must stay alive until then.
class BandSnapshotTest : public testing::BandFixture {};

RingSprite::Piece snapshotDisc(std::string key, Color color) {
    RingSprite::Piece p;
    p.key = std::move(key);
    // The spec is the value by which a piece's picture is compared, and here it is the red
    // component alone. The four discs differ in it (0.2, 0.95, 0.3 and 0.75); two colours with
    // equal red would count as the same look.
    p.spec = [color] { return SpriteSpec(color.resolved(platform::drawing::ColorScheme::dark).r); };
    p.content = [color] {
        return platform::ui::ZStack(
            {platform::ui::fill(platform::ui::Circle{}, color),
             platform::ui::fill(platform::ui::Circle{}.inset(14), Color::white(1, 0.85))});
    };
    return p;
}

RingSprite::Piece snapshotShape(std::string key, Path path, Color fill, double blur = 0) {
    RingSprite::Piece p;
    p.key = std::move(key);
    // A vector piece sets neither spec nor content; its path, fill and blur describe it
    // completely.
    p.vector = RingSprite::Vector{std::move(path), fill, blur};
    return p;
}

TEST_F(BandSnapshotTest, OneBandOfPlainBlurredTiltedAndFadedSprites) {
    RingLayerView& view = band(RingBandSlot::rootRows(0));
    view.setFrame({50, 50, 300, 300});
    std::vector<RingSprite> list;

    RingSprite backdrop;
    backdrop.id = "backdrop";
    backdrop.size = {300, 300};
    backdrop.position = {150, 150};
    backdrop.order = -1;
    backdrop.pieces.push_back(snapshotShape(
        "fill", Path::roundedRect({0, 0, 300, 300}, 28, platform::drawing::Corners::continuous),
        Color::rgb(0.13, 0.14, 0.18)));
    list.push_back(backdrop);

    const auto pill = [](std::string id, platform::Point at, Color color) {
        RingSprite s;
        s.id = std::move(id);
        s.size = {72, 72};
        s.position = at;
        // Half of the 72 point side set above; the two belong together if the size changes.
        s.snapHalf = 36;
        s.pieces.push_back(snapshotDisc("face", color));
        return s;
    };
    list.push_back(pill("plain", {80, 80}, Color::rgb(0.2, 0.55, 0.95)));
    RingSprite blurred = pill("blurred", {220, 80}, Color::rgb(0.95, 0.45, 0.2));
    blurred.blur = 5;
    list.push_back(blurred);
    RingSprite tilted = pill("tilted", {80, 220}, Color::rgb(0.3, 0.8, 0.45));
    platform::Transform3D perspective;
    // The perspective term scales a point at depth z by 1 / (1 - z / 180). Turned 45 degrees, the
    // disc's rim lies about 25.5 points nearer or farther, so one side grows to about 1.16 and the
    // other shrinks to about 0.88. The rotation must come first, because a flat disc has no depth
    // to divide by.
    perspective.m34 = -1.0 / 180;
    tilted.transform =
        platform::Transform3D::rotation(std::numbers::pi / 4, 0, 1, 0).concatenating(perspective);
    list.push_back(tilted);
    RingSprite faded = pill("faded", {220, 220}, Color::rgb(0.75, 0.35, 0.9));
    faded.opacity = 0.4;
    list.push_back(faded);

    RingSprite mark;
    mark.id = "mark";
    mark.size = {60, 24};
    mark.position = {150, 150};
    mark.order = 5;
    mark.pieces.push_back(
        snapshotShape("bar", Path::capsule({0, 0, 60, 24}), Color::rgb(0.95, 0.25, 0.3), 1.5));
    list.push_back(mark);

    serve(RingBandSlot::Kind::rootRows, &list);
    RingLayerView::applyDirty();
    // One piece per sprite: the backdrop, four pills and the mark make six layers.
    ASSERT_EQ(view.layers.size(), 6u);

    const platform::drawing::Image image =
        platform::drawing::renderLayer(*view.root, {300, 300}, 2);
    // The name x is a throwaway: only the folder two levels above it is used, and the picture goes
    // into a bands folder there.
    const std::filesystem::path path =
        platform::testing::snapshotPath("x").parent_path().parent_path() / "bands" / "band.png";
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(image.writePng(path)) << path;
    // The faded pill lets the backdrop through; the plain one does not.
    ASSERT_TRUE(image.bitmap);
    const auto alphaAt = [&](double x, double y) {
        // The image was rendered at scale 2, so point (80, 52) is read at pixel (160, 104).
        return image.bitmap->color(static_cast<int>(x * 2), static_cast<int>(y * 2)).a;
    };
    // The plain disc spans y 44 to 116 and its white centre starts at 58, so y 52 falls on the
    // coloured rim.
    EXPECT_NEAR(alphaAt(80, 52), 1, 0.01);
    // This point lies at the middle of the left edge, clear of the rounded corners, where only the
    // backdrop paints.
    EXPECT_NEAR(alphaAt(5, 150), 1, 0.01);
}

}  // namespace
}  // namespace kestramond
