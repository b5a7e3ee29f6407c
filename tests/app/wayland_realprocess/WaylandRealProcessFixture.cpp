#include "tests/app/wayland_realprocess/WaylandRealProcessFixture.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Platform/foundation/Files.h"
#include "Platform/testing/Probe.h"

namespace kestramond::realwayland {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

Sway* WaylandRealProcessFixture::sway_ = nullptr;
std::string WaylandRealProcessFixture::why_;

void WaylandRealProcessFixture::SetUpTestSuite() {
    if (!sway_) sway_ = Sway::start(why_).release();
    // The program and the sanitizers' files lie in the build tree, inside the source tree.
    if (sway_) sway_->letThrough(fs::current_path());
}

void WaylandRealProcessFixture::TearDownTestSuite() {
    delete sway_;
    sway_ = nullptr;
}

void WaylandRealProcessFixture::SetUp() {
    RealProcessFixture::SetUp();
    ASSERT_TRUE(sway_) << "no compositor for this test: " << why_;
    // The program runs as the compositor's user, in this test's home and temporary folder.
    sway_->handOver(home());
    sway_->handOver(home().parent_path() / "tmp");
    hand_ = Hand::open(*sway_);
    ASSERT_TRUE(hand_) << "cannot drive the compositor's pointer";
    hand_->moveTo({100, 100});
}

void WaylandRealProcessFixture::TearDown() {
    hand_.reset();
    PlatformFixture::TearDown();
}

std::unique_ptr<ChildProgram> WaylandRealProcessFixture::launch(
    const std::string& name, const std::vector<std::string>& args,
    const std::map<std::string, std::string>& environment) {
    keepDiagnosticLog();
    std::vector<std::string> argv = {KESTRAMOND_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> all = environment;
    all["HOME"] = home().string();
    all["TMPDIR"] = (home().parent_path() / "tmp").string();
    auto command = sway_->command(argv, all);
    const std::string executable = command.front();
    command.erase(command.begin());
    return std::make_unique<ChildProgram>(executable, home(), name, command);
}

bool WaylandRealProcessFixture::warmed(ChildProgram& p) {
    // The ring's panels are shown once off view and parked at launch; a trigger meets them warm.
    return launched(p) && waitUntil(
                              [&] {
                                  return diagnosticLog().find("[SETTINGS] prewarmed") !=
                                         std::string::npos;
                              },
                              kDeadline);
}

fs::path WaylandRealProcessFixture::firstConfiguration() {
    static FirstLaunchFiles firstLaunch;
    const fs::path file = home() / ".config/kestramond-alpha/config.json";
    if (fs::exists(file)) return file;
    if (firstLaunch.kept()) {
        EXPECT_TRUE(firstLaunch.restore(file.parent_path())) << "cannot write " << file;
        // The program runs as the compositor's user: its folders are that user's, as a launch
        // of its own would have made them.
        sway_->handOver(home());
        return file;
    }
    auto first = launch("first");
    EXPECT_TRUE(launched(*first)) << first->err();
    first->signal(SIGTERM);
    EXPECT_TRUE(ends(*first));
    if (first->exitStatus() == 0) firstLaunch.keep(file.parent_path());
    return file;
}

void WaylandRealProcessFixture::editConfiguration(
    const std::function<void(platform::Json&)>& edit) {
    const fs::path config = firstConfiguration();
    platform::Json json = platform::Json::parse(platform::Files::read(config).bytes);
    json["onboardingDone"] = true;
    json["onboardingVersion"] = 1;
    edit(json);
    ASSERT_TRUE(platform::Files::write(config, json.dump(2)));
    sway_->handOver(config.parent_path());
}

std::string WaylandRealProcessFixture::triggerCommand(const std::string& verb,
                                                      const std::string& lane) const {
    const fs::path program = fs::absolute(KESTRAMOND_EXECUTABLE);
    std::string command = "exec /usr/bin/env HOME=" + home().string() +
                          " TMPDIR=" + (home().parent_path() / "tmp").string();
    for (const char* name : {"LSAN_OPTIONS", "ASAN_OPTIONS", "KESTRAMOND_UNDER_TEST"})
        if (const char* value = std::getenv(name)) command += std::string(" ") + name + "=" + value;
    // What it says goes beside the program's own output.
    return command + " " + program.string() + " --" + verb + " " + lane + " >> " +
           (home() / "trigger.log").string() + " 2>&1";
}

bool WaylandRealProcessFixture::typeBoundChord() {
    if (!sway_->message({"--", "bindsym", "--no-repeat", "Mod4+Shift+t",
                         triggerCommand("trigger", "main")}))
        return false;
    return type({"-M", "logo", "-M", "shift", "-k", "t", "-m", "shift", "-m", "logo"});
}

void WaylandRealProcessFixture::keepDiagnosticLog() {
    const fs::path folder = home() / ".local/share/Kestramond/Preferences";
    fs::create_directories(folder);
    const fs::path file = folder / "com.kestramond.app.json";
    platform::Json json = platform::Json::object();
    if (fs::exists(file)) json = platform::Json::parse(platform::Files::read(file).bytes);
    json["diagnosticLog"] = true;
    ASSERT_TRUE(platform::Files::write(file, json.dump(2)));
    sway_->handOver(home() / ".local");
}

namespace {

// A file the program wrote as the compositor's user (which the program's own reader, checking
// the owner, would leave alone).
std::string fixtureRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

std::string WaylandRealProcessFixture::diagnosticLog() const {
    return fixtureRead(home() / ".cache/Kestramond/debug.log");
}

std::string WaylandRealProcessFixture::logTail() const {
    const std::string log = diagnosticLog();
    return "\n… " + log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
}

std::string WaylandRealProcessFixture::triggerLog() const {
    return fixtureRead(home() / "trigger.log");
}

bool WaylandRealProcessFixture::type(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"/usr/bin/wtype"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return sway_->run(argv).has_value();
}

bool WaylandRealProcessFixture::waitForScreen(
    const std::function<bool(platform::drawing::Bitmap&)>& condition) {
    Steady::time_point read = Steady::now() - std::chrono::seconds(1);
    return waitUntil(
        [&] {
            if (Steady::now() - read < std::chrono::milliseconds(150)) return false;
            read = Steady::now();
            auto screen = sway_->screen();
            return screen && condition(*screen);
        },
        kDeadline);
}

std::optional<platform::drawing::Bitmap> WaylandRealProcessFixture::settledScreen() {
    // Settled: the same over three reads and for a second and a half: under the sanitizers on a
    // busy machine a frame of the ring's emergence can keep the screen still for a second.
    std::optional<platform::drawing::Bitmap> last;
    int same = 0;
    Steady::time_point since = Steady::now();
    const bool settled = waitForScreen([&](platform::drawing::Bitmap& screen) {
        if (last && screen == *last) {
            ++same;
        } else {
            same = 0;
            since = Steady::now();
        }
        last = screen;
        return same >= 2 && Steady::now() - since >= std::chrono::milliseconds(1500);
    });
    if (!settled) return std::nullopt;
    return last;
}

bool WaylandRealProcessFixture::ringShows(const platform::drawing::Bitmap& screen,
                                          platform::Point at) const {
    return brightPixels(screen, platform::Rect(at.x - 150, at.y - 150, 300, 300)) > 500;
}

bool WaylandRealProcessFixture::waitForRing(platform::Point at) {
    return waitForScreen([&](platform::drawing::Bitmap& screen) { return ringShows(screen, at); });
}

bool WaylandRealProcessFixture::waitForNoRing(platform::Point at) {
    return waitForScreen([&](platform::drawing::Bitmap& screen) { return !ringShows(screen, at); });
}

std::optional<int> WaylandRealProcessFixture::pillAboveHub(platform::Point at) {
    std::optional<int> pillY;
    const int x = static_cast<int>(at.x);
    const int hubY = static_cast<int>(at.y);
    waitForScreen([&](platform::drawing::Bitmap& screen) {
        if (!ringShows(screen, at)) return false;
        for (int y = hubY - 50; y > hubY - 250 && !pillY; --y)
            if (brightPixels(screen, platform::Rect(x - 4, y, 9, 1)) > 0) pillY = y;
        return pillY.has_value();
    });
    return pillY;
}

std::optional<platform::Point> WaylandRealProcessFixture::pillAlong(
    const platform::drawing::Bitmap& screen, platform::Point at, int dx, int dy) {
    // A pill's glyph and label are white; the compositor's borders are coloured.
    const auto brightAt = [&](int step) {
        const int x0 = static_cast<int>(at.x) + dx * step, y0 = static_cast<int>(at.y) + dy * step;
        for (int y = std::max(0, y0 - 4); y <= std::min(screen.height - 1, y0 + 4); ++y)
            for (int x = std::max(0, x0 - 4); x <= std::min(screen.width - 1, x0 + 4); ++x) {
                const std::uint32_t rgb = screen.at(x, y);
                if (((rgb >> 16) & 0xFFu) > 0x80 && ((rgb >> 8) & 0xFFu) > 0x80 &&
                    (rgb & 0xFFu) > 0x80)
                    return true;
            }
        return false;
    };
    for (int step = 50; step < 250; ++step) {
        if (!brightAt(step)) continue;
        // Its middle: where the bright run along the line ends (a face's dark gaps between its
        // glyph and its label bridged).
        int last = step;
        for (int next = step + 1; next < step + 90 && next - last <= 12; ++next)
            if (brightAt(next)) last = next;
        const int middle = (step + last) / 2;
        return platform::Point(at.x + dx * middle, at.y + dy * middle);
    }
    return std::nullopt;
}

std::vector<platform::Point> WaylandRealProcessFixture::pillsAround(
    const platform::drawing::Bitmap& screen, platform::Point at) {
    static constexpr int kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                              {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
    std::vector<platform::Point> found;
    for (const auto& d : kDirections)
        if (auto pill = pillAlong(screen, at, d[0], d[1])) found.push_back(*pill);
    return found;
}

std::vector<WaylandRealProcessFixture::TreeWindow> WaylandRealProcessFixture::treeWindows() {
    std::vector<TreeWindow> found;
    auto text = sway_->message({"-t", "get_tree"});
    if (!text) return found;
    platform::Json tree = platform::Json::parse(*text, nullptr, false);
    std::function<void(const platform::Json&)> walk = [&](const platform::Json& node) {
        if (!node.is_object()) return;
        const bool view = node.contains("pid") && node.value("type", "") != "workspace" &&
                          (node.value("type", "") == "con" || node.value("type", "") == "floating_con");
        if (view) {
            TreeWindow w;
            if (node.contains("app_id") && node["app_id"].is_string()) w.appId = node["app_id"];
            if (node.contains("name") && node["name"].is_string()) w.name = node["name"];
            w.focused = node.value("focused", false);
            w.fullscreen = node.value("fullscreen_mode", 0) != 0;
            if (node.contains("rect"))
                w.rect = platform::Rect(node["rect"].value("x", 0), node["rect"].value("y", 0),
                                        node["rect"].value("width", 0),
                                        node["rect"].value("height", 0));
            found.push_back(w);
        }
        for (const char* children : {"nodes", "floating_nodes"})
            if (node.contains(children))
                for (const auto& child : node[children]) walk(child);
    };
    walk(tree);
    return found;
}

void WaylandRealProcessFixture::snapshot(const platform::drawing::Bitmap& screen,
                                         const std::string& name) {
    platform::drawing::Bitmap copy = screen;
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(std::move(copy), 1, name)
                    .writePng(platform::testing::snapshotPath(name, "wayland")));
}

}  // namespace kestramond::realwayland
