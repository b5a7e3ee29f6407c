#include <gtest/gtest.h>

#include "Kestramond/overlays/SystemCursorReader.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimCursorControl.h"
#include "PointerFixture.h"

namespace kestramond {
namespace {

using Key = SystemCursorReader::Key;
using K = SystemCursorKind;
using Metrics = platform::sim::SimCursorControl::Metrics;

class CursorReader : public testing::PointerFixture {};

// This test verifies the metrics key: half points rounded, its text form, and the screen's scale
// taken out of the pixels the window server reports.
TEST_F(CursorReader, KeysAreInRoundedHalfPoints) {
    EXPECT_EQ(Key(platform::Size(17.3, 23), platform::Point(4, 4.26)), Key(35, 46, 8, 9));
    EXPECT_EQ(Key(35, 46, 8, 9).description(), "35x46@8,9");
    cursorControl().showImage(Metrics{{17.3, 23}, {4, 4.26}});
    EXPECT_EQ(SystemCursorReader::currentKey(), Key(35, 46, 8, 9)) << "scale 2 divided out";
    cursorControl().cursorDataFails = true;
    EXPECT_EQ(SystemCursorReader::currentKey(), std::nullopt);
    EXPECT_EQ(SystemCursorReader::kind(SystemCursorReader::currentKey()), K::unknown);
}

// This test verifies the catalogue built by showing each system cursor: 28 entries, alike
// metrics of one shape keeping the first kind, alike metrics of two shapes ending ambiguous, the
// arrow put back; a cursor outside it reading as unknown.
TEST_F(CursorReader, CatalogueMergesAlikeCursors) {
    // The hand shares the arrow's image here: two shapes, one key.
    cursorControl().named["pointingHand"] = cursorControl().named["arrow"];
    const auto& table = SystemCursorReader::catalogue();
    EXPECT_EQ(cursorControl().setCalls().size(), 29u) << "28 cursors, then the arrow again";
    EXPECT_EQ(cursorControl().current(), "arrow");
    const Metrics arrow = cursorControl().named["arrow"];
    EXPECT_EQ(table.at(Key(arrow.size, arrow.hot)), K::ambiguous);
    const Metrics leftRight = cursorControl().named["resizeLeftRight"];
    EXPECT_EQ(table.at(Key(leftRight.size, leftRight.hot)), K::resizeLeftRight)
        << "the column and frame cursors look alike and keep the first kind";
    const Metrics beam = cursorControl().named["iBeam"];
    EXPECT_EQ(table.at(Key(beam.size, beam.hot)), K::iBeam);
    const auto line = messagesContaining("[CURSOR] cursor catalogue: ");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NE(line[0].find(" records — arrow=34x46@8,8 iBeam=18x36@9,18 "), std::string::npos)
        << line[0];
    EXPECT_EQ(&SystemCursorReader::catalogue(), &table) << "built once";

    cursorControl().showImage(Metrics{{40, 40}, {1, 1}});
    EXPECT_EQ(SystemCursorReader::kind(SystemCursorReader::currentKey()), K::unknown);
    cursorControl().showNamed("frameResizeTopRight");
    EXPECT_EQ(SystemCursorReader::kind(SystemCursorReader::currentKey()), K::frameResizeDiag);
}

// This test verifies the seed: it moves with every cursor change, and without the private calls
// there is none, logged once.
TEST_F(CursorReader, SeedMovesAndItsAbsenceIsLoggedOnce) {
    const auto first = SystemCursorReader::seed();
    ASSERT_TRUE(first);
    cursorControl().showNamed("iBeam");
    EXPECT_NE(SystemCursorReader::seed(), first);
    cursorControl().cursorSymbolsMissing = true;
    EXPECT_EQ(SystemCursorReader::seed(), std::nullopt);
    EXPECT_EQ(SystemCursorReader::seed(), std::nullopt);
    EXPECT_EQ(SystemCursorReader::currentKey(), std::nullopt);
    EXPECT_EQ(messagesContaining("[CURSOR] CGS cursor symbols unavailable — the dot stays a dot").size(), 1u);
}

// This test verifies the focused-text probe: text roles and the content-editable subrole, an
// element without a role, no focus, a silent system, and the 0.4 s cache.
TEST_F(CursorReader, FocusedTextProbeAsksAtMostEveryPointFourSeconds) {
    const pid_t front = desktop().frontApp()->pid;
    const auto app = platform::AxElement::application(front);
    struct Case {
        std::optional<std::string> role, subrole;
        bool silent;
        FocusedTextProbe::Answer answer;
    };
    const Case cases[] = {
        {"AXSecureTextField", std::nullopt, false, {true, "AXSecureTextField/-"}},
        {"AXGroup", "AXContentEditable", false, {true, "AXGroup/AXContentEditable"}},
        {"AXButton", std::nullopt, false, {false, "AXButton/-"}},
        {std::nullopt, "AXContentEditable", false, {false, "?/AXContentEditable"}},
        {"AXTextField", std::nullopt, true, {false, "no-focus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.role);
        const auto element = ax().add(app, c.role.value_or(""));
        if (!c.role) ax().put(element, "AXRole", 0.0);  // not a text: reads as no role
        if (c.subrole) ax().put(element, "AXSubrole", *c.subrole);
        ax().put(app, "AXFocusedUIElement", element);
        ax().systemWideSilent = c.silent;
        advance(0.5);
        EXPECT_EQ(FocusedTextProbe::focusedIsText(), c.answer);
    }
    ax().put(app, "AXFocusedUIElement", platform::AxValue(std::string("none")));
    ax().systemWideSilent = false;
    advance(0.5);
    EXPECT_EQ(FocusedTextProbe::focusedIsText(), (FocusedTextProbe::Answer{false, "no-focus"}));

    const int asked = ax().systemWideQueries();
    advance(0.1);
    FocusedTextProbe::focusedIsText();
    EXPECT_EQ(ax().systemWideQueries(), asked) << "0.1 s later: the cached answer";
    advance(0.35);
    FocusedTextProbe::focusedIsText();
    EXPECT_EQ(ax().systemWideQueries(), asked + 1);
}

}  // namespace
}  // namespace kestramond
