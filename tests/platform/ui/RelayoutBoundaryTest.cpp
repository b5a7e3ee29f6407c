// A change rebuilds and lays out again only the components it reaches: a clean component keeps
// its drawn subtree as laid out (the very nodes), a change under a clean component still shows,
// and whatever a kept subtree was built from changing (its environment, the text shaper, the
// width it is given) builds it again. The oracle: the tree after the change dumps exactly as a
// new host built in the final state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"

namespace platform::ui {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;

struct RelayoutModel {
    std::vector<std::unique_ptr<Observed<std::string>>> words;
    std::vector<std::unique_ptr<Observed<bool>>> on;
    explicit RelayoutModel(int rows) {
        for (int i = 0; i < rows; ++i) {
            words.push_back(std::make_unique<Observed<std::string>>("row " + std::to_string(i)));
            on.push_back(std::make_unique<Observed<bool>>(false));
        }
    }
};

// A row reads its own words and switch.
struct RelayoutRow {
    RelayoutModel* model;
    int index;
    bool operator==(const RelayoutRow&) const = default;
    View body(Context&) const {
        const auto i = static_cast<std::size_t>(index);
        auto& on = *model->on[i];
        return HStack({Text((*model->words[i])()).tag("words " + std::to_string(index)),
                       Toggle(Binding<bool>{[&on] { return on(); }, [&on](bool v) { on = v; }},
                              View{})
                           .toggleStyle(ToggleStyle::switch_)},
                      6)
            .padding(4);
    }
};

// Reads nothing: only what is under it can change.
struct RelayoutShelf {
    RelayoutModel* model;
    int first;
    bool operator==(const RelayoutShelf&) const = default;
    View body(Context&) const {
        return VStack({View(RelayoutRow{model, first}), View(RelayoutRow{model, first + 1})}, 2);
    }
};

View relayoutStack(RelayoutModel& m) {
    return VStack({View(RelayoutShelf{&m, 0}), View(RelayoutShelf{&m, 2})}, 0,
                  HorizontalAlignment::leading);
}

View relayoutLazy(RelayoutModel& m) {
    return ScrollView(LazyVStack(
        static_cast<int>(m.words.size()), [&m](int i) { return View(RelayoutRow{&m, i}); }, 0,
        HorizontalAlignment::leading));
}

class RelayoutBoundaryTest : public testing::PlatformFixture {
protected:
    drawing::ShaperScope fixed{drawing::TextShaper::fixed()};

