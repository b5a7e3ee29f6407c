#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RingWarmth.h"
#include "Platform/sim/Desktop.h"
#include "Platform/windows/WindowList.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

class OnScreenProbe : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        openOn({layer("A", pills(6))});
        model->isPresented = true;
        ring->panel()->setLevel(platform::WindowLevels::popUpMenu);
        ring->panel()->orderFront();
        ScreenSpace::setPrimaryHeight(desktop().screens().front().frame.maxY());
    }
    std::vector<std::string> pieces() {
        const auto lines = logged("[ONSCREEN]");
        EXPECT_EQ(lines.size(), 1u);
        std::vector<std::string> out;
        if (lines.empty()) return out;
        std::string rest = lines.back().substr(std::string("[ONSCREEN] ").size());
        for (std::size_t at; (at = rest.find(" | ")) != std::string::npos;
             rest = rest.substr(at + 3))
            out.push_back(rest.substr(0, at));
        out.push_back(rest);
        return out;
    }
};

// This test verifies the probe's line: the panel where the server lists it, the veil that is not
// built, what lies in front of the panel, what the panel believes, and the screen's colour at the
// hub and beside it (the display's paint, in memory order).
TEST_F(OnScreenProbe, DescribesWhereTheRingIsAndWhatCoversIt) {
    platform::WindowInfo cover;
    cover.number = 77;
    cover.ownerPid = 4242;
    cover.ownerName = "Cover";
    cover.layer = 200;
    cover.bounds = {0, 0, 50, 50};
    desktop().foreignWindows.push_back(cover);
    ring->ringWarmth().onScreenProbe();
    const auto got = pieces();
    ASSERT_EQ(got.size(), 5u);
    const int number = ring->panel()->windowNumber();
    EXPECT_TRUE(got[0].starts_with("panel #" + std::to_string(number) + " z=1 alpha=1.00 bounds=("))
        << got[0];
    EXPECT_TRUE(got[0].ends_with(" 400x400) layer=101")) << got[0];
    EXPECT_EQ(got[1], "veil #0 NOT LISTED");
    EXPECT_EQ(got[2], "above: Cover#77");
    EXPECT_EQ(got[3], "appkit: visible=1 occluded=0 alpha=1.00 frame=(500,300)");
    EXPECT_EQ(got[4], "px hub=153,102,51 outside=153,102,51");
}

// This test verifies what the probe leaves out or marks: no "above:" for a frontmost panel, the
// colour marked "no-symbol" without the display picture, and nothing at all without a session.
TEST_F(OnScreenProbe, MissingPiecesAreMarkedOrLeftOut) {
    desktop().displayImagesMissing = true;
    ring->ringWarmth().onScreenProbe();
    const auto got = pieces();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[0].starts_with("panel #")) << got[0];
    EXPECT_TRUE(got[0].find(" z=0 ") != std::string::npos) << got[0];
    EXPECT_EQ(got[3], "px hub=no-symbol outside=no-symbol");

    model->isPresented = false;
    ring->ringWarmth().onScreenProbe();
    EXPECT_EQ(logged("[ONSCREEN]").size(), 1u) << "no session: no line";
}

}  // namespace
}  // namespace kestramond
