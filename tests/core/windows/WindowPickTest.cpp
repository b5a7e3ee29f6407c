#include "KestramondCore/windows/WindowPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestramondCore/windows/SpringPeak.h"

namespace kestramond {
namespace {

namespace wp = WindowPick;
using platform::Point;
using platform::Rect;
using platform::Size;

WindowFacts window(bool standard, bool minimised, double area = 100) {
    return {standard, minimised, "", area};
}

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.origin.x, x, 1e-9);
    EXPECT_NEAR(r.origin.y, y, 1e-9);
    EXPECT_NEAR(r.size.width, w, 1e-9);
    EXPECT_NEAR(r.size.height, h, 1e-9);
}

TEST(WindowPick, VerdictCountsOnlyPickableWindows) {
    std::vector<WindowFacts> oneAndJunk = {window(true, false), window(false, false),
                                           window(true, false, 0)};
    std::vector<WindowFacts> two = {window(true, false), window(true, true)};
    EXPECT_EQ(wp::verdict(false, two), LaunchVerdict::launch);
    EXPECT_EQ(wp::verdict(false, std::nullopt), LaunchVerdict::launch);
    EXPECT_EQ(wp::verdict(true, std::nullopt), LaunchVerdict::activate);
    EXPECT_EQ(wp::verdict(true, oneAndJunk), LaunchVerdict::activate);
    EXPECT_EQ(wp::verdict(true, two), LaunchVerdict::pick);
}

TEST(WindowPick, OrderPutsMinimisedWindowsLast) {
    std::vector<WindowFacts> windows = {window(true, true), window(true, false),
                                        window(false, false), window(true, false)};
    EXPECT_EQ(wp::order(windows), (std::vector<int>{1, 3, 0}));
}

TEST(WindowPick, UserWindowNeedsLayerZeroSizeAndSpace) {
    EXPECT_TRUE(wp::isUserWindow(0, 1, 160, 100, std::nullopt));
    EXPECT_TRUE(wp::isUserWindow(0, 0.02, 500, 500, true));
    EXPECT_FALSE(wp::isUserWindow(0, 1, 500, 500, false));
    EXPECT_FALSE(wp::isUserWindow(3, 1, 500, 500, true));
    EXPECT_FALSE(wp::isUserWindow(0, 0.01, 500, 500, true));
    EXPECT_FALSE(wp::isUserWindow(0, 1, 159.9, 500, true));
    EXPECT_FALSE(wp::isUserWindow(0, 1, 500, 99, true));
}

TEST(WindowPick, SeatsAndPetalSeats) {
    EXPECT_EQ(wp::seats(9, 7), (wp::Seats{6, true}));
    EXPECT_EQ(wp::seats(7, 7), (wp::Seats{7, false}));
    EXPECT_EQ(wp::seats(3, 1), (wp::Seats{1, false}));
    EXPECT_EQ(wp::seats(3, 0), (wp::Seats{0, false}));
    const std::vector<std::vector<int>> expected = {{},
                                                    {3},
                                                    {2, 4},
                                                    {2, 3, 4},
                                                    {1, 2, 4, 5},
                                                    {1, 2, 3, 4, 5},
                                                    {0, 1, 2, 4, 5, 6},
                                                    {0, 1, 2, 3, 4, 5, 6}};
    for (int n = 0; n < static_cast<int>(expected.size()); ++n) {
        EXPECT_EQ(wp::petalSeats(n, 7), expected[n]) << n;
    }
    EXPECT_EQ(wp::petalSeats(12, 7), expected[7]);
    EXPECT_TRUE(wp::petalSeats(3, 0).empty());
}

TEST(WindowPick, MeaningfulTitlesAndLabels) {
    EXPECT_EQ(wp::meaningfulTitle("   "), std::nullopt);
    EXPECT_EQ(wp::meaningfulTitle("  Untitled \t"), std::nullopt);
    EXPECT_EQ(wp::meaningfulTitle(""), std::nullopt);
    EXPECT_EQ(wp::meaningfulTitle("untitled"), "untitled");
    EXPECT_EQ(wp::meaningfulTitle("Report\t draft  \n two"), "Report draft two");
    EXPECT_EQ(wp::meaningfulTitle("a\u00a0b"), "a b");
    EXPECT_EQ(wp::petalLabel("", 0), "Window 1");
    EXPECT_EQ(wp::petalLabel(" Mail ", 4), "Mail");
}

