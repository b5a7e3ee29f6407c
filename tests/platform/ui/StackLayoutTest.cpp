#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Layouts.h"

namespace platform::ui {
namespace {

using platform::testing::Probe;
using platform::testing::tag;

class StackLayoutTest : public testing::PlatformFixture {};

constexpr double kGrow = std::numeric_limits<double>::infinity();

// At 10 pt the fixed shaper gives 6 pt a character and 12 pt a line.
View stackText(const char* s, const char* name) {
    return Text(s).font(Font::system(10)).lineLimit(1).tag(name);
}

// A colour no longer along the stack's axis than `max`.
View stackBar(double max, const char* name, bool vertical = false) {
    const std::optional<double> none;
    return ColorView(Color::black)
        .flexFrame(vertical ? none : 0.0, none, vertical ? none : max, vertical ? 0.0 : none, none,
                   vertical ? max : none)
        .tag(name);
}

struct StackPart {
    const char* tag;
    double length;               // along the stack's axis
    const char* text = nullptr;  // what a text shows, where it is one
};

// A stack of `children` with no spacing, `length` long, ending with the tag "end".
struct StackCase {
    const char* name;
    std::vector<View> children;
    double length;
    std::vector<StackPart> parts;
};

void expectStackCases(std::vector<StackCase>& cases, bool vertical) {
    for (StackCase& c : cases) {
        HostingView host(vertical ? VStack(c.children, 0).frame(40, c.length)
                                  : HStack(c.children, 0).frame(c.length, 20));
        Probe p(host);
        host.updateNow();
        for (const StackPart& part : c.parts) {
            const Rect f = p.find(tag(part.tag)).frame();
            EXPECT_NEAR(vertical ? f.height() : f.width(), part.length, 1e-9)
                << c.name << ": " << part.tag;
            if (part.text) {
                EXPECT_EQ(p.find(tag(part.tag)).text(), part.text) << c.name << ": " << part.tag;
            }
        }
        // The last child sits at the stack's end: the spacer filled the room between.
        const Rect end = p.find(tag("end")).frame();
        EXPECT_NEAR(vertical ? end.maxY() : end.maxX(), c.length, 1e-9) << c.name;
    }
}

// This test verifies how a horizontal stack shares its width: a child with a largest width is
// offered room before a spacer, so a text that fits is never cut for the spacer's sake; texts
// too long for the room share it, a higher layout priority is served first, and a spacer and a
// child that grows without end share what is left equally.
TEST_F(StackLayoutTest, AHorizontalStackOffersRoomLeastFlexibleFirst) {
    std::vector<StackCase> cases = {
        {"a text and a spacer: the text keeps its ideal width",
         {stackText("abcdefghij", "a"), Spacer(), stackText("z", "end")},
         100,
         {{"a", 60, "abcdefghij"}, {"end", 6, "z"}}},
        {"two texts and a spacer: both whole, the spacer takes the rest",
         {stackText("aaaaaaaaaa", "a"), stackText("bbbbb", "b"), Spacer(), stackText("z", "end")},
         150,
         {{"a", 60, "aaaaaaaaaa"}, {"b", 30, "bbbbb"}, {"end", 6, "z"}}},
        {"two texts too long: the shorter whole, the longer cut to what it leaves",
         {stackText("aaaaaaaaaa", "a"), stackText("bbbbb", "b"), Spacer(), stackText("z", "end")},
         86,
         {{"a", 48, "aaaaaaa\xE2\x80\xA6"}, {"b", 30, "bbbbb"}, {"end", 6, "z"}}},
        {"fixed frames keep their width beside a text and a spacer",
         {ColorView(Color::black).frame(30, 10).tag("a"), stackText("bbbbbbbb", "b"), Spacer(),
          stackText("z", "end")},
         120,
         {{"a", 30}, {"b", 48, "bbbbbbbb"}, {"end", 6, "z"}}},
        {"a bounded colour takes up to its largest width before the spacer",
         {stackBar(70, "a"), Spacer(), stackText("z", "end")},
         100,
         {{"a", 70}, {"end", 6, "z"}}},
        {"a higher priority is offered all the room the others leave at least",
         {stackText("aaaaaaaaaa", "a"), layoutPriority(stackText("bbbbbbbbbb", "b"), 1),
          stackText("z", "end")},
         96,
         {{"b", 60, "bbbbbbbbbb"}, {"a", 30, "aaaa\xE2\x80\xA6"}, {"end", 6, "z"}}},
        {"too narrow: the text is cut and the spacer keeps its minimum",
         {stackText("abcdefghij", "a"), Spacer(10), stackText("z", "end")},
         52,
         {{"a", 36, "abcde\xE2\x80\xA6"}, {"end", 6, "z"}}},
        {"a spacer and a colour that grows share what the text leaves",
         {stackText("abcdefghij", "a"), Spacer(), stackBar(kGrow, "b"), stackText("z", "end")},
         106,
         {{"a", 60, "abcdefghij"}, {"b", 20}, {"end", 6, "z"}}},
    };
    expectStackCases(cases, false);
}

// This test verifies the same rule along a vertical stack: texts and bounded children keep their
// heights, the spacer takes what they leave, and a priority is served first when room is short.
TEST_F(StackLayoutTest, AVerticalStackSharesItsHeightTheSameWay) {
    auto bar = [](double max, const char* name) { return stackBar(max, name, true); };
    std::vector<StackCase> cases = {
        {"a bounded child, a spacer and a text",
         {bar(60, "a"), Spacer(), stackText("end", "end")},
         100,
         {{"a", 60}, {"end", 12, "end"}}},
        {"two bounded children too tall: equal shares",
         {bar(60, "a"), bar(60, "b"), Spacer(), stackText("end", "end")},
         92,
         {{"a", 40}, {"b", 40}, {"end", 12, "end"}}},
        {"two bounded children too tall: the priority first",
         {bar(60, "a"), layoutPriority(bar(60, "b"), 2), Spacer(), stackText("end", "end")},
         92,
         {{"a", 20}, {"b", 60}, {"end", 12, "end"}}},
    };
    expectStackCases(cases, true);
}

// This test verifies that a custom layout reads a subview's layout priority as a layout value.
TEST_F(StackLayoutTest, ALayoutPriorityIsALayoutValue) {
    struct Reader {
        double* seen;
        Size sizeThatFits(Proposal, std::vector<LayoutSubview>& subviews) const {
            *seen = subviews.at(0).layoutValue("layoutPriority");
            return {10, 10};
        }
        void placeSubviews(Rect, Proposal, std::vector<LayoutSubview>&) const {}
    };
    double seen = 0;
    HostingView host(CustomLayout(Reader{&seen}, {layoutPriority(Text("x").padding(2), 3)}));
    host.updateNow();
    EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace platform::ui
