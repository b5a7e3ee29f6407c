// The Wayland desktop's other services against the same headless Sway, read back with Wayland's
// own clients: the screen picture screencopy gives is the one grim reads, the clipboard is the
// one wl-copy and wl-paste use, and the foreign-toplevel list holds the windows Sway manages and
// acts on them.

#include <gtest/gtest.h>

#include "Platform/wayland/WaylandCapture.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandPasteboard.h"
#include "Platform/wayland/WaylandToplevels.h"
#include "tests/app/wayland_realprocess/WaylandRealProcessFixture.h"

namespace kestramond::realwayland {
namespace {

namespace fs = std::filesystem;
using platform::wayland::Toplevels;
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
    auto foot = [&](const std::string& id) {
        auto command = sway().command({"/usr/bin/foot", "--app-id", id, "sh", "-c", "sleep 600"},
                                      {{"LC_ALL", "C.UTF-8"}});
        const std::string executable = command.front();
        command.erase(command.begin());
        return std::make_unique<ChildProgram>(executable, home(), id, command);
    };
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

}  // namespace
}  // namespace kestramond::realwayland