TEST(WindowPick, SmallRules) {
    EXPECT_EQ(wp::atFire(true, true, false), wp::AtFire::openPicker);
    EXPECT_EQ(wp::atFire(false, true, false), wp::AtFire::waitForCensus);
    EXPECT_EQ(wp::atFire(false, true, true), wp::AtFire::fire);
    EXPECT_EQ(wp::surveyStep(false, true, true, true), wp::SurveyStep::giveUp);
    EXPECT_EQ(wp::surveyStep(true, true, true, true), wp::SurveyStep::start);
    EXPECT_EQ(wp::surveyStep(true, true, false, true), wp::SurveyStep::wait);
    EXPECT_FALSE(wp::petalConfirms(true, false, true));
    EXPECT_TRUE(wp::petalConfirms(true, true, true));
    EXPECT_EQ(wp::effectiveConfirmStyle("hold", true), "inline");
    EXPECT_EQ(wp::effectiveConfirmStyle("hold", false), "hold");
    EXPECT_TRUE(wp::scanFindsWindow("AXWindow", "AXDialog"));
    EXPECT_FALSE(wp::scanFindsWindow("AXWindow", std::nullopt));
    EXPECT_FALSE(wp::scanFindsWindow("AXSheet", "AXStandardWindow"));
    EXPECT_TRUE(wp::keepsLookingForWindow(1.49, true));
    EXPECT_FALSE(wp::keepsLookingForWindow(1.5, true));
    EXPECT_TRUE(wp::cardTearsOut(60, 40));
    EXPECT_FALSE(wp::cardTearsOut(59, 40));
    EXPECT_TRUE(wp::cardTearsOut(11, 7));  // 10.5 rounds up to 11
    EXPECT_EQ(wp::leavingStep(0.3, 0.5), 0);
    EXPECT_EQ(wp::leavingStep(0.3, -1), 0.3);
    auto a = platform::Uuid::random(), b = platform::Uuid::random();
    EXPECT_EQ(wp::stopEnds(a, a, b), (wp::StopEnds{true, false}));
    EXPECT_EQ(wp::stopEnds(a, std::nullopt, a), (wp::StopEnds{false, true}));
}

TEST(WindowPick, KeepScansNeedsANewMissAndAQuietSpell) {
    std::set<uint32_t> before = {1, 2};
    EXPECT_FALSE(wp::keepScans({1, 2}, before, std::nullopt));
    EXPECT_TRUE(wp::keepScans({1, 3}, before, std::nullopt));
    EXPECT_FALSE(wp::keepScans({3}, before, 29.9));
    EXPECT_TRUE(wp::keepScans({3}, before, 30));
}

TEST(WindowPick, FrameMatch) {
    Rect r(0, 0, 100, 100);
    EXPECT_EQ(wp::frameMatch(r, r), 0.0);
    EXPECT_EQ(wp::frameMatch(r.offsetBy(61, 0), r), std::nullopt);
    EXPECT_EQ(wp::frameMatch(Rect(-20, 0, 140, 100), r), 0.0);
    EXPECT_EQ(wp::frameMatch(Rect(-21, 0, 142, 100), r), std::nullopt);
    EXPECT_EQ(wp::frameMatch(Rect(0, 0, 100, 150), r), std::nullopt);
}

TEST(WindowPick, CardSizes) {
    struct Case {
        double aspect, w, h;
    } cases[] = {{16.0 / 9, 240, 162.25},
                 {4.0 / 3, 240, 205},
                 {1, 206, 228},
                 {0.5, 150, 228},
                 {4, 240, 148},
                 {0, 240, 176.5},
                 {-2, 240, 176.5},
                 {std::numeric_limits<double>::infinity(), 240, 176.5},
                 {std::nan(""), 240, 176.5},
                 {0.01, 150, 228},
                 {100, 240, 148}};
    for (const auto& c : cases) {
        Size s = wp::cardSize(c.aspect);
        EXPECT_NEAR(s.width, c.w, 1e-9) << c.aspect;
        EXPECT_NEAR(s.height, c.h, 1e-9) << c.aspect;
    }
    expectRect(wp::cardPictureBox({240, 176.5}), 6, 28, 228, 142.5);
}

