/*
 * Hosts scroll views, lazy stacks, grids, lists and forms at known sizes and checks which rows
 * exist, where they land and what input does to them. A test builds its own host, lays it out,
 * sends a wheel, key or press, and reads the result through a probe or the host's scroll offset.
 * Expected positions follow from fixed row heights: with rows of 30 and no spacing, a row's top is
 * its index times 30, less the scroll offset. Controls that need stored values are wrapped in a
 * component whose body hands its context to a lambda.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

using testing::Probe;

// Lets a test write a stateful view as a lambda, since ctx.state needs the Context that body
// receives. The function is kept for later updates, so whatever it captures by reference must
// outlive the host.
struct KitContainersBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

// A row that counts how often it is made, so tests see which rows exist.
struct KitContainersRow {
    int index;
    // The tag sits outside the frame and the text inside it, so looking up the tag gives the full
    // 30 pt row, while looking up the same words as text gives the label.
    View body(Context&) const {
        return Text("row " + std::to_string(index))
            .frame(std::nullopt, 30)
            .tag("row " + std::to_string(index));
    }
    // Two rows with the same index are equal, which lets an update skip the body of a row that has
    // not changed.
    bool operator==(const KitContainersRow&) const = default;
};

class KitContainersTest : public testing::PlatformFixture {};

TEST_F(KitContainersTest, ALazyStackMakesOnlyTheRowsThatShowPlusAScreenAndFollowsTheScroll) {
    HostingView host{ScrollView(
        LazyVStack(1000, [](int i) { return View(KitContainersRow{i}); }, 0))};
    host.setFrame({0, 0, 200, 300});
    Probe p(host);
    auto rows = p.findAll(testing::type<KitContainersRow>());
    // 300 pt show 10 rows; one more screen below makes 20 (the row under the edge rounds up).
    EXPECT_GE(rows.size(), 10u);
    // 22 is the 20 rows expected plus two to spare for rows cut by an edge.
    EXPECT_LE(rows.size(), 22u);
    EXPECT_TRUE(p.exists(testing::text("row 0")));
    EXPECT_FALSE(p.exists(testing::text("row 500")));
    auto scroll = p.find(testing::text("row 0"));
    EXPECT_TRUE(scroll.scroll(0, 3000));
    // Row 100 starts at 100 × 30 = 3000, exactly the distance scrolled, so its top meets the top
    // of the viewport.
    EXPECT_TRUE(p.exists(testing::text("row 100")));
    EXPECT_FALSE(p.exists(testing::text("row 0"))) << "rows far above are let go";
    EXPECT_EQ(p.find(testing::tag("row 100")).frame().minY(), 0);
    // The limit rises from 22 to 32 because a scrolled list has rows above the viewport too: room
    // for three screens of 10 rows, plus two.
    EXPECT_LE(p.findAll(testing::type<KitContainersRow>()).size(), 32u);
}

// This test verifies a tracked scroll view: a wheel over the gap between two rows scrolls it,
// the offset along the axis is told after the layout, and once the wheel is still the content
// moves to where `restOn` says.
TEST_F(KitContainersTest, ATrackedScrollViewTellsItsOffsetAndComesToRest) {
    std::vector<double> told;
    ScrollOptions tracking;
    tracking.onGeometryChange = [&told](Point offset, Size) { told.push_back(offset.x); };
    // Rounds to the nearest multiple of 40, the width of one item plus its gap. From 55 that is 55
    // / 40 = 1.375, rounded to 1, giving 40.
    tracking.restOn = [](double offset) { return 40 * std::round(offset / 40); };
    std::vector<View> rows;
    // Twenty items of 20 with gaps of 20 make 780 pt of content in a 200 pt viewport, so the
    // offsets used here stay well short of the end.
    for (int i = 0; i < 20; ++i) rows.push_back(ColorView(Color::red).frame(20, 20));
    HostingView host{ScrollView(HStack(std::move(rows), 20), Axis::horizontal, false, tracking)
                         .frame(200, 20)};
    host.setFrame({0, 0, 200, 20});
    host.updateNow();
    // The first layout reports its offset too, so the list starts with 0 before any wheel.
    EXPECT_EQ(told, std::vector<double>{0});
    EXPECT_TRUE(host.scrollWheel({30, 10}, 15, 0)) << "the gap between the first two rows";
    host.updateNow();
    EXPECT_EQ(told, (std::vector<double>{0, 15}));
    EXPECT_TRUE(host.scrollWheel({30, 10}, 40, 0));
    // After 0.05 the offset is still the 15 + 40 = 55 the wheel left; by 0.25 in all the content
    // has come to rest. The wait before resting must stay between these two times for both checks
    // to hold.
    advance(0.05);
    host.updateNow();
    EXPECT_EQ(told.back(), 55) << "the wheel is not still yet";
    advance(0.2);
    host.updateNow();
    EXPECT_EQ(told.back(), 40);
}

// This test verifies the host finds its first scroll view, depth first, and takes it back to the
// origin, leaving a second one where it was.
TEST_F(KitContainersTest, TheFirstScrollViewGoesBackToItsOrigin) {
    auto column = [](const char* name) {
        return ScrollView(LazyVStack(
                              200, [](int i) { return View(KitContainersRow{i}); }, 0))
            .frame(100, 300)
            .tag(name);
    };
    HostingView host{HStack({column("first"), column("second")}, 0)};
    host.setFrame({0, 0, 200, 300});
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset(), (Point{0, 0}));
    // The columns are 100 wide and side by side, so x = 50 falls in the first and x = 150 in the
    // second.
    EXPECT_TRUE(host.scrollWheel({50, 160}, 0, 500));
    EXPECT_TRUE(host.scrollWheel({150, 160}, 0, 700));
    EXPECT_EQ(host.firstScrollOffset(), (Point{0, 500}));
    EXPECT_TRUE(host.scrollFirstToOrigin());
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset(), (Point{0, 0}));
    // firstScrollOffset cannot see the second column, so it is wheeled back instead: there is
    // something to scroll back only if it was still down.
    EXPECT_TRUE(host.scrollWheel({150, 160}, 0, -700)) << "the second one was left scrolled";
    HostingView plain{Text("no scroll")};
    EXPECT_FALSE(plain.scrollFirstToOrigin());
    EXPECT_EQ(plain.firstScrollOffset(), std::nullopt);
}

TEST_F(KitContainersTest, ScrollToLandsTheRowInViewAtItsAnchor) {
    // The top follows from the anchor's height fraction times the free space, 300 - 30 = 270: 0
    // gives 0 and 0.5 gives 135. Without an anchor the row moves just far enough to show; coming
    // from below, it stops at the bottom edge, with its top at 270.
    struct Case {
        std::optional<UnitPoint> anchor;
        double top;  // where row 400 ends up, in a 300 pt viewport of 30 pt rows
    };
    for (const Case& c : {Case{UnitPoint{0.5, 0}, 0}, Case{UnitPoint{0.5, 0.5}, 135},
                          Case{std::nullopt, 270}}) {
        // Filled in by the reader's closure when the host builds its tree, hence the optional and
        // the assertion before use. It is declared before the host, so the reference in the
        // closure stays valid for as long as the host lives.
        std::optional<ScrollViewProxy> proxy;
        HostingView host{ScrollViewReader([&](const ScrollViewProxy& p) {
            proxy = p;
            return ScrollView(LazyVStack(1000, [](int i) { return View(KitContainersRow{i}); }, 0));
        })};
        host.setFrame({0, 0, 200, 300});
        Probe p(host);
        host.updateNow();
        ASSERT_TRUE(proxy);
        // Row 400 starts 12000 pt down, far beyond the rows made for the first screens, so the
        // scroll has to reach a row that is not made yet.
        proxy->scrollTo(400, c.anchor);
        auto row = p.find(testing::tag("row 400"));
        EXPECT_NEAR(row.frame().minY(), c.top, 0.01);
    }
}

TEST_F(KitContainersTest, PinnedHeadersStayAtTheTopWhileTheirSectionPasses) {
    auto section = [](const std::string& name, int count) {
        return LazySection{Text(name).frame(std::nullopt, 20).tag(name), count,
                           [name](int i) {
                               // The name is captured by value because rows are made later, during
                               // scrolling, when the section lambda's argument is gone.
                               return Text(name + " " + std::to_string(i)).frame(std::nullopt, 30);
                           },
                           {}};
    };
    HostingView host{ScrollView(LazyVStack({section("A", 20), section("B", 20)}, 0,
                                           HorizontalAlignment::leading, true))};
    host.setFrame({0, 0, 200, 300});
    Probe p(host);
    EXPECT_EQ(p.find(testing::tag("A")).frame().minY(), 0);
    p.find(testing::text("A 1")).scroll(0, 200);
    // Unpinned, the header would have moved up with its rows to -200.
    EXPECT_EQ(p.find(testing::tag("A")).frame().minY(), 0) << "pinned while A passes";
    // A ends at 20 + 20 × 30 = 620; scrolled to 610 its header is pushed up by B's.
    p.find(testing::tag("A")).scroll(0, 410);
    // The two scrolls add up to 200 + 410 = 610, so B's header starts at 620 - 610 = 10. A's
    // header is 20 tall and must end where B's begins, which puts its top at -10.
    EXPECT_NEAR(p.find(testing::tag("A")).frame().minY(), -10, 0.01);
    EXPECT_NEAR(p.find(testing::tag("B")).frame().minY(), 10, 0.01);
}

TEST_F(KitContainersTest, GridColumnsAreFixedFlexibleOrAdaptive) {
    struct Case {
        std::vector<GridItem> columns;
        // Leading edges of the cells, not of the text inside them. With a spacing of 8, a 50 wide
        // column puts the next at 58 and a 40 wide one at 48. Adaptive cells repeat every 24 + 8 =
        // 32: six take 184 of the 200, and a seventh would need 216.
        std::vector<double> xs;  // the first row's cells
    };
    const std::vector<Case> cases = {
        {{GridItem::fixed(50), GridItem::fixed(50)}, {0, 58}},
        {{GridItem::fixed(40), GridItem::flexible()}, {0, 48}},
        {{GridItem::adaptive(24, 24)}, {0, 32, 64, 96, 128, 160}},  // 6 fit in 200
    };
    for (const auto& c : cases) {
        HostingView host{LazyVGrid(c.columns, 12, [](int i) {
                             return Text(std::to_string(i)).frame(24, 24).tag("cell " + std::to_string(i));
                         }, 8)
                             .frame(200, 300, Alignment::topLeading())};
        Probe p(host);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const Rect f = p.find(testing::tag("cell " + std::to_string(i))).frame();
            // Works out the cell's width, then takes off the margin that centres the 24 wide text
            // in it. The flexible column gets 200 - 48 = 152, so its text starts at 48 + 64 = 112,
            // and taking off 64 gives back 48. The single-column case must be tested first: there
            // one adaptive item yields six cells, and columns[i] would run past the end.
            const double cell = c.columns.size() == 1 ? 24 : c.columns[i].kind == GridItem::Kind::fixed
                                                                 ? c.columns[i].minimum
                                                                 : 200 - 48;
            EXPECT_NEAR(f.minX() - (cell - 24) / 2, c.xs[i], 0.01) << i;
            EXPECT_EQ(f.minY(), 0) << i;
        }
        // The cell after the first row's last one wraps to the second row, at 24 + 8 = 32.
        EXPECT_EQ(p.find(testing::tag("cell " + std::to_string(c.xs.size()))).frame().minY(), 32)
            << "the next row";
    }
}

TEST_F(KitContainersTest, AListSelectsByClickAndByArrowKeys) {
    std::optional<std::string> selected;
    HostingView host{View(KitContainersBody{[&](Context& ctx) {
        auto sel = ctx.state<std::optional<std::string>>("sel", std::nullopt);
        // Copied out whenever the body runs, so the checks below see the selection the list was
        // last built with, not just the stored one.
        selected = sel.get();
        return List(sel.binding(), {"one", "two", "three"},
                    [](const std::string& id) { return Text(id); })
            .frame(200, 200);
    }})};
    Probe p(host);
    p.find(testing::text("two")).press();
    EXPECT_EQ(selected, "two");
    // Tab is sent before the arrows because key presses go to the view that has focus.
    p.key(keys::tab);
    p.key(keys::downArrow);
    EXPECT_EQ(selected, "three");
    p.key(keys::downArrow);
    EXPECT_EQ(selected, "three") << "the last row stays";
    // Two steps up from "three" pass "two" and end on "one".
    p.key(keys::upArrow);
    p.key(keys::upArrow);
    EXPECT_EQ(selected, "one");
}

TEST_F(KitContainersTest, AGroupedFormDumpsEachControlsValueAndState) {
    HostingView host{View(KitContainersBody{[](Context& ctx) {
        auto name = ctx.state<std::string>("name", "Mail");
        auto on = ctx.state<bool>("on", true);
        auto level = ctx.state<double>("level", 0.5);
        auto mode = ctx.state<int>("mode", 1);
        return Form({Section("General",
                             {TextField("Name", name.binding()),
                              Toggle("Show in menu bar", on.binding())
                                  .toggleStyle(ToggleStyle::switch_)
                                  .controlSize(ControlSize::small),
                              Slider(level.binding(), {}, Text("Volume")),
                              Picker("Open", mode.binding(), {{"Hover", {}, {}, {}}, {"Click", {}, {}, {}}})},
                             "Changes save at once."),
                      Section("Danger", {Button("Reset", [] {}, ButtonRole::destructive)
                                             .buttonStyle(ButtonStyle::bordered)
                                             .disabled(true)})})
            .frame(360, 420);
    }})};
    Probe p(host);
    // Pressed before the dump, so the golden text records the form after that press; moving this
    // line changes what is compared.
    p.find(testing::control(ControlInfo::Kind::textField)).press();
    testing::expectGolden("kit_form", p.dump());
}

// This test verifies a form's labelled rows: a field with a label and a prompt shows both, the
// prompt only while empty, and Return submits; a labelled row stands its label at the leading
// edge and its content at the trailing edge; outside a form they sit side by side.
TEST_F(KitContainersTest, LabelledRowsAndPromptedFields) {
    int submits = 0;
    // Builds the same two rows either inside a form or in a plain stack, so the two layouts can be
    // compared. The count of submits is captured by reference and has to outlive both hosts.
    auto make = [&submits](bool inForm) {
        return View(KitContainersBody{[&submits, inForm](Context& ctx) {
            auto name = ctx.state<std::string>("name", "");
            TextFieldOptions options;
            options.prompt = "Layer 2";
            std::vector<View> rows{
                TextField("Name", name.binding(), options).onSubmit([&submits] { ++submits; }),
                LabeledContent("Key", Text("K").tag("key"))};
            return (inForm ? Form({Section(rows)}) : VStack(rows, 8, HorizontalAlignment::leading))
                .frame(320, 200, Alignment::topLeading());
        }});
    };
    HostingView host{make(true)};
    host.setFrame({0, 0, 320, 200});
    Probe p(host);
    EXPECT_TRUE(p.exists(testing::text("Name")));
    EXPECT_TRUE(p.exists(testing::text("Layer 2")));
    // The newline stands for Return: it submits once and does not become part of the value, which
    // stays "Work".
    p.find(testing::control(ControlInfo::Kind::textField, "Name")).type("Work\n");
    EXPECT_EQ(p.find(testing::control(ControlInfo::Kind::textField, "Name")).value(), "Work");
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(p.exists(testing::text("Layer 2")));
    // The label starts 30 from the left of the 320 pt form and the content ends at 290, 30 from
    // the right.
    EXPECT_DOUBLE_EQ(p.find(testing::text("Key")).frame().minX(), 30);
    EXPECT_DOUBLE_EQ(p.find(testing::tag("key")).frame().maxX(), 290);

    HostingView plain{make(false)};
    plain.setFrame({0, 0, 320, 200});
    Probe q(plain);
    const Rect label = q.find(testing::text("Key")).frame();
    // This 8 is the gap between label and content within the row; the 8 given to the stack above
    // is the vertical space between rows.
    EXPECT_DOUBLE_EQ(q.find(testing::tag("key")).frame().minX(), label.maxX() + 8);
}

}  // namespace
}  // namespace platform::ui
