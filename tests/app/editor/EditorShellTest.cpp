// The editor shell with recorded handlers: cold and warm opens revealed once the toolbar is
// bridged (or anyway), reroutes in place, closes through the ring's confirmation, the alternative
// route, the children button, and a picture of the open shell.

#include <gtest/gtest.h>

#include <map>

#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "Platform/drawing/Layer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/testing/WindowSnapshot.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;

SliceConfig shellPill(const std::string& label) {
    SliceConfig pill = SliceConfig::blank(Uuid::random());
    pill.label = label;
    pill.icon = "star";
    pill.hotkey = "cmd+" + std::string(1, static_cast<char>('a' + label.size() % 26));
    return pill;
}

class EditorShellTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        log.emplace();
        copy = shellPill("Copy");
        paste = shellPill("Paste");
        folder = shellPill("Box");
        folder.hotkey.clear();
        folder.actionType = "submenu";
        pills[copy.id] = copy;
        pills[paste.id] = paste;
        pills[folder.id] = folder;
    }
    void TearDown() override {
        log.reset();
        PlatformFixture::TearDown();
    }

    EditorShellWindowController& shell() { return EditorShellWindowController::shared(); }

    // Handlers that record each call; `confirmClose` continues at once unless `holdClose`.
    EditorShellHandlers handlers() {
        EditorShellHandlers h;
        h.pill = [this](const Uuid& id) -> std::optional<SliceConfig> {
            auto it = pills.find(id);
            if (it == pills.end()) return std::nullopt;
            return it->second;
        };
        h.saveMain = [this](const Uuid&, const SliceConfig& p) {
            calls.push_back("saveMain " + p.label);
        };
        h.saveAlt = [this](const Uuid& id, const SliceConfig& p) {
            calls.push_back("saveAlt " + pills[id].label + " " + p.label);
        };
        h.liveChange = [this](const SliceConfig& p) {
            const auto alt = p.altAction();
            calls.push_back("live " + p.label + (alt ? " alt " + alt->label : ""));
        };
        h.pickApp = [this](EditorShellHandlers::AppChosen) { calls.push_back("pickApp"); };
        h.configureChildren = [this](const Uuid&, std::vector<SliceConfig> children,
                                     EditorShellHandlers::ChildrenChosen done) {
            calls.push_back("children " + std::to_string(children.size()));
            children.push_back(shellPill("Child"));
            done(children);
        };
        h.closed = [this] { calls.push_back("closed"); };
        h.confirmClose = [this](std::function<void()> go) {
            calls.push_back("confirmClose");
            if (holdClose)
                heldClose = std::move(go);
            else
                go();
        };
        h.discardLive = [this] { calls.push_back("discardLive"); };
        h.menuSearchBundleId = "com.example.front";
        h.openFolderWorkspace = [this](const Uuid&) {
            calls.push_back("workspace");
            return workspaceTakesOver;
        };
        return h;
    }
    void present(const EditorRoute& route) { shell().present(route, handlers(), true); }
    Probe form() {
        shell().hostController->hostingView().updateNow();
        return Probe(shell().hostController->hostingView());
    }
    std::vector<std::string> shellLines() {
        runUntilIdle();
        return log->startingWith("[SHELL]");
    }
    // The label field is the form's first text field.
    void typeLabel(const std::string& label) {
        form()
            .find(platform::testing::control(ui::ControlInfo::Kind::textField))
            .control()
            ->text.set(label);
    }
    std::string shownLabel() {
        return form().find(platform::testing::control(ui::ControlInfo::Kind::textField)).value();
    }

    SliceConfig copy, paste, folder;
    std::map<Uuid, SliceConfig> pills;
    std::vector<std::string> calls;
    bool holdClose = false;
    std::function<void()> heldClose;
    bool workspaceTakesOver = false;
    std::optional<LogCapture> log;
};

