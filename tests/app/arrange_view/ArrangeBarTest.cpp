// The arrange bar's buttons, layer row, tips and drag hint, and the delete card: the offsets
// the controller's click tests rely on.

#include <string>

#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/layout/LayerCaption.h"
#include "tests/app/arrange_view/ArrangeViewFixture.h"

namespace kestramond::testing {
namespace {

namespace probe = platform::testing;
using Action = ArrangeBarAction;
using Kind = Action::Kind;

// Checks the arrange bar by setting the model's flags, hosting the bar and reading back which
// symbols and texts are drawn, where and how visibly. Positions are measured from the bar's frame:
// `cx` is the centre of the ring or open folder, `x0` is that centre moved by the bar's shift, and
// `topY` and `layerY` are the heights of the two rows. Tips are mostly checked as values, without
// hosting. The last test does the same for the delete card, whose buttons must stay inside the
// band that the controller tests clicks against.
class ArrangeBarTest : public ArrangeViewFixture {
protected:
    // Only the face at index 1 has a name and a key; the others are empty, which gives the tips
    // both kinds to describe. Ids are random at each call, so a test must read them after calling
    // this. With `n` at 0 the list is empty.
    void layers(int n, int arranged = 0, int start = 0) {
        std::vector<ArrangeLayerFace> faces;
        for (int i = 0; i < n; ++i)
            faces.push_back({platform::Uuid::random(), i == 1 ? "Work" : "", i == 1 ? "cmd+1" : "",
                             i == start, i == arranged});
        model.arrangeLayerRowStore.layerFaces = faces;
    }
    // Hosts the bar from the model as it stands, so a test sets its state first and calls this
    // again after a change.
    probe::Probe bar(bool satellite = false) {
        return host(content.arrangeUndoBar(satellite), content.canvasSide());
    }
    double pill() const { return ConfigManager::shared().config().appearance.pillSize; }
    // Half the width of the whole tip: the text plus 32 points in all. A text 168 wide gives 100.
    static double tipHalf(const KestramondContent::ArrangeTip& tip) {
        return (KestramondContent::tipWidth(tip.head, tip.sub) + 32) / 2;
    }
};

TEST_F(ArrangeBarTest, TheTopRowHoldsWhatTheMenuAllows) {
    // The first case sets both flags: portals only wins over the context lane, so `scope` and
    // `plus.app` stay hidden.
    struct Case {
        const char* name;
        bool portals;
        bool context;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::vector<std::string> always{"arrow.uturn.backward", "arrow.uturn.forward",
                                          "checkmark"};
    const Case cases[] = {
        {"portals only",
         true,
         true,
         always,
         {"square.and.arrow.up", "arrow.left.arrow.right", "folder", "scope", "plus.app"}},
        {"a main menu",
         false,
         false,
         {"square.and.arrow.up", "arrow.left.arrow.right", "folder", "arrow.triangle.2.circlepath"},
         {"scope", "plus.app"}},
        {"a context menu", false, true, {"scope", "plus.app", "square.and.arrow.up"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.arrangePortalsOnly = c.portals;
        model.arrangeLane =
            c.context ? std::optional<GrammarEngine::PickerLane>(GrammarEngine::PickerLane::context)
                      : std::nullopt;
        probe::Probe p = bar();
        for (const std::string& s : always) EXPECT_TRUE(p.exists(probe::symbol(s))) << s;
        for (const std::string& s : c.shown) EXPECT_TRUE(p.exists(probe::symbol(s))) << s;
        for (const std::string& s : c.hidden) EXPECT_FALSE(p.exists(probe::symbol(s))) << s;
    }
}

TEST_F(ArrangeBarTest, ButtonsStandOnTheirOffsetsAboveAndBelowTheRing) {
    layers(3);
    model.arrangeBarShift = 10;
    model.arrangeLane = GrammarEngine::PickerLane::context;
    probe::Probe p = bar();
    const KestramondContent::ArrangeBarFrame f = content.arrangeBarFrame(false);
    EXPECT_DOUBLE_EQ(f.cx, h());
    EXPECT_DOUBLE_EQ(f.x0, h() + 10);
    // The distance from the centre to either row. With a pill size of 40 and an orbit of 100 it is
    // 50 + 40 + 100 + 30 = 220.
    const double reach = 1.25 * pill() + pill() + orbit() + 30;
    EXPECT_DOUBLE_EQ(f.topY, h() - reach);
    EXPECT_DOUBLE_EQ(f.layerY, h() + reach);
    struct Case {
        const char* symbol;
        double dx;
    };
    // Neighbours within a group stand 52 apart and groups are separated by 88, as from -210 to
    // -122. The offsets count from `x0`, so the shift of 10 moves every button.
    const Case top[] = {{"scope", -314},
                        {"plus.app", -262},
                        {"square.and.arrow.up", -210},
                        {"arrow.uturn.backward", -122},
                        {"arrow.uturn.forward", -70},
                        {"arrow.left.arrow.right", 18},
                        {"arrow.triangle.2.circlepath", 70},
                        {"folder", 122},
                        {"checkmark", 210}};
    for (const Case& c : top) {
        SCOPED_TRACE(c.symbol);
        expectNear(p.find(probe::symbol(c.symbol)).center(), {f.x0 + c.dx, f.topY}, 0.01);
    }
    // Three layers at (i − 1.5) × 52, the add button at 1.5 × 52.
    expectNear(p.find(probe::text("1")).center(), {f.x0 - 78, f.layerY}, 0.01);
    // The layers and the add button are centred together: with n layers, item i stands at (i −
    // n/2) × 52. The third layer has i = 2, so 0.5 × 52 = 26.
    expectNear(p.find(probe::text("3")).center(), {f.x0 + 26, f.layerY}, 0.01);
    expectNear(p.find(probe::symbol("plus")).center(), {f.x0 + 78, f.layerY}, 0.01);
}

TEST_F(ArrangeBarTest, WithAFolderOpenTheBarCentresOnTheFolder) {
    openFolder(2, 5);
    const BloomGeom bloom = content.satBloom();
    const KestramondContent::ArrangeBarFrame f = content.arrangeBarFrame(true);
    // The same sum as for the ring, with the folder's radius in place of the orbit.
    const double reach = 1.25 * pill() + pill() + bloom.radius + 30;
    EXPECT_DOUBLE_EQ(f.cx, bloom.center.x);
    EXPECT_DOUBLE_EQ(f.topY, bloom.center.y - reach);
    EXPECT_DOUBLE_EQ(f.layerY, bloom.center.y + reach);
}

TEST_F(ArrangeBarTest, TheLayerRowAndItsAddButton) {
    EXPECT_FALSE(bar().exists(probe::tag("arrangeLayerRow")));  // no faces: no row at all
    layers(11);
    // Eleven is the last count at which a layer can still be added, so the button has its full
    // opacity.
    EXPECT_DOUBLE_EQ(bar().find(probe::symbol("plus")).presented().opacity, 1);
    layers(12);
    // Hovering the add button at the limit still gives a tip, which now explains why nothing can
    // be added.
    model.arrangeBarHover = Action{Kind::addLayer, {}};
    probe::Probe p = bar();
    EXPECT_DOUBLE_EQ(p.find(probe::tag("arrangeLayerRow")).presented().opacity, 1);
    EXPECT_TRUE(p.find(probe::tag("arrangeLayerRow")).isHitTestable());
    EXPECT_TRUE(p.exists(probe::text("This menu has the most layers it can hold")));
    // The add button is still drawn at 12, dimmed.
    bool dimmed = false;
    for (probe::Found f : p.findAll(probe::symbol("plus")))
        dimmed = dimmed || f.presented().opacity < 0.31;
    EXPECT_TRUE(dimmed);
    // A folder open hides the row and its clicks.
    openFolder(1, 3);
    probe::Probe q = bar(true);
    // With a folder open the row is still found by its tag, at opacity 0; without faces it is not
    // in the tree at all.
    EXPECT_DOUBLE_EQ(q.find(probe::tag("arrangeLayerRow")).presented().opacity, 0);
}

TEST_F(ArrangeBarTest, TipsFollowTheirButtonWithinTheBarsExtent) {
    // The extent reaches 22 points past the outermost button: share at -210 gives -232, and undo
    // at -122 gives -144 when only portals are allowed. Twelve layers reach from -312 to 312,
    // which is wider than the buttons and gives 334; with four, the add button at 104 stays well
    // inside 232.
    struct Case {
        const char* name;
        Action hover;
        bool portals;
        int layerCount;
        double left, right;  // the extent
        double anchor;
        bool below;
    };
    const Case cases[] = {
        {"undo, portals only", {Kind::undo, {}}, true, 0, -144, 232, -122, false},
        {"done", {Kind::done, {}}, false, 0, -232, 232, 210, false},
        {"share", {Kind::share, {}}, false, 0, -232, 232, -210, false},
        {"insert, wider than portals' bar", {Kind::insertMode, {}}, true, 0, -144, 232, 70, false},
        {"add a layer", {Kind::addLayer, {}}, false, 4, -232, 232, 104, true},
        {"twelve layers widen the bar", {Kind::addLayer, {}}, false, 12, -334, 334, 312, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.arrangePortalsOnly = c.portals;
        layers(c.layerCount);
        // The hover is written straight to the model, so no pointer has to be moved over a button.
        model.arrangeBarHover = c.hover;
        const std::optional<KestramondContent::ArrangeTip> tip = content.arrangeBarTip(false);
        ASSERT_TRUE(tip);
        const KestramondContent::ArrangeBarFrame f = content.arrangeBarFrame(false);
        const double half = tipHalf(*tip);
        const double lo = f.x0 + c.left + half, hi = f.x0 + c.right - half;
        // The tip is centred on its button, then held inside the extent. For done at 210, a tip
        // with a half width of 50 may go no further right than 232 − 50 = 182. When the tip is
        // wider than the extent, `lo` exceeds `hi` and the middle of the extent is used instead.
        const double want =
            lo <= hi ? std::min(std::max(f.x0 + c.anchor, lo), hi) : f.x0 + (c.left + c.right) / 2;
        EXPECT_DOUBLE_EQ(tip->x, want);
        // A tip with a second line stands 10 points further from its row.
        const double d = tip->sub ? 54 : 44;
        EXPECT_DOUBLE_EQ(tip->y, c.below ? f.layerY + d : f.topY - d);
    }
    // A tip wider than the portals-only bar is centred on it.
    model.arrangePortalsOnly = true;
    // The last case left twelve faces. They are cleared so that the extent is the portals-only
    // one, from -144 to 232.
    layers(0);
    model.arrangeBarHover = Action{Kind::insertMode, {}};
    const auto wide = content.arrangeBarTip(false);
    // 376 is the full extent, 144 + 232. The check makes sure that this text really is too wide,
    // otherwise the line below would not test the centring.
    ASSERT_GT(2 * tipHalf(*wide), 376);
    // The middle of the extent: (−144 + 232) / 2 = 44.
    EXPECT_DOUBLE_EQ(wide->x, h() + 44);
}

TEST_F(ArrangeBarTest, TipTexts) {
    // The second layer is the start layer and also the one with a name and key, so its tip shows
    // every part: "Opens here", the key and the right-click note.
    layers(3, 0, 1);
    const platform::Uuid second = model.arrangeLayerRowStore.layerFaces()[1].id;
    struct Case {
        Action hover;
        bool focus;
        std::string head;
        std::optional<std::string> sub;
    };
    const Case cases[] = {
        {{Kind::undo, {}}, false, "Undo", "\u2318Z"},
        {{Kind::redo, {}}, false, "Redo", "\u21E7\u2318Z"},
        {{Kind::focusMode, {}},
         true,
         "Focus mode: on",
         "Modifier keys open the layers they are set on (right-click a layer number)"},
        {{Kind::focusMode, {}},
         false,
         "Focus mode: off",
         "Modifier keys open the layers they are set on (right-click a layer number)"},
        {{Kind::addLayer, {}}, false, "Add a layer", "An empty layer on the next free number key"},
        {Action::forLayer(second), false, LayerCaption::text(1, "Work"),
         "Opens here \u00B7 Key ⌘ 1 \u00B7 right-click to edit"},
        {Action::forLayer(platform::Uuid::random()), false, LayerCaption::text(0, ""),
         "No key \u00B7 right-click to edit"},
    };
    for (const Case& c : cases) {
        // The last layer case uses an id that no face has: the tip falls back to the caption for
        // index 0 with no name, and says there is no key.
        SCOPED_TRACE(c.head);
        model.arrangeFocusOn = c.focus;
        model.arrangeBarHover = c.hover;
        const auto tip = content.arrangeBarTip(false);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->head, c.head);
        EXPECT_EQ(tip->sub, c.sub);
    }
    model.arrangeBarHover = std::nullopt;
    EXPECT_FALSE(content.arrangeBarTip(false));
}

TEST_F(ArrangeBarTest, TheDragHintSaysWhatADropWillDo) {
    // Shift chooses the wording, while the opacity needs a drag with insert mode off. In the last
    // case the drag goes on, but the hint is hidden because insert mode already applies.
    struct Case {
        const char* name;
        bool dragging;
        bool shift;
        bool insert;
        const char* head;
        double opacity;
    };
    const Case cases[] = {
        {"no drag", false, false, false, "Drop to trade places", 0},
        {"a drag", true, false, false, "Drop to trade places", 1},
        {"shift held", true, true, false, "Drop to insert", 1},
        {"insert mode on", true, true, true, "Drop to insert", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.editDragIndex = c.dragging ? std::optional<int>(2) : std::nullopt;
        model.shiftHeld = c.shift;
        model.arrangeInsertMode = c.insert;
        model.arrangeBarShift = 40;  // the hint ignores the shift
        probe::Probe p = bar();
        probe::Found hint = p.find(probe::tag("arrangeDragHint"));
        EXPECT_TRUE(hint.contains(probe::text(c.head)));
        // The line about holding shift is left out once shift is held.
        EXPECT_EQ(hint.contains(probe::text("Hold \u21E7 to insert")), !c.shift);
        EXPECT_DOUBLE_EQ(hint.presented().opacity, c.opacity);
        EXPECT_NEAR(hint.center().x, h(), 0.01);
        // The hint takes no clicks, so it cannot catch one meant for what lies under it.
        EXPECT_FALSE(hint.find(probe::text(c.head)).isHitTestable());
        // Shift highlights the insert button unless folder mode is on.
        EXPECT_EQ(p.find(probe::symbol("arrow.triangle.2.circlepath")).foreground(),
                  c.shift || c.insert ? platform::ui::Color::white(1) : platform::ui::Color::label);
    }
}

TEST_F(ArrangeBarTest, TheDeleteCardsButtonsSitWhereTheClickTestLooks) {
    // The three labels cover a short name, an empty one, which gets the general question without
    // quotes, and one long enough to wrap.
    struct Case {
        std::string label;
        std::string message;
    };
    const Case cases[] = {
        {"Mail", "Delete \u201CMail\u201D?"},
        {"", "Delete this pill?"},
        {"A very long pill label that surely needs a second line on the card",
         "Delete \u201CA very long pill label that surely needs a second line on the card\u201D?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        probe::Probe p =
            host(content.arrangeDeleteCard({false, 2, c.label, false}), content.canvasSide());
        probe::Found message = p.find(probe::text(c.message));
        // The message may wrap once but no further, whatever the length of the label here.
        EXPECT_LE(message.lineCount(), 2);
        // The button's text takes no hits itself; clicks are matched by position, which is why the
        // exact offsets below matter.
        EXPECT_FALSE(p.find(probe::text("Delete")).isHitTestable());
        const platform::Point cancel = p.find(probe::text("Cancel")).center();
        const platform::Point del = p.find(probe::text("Delete")).center();
        EXPECT_NEAR(cancel.x, h() - 52, 0.01);
        EXPECT_NEAR(del.x, h() + 52, 0.01);
        EXPECT_NEAR(cancel.y, del.y, 0.01);
        // The controller's band: 22 ± 19 points below the centre.
        EXPECT_GE(del.y, h() + 3);
        // The upper end of the band, 22 + 19 = 41, as the lower end is 22 − 19 = 3. It is checked
        // for each label because a message of two lines must not push the buttons out of it.
        EXPECT_LE(del.y, h() + 41);
    }
}

}  // namespace
}  // namespace kestramond::testing
