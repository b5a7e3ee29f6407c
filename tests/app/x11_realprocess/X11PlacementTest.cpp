// Where the ring of a real Kestramond on X11 opens when the pointer is near an edge or a corner
// of the screen, a panel of the window manager's taking its top (`_NET_WORKAREA`): the whole ring
// shows inside the visible frame, its hub pushed in from each edge by the ring's reach and no
// more, and the pointer is left where it was or put on the hub, never anywhere else.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/testing/Probe.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond {
namespace {

using namespace realx11;

// The bounding box of the bright pixels of `rect` (root coordinates); none when there are none.
std::optional<platform::Rect> placementBrightBox(const platform::drawing::Bitmap& screen,
                                                 const platform::Rect& rect) {
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    for (int y = std::max(0, static_cast<int>(rect.minY()));
         y < std::min(screen.height, static_cast<int>(rect.maxY())); ++y)
        for (int x = std::max(0, static_cast<int>(rect.minX()));
             x < std::min(screen.width, static_cast<int>(rect.maxX())); ++x)
            if (brightPixels(screen, platform::Rect(x, y, 1, 1)) > 0) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return std::nullopt;
    return platform::Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

using X11PlacementTest = X11RealProcessFixture;

constexpr const char* kLanded = "[MTRACK] glide LANDED";
constexpr const char* kRanOut = "[TRAIL] run-out";

TEST_F(X11PlacementTest, NearAnEdgeTheWholeRingShowsInsideTheVisibleFrame) {
    const platform::Rect visible(0, 30, 1920, 1050);
    client().setWorkArea(visible);
    editConfiguration([](platform::Json&) {});  // past the first run
    // The program says when the hand's glide to the hub landed and when its trail ran out.
    keepDiagnosticLog();
    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "placement");
    ASSERT_TRUE(launched(program)) << program.err();
    ASSERT_TRUE(ringParked()) << program.err();

    // The ring in the middle of the screen, for its size.
    client().moveTo(960, 560);
    std::optional<Client::Shown> shown = typeChordForRing();
    ASSERT_TRUE(shown) << program.err();
    std::optional<platform::drawing::Bitmap> screen = settledScreen(*shown);
    ASSERT_TRUE(screen);
    const int whole = brightPixels(*screen, shown->root);
    const std::optional<platform::Rect> middle = placementBrightBox(*screen, shown->root);
    ASSERT_TRUE(middle);
    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    ASSERT_TRUE(noRing());

    struct Case {
        const char* name;
        int x, y;
    };
    std::optional<double> reach;
    for (const Case& c : {Case{"top left", 4, 34}, Case{"top right", 1916, 34},
                          Case{"bottom left", 4, 1076}, Case{"left edge", 2, 560},
                          Case{"over the panel at the top", 960, 8}}) {
        SCOPED_TRACE(c.name);
        client().moveTo(c.x, c.y);
        const int glides = logged(kLanded);
        shown = typeChordForRing();
        ASSERT_TRUE(shown) << program.err();
        // The hand glides in from the edge, drawing a trail that fades: the picture is read once
        // the trail has run out, whatever the time it took (a program held up on a busy machine
        // leaves the trail standing for longer than the screen needs to look still).
        ASSERT_TRUE(waitForLogged(kLanded, glides + 1)) << program.err();
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::string log = diagnosticLog();
                const auto ranOut = log.rfind(kRanOut);
                return ranOut != std::string::npos && ranOut > log.rfind(kLanded);
            },
            kDeadline))
            << "the glide's trail never ran out";
        screen = settledScreen(*shown);
        ASSERT_TRUE(screen);
        const std::optional<platform::Rect> ring = placementBrightBox(*screen, shown->root);
        ASSERT_TRUE(ring);
        EXPECT_TRUE(visible.contains(*ring))
            << "the ring at (" << ring->minX() << "," << ring->minY() << " " << ring->width() << "×"
            << ring->height() << ") leaves the visible frame";
        EXPECT_NEAR(ring->width(), middle->width(), 4) << "the ring is cut";
        EXPECT_NEAR(ring->height(), middle->height(), 4) << "the ring is cut";
        EXPECT_GT(brightPixels(*screen, shown->root), whole * 9 / 10) << "pills are missing";
        // The hub stands where the pointer was, pushed in from each edge no further than the
        // ring's reach (the same for every edge: the first corner tells it).
        const platform::Point hub(shown->root.midX(), shown->root.midY());
        if (!reach) reach = hub.x - visible.minX();
        const double x = std::clamp<double>(c.x, visible.minX() + *reach, visible.maxX() - *reach);
        const double y = std::clamp<double>(c.y, visible.minY() + *reach, visible.maxY() - *reach);
        EXPECT_NEAR(hub.x, x, 1) << "reach " << *reach;
        EXPECT_NEAR(hub.y, y, 1) << "reach " << *reach;
        const platform::Point pointer = client().pointer();
        const bool stayed = std::hypot(pointer.x - c.x, pointer.y - c.y) <= 2;
        const bool onHub = std::hypot(pointer.x - hub.x, pointer.y - hub.y) <= 2;
        EXPECT_TRUE(stayed || onHub) << "the pointer went to (" << pointer.x << "," << pointer.y
                                     << "); the hub is at (" << hub.x << "," << hub.y << ")";
        EXPECT_TRUE(platform::drawing::Image::fromBitmap(*screen, 1, c.name)
                        .writePng(platform::testing::snapshotPath(
                            std::string("ring-at-edge-") + std::to_string(c.x) + "-" +
                                std::to_string(c.y),
                            "x11")));
        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        ASSERT_TRUE(noRing());
    }
    quit(program);
    client().setWorkArea(std::nullopt);
}

}  // namespace
}  // namespace kestramond
