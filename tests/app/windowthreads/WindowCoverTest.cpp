// The window cover, called on a thread of its own as the event tap's thread calls it.

#include "Kestramond/windows/WindowCover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/input/Event.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {
namespace {

using Event = PointerOwnership::Event;
using platform::Point;

// The ring's panel: 200 × 200 points at (400, 482) in the window server's coordinates, not opaque,
// drawing a disc of radius 50 in its middle and nothing elsewhere, where presses fall through.
struct CoverRingDisc : platform::ui::NativeView {
    void drawContent(platform::drawing::GraphicsContext& g) const override {
        g.fill(platform::drawing::Path::ellipse({50, 50, 100, 100}),
               platform::drawing::Color::rgb(0.2, 0.4, 0.9));
    }
    NativeView* hitTest(platform::Point p) override {
        return std::hypot(p.x - 100, p.y - 100) <= 50 ? this : nullptr;
    }
};

class WindowCoverTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ScreenSpace::setPrimaryHeight(982);
        panel_ = std::make_unique<platform::Window>(platform::Rect(400, 300, 200, 200),
                                                    platform::StyleMask::borderless,
                                                    platform::BackingStore::buffered, false);
        panel_->setLevel(platform::WindowLevels::popUpMenu);
        panel_->setOpaque(false);
        auto disc = std::make_shared<CoverRingDisc>();
        disc->setFrame({0, 0, 200, 200});
        panel_->setContentView(disc);
        panel_->orderFront();
        number_ = panel_->windowNumber();
        own_ = static_cast<std::int32_t>(desktop().ownPid());
        // Notes over the panel's right edge; Mail under all of it.
        desktop().foreignWindows = {{90, 900, "Notes", 200, {560, 482, 200, 200}},
                                    {91, 901, "Mail", 0, {300, 400, 500, 400}}};
    }
    // Runs the calls on a thread of their own, as the event tap would.
    static void onTap(const std::function<void()>& calls) {
        std::thread tap(calls);
        tap.join();
    }
    std::unique_ptr<platform::Window> panel_;
    int number_ = 0;
    std::int32_t own_ = 0;
};

// This test verifies the tables a refresh reads: windows in front of the panel (not ours), the
// ones behind it in preview mode only, labels "Owner L<layer>" ("?" without an owner's name), the
// throttle between refreshes but for presses, and empty tables without a panel, with a panel
// missing from the list, or with no list.
TEST_F(WindowCoverTest, WhatLiesInFrontAndBehind) {
    onTap([&] {
        WindowCover cover;
        cover.refresh(number_, own_, false, false);
        EXPECT_EQ(cover.above, (std::map<int, std::string>{{90, "Notes L200"}}));
        EXPECT_EQ(cover.abovePids, std::set<std::int32_t>{900});
        EXPECT_TRUE(cover.beneath.empty());
        cover.refresh(number_, own_, true, true);
        EXPECT_EQ(cover.beneath, (std::map<int, std::string>{{91, "Mail L0"}}));
    });
    // Within 0.25 s a refresh changes nothing; a forced one reads again.
    desktop().foreignWindows.push_back({92, 902, "", 300, {0, 0, 50, 50}});
    onTap([&] {
        WindowCover cover;
        cover.refresh(number_, own_, false, false);
        EXPECT_EQ(cover.above.size(), 2u);
        EXPECT_EQ(cover.above.at(92), "? L300");
    });
    WindowCover kept;
    onTap([&] { kept.refresh(number_, own_, false, false); });
    desktop().foreignWindows.pop_back();
    advance(0.2);
    onTap([&] {
        kept.refresh(number_, own_, false, false);
        EXPECT_EQ(kept.above.size(), 2u);
        kept.refresh(number_, own_, true, false);
        EXPECT_EQ(kept.above.size(), 1u);
    });
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int panel;
    };
    for (const Case& c : {Case{"no panel", [] {}, 0}, Case{"panel not listed", [] {}, 4242},
                          Case{"no list", [this] { desktop().windowListUnreadable = true; },
                               number_}}) {
        SCOPED_TRACE(c.name);
        c.arrange();
        onTap([&] {
            WindowCover cover;
            cover.refresh(number_, own_, true, true);
            cover.refresh(c.panel, own_, true, true);
            EXPECT_TRUE(cover.above.empty() && cover.abovePids.empty() && cover.beneath.empty());
        });
    }
}

