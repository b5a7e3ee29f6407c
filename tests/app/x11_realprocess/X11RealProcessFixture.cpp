#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

#include <signal.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "Platform/foundation/Files.h"

namespace kestramond::realx11 {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

// The rows and columns of `rect` (root coordinates, truncated as integers) that lie on `screen`.
struct FixtureSpan {
    int x0, x1, y0, y1;
};
FixtureSpan fixtureSpan(const platform::drawing::Bitmap& screen, const platform::Rect& rect) {
    return {std::max(0, static_cast<int>(rect.minX())),
            std::min(screen.width, static_cast<int>(rect.maxX())),
            std::max(0, static_cast<int>(rect.minY())),
            std::min(screen.height, static_cast<int>(rect.maxY()))};
}

}  // namespace

double changed(const platform::drawing::Bitmap& a, const platform::drawing::Bitmap& b,
               const platform::Rect& rect) {
    const FixtureSpan span = fixtureSpan(a, rect);
    if (span.x1 <= span.x0 || span.y1 <= span.y0) return 0;
    if (b.width != a.width || b.height != a.height) return 1;
    long differ = 0;
    for (int y = span.y0; y < span.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * a.width;
        const std::uint32_t* rowA = a.pixels.data() + at;
        const std::uint32_t* rowB = b.pixels.data() + at;
        for (int x = span.x0; x < span.x1; ++x) differ += rowA[x] != rowB[x] ? 1 : 0;
    }
    return static_cast<double>(differ) /
           (static_cast<double>(span.x1 - span.x0) * (span.y1 - span.y0));
}

bool makeShellPill(platform::Json& json, const std::string& label, const std::string& script) {
    platform::Json* pill = findPill(json, label);
    if (!pill) return false;
    (*pill)["actionType"] = "shell";
    (*pill)["script"] = script;
    return true;
}

std::string requiredTool(const std::string& name) {
    const std::string path = "/usr/bin/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
    ADD_FAILURE() << path << " is missing: `bash scripts/setup` installs the " << name
                  << " package";
    return {};
}

Xvfb* X11RealProcessFixture::server_ = nullptr;
std::string X11RealProcessFixture::why_;

void X11RealProcessFixture::SetUpTestSuite() {
    if (!server_) server_ = Xvfb::start(why_).release();
}

void X11RealProcessFixture::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
}

void X11RealProcessFixture::SetUp() {
    RealProcessFixture::SetUp();
    if (!server_ && !Xvfb::installed()) GTEST_SKIP() << "no Xvfb here: " << why_;
    ASSERT_TRUE(server_) << "no X server for this test: " << why_;
    ::setenv("DISPLAY", server_->display().c_str(), 1);
    client_ = Client::open(server_->display());
    ASSERT_TRUE(client_) << "cannot connect to " << server_->display();
    // A wallpaper, so the picture shows where the ring's window draws over black.
    client_->paintRoot(0x3A4A5C);
    client_->follow();
}

fs::path X11RealProcessFixture::firstConfiguration() {
    static FirstLaunchFiles firstLaunch;
    const fs::path file = home() / ".config/kestramond-alpha/config.json";
    if (fs::exists(file)) return file;
    if (firstLaunch.kept()) {
        EXPECT_TRUE(firstLaunch.restore(file.parent_path())) << "cannot write " << file;
        return file;
    }
    ChildProgram first(KESTRAMOND_EXECUTABLE, home(), "first");
    EXPECT_TRUE(launched(first)) << first.err();
    first.signal(SIGTERM);
    EXPECT_TRUE(ends(first));
    if (first.exitStatus() == 0) firstLaunch.keep(file.parent_path());
    return file;
}

void X11RealProcessFixture::editConfiguration(const std::function<void(platform::Json&)>& edit) {
    const fs::path config = firstConfiguration();
    platform::Json json = platform::Json::parse(platform::Files::read(config).bytes);
    // A user who set things up is past the first run: no intro or onboarding window over the ring.
    json["onboardingDone"] = true;
    json["onboardingVersion"] = 1;
    edit(json);
    ASSERT_TRUE(platform::Files::write(config, json.dump(2)));
}

void X11RealProcessFixture::keepDiagnosticLog() {
    const fs::path folder = home() / ".local/share/Kestramond/Preferences";
    fs::create_directories(folder);
    const fs::path file = folder / "com.kestramond.app.json";
    platform::Json json = platform::Json::object();
    if (fs::exists(file)) json = platform::Json::parse(platform::Files::read(file).bytes);
    json["diagnosticLog"] = true;
    ASSERT_TRUE(platform::Files::write(file, json.dump(2)));
}

std::string X11RealProcessFixture::diagnosticLog() const {
    return platform::Files::read(home() / ".cache/Kestramond/debug.log").bytes;
}