// This test verifies a cold open: a titled, closable, full-size panel at level 102 on every space,
// never released, shown at opacity 0, its bridged title the form's; with the toolbar coming two
// turns late it is revealed at the next check with "bridged" and fades in over 0.22 s; a picture
// of the open shell.
TEST_F(EditorShellTest, ColdOpenIsRevealedOnceTheToolbarIsBridged) {
    desktop().setToolbarBridgedAfter(2);
    present(EditorRoute::main(copy.id));
    ASSERT_TRUE(shell().panel);
    ZonePanel& window = *shell().panel;
    EXPECT_EQ(window.styleMask(), 0x8003u);
    EXPECT_EQ(window.level(), 102);
    EXPECT_EQ(window.collectionBehavior(), 0x101u);
    EXPECT_FALSE(window.isReleasedWhenClosed());
    EXPECT_FALSE(window.hidesOnDeactivate());
    EXPECT_TRUE(window.titlebarAppearsTransparent());
    EXPECT_FALSE(window.titleHidden());
    EXPECT_FALSE(window.titlebarSeparator());
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_EQ(window.alphaValue(), 0);
    EXPECT_EQ(window.frame(), EditorPlacement::frame(shell().hostController->fittingSize()));
    EXPECT_EQ(shell().opening, 1);

    runUntilIdle();
    EXPECT_EQ(window.title(), "Edit Pill");
    EXPECT_TRUE(window.toolbar()) << "two turns late";
    EXPECT_TRUE(shellLines().empty()) << "checked again only after 0.016 s";
    advance(0.016);
    EXPECT_EQ(shellLines(),
              std::vector<std::string>{"[SHELL] reveal after 16 ms — toolbar bridged"});
    advance(0.22);
    EXPECT_EQ(window.alphaValue(), 1);
    EXPECT_EQ(window.subtitle(), "") << "nothing edited yet";
    EXPECT_EQ(shownLabel(), "Copy");
    EXPECT_FALSE(form().exists(tag("back"))) << "no back chevron for the first route";
    platform::testing::snapshotWindowPng(window, "shell", 2, "editor");
}

// This test verifies a toolbar that never comes: 30 checks 0.016 s apart, then the window shows
// anyway and says so.
TEST_F(EditorShellTest, AMissingToolbarIsRevealedAnyway) {
    desktop().setToolbarBridgedAfter(std::nullopt);
    present(EditorRoute::main(copy.id));
    advance(0.016 * 29);
    EXPECT_TRUE(shellLines().empty());
    advance(0.016);
    EXPECT_EQ(shellLines(), std::vector<std::string>{
                                "[SHELL] reveal after 480 ms — toolbar MISSING (revealed anyway)"});
    EXPECT_FALSE(shell().panel->toolbar());
}

// This test verifies commit and the warm open: Save stores the pill and closes through the
// ring's confirmation, `closed` runs once; the next open reuses the same window with a fresh form
// (a new opening), without building it again.
TEST_F(EditorShellTest, CommitClosesAndTheNextOpenIsWarm) {
    present(EditorRoute::main(copy.id));
    runUntilIdle();
    advance(0.3);
    ZonePanel* built = shell().panel.get();
    typeLabel("Copy all");
    EXPECT_EQ(calls.back(), "live Copy all") << "every edit is a live change";
    calls.clear();
    form().find(tag("save")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"saveMain Copy all", "confirmClose", "closed"}));
    EXPECT_FALSE(shell().panel);
    EXPECT_EQ(shell().warmPanel.get(), built);
    EXPECT_FALSE(built->isVisible());
    EXPECT_TRUE(shell().stack.empty());
    EXPECT_FALSE(shell().handlers);

    calls.clear();
    present(EditorRoute::main(copy.id));
    EXPECT_EQ(shell().panel.get(), built);
    EXPECT_FALSE(shell().warmPanel);
    EXPECT_EQ(shell().opening, 2);
    ASSERT_TRUE(built->contentView()->layer());
    EXPECT_EQ(built->contentView()->layer()->presentation()->opacity(), 0)
        << "the warm window fades in from nothing";
    EXPECT_EQ(shownLabel(), "Copy") << "a fresh opening starts a fresh form";
    const std::vector<std::string> lines = shellLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[SHELL] warm open — the shell was built once");
    EXPECT_EQ(lines.back(), "[SHELL] reveal after 0 ms — toolbar bridged")
        << "the warm window keeps its toolbar";
}

