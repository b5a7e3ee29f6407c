// The whole composed ring for people to look at: eight pills (two dials, one tinted, one
// guarded), one folder of four open, the goo bodies under them. The sprite builders here draw
// each root pill and petal as its body and face, so the picture shows the bands in place among
// the body's own layers.

#include <filesystem>

#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/sprites/SpritePass.h"
#include "RingFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Point;

class RingSnapshotTest : public testing::RingFixture {
protected:
    void TearDown() override {
        SpritePass::clear();
        RingFixture::TearDown();
    }
};

// One pill as a sprite: its body and face on a canvas of twice its size.
RingSprite snapshotPillSprite(const KestramondContent& c, std::string id, Point at, int order,
                              ui::View face, const SliceConfig& pill, PillSurface surface) {
    const double p = c.model->appearance().pillSize;
    RingSprite s;
    s.id = std::move(id);
    s.size = {2 * p, 2 * p};
    s.position = at;
    s.snapHalf = p / 2;
    s.order = order;
    RingSprite::Piece piece;
    piece.key = "face";
    const std::string key = s.id;
    piece.spec = [key] { return SpriteSpec(key); };
    const BodyPaint paint{c.silhouetteRadius(pill, surface), c.bodyColor(pill, surface), 0, 0, 1};
    piece.content = [paint, face, p] {
        return ui::ZStack({ui::View(paint).frame(p, p), face.frame(p, p)}).frame(2 * p, 2 * p);
    };
    s.pieces.push_back(std::move(piece));
    return s;
}

TEST_F(RingSnapshotTest, ComposedRing) {
    const char* icons[] = {"doc.on.doc",     "",     "speaker.wave.2", "safari",
                           "gearshape.fill", "bolt", "sun.max",        "scope"};
    std::vector<SliceConfig> rows = model.slices();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].icon = icons[i];
    rows[1] = folder("Apps");
    rows[2].actionType = "dial";
    rows[2].label = "Volume";
    rows[2].hotkey = "sys:volume+";
    rows[2].script = "sys:volume-";
    rows[6].actionType = "dial";
    rows[6].label = "Brightness";
    rows[6].hotkey = "sys:brightness+";
    rows[6].script = "sys:brightness-";
    rows[5].tint = "#CC5533";
    rows[4].label = "Quit";
    rows[4].requireConfirm = true;
    model.slices = rows;
    std::vector<SliceConfig> petals = pills("Petal ", 4);
    petals[0].tint = "#33AA66";
    petals[2].icon = "bolt";
    model.satelliteParent = 1;
    model.satelliteSlices = petals;
    model.satOpenT = 1;
    model.fanOpen = true;
    model.primedPulse = model.emergePulse();
    model.emergence.bodyT = 1;
    model.isPresented = true;
    model.annotateActive = false;
    setStyle("centered");

    SpritePass::install(RingBandSlot::Kind::rootRows,
                        [](const KestramondContent& c, const RingBandSlot& slot) {
                            std::vector<RingSprite> out;
                            if (slot.z != 0) return out;
                            const auto& rows = c.model->slices();
                            for (int i = 0; i < static_cast<int>(rows.size()); ++i)
                                out.push_back(snapshotPillSprite(
                                    c, "root:" + std::to_string(i), c.emergedPosition(i), i,
                                    c.pillView(i), rows[static_cast<std::size_t>(i)],
                                    PillSurface::root));
                            return out;
                        });
    SpritePass::install(RingBandSlot::Kind::petals, [](const KestramondContent& c,
                                                        const RingBandSlot&) {
        std::vector<RingSprite> out;
        const auto& rows = c.model->satelliteSlices();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const SliceConfig& child = rows[static_cast<std::size_t>(i)];
            const Point at = *c.satPetalCenter(i);
            out.push_back(snapshotPillSprite(
                c, "petal:" + std::to_string(i), at, i,
                c.petalItem(i, child, at, std::nullopt, 16, std::nullopt, SpritePiece::face),
                child, PillSurface::satellite));
        }
        return out;
    });

    EXPECT_TRUE(std::filesystem::exists(ringSnapshot("ring")));
}

}  // namespace
}  // namespace kestramond