    // What a new host shows for `scene` at `width`.
    static std::string freshDump(const View& scene, double width) {
        HostingView host(scene);
        host.setFrame({0, 0, width, 400});
        Probe p(host);
        // A lazy container sizes itself from guessed row lengths at first.
        (void)p.dump();
        host.setNeedsUpdate();
        return p.dump();
    }
};

// This test verifies that a change to one row evaluates and rebuilds that row only: every other
// row is the very node drawn before, and those below it move when it grows.
TEST_F(RelayoutBoundaryTest, AChangedRowRebuildsItselfOnlyAndItsSiblingsStay) {
    struct Scene {
        const char* name;
        View (*make)(RelayoutModel&);
    };
    for (const Scene& scene : {Scene{"stack", relayoutStack}, Scene{"lazy rows", relayoutLazy}}) {
        SCOPED_TRACE(scene.name);
        RelayoutModel model(4);
        HostingView host(scene.make(model));
        host.setFrame({0, 0, 300, 400});
        Probe p(host);
        std::vector<const RNode*> before;
        std::vector<int> evaluations;
        for (const auto& row : p.findAll(type<RelayoutRow>())) {
            before.push_back(&row.node());
            evaluations.push_back(row.evaluations());
        }
        ASSERT_EQ(before.size(), 4u);
        const double belowAt = p.find(tag("words 2")).frame().minY();

        *model.words[1] = "row one, now a good deal longer\nand two lines tall";
        host.updateNow();
        const auto rows = p.findAll(type<RelayoutRow>());
        ASSERT_EQ(rows.size(), 4u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(&rows[i].node() == before[i], i != 1) << "row " << i;
            EXPECT_EQ(rows[i].evaluations(), evaluations[i] + (i == 1 ? 1 : 0)) << "row " << i;
        }
        EXPECT_EQ(p.find(tag("words 1")).lineCount(), 2);
        EXPECT_GT(p.find(tag("words 2")).frame().minY(), belowAt) << "the rows below move down";
        EXPECT_EQ(p.dump(), freshDump(scene.make(model), 300));

        // A switch toggled by hand: the row under it only.
        const RNode* first = &p.find(type<RelayoutRow>()).node();
        auto toggles = p.findAll(platform::testing::control(ControlInfo::Kind::toggle));
        ASSERT_EQ(toggles.size(), 4u);
        EXPECT_TRUE(toggles[3].toggle());
        host.updateNow();
        EXPECT_TRUE(model.on[3]->peek());
        EXPECT_EQ(&p.find(type<RelayoutRow>()).node(), first);
        EXPECT_EQ(p.findAll(platform::testing::control(ControlInfo::Kind::toggle))[3].value(),
                  "on");
        EXPECT_EQ(p.dump(), freshDump(scene.make(model), 300));
    }
}

// This test verifies that a change under a clean component shows though the component's body
// does not run again, and that its clean neighbour stays as drawn.
TEST_F(RelayoutBoundaryTest, AChangeUnderACleanComponentStillShows) {
    RelayoutModel model(4);
    HostingView host(relayoutStack(model));
    host.setFrame({0, 0, 300, 400});
    Probe p(host);
    const auto shelves = p.findAll(type<RelayoutShelf>());
    ASSERT_EQ(shelves.size(), 2u);
    const RNode* secondShelf = &shelves[1].node();
    const int shelfEvaluations = shelves[0].evaluations();
    for (const char* words : {"changed once", "and changed again"}) {
        *model.words[0] = words;
        host.updateNow();
        EXPECT_EQ(p.find(tag("words 0")).text(), words);
        const auto now = p.findAll(type<RelayoutShelf>());
        EXPECT_EQ(now[0].evaluations(), shelfEvaluations) << "the shelf's own body stays";
        EXPECT_EQ(&now[1].node(), secondShelf) << "the clean shelf is kept";
    }
    EXPECT_EQ(p.dump(), freshDump(relayoutStack(model), 300));
}

// This test verifies that a window draws a toggled switch again inside its row only, and that
// its kept picture then equals the window drawn whole (rows lying off the scroll view included,
// which stay undrawn).
TEST_F(RelayoutBoundaryTest, AToggledSwitchDrawsItsRowAgainOnly) {
    RelayoutModel model(40);
    auto host = std::make_shared<HostingView>(relayoutLazy(model));
    Window window({0, 0, 300, 200}, StyleMask::borderless, BackingStore::buffered, false);
    window.setContentView(host);
    host->setFrame({0, 0, 300, 200});
    Probe p(*host);
    // Laid out, and again once the lazy rows' lengths are known.
    (void)p.dump();
    host->setNeedsUpdate();
    host->updateNow();
    WindowBacking backing;
    backing.update(window, 2);
    *model.on[2] = true;
    host->updateNow();
    const Rect row = p.findAll(type<RelayoutRow>())[2].frame();
    const drawing::DamageRegion damage = backing.update(window, 2);
    ASSERT_FALSE(damage.empty());
    const drawing::PixelRect within =
        drawing::PixelRect::covering({row.minX() * 2, row.minY() * 2, row.width() * 2,
                                      row.height() * 2})
            .expanded(8);
    EXPECT_EQ(damage.bounds().unionWith(within), within) << damage.bounds() << " in " << within;

    const drawing::Image whole = renderWindowContent(window, 2);
    const drawing::RenderSurface& kept = *backing.surface();
    ASSERT_EQ(kept.pixelWidth(), whole.pixelWidth());
    ASSERT_EQ(kept.pixelHeight(), whole.pixelHeight());
    int wrong = 0;
    for (int y = 0; y < kept.pixelHeight(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(kept.pixels()) +
            static_cast<std::ptrdiff_t>(y) * kept.stride());
        for (int x = 0; x < kept.pixelWidth(); ++x) wrong += line[x] != whole.bitmap->at(x, y);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(whole.writePng(testing::snapshotPath("toggled-row", "relayout")));
}

// Every pixel of a window's kept picture against the window drawn whole.
int relayoutWrongPixels(const Window& window, const WindowBacking& backing) {
    const drawing::Image whole = renderWindowContent(window, 2);
    const drawing::RenderSurface& kept = *backing.surface();
    if (kept.pixelWidth() != whole.pixelWidth() || kept.pixelHeight() != whole.pixelHeight())
        return -1;
    int wrong = 0;
    for (int y = 0; y < kept.pixelHeight(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(kept.pixels()) +
            static_cast<std::ptrdiff_t>(y) * kept.stride());
        for (int x = 0; x < kept.pixelWidth(); ++x) wrong += line[x] != whole.bitmap->at(x, y);
    }
    return wrong;
}

// This test verifies that a window's recording takes what clean rows put down last time instead
// of drawing them again: a toggled switch records its own row, a row grown moves the rows below
// without recording them, and a scroll by whole points moves what shows; the picture always
// equals the window drawn whole.
TEST_F(RelayoutBoundaryTest, AChangeRecordsOnlyTheRowsItReaches) {
    struct Case {
        const char* name;
        const char* picture;
        std::function<void(HostingView&, RelayoutModel&)> change;
        // The most of the first frame's primitives the changed frame may record afresh.
        double mostRecorded;
        bool damages;
    };
    const Case cases[] = {
        {"nothing", "kept-still", [](HostingView&, RelayoutModel&) {}, 0.1, false},
        {"a switch toggled", "kept-toggled",
         [](HostingView&, RelayoutModel& m) { *m.on[2] = true; }, 0.25, true},
        {"a row grown", "kept-grown",
         [](HostingView&, RelayoutModel& m) { *m.words[1] = "row one\nnow two lines tall"; },
         0.4, true},
        {"scrolled by whole points", "kept-scrolled",
         [](HostingView& host, RelayoutModel&) { host.scrollWheel({150, 100}, 0, 12); }, 0.4,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayoutModel model(40);
        auto host = std::make_shared<HostingView>(relayoutLazy(model));
        Window window({0, 0, 300, 200}, StyleMask::borderless, BackingStore::buffered, false);
        window.setContentView(host);
        host->setFrame({0, 0, 300, 200});
        host->updateNow();
        host->setNeedsUpdate();
        host->updateNow();
        WindowBacking backing;
        backing.update(window, 2);
        const std::size_t whole = backing.record().recorded;
        ASSERT_GT(whole, 20u);
        EXPECT_EQ(backing.record().replayed, 0u);
        // Once more unchanged: everything held comes from the kept parts.
        backing.update(window, 2);
        EXPECT_LE(backing.record().recorded, whole / 10) << backing.record().recorded;

        c.change(*host, model);
        host->updateNow();
        const drawing::DamageRegion damage = backing.update(window, 2);
        EXPECT_EQ(damage.empty(), !c.damages);
        EXPECT_LE(static_cast<double>(backing.record().recorded), c.mostRecorded * whole)
            << backing.record().recorded << " of " << whole;
        EXPECT_GT(backing.record().replayed, 0u);
        EXPECT_EQ(relayoutWrongPixels(window, backing), 0);
        EXPECT_TRUE(
            backing.surface()->image().writePng(testing::snapshotPath(c.picture, "relayout")));
    }
}

// This test verifies that a new lazy container makes the rows of its first window by the length
// of its first row, not by a guess: a guess too short makes (evaluates, lays out) rows that the
// next round, knowing their length, drops again.
TEST_F(RelayoutBoundaryTest, ANewLazyContainerSizesItsFirstWindowByItsFirstRow) {
    struct Tall {
        int index;
        bool operator==(const Tall&) const = default;
        View body(Context&) const { return Text("tall " + std::to_string(index)).frame(120, 50); }
    };
    HostingView host(ScrollView(
        LazyVStack(1000, [](int i) { return View(Tall{i}); }, 0).tag("rows")));
    host.setFrame({0, 0, 200, 300});
    const int before = HostingView::totalEvaluations();
    host.updateNow();
    // What shows and one screen below: 600 pt of 50-pt rows, each evaluated once.
    EXPECT_LE(HostingView::totalEvaluations() - before, 14);
    Probe p(host);
    const auto rows = p.findAll(type<Tall>());
    EXPECT_GE(rows.size(), 12u);
    EXPECT_LE(rows.size(), 14u);
    EXPECT_EQ(p.find(tag("rows")).frame().height(), 1000 * 50);
}

// This test verifies that a plain canvas in a clean component is drawn into every recording: what
// it draws may come from outside the tree (a clock, a model read while drawing), so a window
// shows its change though the tree did not change.
TEST_F(RelayoutBoundaryTest, APlainCanvasIsRecordedEveryFrame) {
    struct Dial {
        const double* level;
        bool operator==(const Dial&) const = default;
        View body(Context&) const {
            const double* at = level;
            View bar = Canvas([at](drawing::GraphicsContext& g, Size s) {
                g.fill(drawing::Path::rect({0, 0, s.width * *at, s.height}),
                       Color::rgb(0.2, 0.4, 0.9));
            });
            return HStack({Text("level"), bar.frame(100, 20)}, 8).padding(6);
        }
    };
    double level = 0.25;
    auto host = std::make_shared<HostingView>(View(Dial{&level}));
    Window window({0, 0, 200, 60}, StyleMask::borderless, BackingStore::buffered, false);
    window.setContentView(host);
    host->setFrame({0, 0, 200, 60});
    host->updateNow();
    WindowBacking backing;
    backing.update(window, 2);
    EXPECT_TRUE(backing.update(window, 2).empty());
    level = 0.75;
    EXPECT_FALSE(backing.update(window, 2).empty());
    EXPECT_EQ(relayoutWrongPixels(window, backing), 0);
    EXPECT_TRUE(
        backing.surface()->image().writePng(testing::snapshotPath("plain-canvas", "relayout")));
}

// Something a kept subtree was built from changes, though no element in it was marked: it is
// built and laid out again, and shows as a new host would.
TEST_F(RelayoutBoundaryTest, WhatAKeptSubtreeStandsOnChangingBuildsItAgain) {
    struct Tinted {
        RelayoutModel* model;
        Color color;
        bool operator==(const Tinted&) const = default;
        View body(Context&) const { return relayoutStack(*model).foreground(color); }
    };
    struct Case {
        const char* name;
        // Changes the host; gives the scene a new host is built from, and its width.
        std::function<std::pair<View, double>(HostingView&, RelayoutModel&)> change;
    };
    const Case cases[] = {
        {"a colour set above it",
         [](HostingView& host, RelayoutModel& m) {
             host.setRootView(View(Tinted{&m, Color::rgb(1, 0, 0)}));
             return std::pair{View(Tinted{&m, Color::rgb(1, 0, 0)}), 300.0};
         }},
        {"a narrower width",
         [](HostingView& host, RelayoutModel& m) {
             host.setFrame({0, 0, 60, 400});
             return std::pair{View(Tinted{&m, Color::white(0)}), 60.0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayoutModel model(4);
        HostingView host(View(Tinted{&model, Color::white(0)}));
        host.setFrame({0, 0, 300, 400});
        Probe p(host);
        (void)p.dump();
        const auto [scene, width] = c.change(host, model);
        host.updateNow();
        EXPECT_EQ(p.dump(), freshDump(scene, width));
    }
    {
        SCOPED_TRACE("another text shaper");
        RelayoutModel model(4);
        HostingView host(relayoutStack(model));
        host.setFrame({0, 0, 300, 400});
        Probe p(host);
        const double fixedWidth = p.find(tag("words 0")).frame().width();
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        host.setNeedsUpdate();
        host.updateNow();
        HostingView fresh(relayoutStack(model));
        fresh.setFrame({0, 0, 300, 400});
        Probe q(fresh);
        const double pangoWidth = q.find(tag("words 0")).frame().width();
        EXPECT_NE(pangoWidth, fixedWidth);
        EXPECT_EQ(p.find(tag("words 0")).frame().width(), pangoWidth);
    }
}

}  // namespace
}  // namespace platform::ui