// This test verifies a reroute while open: another pill replaces the content in place with one
// reroute line, no fade and no new opening; the same pill again keeps the form's state.
TEST_F(EditorShellTest, PresentingWhileOpenReroutesInPlace) {
    present(EditorRoute::main(copy.id));
    runUntilIdle();
    advance(0.3);
    typeLabel("Copy all");
    const platform::ui::NativeView* content = shell().panel->contentView();
    ASSERT_TRUE(content && content->layer());
    ASSERT_FALSE(content->layer()->animation("fade")) << "the opening fade is over";

    present(EditorRoute::main(copy.id));
    EXPECT_EQ(shownLabel(), "Copy all") << "same pill, same route: the form keeps its state";

    present(EditorRoute::main(paste.id));
    const platform::Size fit = shell().hostController->fittingSize();
    const platform::Rect frame = EditorPlacement::frame(fit);
    char line[96];
    std::snprintf(line, sizeof line, "[SHELL] reroute → %.0fx%.0f at (%.0f,%.0f)", fit.width,
                  fit.height, frame.minX(), frame.minY());
    EXPECT_EQ(shellLines().back(), line);
    EXPECT_EQ(log->startingWith("[SHELL] reroute").size(), 2u);
    EXPECT_EQ(shownLabel(), "Paste");
    EXPECT_EQ(shell().opening, 1);
    EXPECT_EQ(shell().panel->alphaValue(), 1);
    EXPECT_FALSE(content->layer()->animation("fade")) << "a reroute does not fade";

    shell().rebuild(false);
    shell().close();
    calls.clear();
    shell().rebuild(false);
    EXPECT_FALSE(shell().panel) << "a reroute needs an open window";
}

// This test verifies the title bar's close button and Escape with unsaved edits: the window
// stays until the ring's continuation runs; a prompt never answered leaves it open and the next
// close asks again; Cancel discards the live edits before closing.
TEST_F(EditorShellTest, ClosesWaitForTheRingsAnswer) {
    holdClose = true;
    present(EditorRoute::main(copy.id));
    shell().panel->performClose();
    EXPECT_TRUE(shell().panel->isVisible());
    EXPECT_EQ(calls, std::vector<std::string>{"confirmClose"});
    EXPECT_FALSE(shell().closeConfirmed);

    shell().panel->cancelOperation();  // Escape asks again
    EXPECT_EQ(calls, (std::vector<std::string>{"confirmClose", "confirmClose"}));
    heldClose();
    EXPECT_FALSE(shell().panel);
    EXPECT_EQ(calls.back(), "closed");

    holdClose = false;
    calls.clear();
    present(EditorRoute::main(copy.id));
    form().find(tag("cancel")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"discardLive", "confirmClose", "closed"}));
}

// This test verifies the alternative route: a pill without one gets a new one; live changes
// reach the ring as the whole main pill carrying the edited alternative; a commit saves it under
// the main pill's id; the form offers no alternative of its own.
TEST_F(EditorShellTest, TheAlternativeRoute) {
    present(EditorRoute::alt(copy.id));
    EXPECT_TRUE(form().exists(platform::testing::text("What should it do?")))
        << "a new alternative starts from the start screen";
    typeLabel("Cut");
    EXPECT_EQ(calls.back(), "live Copy alt Cut");
    form()
        .find(tag("startField"))
        .find(platform::testing::control(ui::ControlInfo::Kind::textField))
        .control()
        ->text.set("https://example.com/cut");
    calls.clear();
    form().find(tag("save")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"saveAlt Copy Cut", "confirmClose", "closed"}));

    pills.erase(copy.id);
    calls.clear();
    present(EditorRoute::alt(copy.id));
    EXPECT_FALSE(form().exists(tag("save"))) << "the pill vanished: an empty window";
}

// This test verifies the children button: the main route asks the folder workspace first and
// stops when it takes over; otherwise the children editor opens on the pending pills and its
// answer becomes them; a new alternative folder has no children to edit yet.
TEST_F(EditorShellTest, TheChildrenButton) {
    workspaceTakesOver = true;
    present(EditorRoute::main(folder.id));
    form().find(tag("configureChildren")).press();
    EXPECT_EQ(calls, std::vector<std::string>{"workspace"});

    workspaceTakesOver = false;
    form().find(tag("configureChildren")).press();
    form().find(tag("configureChildren")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"workspace", "workspace", "children 0", "workspace",
                                               "children 1"}));
    shell().close();

    calls.clear();
    present(EditorRoute::alt(copy.id));
    form().find(tag("start:submenu")).press();
    // A folder not yet made has no pills to edit: its row says so and is disabled.
    EXPECT_TRUE(form().find(tag("configureChildren")).isDisabled());
    EXPECT_TRUE(form().exists(platform::testing::text("Add its pills after creating it")));
    EXPECT_TRUE(calls.empty() || calls.back() != "workspace");
}

}  // namespace
}  // namespace kestramond::testing
