/*
 * Opens sheets, popovers, alerts, dialogs and tooltips in a hosted view and checks which keys,
 * clicks and waits close them and which button actions run. Most presentations are bound to a
 * named state: a button or an initial value of true opens them, and closing them writes false back
 * through the binding. The body copies that state into a test local at each build, so the local
 * shows the change only after a rebuild. The last test hosts a view in a window and checks what
 * the window takes from it.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

using testing::Probe;

// Turns a closure into a view, so that each test can declare its state and its presentation
// together. The closures capture test locals by reference, so these have to outlive the host.
struct KitPresentationsBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

class KitPresentationsTest : public testing::PlatformFixture {};

// The button behind and the sheet's Save both claim the default action, so Return shows which of
// them is in charge while the sheet is open. The test opens the sheet twice because Escape and
// Return each close it.
TEST_F(KitPresentationsTest, ASheetAnswersReturnAndEscapeWithItsOwnButtonsAndHoldsTheRest) {
    std::vector<std::string> heard;
    bool shown = false;
    HostingView host{View(KitPresentationsBody{[&](Context& ctx) {
        auto open = ctx.state<bool>("open", false);
        shown = open.get();
        return VStack({Button("Open", [open] { open.set(true); }),
                       Button("Behind", [&] { heard.push_back("behind"); })
                           .keyboardShortcut(KeyboardShortcut::defaultAction)})
            .frame(400, 300)
            .sheet(open.binding(), [&, open] {
                // The buttons copy open because it is local to one build and they run later; heard
                // belongs to the test and is captured by reference.
                return VStack({Text("Edit"),
                               HStack({Button("Cancel", [&, open] {
                                           heard.push_back("cancel");
                                           open.set(false);
                                       }).keyboardShortcut(KeyboardShortcut::cancelAction),
                                       Button("Save", [&, open] {
                                           heard.push_back("save");
                                           open.set(false);
                                       })
                                           .buttonStyle(ButtonStyle::borderedProminent)
                                           .keyboardShortcut(KeyboardShortcut::defaultAction)})})
                    .padding(20);
            });
    }})};
    host.setFrame({0, 0, 400, 300});
    Probe p(host);
    p.find(testing::text("Open")).press();
    ASSERT_TRUE(shown);
    // press() reports a test failure by itself when another view is in the way. The macro expects
    // that failure and its text, so the test passes only if the sheet covers the button.
    EXPECT_NONFATAL_FAILURE(p.find(testing::text("Behind")).press(), "not this view");
    EXPECT_TRUE(heard.empty()) << "the sheet holds clicks on what lies behind it";
    EXPECT_TRUE(p.key(keys::escape));
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(shown);
    p.find(testing::text("Open")).press();
    EXPECT_TRUE(p.key(keys::returnKey));
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "save"})) << "not the button behind";
    EXPECT_FALSE(p.exists(testing::text("Edit")));
}

TEST_F(KitPresentationsTest, APopoverSitsOnItsArrowEdgeAndClosesOnEscapeOrAClickOutside) {
    bool shown = false;
    HostingView host{View(KitPresentationsBody{[&](Context& ctx) {
        auto open = ctx.state<bool>("open", false);
        shown = open.get();
        // Placed near the top of a 400 x 300 host, the button leaves room below it for the popover
        // to open on its bottom edge.
        return Button("Layers", [open] { open.set(true); })
            .popover(open.binding(), [] { return Text("Layer list").padding(10); }, Edge::bottom)
            .position(200, 40);
    }})};
    host.setFrame({0, 0, 400, 300});
    Probe p(host);
    const Rect button = p.find(testing::text("Layers")).frame();
    p.find(testing::text("Layers")).press();
    ASSERT_TRUE(shown);
    const Rect list = p.find(testing::text("Layer list")).frame();
    EXPECT_GE(list.minY(), button.maxY()) << "below the button, under the arrow";
    EXPECT_NEAR(list.midX(), button.midX(), 0.5);
    EXPECT_TRUE(p.key(keys::escape));
    EXPECT_FALSE(shown);
    p.find(testing::text("Layers")).press();
    // This point is 20 in from the host's lower right corner, away from the button and the popover
    // centred on it. The pointer calls go straight to the host because there is no view here to
    // aim a Probe at.
    host.pointerDown({380, 280});
    host.pointerUp({380, 280});
    host.updateNow();
    EXPECT_FALSE(shown);
}

TEST_F(KitPresentationsTest, AlertsAndDialogsRunTheirButtonsByRole) {
    std::vector<std::string> ran;
    bool alertShown = false, dialogShown = false;
    HostingView host{View(KitPresentationsBody{[&](Context& ctx) {
        // Starts at true, so the alert is up from the first build without a button to open it. The
        // dialog on this root stays closed.
        auto alert = ctx.state<bool>("alert", true);
        auto dialog = ctx.state<bool>("dialog", false);
        alertShown = alert.get();
        dialogShown = dialog.get();
        return Text("Content")
            .frame(400, 300)
            .alert("Discard changes?", alert.binding(),
                   {{"Discard", ButtonRole::destructive, [&] { ran.push_back("discard"); }},
                    {"Keep editing", ButtonRole::none, [&] { ran.push_back("keep"); }},
                    {"Cancel", ButtonRole::cancel, [&] { ran.push_back("cancel"); }}},
                   "Your edits are not saved.")
            .confirmationDialog("Delete all collected usage data?", dialog.binding(),
                                {{"Delete Everything", ButtonRole::destructive,
                                  [&] { ran.push_back("delete"); }}},
                                "Counts, app switches and the data file are removed.");
    }})};
    host.setFrame({0, 0, 400, 300});
    Probe p(host);
    EXPECT_TRUE(p.exists(testing::text("Your edits are not saved.")));
    // Discard is listed first but is destructive, so Return passes over it and runs "Keep
    // editing", the first button with no role.
    EXPECT_TRUE(p.key(keys::returnKey));
    EXPECT_EQ(ran, (std::vector<std::string>{"keep"})) << "Return: the first plain button";
    EXPECT_FALSE(alertShown);

    host.setRootView(View(KitPresentationsBody{[&](Context& ctx) {
        // A name the first root did not use, so this state begins at its own initial value of
        // true.
        auto dialog = ctx.state<bool>("second dialog", true);
        dialogShown = dialog.get();
        return Text("Content").frame(400, 300).confirmationDialog(
            "Delete all collected usage data?", dialog.binding(),
            {{"Delete Everything", ButtonRole::destructive, [&] { ran.push_back("delete"); }}});
    }}));
    EXPECT_TRUE(p.exists(testing::tag("alert Cancel"))) << "the dialog adds its own Cancel";
    EXPECT_TRUE(p.key(keys::escape));
    EXPECT_FALSE(dialogShown);
    // Escape closes the dialog without running "Delete Everything", so the list still holds only
    // the entry from the alert.
    EXPECT_EQ(ran, (std::vector<std::string>{"keep"}));
}

TEST_F(KitPresentationsTest, ATooltipShowsAfterTheHoverDelayAndGoesWithThePointer) {
    HostingView host{VStack({Button("Play", [] {}).help("Play"), Text("elsewhere")}).frame(300, 200)};
    Probe p(host);
    p.find(testing::text("Play")).hover();
    // Stops 0.05 s short of the delay, and the next step reaches it exactly, so the tooltip has to
    // show at the delay and not before. It is looked up by label because the text "Play" is also
    // on the button.
    advance(HostingView::kTooltipDelay - 0.05);
    EXPECT_FALSE(p.exists(testing::label("tooltip Play")));
    advance(0.05);
    EXPECT_TRUE(p.exists(testing::label("tooltip Play")));
    p.find(testing::text("elsewhere")).hover();
    EXPECT_FALSE(p.exists(testing::label("tooltip Play")));
    // A long wait over a view without help text shows that the tooltip does not come back late.
    advance(5);
    EXPECT_FALSE(p.exists(testing::label("tooltip Play")));
}

// Counts the close requests and answers them with allow, which starts as false, so a window
// refuses to close until the test changes it.
struct KitPresentationsDelegate : WindowDelegate {
    int asked = 0, resigned = 0;
    bool allow = false;
    bool windowShouldClose(Window&) override {
        ++asked;
        return allow;
    }
    void windowDidResignKey(Window&) override { ++resigned; }
};

TEST_F(KitPresentationsTest, AHostedWindowTakesTitleSubtitleToolbarAndFollowsItsContentsSize) {
    // The window starts at 10 x 10, so the 200 x 100 checked below can only come from the content.
    Window window({100, 100, 10, 10}, StyleMask::titled | StyleMask::closable,
                  BackingStore::buffered, false);
    KitPresentationsDelegate delegate;
    window.setDelegate(&delegate);
    bool wide = false;
    std::function<void()> widen;
    auto host = hostInWindow(window, View(KitPresentationsBody{[&](Context& ctx) {
                                 auto w = ctx.state<bool>("wide", false);
                                 wide = w.get();
                                 widen = [w] { w.set(true); };
                                 return Text("Editor")
                                     .frame(w.get() ? 300 : 200, 100)
                                     .navigationTitle("Edit Pill")
                                     .navigationSubtitle("Mail")
                                     .toolbar({Button("Done", [] {})})
                                     .toolbarBackgroundHidden();
                             }}),
                             true);
    EXPECT_EQ(window.title(), "Edit Pill");
    EXPECT_TRUE(window.titlebarAppearsTransparent()) << "the toolbar's background hidden";
    EXPECT_EQ(window.subtitle(), "Mail");
    ASSERT_NE(window.toolbar(), nullptr);
    EXPECT_EQ(window.frame().size, (Size{200, 100}));
    widen();
    host->updateNow();
    EXPECT_EQ(window.frame().size, (Size{300, 100})) << "the window follows its content";
    window.performClose();
    EXPECT_EQ(delegate.asked, 1);
    delegate.allow = true;
    window.performClose();
    EXPECT_EQ(delegate.asked, 2);
    // The delegate is declared after the window and so is destroyed before it. Clearing the
    // pointer keeps the window from being left with a dangling one while it is torn down.
    window.setDelegate(nullptr);
}

}  // namespace
}  // namespace platform::ui
