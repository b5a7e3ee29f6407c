#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

using testing::Probe;

class WindowFollowingTest : public testing::PlatformFixture {
protected:
    Window window{{0, 0, 300, 200}, StyleMask::titled | StyleMask::closable | StyleMask::resizable,
                  BackingStore::buffered, false};
    std::vector<std::string> heard;
    View watched(const std::string& name) {
        return Text(name)
            .onAppear([this, name] { heard.push_back("appear " + name); })
            .onDisappear([this, name] { heard.push_back("disappear " + name); });
    }
};

// This test verifies that a tree in a window appears and disappears with the window: not before
// the window first comes in, gone at each order out, back at each order in; a view that comes or
// goes while the window is out runs neither handler then.
TEST_F(WindowFollowingTest, AppearAndDisappearFollowTheWindow) {
    auto host = std::make_shared<HostingView>(VStack({watched("a")}));
    window.setContentView(host);
    host->updateNow();
    EXPECT_TRUE(heard.empty()) << "the window was never in";
    window.orderFront();
    EXPECT_EQ(heard, std::vector<std::string>{"appear a"});
    window.orderOut();
    EXPECT_EQ(heard, (std::vector<std::string>{"appear a", "disappear a"}));
    host->setRootView(VStack({watched("b")}));
    host->updateNow();
    EXPECT_EQ(heard.size(), 2u) << "out of sight: neither a's disappear nor b's appear";
    window.makeKeyAndOrderFront();
    EXPECT_EQ(heard.back(), "appear b");
    EXPECT_EQ(heard.size(), 3u);

    // A host outside any window keeps its first-update behaviour.
    heard.clear();
    HostingView loose(watched("c"));
    loose.updateNow();
    EXPECT_EQ(heard, std::vector<std::string>{"appear c"});
}

// This test verifies the environment a following host takes from its window: active while the
// window is key, the scheme of the window's appearance.
TEST_F(WindowFollowingTest, TheEnvironmentFollowsTheWindow) {
    bool active = true;
    ColorScheme scheme = ColorScheme::light;
    struct Reader {
        bool* active;
        ColorScheme* scheme;
        View body(Context& ctx) const {
            *active = ctx.env().appearsActive;
            *scheme = ctx.env().colorScheme;
            return Text("x");
        }
    };
    auto host = std::make_shared<HostingView>(View(Reader{&active, &scheme}));
    window.setContentView(host);
    host->setEnvironmentFollowsWindow(true);
    window.makeKeyAndOrderFront();
    host->updateNow();
    EXPECT_TRUE(active);
    Application::shared().setKeyWindow(nullptr);
    host->updateNow();
    EXPECT_FALSE(active);
    window.setAppearance(drawing::Appearance::darkAqua());
    host->updateNow();
    EXPECT_EQ(scheme, ColorScheme::dark);
}

// This test verifies the field editor: a focused text field makes it the window's first
// responder, and focus leaving gives the keys back to the host; a field under
// `focusEffectDisabled` draws no focus ring.
TEST_F(WindowFollowingTest, AFocusedFieldMakesTheFieldEditorFirstResponder) {
    std::string text = "abc";
    Binding<std::string> bound{[&] { return text; }, [&](std::string t) { text = std::move(t); }};
    auto host = hostInWindow(window, VStack({TextField("Name", bound).focusEffectDisabled(),
                                             Button("Go", [] {}).focusable(true)}));
    window.makeKeyAndOrderFront();
    Probe p(*host);
    EXPECT_EQ(window.firstResponder(), nullptr);
    p.find(testing::control(ControlInfo::Kind::textField)).press();
    ASSERT_NE(window.firstResponder(), nullptr);
    EXPECT_EQ(window.firstResponder(), &window.fieldEditor());
    EXPECT_TRUE(static_cast<platform::TextView&>(window.fieldEditor()).isFieldEditor);
    const testing::Selector shape{[](const RNode& n) { return n.kind == NodeKind::shape; }, "shape"};
    const std::size_t shapes = p.findAll(shape).size();
    host->clearFocus();
    host->updateNow();
    EXPECT_EQ(window.firstResponder(), host.get());
    EXPECT_EQ(p.findAll(shape).size(), shapes) << "no ring came or went with focus";
}

// This test verifies the title bar's buttons: a titled window has those its style asks for, in
// the title bar's view at the top, the close button closing as the delegate allows; the
// delegate hears each resize.
TEST_F(WindowFollowingTest, TheTitleBarsButtons) {
    struct Delegate : WindowDelegate {
        int resizes = 0;
        bool allow = false;
        void windowDidResize(Window&) override { ++resizes; }
        bool windowShouldClose(Window&) override { return allow; }
    } delegate;
    window.setDelegate(&delegate);
    ASSERT_NE(window.standardWindowButton(WindowButton::close), nullptr);
    EXPECT_EQ(window.standardWindowButton(WindowButton::miniaturize), nullptr);
    ASSERT_NE(window.standardWindowButton(WindowButton::zoom), nullptr);
    EXPECT_EQ(window.standardWindowButton(WindowButton::close)->superview(), window.titlebarView());
    EXPECT_EQ(window.titlebarView()->frame(), Rect(0, 200 - 28, 300, 28));
    window.orderFront();
    auto* close = dynamic_cast<platform::Button*>(window.standardWindowButton(WindowButton::close));
    ASSERT_NE(close, nullptr);
    close->performClick();
    EXPECT_TRUE(window.isVisible());
    delegate.allow = true;
    close->performClick();
    EXPECT_FALSE(window.isVisible());
    window.setFrame({0, 0, 400, 250}, true);
    EXPECT_EQ(delegate.resizes, 1);
    EXPECT_EQ(window.titlebarView()->frame(), Rect(0, 250 - 28, 400, 28));
    window.setDelegate(nullptr);

    Window bare({0, 0, 10, 10}, StyleMask::borderless, BackingStore::buffered, false);
    EXPECT_EQ(bare.titlebarView(), nullptr);
}

}  // namespace
}  // namespace platform::ui
