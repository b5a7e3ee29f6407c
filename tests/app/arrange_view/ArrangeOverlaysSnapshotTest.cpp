// Pictures of arrange mode as a user sees it: the arranged ring with its bar, layer row, a tip,
// empty boxes, a linked and a parked alternative with their marks and legs, a drop marker and a
// refusal hint; and the delete card.

#include <filesystem>

#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/ArrangeNotes.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "tests/app/arrange_view/ArrangeViewFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Point;
using Action = ArrangeBarAction;

// Composes arrange mode scenes and saves each as a PNG. arrangedRing fills the model, ringPicture
// turns it into stacked layers, and shoot pads, hosts and writes the result; arrangedRing has to
// run first, because ringPicture reads eight rows from the model. The tests assert that the image
// file exists, so the look itself is judged by eye.
class ArrangeOverlaysTest : public ArrangeViewFixture {
protected:
    // The canvas with room around it for the bar, which stands outside the ring.
    std::filesystem::path shoot(ui::View view, const std::string& name, double margin) {
        const double side = content.canvasSide();
        // The padding goes on after the fixed frame, so the canvas keeps its size and the
        // background covers the margin too. The host's frame must match the sum: a margin of 240
        // adds 480 to each dimension.
        ui::HostingView shot(view.frame(side, side)
                                 .padding(margin)
                                 .background(ui::ColorView(ui::Color::rgb(0.16, 0.17, 0.21))));
        shot.setFrame({0, 0, side + 2 * margin, side + 2 * margin});
        shot.environment().colorScheme = platform::drawing::ColorScheme::dark;
        return platform::testing::snapshotPng(shot, name, 1, "ArrangeOverlaysTest");
    }
    void arrangedRing() {
        // Entry i holds i, so row numbers and seat numbers agree: the blank row 3 is the seat the
        // inner target points at further down.
        RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
        std::vector<SliceConfig> rows = pills("Pill ", 8);
        rows[3] = blank();
        rows[1].altActionBox = std::vector<SliceConfig>{pill("Linked")};
        rows[5].altActionBox = std::vector<SliceConfig>{pill("Parked", 6)};
        rows[5].altActionBox->front().tint = "#CC5533";
        model.slices = rows;
        model.isPresented = true;
        std::vector<ArrangeLayerFace> faces{
            {platform::Uuid::random(), "Main", "", true, true},
            {platform::Uuid::random(), "Work", "cmd+2", false, false},
            {platform::Uuid::random(), "", "", false, false}};
        model.arrangeLayerRowStore.layerFaces = faces;
        // The layer ids are random, so the hover has to take its id from the faces built above to
        // match the row labelled Work.
        model.arrangeBarHover = Action::forLayer(faces[1].id);
        model.arrangeCanUndo = true;
        model.arrangeInnerTarget = 3;
        model.arrangeRefusalHint =
            KestramondModel::ArrangeRefusalHint{"That seat is taken", ArrangeSurface::root, 7};
    }
    // The ring as its bands would draw it: empty boxes, pill bodies and faces, legs and marks.
    ui::View ringPicture() {
        const double p = model.appearance().pillSize;
        // Order is depth: later layers are drawn over earlier ones, so empty boxes lie at the
        // bottom and the hub on top.
        std::vector<ui::View> layers;
        for (const auto& box : content.arrangeEmptySeats(ArrangeSurface::root, std::nullopt)) {
            const Point at = box.onShelf ? content.emptyBoxSlid(ArrangeSurface::root, box.seat)
                                         : content.ghostSlotCenter(box.seat, 1);
            layers.push_back(content.emptySlotGhost(false, at, std::nullopt, std::nullopt, false));
        }
        for (int i = 0; i < 8; ++i) {
            const SliceConfig& row = model.slices()[static_cast<std::size_t>(i)];
            // A row without a face gets no body here; its place is drawn by the empty boxes above.
            if (row.isFaceless()) continue;
            const Point at = content.pillCenter(i);
            const BodyPaint paint{content.silhouetteRadius(row, PillSurface::root),
                                  content.bodyColor(row, PillSurface::root), 0, 0, 1};
            layers.push_back(ui::View(paint).frame(p, p).position(at.x, at.y));
            layers.push_back(content.pillView(i).position(at.x, at.y));
        }
        // A second pass, so that legs and link marks lie over the pills of all rows and not just
        // over the earlier ones.
        for (int i = 0; i < 8; ++i) {
            const SliceConfig& row = model.slices()[static_cast<std::size_t>(i)];
            layers.push_back(
                content.arrangeAltPillLegDrawn(ArrangeSurface::root, i, row, true, false));
            if (const auto mark = content.altRowMark(ArrangeSurface::root, i, row))
                layers.push_back(ui::View(ArrangeBadge{"link", mark->linked ? ui::Color::accent
                                                                            : ui::Color::secondary})
                                     .position(mark->point.x, mark->point.y));
        }
        layers.push_back(content.hubBodyInner().position(h(), h()));
        layers.push_back(content.tiltedHub().position(h(), h()));
        return ui::ZStack(std::move(layers));
    }
};

TEST_F(ArrangeOverlaysTest, TheArrangedRing) {
    arrangedRing();
    // Markers and the bar come after the ring so they are drawn over it, and the margin of 240
    // leaves room for the bar outside the canvas.
    const ui::View picture =
        ui::ZStack({ringPicture(), content.arrangeMarkers(ArrangeSurface::root),
                    content.arrangeUndoBar(false)});
    EXPECT_TRUE(std::filesystem::exists(shoot(picture, "arranged-ring", 240)));
}

TEST_F(ArrangeOverlaysTest, TheDeleteCard) {
    model.slices = pills("Pill ", 8);
    // The card stands alone here without the ring or bar, so the shot needs no margin.
    const ui::View picture = ui::ZStack({content.arrangeDeleteCard({false, 2, "Mail", false})});
    EXPECT_TRUE(std::filesystem::exists(shoot(picture, "delete-card", 0)));
}

}  // namespace
}  // namespace kestramond::testing
