// Drop markers, the refusal hint, the notes and badges of arrange mode.

#include "tests/app/arrange_view/ArrangeViewFixture.h"

namespace kestramond::testing {
namespace {

namespace probe = platform::testing;
using platform::Point;

// Hosts single pieces of the arrange view and inspects what they draw. A test sets targets, hints
// or notes on the model, hosts the view that reads them, then finds elements by tag, symbol or
// text and compares their count, centre or size with content's own geometry. Markers are hosted on
// a square of canvasSide, so probe positions and content's points share one coordinate space.
class ArrangeMarkersTest : public ArrangeViewFixture {
protected:
    probe::Probe markers(ArrangeSurface s) {
        return host(content.arrangeMarkers(s), content.canvasSide());
    }
    // Keeps the order in which findAll reports the elements; the drop marker test relies on it to
    // tell the inner marker from the outer one.
    std::vector<Point> centres(probe::Probe& p, const std::string& tag) {
        std::vector<Point> out;
        for (probe::Found f : p.findAll(probe::tag(tag))) out.push_back(f.center());
        return out;
    }
};

TEST_F(ArrangeMarkersTest, DropMarkersStandOnTheTargetedSeats) {
    struct Case {
        const char* name;
        std::optional<int> inner, outer, slice;
        int drop;   // single markers
        int pairs;  // slice markers
    };
    // A slice target draws two slice markers and replaces the single marker on its own seat: inner
    // 3 with slice 3 gives 0 and 2. A target on another seat keeps its marker, so inner 1 with
    // slice 3 gives 1 and 2.
    const Case cases[] = {
        {"none", {}, {}, {}, 0, 0},
        {"inner", 2, {}, {}, 1, 0},
        {"inner and outer", 2, 5, {}, 2, 0},
        {"inner on the slice target", 3, {}, 3, 0, 2},
        {"outer on the slice target", {}, 3, 3, 0, 2},
        {"inner elsewhere with a slice", 1, {}, 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.arrangeInnerTarget = c.inner;
        model.arrangeOuterTarget = c.outer;
        model.arrangeSliceTarget = c.slice;
        probe::Probe p = markers(ArrangeSurface::root);
        EXPECT_EQ(p.findAll(probe::tag("dropTargetMarker")).size(), static_cast<size_t>(c.drop));
        EXPECT_EQ(p.findAll(probe::tag("sliceDropMarker")).size(), static_cast<size_t>(c.pairs));
    }
    model.arrangeInnerTarget = 2;
    model.arrangeOuterTarget = 5;
    model.arrangeSliceTarget = std::nullopt;
    probe::Probe p = markers(ArrangeSurface::root);
    const std::vector<Point> at = centres(p, "dropTargetMarker");
    ASSERT_EQ(at.size(), 2u);
    // The inner target marks the seat on the ring and the outer target the shelf spot, so the same
    // number would mean two different places.
    expectNear(at[0], content.ghostSlotCenter(2, 1), 0.01);
    expectNear(at[1], content.arrangeShelfPoint(ArrangeSurface::root, 5), 0.01);
}

TEST_F(ArrangeMarkersTest, OnlyTheActiveSurfaceDrawsItsTargets) {
    // One target serves both surfaces: with a folder open, seat 2 means the folder's petal 2, and
    // the root must not draw a marker for it as well.
    model.arrangeInnerTarget = 2;
    openFolder(1, 4);
    probe::Probe root = markers(ArrangeSurface::root);
    EXPECT_FALSE(root.exists(probe::tag("dropTargetMarker")));
    probe::Probe fan = markers(ArrangeSurface::satellite);
    const std::vector<Point> at = centres(fan, "dropTargetMarker");
    ASSERT_EQ(at.size(), 1u);
    expectNear(at[0], content.satBloom().petalCenters[2], 0.01);
    // A seat outside the petals falls back to the bloom's centre.
    model.arrangeInnerTarget = 40;
    probe::Probe far = markers(ArrangeSurface::satellite);
    expectNear(far.find(probe::tag("dropTargetMarker")).center(), content.satBloom().center, 0.01);
    // The satellite draws nothing while no folder is open.
    model.satelliteParent = std::nullopt;
    EXPECT_FALSE(markers(ArrangeSurface::satellite).exists(probe::tag("dropTargetMarker")));
}

TEST_F(ArrangeMarkersTest, AChipMarkerTakesTheFirstTargetThatApplies) {
    openFolder(1, 3);
    const double p = 56;
    struct Case {
        const char* name;
        std::optional<int> petalShelf, petal, shelf, pill, slot;
        // A callable, so the expected point is computed after the row's targets are on the model,
        // from the same state the marker was drawn with.
        std::function<Point()> at;
        double size;
    };
    // The order is petal shelf, petal, shelf, pill, slot. An index with nothing behind it is
    // passed over: petal 9 in a folder of three yields to shelf 2, and pill 9 yields to slot 4. A
    // marker round an existing petal or pill is 10 larger than the pill, 66 instead of 56; on a
    // shelf or slot it is 56.
    const Case cases[] = {
        {"petal shelf first", 1, 0, 2, 3, 4, [&] { return content.satShelfCenter(1); }, p},
        {"a petal", {}, 0, 2, 3, 4, [&] { return *content.satPetalCenter(0); }, p + 10},
        {"no such petal: the shelf", {}, 9, 2, 3, 4,
         [&] { return content.arrangeShelfPoint(ArrangeSurface::root, 2); }, p},
        {"a root pill", {}, {}, {}, 3, 4, [&] { return content.pillCenter(3); }, p + 10},
        {"a pill past the count: the slot", {}, {}, {}, 9, 4,
         [&] { return content.ghostSlotCenter(4, 1); }, p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.chipTargetPetalShelf = c.petalShelf;
        model.chipTargetPetal = c.petal;
        model.chipTargetShelf = c.shelf;
        model.chipTargetPill = c.pill;
        model.chipTargetSlot = c.slot;
        probe::Probe pr = markers(ArrangeSurface::root);
        probe::Found m = pr.find(probe::tag("chipDropMarker"));
        expectNear(m.center(), c.at(), 0.01);
        EXPECT_NEAR(m.frame().width(), c.size, 0.01);
    }
    // The last row left the other three targets empty, so clearing these two leaves no target and
    // no marker may remain.
    model.chipTargetSlot = std::nullopt;
    model.chipTargetPill = std::nullopt;
    EXPECT_FALSE(markers(ArrangeSurface::root).exists(probe::tag("chipDropMarker")));
}

TEST_F(ArrangeMarkersTest, TheRefusalHintSitsAboveTheSeatThenFollowsTheHand) {
    model.arrangeRefusalHint = KestramondModel::ArrangeRefusalHint{"Folders can't hold folders",
                                                                   ArrangeSurface::root, 2};
    EXPECT_FALSE(markers(ArrangeSurface::satellite).exists(probe::tag("arrangeRefusalHint")));
    {
        probe::Probe p = markers(ArrangeSurface::root);
        probe::Found hint = p.find(probe::tag("arrangeRefusalHint"));
        const Point seat = content.ghostSlotCenter(2, 1);
        // With nothing dragged the hint is centred above the seat by half a pill (28) plus 24; y
        // grows downwards, so both are subtracted.
        expectNear(hint.center(), {seat.x, seat.y - 28 - 24}, 0.01);
        EXPECT_TRUE(hint.contains(probe::text("Folders can't hold folders")));
    }
    // Once a row is dragged the hint leaves the seat and hangs below the hand by 28 + 22. The hand
    // is press point plus offset: (100 + 10, 120 - 20) = (110, 100), which puts the hint at (110,
    // 150).
    model.editDragIndex = 2;
    model.hand.pressPoint = Point(100, 120);
    model.hand.offset = platform::Size(10, -20);
    probe::Probe p = markers(ArrangeSurface::root);
    expectNear(p.find(probe::text("Folders can't hold folders")).center(),
               {110, 100 + 28 + 22}, 0.01);
    // The same probe is read again without a new host, so the hosted hint itself has to follow the
    // changed offset, here to (130, 170).
    model.hand.offset = platform::Size(30, 0);
    expectNear(p.find(probe::text("Folders can't hold folders")).center(), {130, 120 + 28 + 22},
               0.01);
    EXPECT_FALSE(p.find(probe::text("Folders can't hold folders")).isHitTestable());
}

TEST_F(ArrangeMarkersTest, TheHubNoteWinsOverTheCaption) {
    struct Case {
        const char* name;
        std::optional<std::string> note;
        std::optional<std::string> caption;
        bool arranging;
        bool back;
        const char* shows;  // the tag shown, or null
    };
    const Case cases[] = {
        {"note and caption", "Saved", "2 \u00B7 Work", false, false, "hubNote"},
        {"caption alone", {}, "2 \u00B7 Work", false, false, "hubCaption"},
        {"no caption in arrange mode", {}, "2 \u00B7 Work", true, false, nullptr},
        {"a note in arrange mode", "Saved", {}, true, false, "hubNote"},
        {"no caption in the back state", {}, "2 \u00B7 Work", false, true, nullptr},
        {"nothing", {}, {}, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.hubNote = c.note;
        model.layerCaption = c.caption;
        model.editArrangeMode = c.arranging;
        model.isBackState = c.back;
        probe::Probe p = host(content.hubNoteView(), 64);
        // The null test comes first because building a std::string from a null pointer is
        // undefined behaviour.
        EXPECT_EQ(p.exists(probe::tag("hubNote")), c.shows && std::string(c.shows) == "hubNote");
        EXPECT_EQ(p.exists(probe::tag("hubCaption")),
                  c.shows && std::string(c.shows) == "hubCaption");
    }
}

TEST_F(ArrangeMarkersTest, FolderNotesAndBadges) {
    const double side = content.canvasSide();
    {
        probe::Probe p = host(content.arrangeFolderModeNote(), side);
        EXPECT_TRUE(p.exists(probe::symbol("folder.fill")));
        // 20 points below the hub's lower edge.
        const platform::Rect note = p.find(probe::text("Folder mode")).frame();
        EXPECT_NEAR(note.midY(), side / 2 + model.appearance().hubSize / 2 + 20, 0.01);
    }
    EXPECT_FALSE(host(content.arrangeFolderPlace(), side).exists(probe::symbol("pencil")));
    // A parent index alone is not enough: it has to name an existing root pill before the folder's
    // badges appear.
    model.satelliteParent = 12;  // past the root pills
    EXPECT_FALSE(host(content.arrangeFolderPlace(), side).exists(probe::symbol("pencil")));
    openFolder(3, 4);
    probe::Probe p = host(content.arrangeFolderPlace(), side);
    const Point c = content.satBloom().center;
    // 0.42 of a pill is 23.52 points. Both badges sit that far above the bloom's centre, the
    // chevron to the left and the pencil to the right.
    const double d = 0.42 * 56;
    expectNear(p.find(probe::symbol("chevron.backward")).center(), {c.x - d, c.y - d}, 0.01);
    expectNear(p.find(probe::symbol("pencil")).center(), {c.x + d, c.y - d}, 0.01);
}

TEST_F(ArrangeMarkersTest, TheGlyphNoteNamesTheRowsState) {
    SliceConfig row = model.slices()[2];
    EXPECT_EQ(content.glyphNote(row, true, std::nullopt, 2, false, false, std::nullopt,
                                std::nullopt),
              "rides=true whole=nil ord=2 linked=false held=false ordMain=- ordAlt=- seats=nil "
              "own=- sides=- heldSeat=nil");
    SliceConfig alt = pill("alt");
    row.altActionBox = std::vector<SliceConfig>{alt};
    // The row and its alternative are looked up by their own ids. The row is in the preview and
    // reports 4; the alternative is missing there and reports 6 from the shift map. With neither
    // map set, as above, both print a dash.
    model.arrangePreview = std::unordered_map<platform::Uuid, SatSeat>{{row.id, {4, false}}};
    model.satStartShiftOrds = std::unordered_map<platform::Uuid, int>{{alt.id, 6}};
    model.satPreviewHeldSeat = SatSeat{3, true};
    EXPECT_EQ(content.glyphNote(row, false, 5, 1, true, true, 2, false),
              "rides=false whole=5 ord=1 linked=true held=true ordMain=4 ordAlt=6 seats=set "
              "own=2 sides=false heldSeat=r3s");
}

}  // namespace
}  // namespace kestramond::testing
