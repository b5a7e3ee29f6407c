#include <gtest/gtest.h>

#include "../menu/OpenRingFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/columns/ArrangeNavModel.h"
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/columns/ArrangeNavView.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {
namespace {

using Dest = ArrangeNav::Dest;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::tag;

class ArrangeNavColumn : public OpenRingFixture {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
    void SetUp() override {
        OpenRingFixture::SetUp();
        RadialMenuController::setShared(ring.get());
    }
    void TearDown() override {
        probe_.reset();
        host_.reset();
        RadialMenuController::setShared(nullptr);
        OpenRingFixture::TearDown();
    }
    static ArrangeNavModel& nav() { return ArrangeNavModel::shared(); }
    static void fill(std::optional<Dest> current) {
        nav().rows = std::vector<ArrangeNavModel::Row>{
            {Dest::universal(), "Universal Menu", "circle.grid.cross"},
            {Dest::context("com.example.mail"), "Mail", std::nullopt},
            {Dest::context("com.example.notes"), "Notes", std::nullopt},
            {Dest::window(), "Window Menu", "macwindow"},
            {Dest::apps(), "App Launcher", std::nullopt},
            {Dest::compass(), "Compass", "safari"},
        };
        nav().current = current;
    }
    Probe& mount() {
        host_ = std::make_unique<platform::ui::HostingView>(
            platform::ui::View(ArrangeNavView{&nav(), &CardGlassChoice::shared(), false})
                .frame(ArrangeNavView::kWidth, 560)
                .background(platform::ui::ColorView(platform::ui::Color::black))
                .environment(&platform::ui::EnvironmentValues::colorScheme,
                             platform::ui::ColorScheme::dark));
        host_->setFrame({0, 0, ArrangeNavView::kWidth, 560});
        host_->updateNow();
        probe_ = std::make_unique<Probe>(*host_);
        settle();
        return *probe_;
    }
    void settle() {
        runUntilIdle();
        if (host_ && host_->isStale()) host_->updateNow();
        runUntilIdle();
    }
    // The rows' tags, top to bottom.
    std::vector<std::string> order() {
        std::vector<std::pair<double, std::string>> found;
        for (const char* title : {"Universal Menu", "context", "Mail", "Notes", "Window Menu",
                                  "App Launcher", "Compass"})
            if (probe_->exists(tag(std::string("nav ") + title)))
                found.emplace_back(probe_->find(tag(std::string("nav ") + title)).frame().minY(),
                                   title);
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (const auto& f : found) out.push_back(f.second);
        return out;
    }
    bool lit(const std::string& row) {
        return probe_->find(tag("nav " + row)).find(platform::testing::text(row == "context" ? "Context" : row))
                   .foreground() == platform::ui::Color::white(1);
    }
    std::unique_ptr<platform::ui::HostingView> host_;
    std::unique_ptr<Probe> probe_;
};

// This test verifies an empty list: the heading and its divider, no row.
TEST_F(ArrangeNavColumn, NoRowsShowsTheHeadingOnly) {
    Probe& p = mount();
    EXPECT_TRUE(p.exists(platform::testing::type<SectionGroupHeading>()));
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(p.findAll(platform::testing::typeNamed("SectionDivider")).size(), 1u);
}

// This test verifies the folded list: the "Context" header stands where the first app row would,
// a divider precedes every item but the first, the lit row is the current menu; unfolding puts
// the app rows after the header, indented 34 pt; a row without a glyph shows the "app" symbol.
TEST_F(ArrangeNavColumn, AppRowsFoldUnderTheContextHeader) {
    fill(Dest::universal());
    Probe& p = mount();
    EXPECT_EQ(order(), (std::vector<std::string>{"Universal Menu", "context", "Window Menu",
                                                 "App Launcher", "Compass"}));
    EXPECT_EQ(p.findAll(platform::testing::typeNamed("SectionDivider")).size(), 1u + 4u);
    EXPECT_TRUE(lit("Universal Menu"));
    EXPECT_FALSE(lit("Window Menu"));
    EXPECT_FALSE(lit("context"));
    EXPECT_TRUE(p.find(tag("nav App Launcher")).contains(symbol("app")));

    p.find(tag("nav context")).press();
    advance(1);
    settle();
    EXPECT_EQ(order(), (std::vector<std::string>{"Universal Menu", "context", "Mail", "Notes",
                                                 "Window Menu", "App Launcher", "Compass"}));
    EXPECT_NEAR(p.find(tag("nav Mail")).frame().minX() -
                    p.find(tag("nav Universal Menu")).frame().minX(),
                34, 0.01);
    EXPECT_NEAR(p.find(tag("nav context")).find(symbol("chevron.down")).presented().rotation, 180,
                1e-6);
}

// This test verifies an app context being arranged: the group opens on appear with the app's row
// lit and the header not; folded, the header lights instead; a move to another destination
// leaves the group as it is, a move to an app context opens it again.
TEST_F(ArrangeNavColumn, AnAppContextUnfoldsTheGroup) {
    fill(Dest::context("com.example.notes"));
    mount();
    EXPECT_EQ(order().size(), 7u);
    EXPECT_TRUE(lit("Notes"));
    EXPECT_FALSE(lit("context"));

    probe_->find(tag("nav context")).press();
    advance(1);
    settle();
    EXPECT_EQ(order().size(), 5u);
    EXPECT_TRUE(lit("context"));

    nav().current = Dest::window();
    settle();
    EXPECT_EQ(order().size(), 5u) << "another destination leaves the group folded";
    nav().current = Dest::context("com.example.mail");
    settle();
    EXPECT_EQ(order().size(), 7u);
    EXPECT_TRUE(lit("Mail"));
}

// This test verifies a click: another row asks the arrange session to reopen there, through the
// menu list; the lit row asks nothing.
TEST_F(ArrangeNavColumn, AClickReopensArrangeModeElsewhere) {
    openOn({layer("A", {pill("a", 0), pill("b", 1)})});
    model->editArrangeMode = true;
    ring->arrangeMode().publishArrangeNav();
    ASSERT_TRUE(nav().current());
    const std::string lit = nav().rows().front().title;
    Probe& p = mount();
    p.find(tag("nav " + lit)).press();
    settle();
    EXPECT_TRUE(logged("[ARRANGE] reopen").empty());
    const std::string other = nav().rows().back().title;
    p.find(tag("nav " + other)).press();
    settle();
    EXPECT_EQ(logged("[ARRANGE] reopen → compass via menu list").size(), 1u);
}

// This test verifies the developer snapshot: with nothing current it draws the universal row lit,
// writes the picture and says so with the row count, and leaves `current` empty; the picture of
// the column is kept for a person to look at.
TEST_F(ArrangeNavColumn, TheSnapshotLightsTheUniversalRowForThePicture) {
    fill(std::nullopt);
    ArrangeNavPanel::writeSnapshot();
    const auto path = platform::Paths::caches() / ArrangeNavPanel::kSnapshotFile;
    EXPECT_TRUE(platform::Files::exists(path));
    EXPECT_EQ(logged("[ARRANGENAV] snapshot → " + path.string() + " (6 rows)").size(), 1u);
    EXPECT_FALSE(nav().current());

    fill(Dest::context("com.example.mail"));
    mount();
    platform::testing::snapshotPng(*host_, "navigator", 2, "panel");
}

}  // namespace
}  // namespace kestramond::testing
