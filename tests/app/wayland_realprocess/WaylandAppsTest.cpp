// Other programs on a headless Sway, driven only from outside: an app pill launches the program
// of a desktop entry the test installs under XDG_DATA_HOME; once that app shows two windows the
// same pill opens their window petals, and each petal focuses its own window, as Sway's tree
// tells.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/wayland_realprocess/WaylandRealProcessFixture.h"

namespace kestramond::realwayland {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppsNotes = "kestramond-test-notes";

class WaylandAppsTest : public WaylandRealProcessFixture {
protected:
    void TearDown() override {
        // The launched terminal outlives the program that launched it.
        sway().message({"[app_id=\"" + std::string(kAppsNotes) + "\"]", "kill"});
        WaylandRealProcessFixture::TearDown();
    }
    std::unique_ptr<ChildProgram> foot(const std::string& id, const std::string& title) {
        auto command = sway().command(
            {"/usr/bin/foot", "--app-id", id, "--title", title, "sh", "-c", "sleep 600"},
            {{"LC_ALL", "C.UTF-8"}});
        const std::string executable = command.front();
        command.erase(command.begin());
        return std::make_unique<ChildProgram>(executable, home(), title, command);
    }
    // The window in focus, as Sway's tree tells.
    std::optional<TreeWindow> focused() {
        for (const auto& w : treeWindows())
            if (w.focused) return w;
        return std::nullopt;
    }
    bool focuses(const std::function<bool(const TreeWindow&)>& wanted) {
        return waitUntil(
            [&] {
                auto now = focused();
                return now && wanted(*now);
            },
            kDeadline);
    }
    // Opens the ring, clicks the pill above the hub and waits for `count` pills around the hub:
    // the ring goes into the pill, which becomes its hub.
    std::vector<platform::Point> clickTopPill(std::size_t count) {
        hand().moveTo(kRingAt, 4);
        if (!typeBoundChord() || !waitForRing()) return {};
        auto shown = settledScreen();
        if (!shown) return {};
        auto above = pillAlong(*shown, kRingAt, 0, -1);
        if (!above) return {};
        hand().moveTo(*above, 6);
        hand().click();
        std::vector<platform::Point> pills;
        if (count == 0) return {*above};
        waitForScreen([&](platform::drawing::Bitmap& screen) {
            return pillsAround(screen).size() == count;
        });
        auto settled = settledScreen();
        if (!settled) return {};
        snapshot(*settled, "picker");
        pills = pillsAround(*settled);
        if (pills.size() != count) {
            std::string found;
            for (const auto& p : pills)
                found += " (" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
            ADD_FAILURE() << "pills around the hub:" << found;
            return {};
        }
        return pills;
    }
};

TEST_F(WaylandAppsTest, AnAppPillLaunchesItsEntryAndOpensItsWindowsPetalsThatFocusThem) {
    // The program's own data (its preferences) lies there too.
    const fs::path data = home() / ".local/share";
    fs::create_directories(data / "applications");
    std::ofstream(data / "applications" / (std::string(kAppsNotes) + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=Test Notes\nExec=foot --app-id " << kAppsNotes
        << " --title First sh -c \"sleep 600\"\n";
    editConfiguration([](platform::Json& json) {
        platform::Json* copy = findPill(json, "Copy");
        ASSERT_TRUE(copy);
        (*copy)["actionType"] = "launch";
        (*copy)["bundleId"] = kAppsNotes;
        (*copy)["label"] = "Notes";
    });
    auto other = foot("kestramond-test-other", "Other");
    ASSERT_TRUE(focuses([](const TreeWindow& w) { return w.appId == "kestramond-test-other"; }));
    auto program = launch("apps", {}, {{"XDG_DATA_HOME", data.string()}});
    ASSERT_TRUE(warmed(*program)) << program->err() << logTail();

    // Not running yet: the pill launches the entry's program, whose window comes to the front.
    ASSERT_FALSE(clickTopPill(0).empty()) << program->err() << triggerLog();
    ASSERT_TRUE(focuses([](const TreeWindow& w) { return w.appId == kAppsNotes; }))
        << program->err() << logTail();
    EXPECT_EQ(focused()->name, "First");
    EXPECT_TRUE(waitForNoRing());

    // A second window of the app; the other terminal in front again.
    auto second = foot(kAppsNotes, "Second");
    ASSERT_TRUE(focuses([](const TreeWindow& w) { return w.name == "Second"; }));
    ASSERT_TRUE(sway().message({"[app_id=\"kestramond-test-other\"]", "focus"}));
    ASSERT_TRUE(focuses([](const TreeWindow& w) { return w.appId == "kestramond-test-other"; }));

    // Now the pill opens the app's two windows as petals; each focuses its own.
    auto petals = clickTopPill(2);
    ASSERT_EQ(petals.size(), 2u) << "no window petals\n" << logTail();
    hand().moveTo(petals[0], 6);
    hand().click();
    ASSERT_TRUE(focuses([](const TreeWindow& w) { return w.appId == kAppsNotes; })) << logTail();
    const std::string first = focused()->name;
    EXPECT_TRUE(waitForNoRing());
    ASSERT_TRUE(sway().message({"[app_id=\"kestramond-test-other\"]", "focus"}));
    ASSERT_TRUE(focuses([](const TreeWindow& w) { return w.appId == "kestramond-test-other"; }));
    petals = clickTopPill(2);
    ASSERT_EQ(petals.size(), 2u) << "no window petals\n" << logTail();
    hand().moveTo(petals[1], 6);
    hand().click();
    EXPECT_TRUE(focuses([&](const TreeWindow& w) { return w.appId == kAppsNotes && w.name != first; }))
        << "the second petal focused '" << (focused() ? focused()->name : "") << "'\n"
        << logTail();
    quit(*program);
}

}  // namespace
}  // namespace kestramond::realwayland