TEST(WindowPick, StrandAnchorLeavesThePetalTowardTheHub) {
    Point a = wp::strandAnchor({100, 100}, {2, 0}, 40);
    EXPECT_NEAR(a.x, 80, 1e-9);
    EXPECT_NEAR(a.y, 100, 1e-9);
    Point d = wp::strandAnchor({0, 0}, {1, 1}, 40);
    EXPECT_NEAR(d.x, -20, 1e-9);
    EXPECT_NEAR(d.y, -20, 1e-9);
    Point z = wp::strandAnchor({0, 0}, {0, 0}, 40);
    EXPECT_NEAR(z.y, -20, 1e-9);
}

const double kPeak = 1 + SpringPeak::overshoot(0.68);
const Rect kVisible(0, 0, 1000, 800);

TEST(WindowPick, CardFrames) {
    Size card{240, 176.5};
    expectRect(
        wp::cardFrame({500, 500}, {1, 0}, 40, card, kPeak, kVisible, wp::CardGrowth::overPill), 480,
        411.75, 240, 176.5);
    expectRect(
        wp::cardFrame({500, 500}, {1, 0}, 40, card, kPeak, kVisible, wp::CardGrowth::outward), 516,
        411.75, 240, 176.5);
    expectRect(
        wp::cardFrame({500, 500}, {0.8, 0.6}, 40, card, kPeak, kVisible, wp::CardGrowth::overPill),
        480, 480, 240, 176.5);
    expectRect(
        wp::cardFrame({500, 500}, {0.8, 0.6}, 40, card, kPeak, kVisible, wp::CardGrowth::outward),
        508.8, 501.6, 240, 176.5);
    Rect nearEdge =
        wp::cardFrame({900, 500}, {1, 0}, 40, card, kPeak, kVisible, wp::CardGrowth::overPill);
    EXPECT_NEAR(nearEdge.origin.x, 741.144, 0.001);
    // The peak-size card ends 8 points inside the edge; the resting card further in.
    EXPECT_LT(nearEdge.maxX(), 992);
    Rect wide = wp::cardFrame({100, 100}, {1, 0}, 40, card, kPeak, Rect(0, 0, 200, 800),
                              wp::CardGrowth::overPill);
    // Its peak-size frame, which grows from the same left edge, is the one centred.
    double peakWidth = 40 + 200 * kPeak;
    EXPECT_NEAR(wide.minX() + peakWidth / 2, 100, 1e-9);
}

TEST(WindowPick, CardPoses) {
    Rect card = wp::cardFrame({500, 500}, {1, 0}, 40, {240, 176.5}, kPeak, kVisible,
                              wp::CardGrowth::overPill);
    auto pose = [&](double p) {
        return wp::cardPose(p, {500, 500}, {1, 0}, 40, 10, card, wp::CardGrowth::overPill);
    };
    wp::CardPose half = pose(0.5);
    expectRect(half.rect, 480, 445.875, 140, 108.25);
    EXPECT_DOUBLE_EQ(half.corner, 14);
    EXPECT_DOUBLE_EQ(half.face, 0);
    EXPECT_NEAR(half.content, 2.0 / 3, 1e-12);
    wp::CardPose start = pose(0);
    expectRect(start.rect, 480, 480, 40, 40);
    EXPECT_EQ(start.corner, 10);
    EXPECT_EQ(start.face, 1);
    EXPECT_EQ(start.content, 0);
    wp::CardPose end = pose(1);
    expectRect(end.rect, card.origin.x, card.origin.y, 240, 176.5);
    EXPECT_EQ(end.corner, 18);
    EXPECT_EQ(end.face, 0);
    EXPECT_EQ(end.content, 1);
    wp::CardPose over = pose(1.05);
    EXPECT_GT(over.rect.width(), card.width());
    EXPECT_EQ(over.corner, 18);

    Rect panel =
        wp::cardWindowFrame({500, 500}, {1, 0}, 40, card, kPeak, 10.5, wp::CardGrowth::overPill);
    EXPECT_TRUE(panel.contains(pose(kPeak).rect.insetBy(-10, -10)));
    EXPECT_EQ(panel.origin.x, std::floor(panel.origin.x));
    EXPECT_EQ(panel.size.width, std::floor(panel.size.width));
}

