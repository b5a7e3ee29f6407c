// The Wayland desktop's other services against the same headless Sway, read back with Wayland's
// own clients: the screen picture screencopy gives is the one grim reads, the clipboard is the
// one wl-copy and wl-paste use, the foreign-toplevel list holds the windows Sway manages and acts
// on them, and the workspace and the Accessibility API make other programs' apps and windows of
// that list, with their real processes, whose window commands Sway carries out.

#include <gtest/gtest.h>

#include <future>

#include "Platform/wayland/WaylandCapture.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandPasteboard.h"
#include "Platform/foundation/Console.h"
#include "Platform/wayland/WaylandAx.h"
#include "Platform/wayland/WaylandToplevels.h"
#include "Platform/wayland/WaylandWorkspace.h"
#include "tests/app/wayland_realprocess/WaylandRealProcessFixture.h"

namespace kestramond::realwayland {
namespace {

namespace fs = std::filesystem;
using platform::AxElement;
using platform::AxError;
using platform::wayland::Toplevels;
using platform::wayland::WaylandAx;
using platform::wayland::WaylandDesktop;

class WaylandServicesTest : public WaylandRealProcessFixture {
protected:
    void SetUp() override {
        WaylandRealProcessFixture::SetUp();
        if (HasFatalFailure()) return;
        std::string why;
        desktop_ = WaylandDesktop::open((sway().runtimeDir() / sway().display()).string(), why);
        ASSERT_TRUE(desktop_) << why;
    }
    void TearDown() override {
        desktop_.reset();
        WaylandRealProcessFixture::TearDown();
    }
    WaylandDesktop& desktop() { return *desktop_; }
    void settle() { desktop_->connection().roundtrip(); }
    // A terminal with an app id and a title of its own, whose shell waits.
    std::unique_ptr<ChildProgram> foot(const std::string& id, const std::string& title = {}) {
        std::vector<std::string> argv = {"/usr/bin/foot", "--app-id", id};
        if (!title.empty()) argv.insert(argv.end(), {"--title", title});
        argv.insert(argv.end(), {"sh", "-c", "sleep 600"});
        auto command = sway().command(argv, {{"LC_ALL", "C.UTF-8"}});
        const std::string executable = command.front();
        command.erase(command.begin());
        return std::make_unique<ChildProgram>(executable, home(), id, command);
    }
    // Runs an Accessibility call off the main thread, as the program's Accessibility queue does,
    // while the main thread follows the compositor.
    template <class Call>
    auto offMain(Call call) {
        auto answer = std::async(std::launch::async, call);
        waitUntil(
            [&] {
                settle();
                return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            kDeadline);
        return answer.get();
    }
    // What wl-paste reads, this connection answering it meanwhile when it owns the clipboard.
    std::string pasted() {
        auto command = sway().command({"/usr/bin/wl-paste", "--no-newline"});
        const std::string executable = command.front();
        command.erase(command.begin());
        ChildProgram paste(executable, home(), "wl-paste", command);
        if (!waitUntil(
                [&] {
                    desktop_->connection().readAndDispatch();
                    return paste.ended();
                },
                kDeadline))
            return "(no answer)";
        return paste.exitStatus() == 0 ? paste.out() : "(none)";
    }

private:
    std::unique_ptr<WaylandDesktop> desktop_;
};

TEST_F(WaylandServicesTest, ScreencopyReadsWhatGrimReads) {
    const auto screens = desktop().screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame.size, platform::Size(Sway::kWidth, Sway::kHeight));
    auto grim = sway().screen();
    auto ours = desktop().capture().capture(screens[0].displayID, true);
    ASSERT_TRUE(grim && ours && ours->bitmap);
    ASSERT_EQ(ours->pixelWidth(), grim->width);
    ASSERT_EQ(ours->pixelHeight(), grim->height);
    long same = 0;
    for (std::size_t i = 0; i < grim->pixels.size(); ++i)
        same += (grim->pixels[i] & 0xFFFFFFu) == (ours->bitmap->pixels[i] & 0xFFFFFFu) ? 1 : 0;
    EXPECT_GT(static_cast<double>(same) / static_cast<double>(grim->pixels.size()), 0.99);
    EXPECT_FALSE(desktop().capture().capture(screens[0].displayID + 1000, false))
        << "no such output";
}

TEST_F(WaylandServicesTest, TheClipboardIsTheOneWlCopyAndWlPasteUse) {
    auto* pasteboard = desktop().pasteboard();
    ASSERT_TRUE(pasteboard);
    const std::string ours = "from the program: ünïcode ✓";
    pasteboard->setString(ours);
    EXPECT_EQ(pasted(), ours);
    const int before = pasteboard->changeCount();
    // wl-copy stays behind to serve what it copied, until another program takes the clipboard.
    ASSERT_TRUE(sway().run({"/usr/bin/wl-copy", "copied by another program"}));
    ASSERT_TRUE(waitUntil(
        [&] {
            settle();
            return pasteboard->changeCount() != before;
        },
        kDeadline));
    EXPECT_EQ(pasteboard->string().value_or("(none)"), "copied by another program");
    pasteboard->setString("taken back");
    EXPECT_EQ(pasted(), "taken back");
}

TEST_F(WaylandServicesTest, TheToplevelListHoldsSwaysWindowsAndClosesThem) {
    auto first = foot("first-foot");
    auto second = foot("second-foot");
    std::optional<Toplevels::Toplevel> firstShown, secondShown;
    ASSERT_TRUE(waitUntil(
        [&] {
            settle();
            for (const auto& t : desktop().toplevels().list()) {
                if (t.appId == "first-foot") firstShown = t;
                if (t.appId == "second-foot") secondShown = t;
            }
            return firstShown && secondShown;
        },
        kDeadline));
    // The one Sway focused last is the activated one, as swaymsg tells.
    ASSERT_TRUE(waitUntil(
        [&] {
            settle();
            for (const auto& w : treeWindows())
                if (w.focused && desktop().toplevels().active() &&
                    desktop().toplevels().active()->appId == w.appId)
                    return true;
            return false;
        },
        kDeadline));
    // Activating the other focuses it; closing it ends its program.
    const auto other = desktop().toplevels().active()->appId == "first-foot" ? *secondShown
                                                                              : *firstShown;
    ASSERT_TRUE(desktop().toplevels().send(other.number, Toplevels::Command::activate));
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& w : treeWindows())
                if (w.focused) return w.appId == other.appId;
            return false;
        },
        kDeadline));
    ASSERT_TRUE(desktop().toplevels().send(other.number, Toplevels::Command::close));
    ChildProgram& closed = other.appId == "first-foot" ? *first : *second;
    EXPECT_TRUE(waitUntil([&] { return closed.ended(); }, kDeadline));
    EXPECT_TRUE(waitUntil(
        [&] {
            settle();
            return !desktop().toplevels().find(other.number);
        },
        kDeadline));
    EXPECT_FALSE(desktop().toplevels().send(other.number, Toplevels::Command::close))
        << "a window gone takes no command";
}

