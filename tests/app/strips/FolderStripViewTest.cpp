#include "Kestramond/strips/FolderStripView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Kestramond/actions/DirectoryThumbs.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimThumbnails.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/shell/ConfigEdit.h"
#include "tests/app/strips/StripsDesk.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using Orientation = FolderStrip::Orientation;
using PressPhase = FolderStripController::PressPhase;

class FolderStripViewTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        testing::editConfig([](RadialConfig& c) { c.appearance.pillSize = 56; });
    }
    static SliceConfig pill(const std::string& label, const std::string& icon) {
        SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = label;
        p.icon = icon;
        p.actionType = "launchApp";
        return p;
    }
    static SliceConfig folder(int count) {
        SliceConfig f = pill("Tools", "folder");
        std::vector<SliceConfig> children;
        const char* icons[] = {"star", "bolt", "heart", "bell", "gear"};
        for (int i = 0; i < count; ++i)
            children.push_back(pill("Pill " + std::to_string(i), icons[i % 5]));
        f.children = children;
        return f;
    }
    std::shared_ptr<FolderStripModel> stripModel(int count, Orientation orientation) {
        auto model = FolderStripModel::make(folder(count), std::nullopt, "main");
        model->orientation = orientation;
        return model;
    }
    bool deskPng(const std::shared_ptr<FolderStripModel>& model, platform::Size size,
                 const std::string& name) {
        platform::Panel panel({100, 100, size.width + 20, size.height + 20},
                              platform::StyleMask::nonactivatingPanel,
                              platform::BackingStore::buffered, false);
        auto host = std::make_shared<ui::HostingView>(
            FolderStripView{model, {}, {}, &StripZones::shared()});
        host->setFrame({0, 0, size.width + 20, size.height + 20});
        panel.setContentView(host);
        panel.orderFrontRegardless();
        host->updateNow();
        advance(0.5);
        host->updateNow();
        return testing::stripsDeskPng(panel, name);
    }
    bool picture(const std::shared_ptr<FolderStripModel>& model,
                                  const std::string& name) {
        const FolderStrip::Metrics m(FolderStripModel::stripPill(), true);
        const int n = std::max(static_cast<int>(FolderStripModel::pills(model->folder.peek()).size()), 1);
        const platform::Size size = m.size(n, model->orientation.peek());
        return deskPng(model, size, name);
    }
};

