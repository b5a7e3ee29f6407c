#pragma once

// A real Kestramond on a headless Sway of the test program's own, run as the compositor's
// unprivileged user, checked from outside with Wayland's own clients (`grim` for the screen,
// `wtype` as the keyboard, `wl-paste` for the clipboard, `swaymsg` for the windows) and a virtual
// pointer of the test's own as the hand. One compositor serves every test of the program; each
// test has its own home. The tests wait for what they look for with deadlines, never with sleeps.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/foundation/Coding.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/wayland/testing/Sway.h"
#include "tests/app/shell_realprocess/RealProcessFixture.h"

namespace kestramond::realwayland {

using platform::testing::ChildProgram;
using platform::wayland::testing::Hand;
using platform::wayland::testing::Sway;

class WaylandRealProcessFixture : public RealProcessFixture {
protected:
    // Where the hand rests when a trigger opens the ring.
    static constexpr platform::Point kRingAt{520, 430};

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static Sway& sway() { return *sway_; }
    Hand& hand() { return *hand_; }

    // The program started as the compositor's user, in this test's home, with `environment`
    // besides.
    std::unique_ptr<ChildProgram> launch(const std::string& name,
                                         const std::vector<std::string>& args = {},
                                         const std::map<std::string, std::string>& environment = {});
    // Launched, and its panels warmed (the diagnostic log, which `launch` keeps, says so).
    bool warmed(ChildProgram& p);
    // Launches the program once, so that it writes its first configuration; that file.
    std::filesystem::path firstConfiguration();
    void editConfiguration(const std::function<void(platform::Json&)>& edit);
    // The command Sway's binding runs for `lane`: the program's own `--trigger` in this home.
    std::string triggerCommand(const std::string& verb, const std::string& lane) const;
    // Binds Super+Shift+T in Sway to the main lane's trigger and types it with `wtype`.
    bool typeBoundChord();
    // The program writes its diagnostic log from its next launch on; what it wrote so far.
    void keepDiagnosticLog();
    std::string diagnosticLog() const;
    // Its last lines, for a failure's message.
    std::string logTail() const;
    // What the trigger commands Sway ran said.
    std::string triggerLog() const;
    // The screen, as `grim` reads it, until `condition` holds of it (read at most every 150 ms).
    bool waitForScreen(const std::function<bool(platform::drawing::Bitmap&)>& condition);
    // The screen once it stood still (the emergence and the veil's growth done).
    std::optional<platform::drawing::Bitmap> settledScreen();
    // Whether the ring shows around `at`: the hub and its pills drawn bright there.
    bool ringShows(const platform::drawing::Bitmap& screen, platform::Point at) const;
    bool waitForRing(platform::Point at = kRingAt);
    bool waitForNoRing(platform::Point at = kRingAt);
    // The y of the first pill straight above the hub at `at`; none when none shows.
    std::optional<int> pillAboveHub(platform::Point at = kRingAt);
    // The middle of the first pill along a line from the hub at `at` going by (dx, dy), past
    // the hub's own.
    static std::optional<platform::Point> pillAlong(const platform::drawing::Bitmap& screen,
                                                    platform::Point at, int dx, int dy);
    // The pills around the hub at `at`, one in each of the eight directions that has one, from
    // straight up clockwise: where a line from the hub first meets one.
    static std::vector<platform::Point> pillsAround(const platform::drawing::Bitmap& screen,
                                                   platform::Point at = kRingAt);
    // The windows Sway manages, as `swaymsg -t get_tree` lists them: app_id (or class) and name.
    struct TreeWindow {
        std::string appId;
        std::string name;
        bool focused = false;
        bool fullscreen = false;
        platform::Rect rect;
    };
    std::vector<TreeWindow> treeWindows();
    // Keys typed by `wtype` (as the compositor's user).
    bool type(const std::vector<std::string>& arguments);
    void snapshot(const platform::drawing::Bitmap& screen, const std::string& name);

private:
    static Sway* sway_;
    static std::string why_;
    std::unique_ptr<Hand> hand_;
};

}  // namespace kestramond::realwayland