// Other programs' windows as the window pills, the switcher and the picker read them: each app
// with the process that shows its window, its windows with their titles on their output, the
// front one first; their commands carried out by Sway, moves and sizes refused.
TEST_F(WaylandServicesTest, OtherProgramsAreAppsWithTheirProcessesAndTheirWindowsTakeCommands) {
    platform::Console::startCapturing();
    auto& workspace = desktop().workspace();
    const auto appOf = [&](const std::string& id) -> std::optional<platform::RunningApplication> {
        for (const auto& app : workspace.runningApplications())
            if (app.bundleIdentifier == id) return app;
        return std::nullopt;
    };
    // One after the other: the window that comes last has the focus.
    auto alpha = foot("kestramond-test-alpha", "Alpha notes");
    ASSERT_TRUE(waitUntil(
        [&] {
            settle();
            return appOf("kestramond-test-alpha").has_value();
        },
        kDeadline));
    auto beta = foot("kestramond-test-beta", "Beta notes");
    ASSERT_TRUE(waitUntil(
        [&] {
            settle();
            return appOf("kestramond-test-alpha") && appOf("kestramond-test-beta") &&
                   workspace.frontmostApplication() &&
                   workspace.frontmostApplication()->bundleIdentifier == "kestramond-test-beta";
        },
        kDeadline))
        << "the apps never showed, the newest in front";
    EXPECT_EQ(appOf("kestramond-test-alpha")->processIdentifier, alpha->pid());
    EXPECT_EQ(appOf("kestramond-test-beta")->processIdentifier, beta->pid());
    EXPECT_EQ(appOf("kestramond-test-beta")->localizedName, "kestramond-test-beta");

    // The window list: front first, each on the output, titled.
    std::vector<platform::WindowInfo> ours;
    for (const auto& w : workspace.foreignWindows())
        if (w.ownerPid == alpha->pid() || w.ownerPid == beta->pid()) ours.push_back(w);
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(ours[0].name, "Beta notes");
    EXPECT_EQ(ours[1].name, "Alpha notes");
    EXPECT_EQ(ours[1].bounds, platform::Rect(0, 0, Sway::kWidth, Sway::kHeight));
    EXPECT_TRUE(ours[1].onScreen);

    // The app's element leads to its window, which raises it.
    WaylandAx& ax = desktop().accessibility();
    const AxElement alphaApp = AxElement::application(alpha->pid());
    const auto windows = ax.copyAttribute(alphaApp, "AXWindows").as<std::vector<AxElement>>();
    ASSERT_TRUE(windows && windows->size() == 1u);
    const AxElement window = windows->front();
    EXPECT_EQ(ax.copyAttribute(window, "AXTitle").as<std::string>(), "Alpha notes");
    EXPECT_EQ(ax.copyAttribute(window, "AXMain").as<bool>(), false);
    EXPECT_EQ(offMain([&] { return ax.setAttribute(window, "AXMain", true); }), AxError::success);
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& w : treeWindows())
                if (w.focused) return w.appId == "kestramond-test-alpha";
            return false;
        },
        kDeadline));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, alpha->pid());

    // Full screen and back, as Sway tells.
    const auto fullScreen = [&] {
        for (const auto& w : treeWindows())
            if (w.appId == "kestramond-test-alpha") return w.fullscreen;
        return false;
    };
    EXPECT_EQ(offMain([&] { return ax.setAttribute(window, "AXFullScreen", true); }),
              AxError::success);
    EXPECT_TRUE(fullScreen());
    EXPECT_EQ(offMain([&] { return ax.setAttribute(window, "AXFullScreen", false); }),
              AxError::success);
    EXPECT_FALSE(fullScreen());

    // A move is refused, and said once.
    EXPECT_EQ(ax.setAttribute(window, "AXPosition", platform::Point(10, 10)),
              AxError::attributeUnsupported);
    EXPECT_EQ(ax.setAttribute(window, "AXSize", platform::Size(300, 200)),
              AxError::attributeUnsupported);
    const auto lines = platform::Console::captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(WaylandAx::kNoMovesLine)), 1)
        << ::testing::PrintToString(lines);
    platform::Console::stopCapturing();

    // The close button closes it: its program ends, and its element is gone.
    const auto close = ax.copyAttribute(window, "AXCloseButton").as<AxElement>();
    ASSERT_TRUE(close);
    EXPECT_EQ(offMain([&] { return ax.performAction(*close, "AXPress"); }), AxError::success);
    EXPECT_TRUE(waitUntil([&] { return alpha->ended(); }, kDeadline));
    for (const auto& w : treeWindows()) EXPECT_NE(w.appId, "kestramond-test-alpha");
    EXPECT_EQ(ax.copyAttribute(window, "AXTitle").error, AxError::invalidUIElement);
    EXPECT_FALSE(appOf("kestramond-test-alpha"));
}

}  // namespace
}  // namespace kestramond::realwayland