int X11RealProcessFixture::logged(const std::string& line) const {
    const std::string log = diagnosticLog();
    int count = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

bool X11RealProcessFixture::waitForLogged(const std::string& line, int times) {
    return waitUntil([&] { return logged(line) >= times; }, kDeadline);
}

std::optional<Client::Shown> X11RealProcessFixture::ringWindow() {
    for (const auto& shown : client_->windows())
        if (shown.overrideRedirect && shown.name == "Kestramond RadialMenuPanel") return shown;
    return std::nullopt;
}

std::optional<Client::Shown> X11RealProcessFixture::ring() {
    auto window = ringWindow();
    if (window && window->mapped && window->root.maxY() > 0 && window->root.maxX() > 0 &&
        window->root.minX() < 1920 && window->root.minY() < 1080)
        return window;
    return std::nullopt;
}

std::optional<Client::Shown> X11RealProcessFixture::waitForRing() {
    std::optional<Client::Shown> shown;
    waitUntil(
        [&] {
            shown = ring();
            return shown.has_value();
        },
        kDeadline);
    return shown;
}

std::optional<Client::Shown> X11RealProcessFixture::typeChordForRing() {
    client_->chord(
        {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_Tab});
    return waitForRing();
}

std::optional<Client::Shown> X11RealProcessFixture::veil() {
    for (const auto& shown : client_->windows())
        if (shown.overrideRedirect && shown.mapped && shown.name == "Kestramond NSPanel" &&
            shown.root == platform::Rect(0, 0, 1920, 1080))
            return shown;
    return std::nullopt;
}

std::optional<int> X11RealProcessFixture::pillAboveHub(const Client::Shown& shown) {
    const int x = static_cast<int>(shown.root.midX());
    const int hubY = static_cast<int>(shown.root.midY());
    std::optional<int> pillY;
    const platform::Rect column(x - 4, hubY - 250, 9, 200);
    waitForScreen(
        [&](const platform::drawing::Bitmap& screen) {
            if (brightPixels(screen, shown.root) <= 500) return false;
            for (int y = hubY - 50; y > hubY - 250 && !pillY; --y)
                if (brightPixels(screen, platform::Rect(x - 4, y, 9, 1)) > 0) pillY = y;
            return pillY.has_value();
        },
        shown.root.unionWith(column));
    return pillY;
}

bool X11RealProcessFixture::clickPillAboveHub(const Client::Shown& shown) {
    const std::optional<int> y = pillAboveHub(shown);
    if (!y) return false;
    client_->moveTo(static_cast<int>(shown.root.midX()), *y);
    client_->button(1, true);
    client_->button(1, false);
    return true;
}

std::optional<platform::drawing::Bitmap> X11RealProcessFixture::settledScreen(
    const Client::Shown& shown) {
    // Under the sanitizers a frame of the ring and its veil can take half a second: the picture
    // counts as settled once it stood still for several times that. Only the ring's window is
    // read while it settles; the whole screen once it has, and it must still agree.
    platform::drawing::Bitmap screen;
    client_->capture(screen, shown.root);
    Steady::time_point since = Steady::now();
    int still = 0;
    const bool settled = waitForScreen(
        [&](platform::drawing::Bitmap& next) {
            if (changed(next, screen, shown.root) == 0) {
                ++still;
            } else {
                still = 0;
                since = Steady::now();
            }
            std::swap(screen, next);
            if (still < 3 || Steady::now() - since < std::chrono::milliseconds(2500)) return false;
            client_->capture(screen);
            if (changed(screen, next, shown.root) == 0) return true;
            still = 0;
            since = Steady::now();
            return false;
        },
        shown.root);
    if (!settled) return std::nullopt;
    return screen;
}

bool X11RealProcessFixture::waitForScreen(
    const std::function<bool(platform::drawing::Bitmap&)>& condition,
    const std::optional<platform::Rect>& area) {
    // A capture costs this program and the server most of a core for a moment, which the
    // program under test needs to draw: the screen is read at most every 100 ms, into one
    // picture that a condition keeping a frame swaps with its own.
    Steady::time_point read = Steady::now() - std::chrono::seconds(1);
    platform::drawing::Bitmap frame;
    return waitUntil(
        [&] {
            if (Steady::now() - read < std::chrono::milliseconds(100)) return false;
            read = Steady::now();
            if (area)
                client_->capture(frame, *area);
            else
                client_->capture(frame);
            return condition(frame);
        },
        kDeadline);
}

bool X11RealProcessFixture::noRing() {
    return waitUntil([&] { return !ring(); }, kDeadline);
}

bool X11RealProcessFixture::ringParked() {
    return waitUntil(
        [&] {
            auto window = ringWindow();
            if (!window) return false;
            const auto states = client_->shownStates();
            const auto showsRing = [&](const std::vector<xcb_window_t>& state) {
                return std::find(state.begin(), state.end(), window->id) != state.end();
            };
            return !states.empty() && !showsRing(states.back()) &&
                   std::any_of(states.begin(), states.end(), showsRing);
        },
        kDeadline);
}

}  // namespace kestramond::realx11
