#pragma once

// A real Kestramond on an Xvfb of the test program's own, and a client of that server playing the
// user's hands through XTest and reading what the screen shows. The program runs beside other
// test programs but never beside another real-process one (a copy starved of CPU takes its
// real-time turns late); the tests wait for what they look for with deadlines, never with sleeps.

#include <xcb/xcb.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/drawing/Image.h"
#include "Platform/foundation/Coding.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/x11/testing/Xvfb.h"
#include "tests/app/shell_realprocess/RealProcessFixture.h"

namespace kestramond::realx11 {

using platform::testing::ChildProgram;
using platform::x11::testing::Client;
using platform::x11::testing::Xvfb;

// The share of pixels of `rect` (root coordinates) that differ between two pictures.
double changed(const platform::drawing::Bitmap& a, const platform::drawing::Bitmap& b,
               const platform::Rect& rect);
// Turns the pill labelled `label`, wherever it is in `json`, into a script of the user's own.
bool makeShellPill(platform::Json& json, const std::string& label, const std::string& script);
// A tool the test needs from a Debian package; empty, with a failure naming the package, where
// the machine lacks it.
std::string requiredTool(const std::string& name);

class X11RealProcessFixture : public RealProcessFixture {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static Xvfb& server() { return *server_; }
    Client& client() { return *client_; }

    // Launches the program once, so that it writes its first configuration; that file.
    std::filesystem::path firstConfiguration();
    // Edits the first configuration as `edit` says and writes it back.
    void editConfiguration(const std::function<void(platform::Json&)>& edit);
    // The program writes its diagnostic log from its next launch on; what it wrote so far.
    void keepDiagnosticLog();
    std::string diagnosticLog() const;
    // How many times the diagnostic log holds `line` by now.
    int logged(const std::string& line) const;
    // Waits until it holds `line` at least `times` times.
    bool waitForLogged(const std::string& line, int times = 1);

    // The ring's window, mapped or not.
    std::optional<Client::Shown> ringWindow();
    // The ring's window while it is mapped on the screen (not where it is parked, off view).
    std::optional<Client::Shown> ring();
    // Waits until the ring's window is mapped on the screen.
    std::optional<Client::Shown> waitForRing();
    // Types the main lane's chord and waits for the ring's window to map.
    std::optional<Client::Shown> typeChordForRing();
    // The ring's veil: the panel dimming the whole screen under it.
    std::optional<Client::Shown> veil();
    // The root y of the first pill straight above the ring's hub once the pills show (the first
    // bright pixels above the hub's own are the pill's symbol); none when none shows.
    std::optional<int> pillAboveHub(const Client::Shown& shown);
    // Clicks that pill; false when none shows.
    bool clickPillAboveHub(const Client::Shown& shown);
    // Waits until `condition` holds of the screen as it shows (read at most every 100 ms); a
    // condition that keeps the picture swaps it with its own rather than copying it. With an
    // `area`, only its pixels are read (the others are black or stale): for a condition that
    // looks at no other.
    bool waitForScreen(const std::function<bool(platform::drawing::Bitmap&)>& condition,
                       const std::optional<platform::Rect>& area = std::nullopt);
    // The screen once the ring's window stood still for a while; none when it never settles.
    std::optional<platform::drawing::Bitmap> settledScreen(const Client::Shown& shown);
    bool noRing();
    // The panel is warmed at launch, shown off view, then parked: its window was shown and is
    // unmapped again (told from the server's own sequence of what showed).
    bool ringParked();

private:
    static Xvfb* server_;
    static std::string why_;
    std::unique_ptr<Client> client_;
};

}  // namespace kestramond::realx11