TEST(WindowPick, CardHitsAndHover) {
    Rect card(10, 10, 100, 50);
    EXPECT_TRUE(wp::cardHit({110, 60}, card));
    EXPECT_FALSE(wp::cardHit({110.1, 60}, card));
    EXPECT_TRUE(wp::cardCounts(0.5));
    EXPECT_FALSE(wp::cardCounts(0.49));
    using S = wp::HoverCardStep;
    EXPECT_EQ(wp::hoverCard(true, true, true, true, true, false), S::keep);
    EXPECT_EQ(wp::hoverCard(true, false, true, true, true, true), S::present);
    EXPECT_EQ(wp::hoverCard(true, false, true, true, false, false), S::present);
    EXPECT_EQ(wp::hoverCard(true, true, true, true, false, false), S::grow);
    EXPECT_EQ(wp::hoverCard(true, true, true, false, false, false), S::keep);
    EXPECT_EQ(wp::hoverCard(false, false, true, true, false, false), S::retract);
    EXPECT_EQ(wp::hoverCard(false, false, true, false, false, false), S::keep);
}

TEST(WindowPick, PreviewSources) {
    using P = wp::PreviewSource;
    EXPECT_EQ(wp::previewSource(false, true, true, true, true),
              P::fallback(wp::FallbackReason::noPermission));
    EXPECT_EQ(wp::previewSource(true, true, true, true, true),
              P::fallback(wp::FallbackReason::minimised));
    EXPECT_EQ(wp::previewSource(true, false, true, false, true), P::kept());
    EXPECT_EQ(wp::previewSource(true, false, true, true, true), P::cached());
    EXPECT_EQ(wp::previewSource(true, false, false, true, false), P::capture());
    EXPECT_FALSE(wp::carriedPictureStays(P::fallback(wp::FallbackReason::blank)));
    EXPECT_TRUE(wp::carriedPictureStays(P::kept()));
}

TEST(WindowPick, BlankPictures) {
    std::vector<uint8_t> grey(8 * 8 * 3, 120);
    for (int i = 0; i < 8 * 3; ++i) grey[i] = static_cast<uint8_t>(i * 10);
    EXPECT_TRUE(wp::shotShowsNothing(grey, 8, 8, true));

    std::vector<uint8_t> half(8 * 8 * 3, 0);
    for (int p = 32; p < 64; ++p) {
        half[p * 3] = static_cast<uint8_t>(p * 3);
        half[p * 3 + 1] = static_cast<uint8_t>(200 - p);
        half[p * 3 + 2] = 90;
    }
    EXPECT_TRUE(wp::shotShowsNothing(half, 8, 8, false));
    EXPECT_FALSE(wp::shotShowsNothing(half, 8, 8, true));
    EXPECT_TRUE(wp::shotShowsNothing(std::vector<uint8_t>(8 * 8 * 3, 7), 8, 8, true));
    EXPECT_TRUE(wp::shotShowsNothing(half, 8, 1, true));
    EXPECT_TRUE(wp::shotShowsNothing({1, 2, 3}, 8, 8, true));
}

TEST(WindowPick, RunningDots) {
    EXPECT_EQ(wp::runningDots(true, 12, true), 7);
    EXPECT_EQ(wp::runningDots(true, 0, true), 1);
    EXPECT_TRUE(wp::runningDotIsGray(true, 0, true));
    EXPECT_FALSE(wp::runningDotIsGray(true, 2, true));
    EXPECT_EQ(wp::runningDots(true, 3, false), 0);
    EXPECT_EQ(wp::runningDots(true, std::nullopt, true), 1);
    EXPECT_EQ(wp::runningDotsThatFit(40), 5);
    EXPECT_EQ(wp::runningDotsThatFit(1), 1);
    EXPECT_EQ(wp::dotsShown(3, true), 0);
    EXPECT_EQ(wp::dotsShown(-1, false), 0);
}

TEST(SpringPeak, Overshoot) {
    EXPECT_EQ(SpringPeak::overshoot(1), 0);
    EXPECT_EQ(SpringPeak::overshoot(std::nan("")), 0);
    EXPECT_EQ(SpringPeak::overshoot(0), 1);
    EXPECT_EQ(SpringPeak::overshoot(-0.5), 1);
    EXPECT_NEAR(SpringPeak::overshoot(0.68), 0.0543, 0.0001);
}

}  // namespace
}  // namespace kestramond