// This test verifies who owns events: a press on the window above claims the drags and the
// release even over the ring, a move ends the claim; outside preview mode nothing is " below";
// a window of ours in front is never listed.
TEST_F(WindowCoverTest, OwnersOfEvents) {
    platform::Window ours({100, 100, 900, 700}, platform::StyleMask::borderless,
                          platform::BackingStore::buffered, false);
    ours.setLevel(platform::WindowLevels::screenSaver);
    onTap([&] {
        WindowCover cover;
        cover.refresh(number_, own_, true, false);
        const Point onNotes{580, 600}, onRing{500, 582}, onNothing{100, 900};
        struct Step {
            Point at;
            Event event;
            std::optional<std::string> owner;
        };
        for (const Step& s : std::vector<Step>{
                 {onNotes, Event::down, "Notes L200"},
                 {onRing, Event::drag, "Notes L200"},
                 {onRing, Event::up, "Notes L200"},
                 {onRing, Event::down, std::nullopt},
                 {onNotes, Event::drag, std::nullopt},
                 {onNotes, Event::move, "Notes L200"},
                 {onRing, Event::scroll, std::nullopt},
                 {onNothing, Event::down, std::nullopt},
             }) {
            EXPECT_EQ(cover.cover(s.at, s.event, false, 10), s.owner);
        }
        EXPECT_EQ(cover.describe(onRing, number_), "hit #" + std::to_string(number_) +
                                                       " = the ring panel · above 1 · below 0");
        EXPECT_EQ(cover.describe(onNotes, number_), "hit #90 = above: Notes L200 · above 1 · "
                                                    "below 0");
        EXPECT_EQ(cover.describe(onNothing, number_), "hit #0 = ours or unlisted · above 1 · "
                                                      "below 0");
    });
    // Our own window in front of the panel: not listed, and called ours.
    ours.orderFront();
    onTap([&] {
        WindowCover cover;
        cover.refresh(number_, own_, true, false);
        EXPECT_TRUE(cover.above.count(90));
        EXPECT_FALSE(cover.above.count(ours.windowNumber()));
        EXPECT_EQ(cover.describe({150, 400}, number_),
                  "hit #" + std::to_string(ours.windowNumber()) +
                      " = ours or unlisted · above 1 · below 0");
    });
}

// This test verifies the preview: a press or scroll where the ring draws nothing within reach goes
// to the window behind (" below"); where it draws, to the ring; moves and drags never go below.
TEST_F(WindowCoverTest, PreviewHandsEmptyPlacesToTheWindowBehind) {
    onTap([&] {
        WindowCover cover;
        cover.refresh(number_, own_, true, true);
        const Point blank{420, 500}, disc{500, 582};
        EXPECT_EQ(cover.cover(blank, Event::down, true, 10), "Mail L0 below");
        EXPECT_EQ(cover.cover(blank, Event::up, true, 10), "Mail L0 below");
        EXPECT_EQ(cover.cover(blank, Event::move, true, 10), std::nullopt);
        EXPECT_EQ(cover.cover(blank, Event::drag, true, 10), std::nullopt);
        EXPECT_EQ(cover.cover(disc, Event::down, true, 10), std::nullopt);
        EXPECT_EQ(cover.cover(disc, Event::up, true, 10), std::nullopt);
        EXPECT_EQ(cover.cover(blank, Event::scroll, true, 10), "Mail L0 below");
        // Within reach of the disc's edge (150 from the panel's corner: 41 from its centre
        // plus 10 reach reaches the disc).
        EXPECT_EQ(cover.cover({541, 582}, Event::move, true, 10), std::nullopt);
        EXPECT_EQ(cover.cover({559, 582}, Event::down, true, 10), std::nullopt);
        EXPECT_EQ(cover.cover({559, 582}, Event::up, true, 10), std::nullopt);
        EXPECT_EQ(cover.describe(disc, number_), "hit #" + std::to_string(number_) +
                                                     " = the ring panel · above 1 · below 1");
        EXPECT_EQ(cover.describe(blank, number_), "hit #91 = below: Mail L0 · above 1 · below 1");
    });
}

// This test verifies the pixel answer: reused within 0.15 s and 6 points, taken anew at 6 points;
// a panel whose picture cannot be taken is the ring's, uncached; no panel, the ring's.
TEST_F(WindowCoverTest, ThePixelAnswerIsCachedBriefly) {
    WindowCover cover;
    onTap([&] {
        cover.refresh(number_, own_, true, true);
        EXPECT_FALSE(cover.ringDraws({420, 500}, 10));
    });
    EXPECT_EQ(desktop().windowImagesTaken.load(), 1);
    advance(0.1);
    onTap([&] {
        EXPECT_FALSE(cover.ringDraws({425, 500}, 10));
        EXPECT_EQ(desktop().windowImagesTaken.load(), 1);
        EXPECT_FALSE(cover.ringDraws({426, 500}, 10));
        EXPECT_EQ(desktop().windowImagesTaken.load(), 2);
    });
    advance(0.2);
    desktop().windowImageFails = true;
    onTap([&] {
        EXPECT_TRUE(cover.ringDraws({420, 500}, 10));
        EXPECT_TRUE(cover.ringDraws({420, 500}, 10));
    });
    EXPECT_EQ(desktop().windowImagesTaken.load(), 4);
    onTap([&] {
        WindowCover none;
        EXPECT_TRUE(none.ringDraws({420, 500}, 10));
    });
}

}  // namespace
}  // namespace kestramond