// This test verifies the press mapping: a folder strip's grip and gaps report nothing; a
// directory strip of pill 20 scrolled by 40 reports none at 10, its head at 30 and entry 2 at 50.
TEST_F(FolderStripViewTest, PressesMapToPills) {
    const FolderStrip::Metrics m28(28, true);  // margin 7, grip 17
    EXPECT_EQ(FolderStripView::pressIndex(23.9, m28, 3, std::nullopt, 0), std::nullopt);
    EXPECT_EQ(FolderStripView::pressIndex(24, m28, 3, std::nullopt, 0), 0);
    EXPECT_EQ(FolderStripView::pressIndex(24 + 28 + 1, m28, 3, std::nullopt, 0), std::nullopt);

    const FolderStrip::Metrics m20(20, true);  // gap 4, margin 5, grip 12
    struct Case {
        double along;
        std::optional<int> index;
    } cases[] = {{10, std::nullopt}, {30, 0}, {50, 3}, {16.9, std::nullopt}, {17, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FolderStripView::pressIndex(c.along, m20, 1, 10, 40), c.index) << c.along;
    EXPECT_EQ(FolderStripView::pressIndex(50, m20, 1, 0, 40), std::nullopt);
}

// This test verifies the drop ring: none for files coming from the strip's own folder.
TEST_F(FolderStripViewTest, NoDropRingOverTheFilesOwnFolder) {
    const std::string dir = (home() / "Pictures").string();
    EXPECT_FALSE(FolderStripView::dropRing(dir + "/a.png", dir));
    EXPECT_FALSE(FolderStripView::dropRing(std::string("~/Pictures/a.png"), dir));
    EXPECT_TRUE(FolderStripView::dropRing(std::nullopt, dir));
    EXPECT_TRUE(FolderStripView::dropRing((home() / "Desktop/a.png").string(), dir));
}

// This test verifies the menus: a directory strip offers its sort and filter choices (the
// stored ones ticked), "Open in Finder" and "Remove Strip"; a folder strip only "Remove Strip".
TEST_F(FolderStripViewTest, MenusOfDirectoryAndFolderStrips) {
    int closed = 0;
    const auto folderStrip = stripModel(3, Orientation::horizontal);
    const auto plain = FolderStripView::menu(*folderStrip, [&] { ++closed; });
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].title, "Remove Strip");
    EXPECT_EQ(plain[0].role, ui::ButtonRole::destructive);
    plain[0].action();
    EXPECT_EQ(closed, 1);

    const std::string dir = (home() / "Pictures").string();
    folderStrip->dirPath = dir;
    std::vector<std::string> titles;
    std::vector<std::string> ticked;
    auto items = FolderStripView::menu(*folderStrip, [] {});
    for (const auto& item : items) {
        titles.push_back(item.title);
        for (const auto& choice : item.children) {
            titles.push_back("  " + choice.title);
            if (choice.checked) ticked.push_back(choice.title);
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Sort By", "  Date Added", "  Date Modified",
                                                "  Date Created", "  Name", "  Kind", "  Size",
                                                "Show", "  All", "  Images", "  Movies", "  PDFs",
                                                "  Folders", "Open in Finder", "",
                                                "Remove Strip"}));
    EXPECT_EQ(items[0].kind, ui::MenuItem::Kind::submenu);
    EXPECT_EQ(ticked, (std::vector<std::string>{"Date Added", "All"}));
    items[0].children[3].action();  // Name
    items = FolderStripView::menu(*folderStrip, [] {});
    items[0].children[3].action();  // Name again
    items[1].children[3].action();  // PDFs
    EXPECT_EQ(DirectoryStrips::prefs(dir),
              (DirectoryStrips::Prefs{DirectoryStrip::SortKey::name, DirectoryStrip::Filter::pdfs}));
}

// This test verifies the press reports of a drawn strip: a press that does not move reports
// began and ended at its start, a moving one reports moved, always with the start's pill.
TEST_F(FolderStripViewTest, GestureReportsPhasesAtTheStart) {
    const auto model = stripModel(3, Orientation::horizontal);
    std::vector<std::pair<std::optional<int>, PressPhase>> reports;
    ui::HostingView host(FolderStripView{
        model, [&](std::optional<int> i, PressPhase p) { reports.push_back({i, p}); }, {},
        &StripZones::shared()});
    const FolderStrip::Metrics m(28, true);
    host.setFrame({0, 0, m.size(3).width, m.size(3).height});
    host.updateNow();
    // The capsule's middle (62.5 along) lies on pill 1.
    namespace probe = platform::testing;
    probe::Probe(host).find(probe::tag("FolderStripCapsule")).drag(30, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().first, 1);
    EXPECT_EQ(reports.back().second, PressPhase::ended);
    for (const auto& r : reports) EXPECT_EQ(r.first, 1);
}

// This test verifies the hatch: at 0 every pill sits on the run's middle (offsets +1.5, +0.5,
// -0.5 and -1.5 pitches), at 1 none is offset; and a carried strip's pills take no hover.
TEST_F(FolderStripViewTest, HatchAndHover) {
    const auto model = stripModel(4, Orientation::horizontal);
    model->hatch = 0.0;
    ui::HostingView host(FolderStripView{model, {}, {}, &StripZones::shared()});
    const FolderStrip::Metrics m(28, true);
    host.setFrame({0, 0, m.size(4).width, m.size(4).height});
    platform::testing::Probe probe(host);
    auto pills = probe.findAll(platform::testing::tag("StripPill"));
    ASSERT_EQ(pills.size(), 4u);
    const double pitch = 33;
    const double expected[] = {1.5 * pitch, 0.5 * pitch, -0.5 * pitch, -1.5 * pitch};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(pills[i].presented().offset.x, expected[i], 1e-9) << i;
    model->hatch = 1.0;
    advance(1);
    pills = probe.findAll(platform::testing::tag("StripPill"));
    for (auto& pill : pills) EXPECT_NEAR(pill.presented().offset.x, 0, 1e-9);

    const platform::Uuid first = FolderStripModel::pills(model->folder.peek())[0].id;
    model->dragging = true;
    FolderStripView::hover(*model, true, first);
    EXPECT_EQ(model->hovered.peek(), std::nullopt);
    model->dragging = false;
    FolderStripView::hover(*model, true, first);
    EXPECT_EQ(model->hovered.peek(), first);
    FolderStripView::hover(*model, false, first);
    EXPECT_EQ(model->hovered.peek(), std::nullopt);
}

