/*
 * Sends clicks, keys and pointer moves to hosted views and checks what the controls do with them.
 * An action changes state held by the host, the body runs again, and the probe then looks for the
 * new text. Bindings are also checked on their own, without a view, and a window is checked for
 * taking the size of the content hosted in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

// A counter whose button counts while enabled, and a checkbox that switches the button off.
struct ControlsCounter {
    // State is looked up by key, and 0 and false apply until something is stored, so a body that
    // runs again sees the last value set. The button captures the count handle by value, because
    // its closure is called after this body has returned. One locked state feeds both the toggle
    // and the button's disabled flag.
    View body(Context& ctx) const {
        auto count = ctx.state<int>("count", 0);
        auto locked = ctx.state<bool>("locked", false);
        return VStack({Text("count " + std::to_string(count.get())),
                       Button("Add", [count] { count.set(count.get() + 1); })
                           .buttonStyle(ButtonStyle::borderedProminent)
                           .disabled(locked.get())
                           .keyboardShortcut(KeyboardShortcut::defaultAction),
                       Toggle(locked.binding(), Text("Locked"))});
    }
};

class ControlsTest : public testing::PlatformFixture {};

TEST_F(ControlsTest, StateSurvivesUpdatesAndControlsActOnIt) {
    HostingView host{View(ControlsCounter{})};
    testing::Probe p(host);
    EXPECT_TRUE(p.exists(testing::text("count 0")));
    ASSERT_TRUE(ControlActions::click(host, p.find(testing::text("Add")).center()));
    EXPECT_TRUE(p.exists(testing::text("count 1")));
    EXPECT_TRUE(ControlActions::key(host, 36)) << "Return presses the default action";
    EXPECT_TRUE(p.exists(testing::text("count 2")));

    ASSERT_TRUE(ControlActions::click(host, p.find(testing::text("Locked")).center()));
    EXPECT_FALSE(ControlActions::click(host, p.find(testing::text("Add")).center()))
        << "a disabled button takes the click and does nothing";
    // The result is not checked here; what counts is that the shortcut of a disabled button leaves
    // the count at 2.
    ControlActions::key(host, 36);
    EXPECT_TRUE(p.exists(testing::text("count 2")));
    EXPECT_FALSE(ControlActions::key(host, 53)) << "no cancel action here";
}

TEST_F(ControlsTest, BindingsMapBothWaysAndHoverTellsEnterAndLeave) {
    int stored = 4;
    Binding<int> number([&] { return stored; }, [&](int v) { stored = v; });
    // The mapped binding stores nothing itself: get turns 4 into "4", and set passes "7" through
    // stoi into stored. As stoi throws on text that does not start with a number, set needs
    // numeric text.
    Binding<std::string> text =
        number.map<std::string>([](const int& v) { return std::to_string(v); },
                                [](const std::string& s) { return std::stoi(s); });
    EXPECT_EQ(text.get(), "4");
    text.set("7");
    EXPECT_EQ(stored, 7);
    EXPECT_EQ(Binding<int>::constant(3).get(), 3);

    std::vector<bool> heard;
    HostingView host{Text("hover me").onHover([&](bool in) { heard.push_back(in); })};
    testing::Probe p(host);
    const Point inside = p.find(testing::text("hover me")).center();
    ControlActions::hover(host, inside);
    // A second move to the same point adds no event, so the list holds one enter, and nullopt then
    // gives the leave.
    ControlActions::hover(host, inside);
    ControlActions::hover(host, std::nullopt);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// The origin 100, 200 stays, while the 10 by 10 size gives way to the content's 120 by 40.
TEST_F(ControlsTest, AHostedWindowTakesItsContentsFittingSize) {
    Window window({100, 200, 10, 10}, StyleMask::titled, BackingStore::buffered, false);
    auto host = hostInWindow(window, Text("Hello").frame(120, 40));
    EXPECT_EQ(window.frame(), Rect(100, 200, 120, 40));
    EXPECT_EQ(window.contentView(), host.get());
}

}  // namespace
}  // namespace platform::ui
