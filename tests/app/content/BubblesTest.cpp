// The hover bubbles on the manual clock: the delayed show, moving away and back, re-scheduling,
// the gates, the text rules with the "[BUBBLE] none for '" line, and the bubble's position.

#include "ContentFixture.h"
#include "Kestramond/log/DebugLog.h"

namespace kestramond {
namespace {

using platform::Point;

constexpr std::uint64_t kSecond = 1000000000;

class BubblesTest : public testing::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        model.isPresented = true;
        std::vector<SliceConfig> rows = model.slices();
        for (SliceConfig& p : rows) p.hotkey = "cmd+k";
        model.slices = rows;
        DebugLog::setOnLine([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        ContentFixture::TearDown();
    }
    void hover(std::optional<int> k) {
        model.hoveredPillContact = k;
        content.scheduleHotkeyBubble(k, kSecond);
    }
    std::optional<int> shown() const { return content.hotkeyBubbleIndex.peek(); }
    std::vector<std::string> lines;
};

TEST_F(BubblesTest, ShowsOnlyAfterAFullSecondOnThePill) {
    hover(2);
    advance(0.5);
    hover(3);
    advance(0.5);
    hover(2);
    advance(0.9);
    EXPECT_FALSE(shown());
    advance(0.1);
    EXPECT_EQ(shown(), 2);
}

TEST_F(BubblesTest, ReschedulingTheShownPillKeepsItsBubble) {
    hover(4);
    advance(1);
    ASSERT_EQ(shown(), 4);
    content.scheduleHotkeyBubble(4, kSecond);
    EXPECT_EQ(shown(), 4);
    hover(5);
    EXPECT_FALSE(shown());  // another pill: the old bubble fades at once
}

TEST_F(BubblesTest, GatesOfTheRootBubble) {
    model.menuKind = RingKind::compass;
    hover(1);
    advance(2);
    EXPECT_FALSE(shown());
    model.menuKind = RingKind::universal;

    hover(1);
    model.stickySelection = 1;  // armed during the delay
    advance(2);
    EXPECT_FALSE(shown());
    hover(1);  // armed already: nothing is scheduled
    model.stickySelection = std::nullopt;
    advance(2);
    EXPECT_FALSE(shown());

    hover(9);
    advance(2);
    EXPECT_FALSE(shown());
}

TEST_F(BubblesTest, PetalBubbleHasNoCompassRule) {
    model.menuKind = RingKind::compass;
    openFolder(0, 2);
    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[1].hotkey = "cmd+j";
    model.satelliteSlices = petals;
    model.satelliteHovered = 1;
    content.scheduleSatBubble(1, kSecond);
    advance(1);
    EXPECT_EQ(content.satBubbleIndex.peek(), 1);
}

TEST_F(BubblesTest, TextRules) {
    SliceConfig folderPill = folder("Apps");
    folderPill.hideLabel = true;
    EXPECT_FALSE(content.bubbleText(folderPill));  // a folder names nothing, has no glyphs

    SliceConfig shortcut = pill("Copy");
    shortcut.hotkey = "cmd+c";
    EXPECT_EQ(content.bubbleText(shortcut), "⌘ C");  // its face draws the label
    shortcut.hideLabel = true;
    shortcut.icon = "doc.on.doc";
    EXPECT_EQ(content.bubbleText(shortcut), "Copy  ⌘ C");

    SliceConfig launcher = pill("Mail");
    launcher.actionType = "launch";
    launcher.hotkey = "cmd+m";
    EXPECT_FALSE(content.bubbleText(launcher));
}

TEST_F(BubblesTest, NothingToSayLogsOnce) {
    std::vector<SliceConfig> rows = model.slices();
    rows[3].hotkey = "";
    rows[3].actionType = "launch";
    model.slices = rows;
    hover(3);
    runUntilIdle();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(15), "[BUBBLE] none for 'p3' hide=false drawn=true type=launch");
    advance(2);
    EXPECT_FALSE(shown());
}

TEST_F(BubblesTest, PositionStaysInsideAndOffThePill) {
    const Point centre(h(), h());
    const Point atCentre = content.bubblePosition(centre, "x");
    EXPECT_NEAR(atCentre.x, h(), 1e-9);
    // Straight up from the top pill: outward by the pill's half and margins.
    const Point top = content.pillCenter(0);
    const Point above = content.bubblePosition(top, "cmd+k");
    EXPECT_NEAR(above.x, top.x, 1e-9);
    EXPECT_NEAR(above.y, top.y - (12 + 31 + 6), 1e-9);
    // A long text at a side pill is pulled back inside the panel.
    const Point side = content.pillCenter(2);
    const Point clamped = content.bubblePosition(side, std::string(60, 'w'));
    const double o = content.panelOverhang();
    EXPECT_LE(clamped.x, o + 2 * h() - 2);
}

}  // namespace
}  // namespace kestramond