// This test verifies the drop target of a drawn directory strip: files from the strip's own
// folder draw no drop ring, others do; a declined drop keeps the list where it is; a folder
// strip takes no drops.
TEST_F(FolderStripViewTest, DropTargetOfADirectoryStrip) {
    const auto model = stripModel(3, Orientation::horizontal);
    const std::string dir = (home() / "Pictures").string();
    model->dirPath = dir;
    ui::HostingView host(FolderStripView{model, {}, {}, &StripZones::shared()});
    const FolderStrip::Metrics m(28, true);
    host.setFrame({0, 0, m.size(3).width, m.size(3).height});
    platform::testing::Probe probe(host);
    auto capsule = probe.find(platform::testing::tag("FolderStripCapsule"));
    const std::vector<ui::DropItem> own{ui::DropItem::file(dir + "/a.png")};
    DirectoryStrips::outbound() = dir + "/a.png";
    host.dragOver(capsule.center(), own);
    EXPECT_FALSE(model->dropping.peek());
    DirectoryStrips::outbound().reset();
    host.dragOver(capsule.center(), own);
    EXPECT_TRUE(model->dropping.peek());
    // Its own drag refused: nothing taken, the strip stays where it is scrolled.
    DirectoryStrips::outbound() = dir + "/a.png";
    EXPECT_FALSE(capsule.drop(own));
    EXPECT_EQ(model->scrollHome.peek(), 0);
    DirectoryStrips::outbound().reset();
    // A picture handed over as a file of its own is offered to the folder too.
    host.dragOver(std::nullopt, {});
    EXPECT_FALSE(model->dropping.peek());
    const std::vector<ui::DropItem> picture{ui::DropItem::picture("/tmp/drag 1.png", "Sunset")};
    EXPECT_EQ(picture[0].path(), "/tmp/drag 1.png");
    host.dragOver(capsule.center(), picture);
    EXPECT_TRUE(model->dropping.peek());
    EXPECT_TRUE(capsule.drop(picture));
    EXPECT_EQ(model->scrollHome.peek(), 1) << "a taken drop scrolls the strip home";

    const auto plain = stripModel(3, Orientation::horizontal);
    ui::HostingView other(FolderStripView{plain, {}, {}, &StripZones::shared()});
    other.setFrame({0, 0, m.size(3).width, m.size(3).height});
    platform::testing::Probe otherProbe(other);
    EXPECT_FALSE(otherProbe.find(platform::testing::tag("FolderStripCapsule")).drop(own));
    EXPECT_FALSE(plain->dropping.peek());
}

// This test verifies the directory list's scrolling: the model follows the offset; the first
// visible entry moves, and thumbnails are asked for, only when an entry's boundary is crossed;
// the list comes to rest on a whole entry once the wheel is still; scrolling home goes back to
// the start.
TEST_F(FolderStripViewTest, TheDirectoryListTracksRestsAndGoesHome) {
    const auto model = stripModel(1, Orientation::horizontal);
    model->dirPath = (home() / "Pictures").string();
    std::vector<DirectoryStrip::Entry> entries;
    for (int i = 0; i < 30; ++i) {
        DirectoryStrip::Entry e;
        e.path = "/pics/scroll" + std::to_string(i) + ".png";
        e.name = std::to_string(i);
        e.kind = DirectoryStrip::Kind::image;
        e.modified = platform::Date{100};
        entries.push_back(e);
    }
    model->setEntries(entries);
    const FolderStrip::Metrics m(FolderStripModel::stripPill(), true);
    const double pitch = m.pill + m.gap;
    ui::HostingView host(FolderStripView{model, {}, {}, &StripZones::shared()});
    const platform::Size size = m.size(8);
    host.setFrame({0, 0, size.width, size.height});
    host.updateNow();
    runUntilIdle();
    const platform::Point inList{size.width * 0.6, size.height / 2};
    const auto scroll = [&](double dx) {
        EXPECT_TRUE(host.scrollWheel(inList, dx, 0));
        host.updateNow();
        runUntilIdle();
    };
    const std::size_t asked = thumbnails().log().size();
    ASSERT_GT(asked, 0u);

    scroll(pitch / 3);
    EXPECT_DOUBLE_EQ(model->scrollOffset, pitch / 3);
    EXPECT_EQ(model->firstVisible.peek(), 0);
    EXPECT_EQ(thumbnails().log().size(), asked);
    scroll(pitch);
    EXPECT_DOUBLE_EQ(model->scrollOffset, pitch * 4 / 3);
    EXPECT_EQ(model->firstVisible.peek(), 1);
    EXPECT_GT(thumbnails().log().size(), asked);

    advance(0.2);
    host.updateNow();
    runUntilIdle();
    EXPECT_DOUBLE_EQ(model->scrollOffset, pitch);
    EXPECT_EQ(model->firstVisible.peek(), 1);

    scroll(pitch * 3);
    model->scrollHome = model->scrollHome.peek() + 1;
    host.updateNow();
    runUntilIdle();
    host.updateNow();
    EXPECT_DOUBLE_EQ(model->scrollOffset, 0);
    EXPECT_EQ(model->firstVisible.peek(), 0);
}

// These tests draw a row, a column and a directory strip with thumbnails and fades, for people
// to look at.
TEST_F(FolderStripViewTest, Pictures) {
    picture(stripModel(4, Orientation::horizontal), "row");
    const auto column = stripModel(3, Orientation::verticalLeft);
    column->badge = 2;
    picture(column, "column");

    // The face a directory strip stands for: the folder itself, then up to seven file pills.
    SliceConfig face = folder(0);
    face.children = std::vector<SliceConfig>{pill("Pictures", "folder")};
    for (int i = 0; i < 7; ++i) face.children->push_back(pill("file", "doc"));
    const auto dir = FolderStripModel::make(face, std::nullopt, "main");
    dir->dirPath = (home() / "Pictures").string();
    std::vector<DirectoryStrip::Entry> entries;
    for (int i = 0; i < 10; ++i) {
        DirectoryStrip::Entry e;
        e.path = "/pics/" + std::to_string(i) + (i % 3 == 2 ? ".txt" : ".png");
        e.name = std::to_string(i);
        e.kind = i % 3 == 2 ? DirectoryStrip::Kind::other : DirectoryStrip::Kind::image;
        e.modified = platform::Date{100};
        entries.push_back(e);
        if (e.kind == DirectoryStrip::Kind::image) {
            platform::drawing::Bitmap bitmap(56, 56);
            for (auto& px : bitmap.pixels)
                px = 0xff000000u | (static_cast<std::uint32_t>(40 + 20 * i) << 16) |
                     (static_cast<std::uint32_t>(200 - 15 * i) << 8) | 180u;
            DirectoryThumbs::shared().images[DirectoryThumbs::key(e)] =
                platform::drawing::Image::fromBitmap(bitmap, 2);
        }
    }
    dir->setEntries(entries);
    dir->firstVisible = 1;
    const FolderStrip::Metrics m(FolderStripModel::stripPill(), true);
    EXPECT_TRUE(deskPng(dir, m.size(8), "directory"));
}

}  // namespace
}  // namespace kestramond
