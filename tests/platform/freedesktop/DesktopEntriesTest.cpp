// Desktop entries and icons as the freedesktop specifications read them: an entry's command line
// turns into an argument vector (quotes, escapes and field codes; files and URLs whole, never
// re-read as a command), the first entry of an id wins across the data folders, and icons are
// looked up in the user's theme, the themes it inherits, hicolor, then loose, PNG or SVG.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "Platform/drawing/ImageFile.h"
#include "Platform/freedesktop/DesktopEntries.h"
#include "Platform/freedesktop/IconTheme.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/EnvironmentChanges.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::freedesktop {
namespace {

namespace fs = std::filesystem;

void entriesTestWrite(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class DesktopEntriesTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // PlatformFixture unsets the XDG variables for every test and puts them back after.
        ::setenv("XDG_DATA_HOME", (home() / "data").c_str(), 1);
        if (const char* dirs = std::getenv("XDG_DATA_DIRS")) dataDirs_ = dirs;
        ::setenv("XDG_DATA_DIRS", (home() / "system").c_str(), 1);
    }
    void TearDown() override {
        if (dataDirs_)
            ::setenv("XDG_DATA_DIRS", dataDirs_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
        PlatformFixture::TearDown();
    }

private:
    std::optional<std::string> dataDirs_;
};

TEST_F(DesktopEntriesTest, CommandLinesBecomeArgumentVectors) {
    struct Case {
        const char* exec;
        std::vector<std::string> targets;
        std::vector<std::string> argv;  // empty: an error
    };
    const Case cases[] = {
        {"editor %f", {"/tmp/a b.txt"}, {"editor", "/tmp/a b.txt"}},
        {"editor %F", {"/a", "/b;c"}, {"editor", "/a", "/b;c"}},
        {"browser %U", {}, {"browser"}},
        {"browser --new %u", {"https://x.org/?q=$(id)"}, {"browser", "--new", "https://x.org/?q=$(id)"}},
        {"\"/opt/My App/run\" --open=%u", {"https://x"}, {"/opt/My App/run", "--open=https://x"}},
        {"tool \"a \\\"b\\\" \\$c \\\\d \\`e\\`\"", {}, {"tool", "a \"b\" $c \\d `e`"}},
        {"sh -c \"rm -rf $HOME\"", {}, {"sh", "-c", "rm -rf $HOME"}},
        {"viewer %i %c %k", {}, {"viewer", "--icon", "viewer-icon", "Viewer", "/apps/viewer.desktop"}},
        {"app %d %D %n %N %v %m 100%%", {}, {"app", "100%"}},
        {"  spaced\t\targs  ", {}, {"spaced", "args"}},
        {"app \"\" x", {}, {"app", "", "x"}},
        {"editor \"unclosed", {}, {}},
        {"editor %z", {}, {}},
        {"editor x%Fy", {"/a"}, {}},
        {"editor %", {}, {}},
        {"%f", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        DesktopEntry entry;
        entry.id = "viewer";
        entry.name = "Viewer";
        entry.icon = "viewer-icon";
        entry.path = "/apps/viewer.desktop";
        entry.exec = c.exec;
        std::string error;
        auto argv = expandExec(entry, c.targets, error);
        if (c.argv.empty()) {
            EXPECT_FALSE(argv);
            EXPECT_NE(error.find("viewer"), std::string::npos) << error;
        } else {
            ASSERT_TRUE(argv) << error;
            EXPECT_EQ(*argv, c.argv);
        }
    }
}

TEST_F(DesktopEntriesTest, TheFirstEntryOfAnIdWinsAndHiddenHidesIt) {
    const fs::path user = home() / "data/applications", system = home() / "system/applications";
    entriesTestWrite(user / "editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=My Editor\nName[fr]=Mon "
                     "éditeur\nExec=editor --mine\nIcon=editor\n\n[Desktop Action new]\nExec=x\n");
    entriesTestWrite(system / "editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    entriesTestWrite(user / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    entriesTestWrite(system / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\n");
    entriesTestWrite(system / "vendor/tool.desktop",
                     "[Desktop Entry]\nType=Application\nName=Tool\\sOne\nExec=tool\nNoDisplay=true\n"
                     "StartupWMClass=ToolWin\n");
    entriesTestWrite(system / "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=x\n");
    entriesTestWrite(system / "broken.desktop", "Name=No group\n");

    std::map<std::string, DesktopEntry> found;
    for (auto& entry : readDesktopEntries()) found.emplace(entry.id, entry);
    EXPECT_EQ(found.size(), 2u);
    ASSERT_TRUE(found.count("editor"));
    EXPECT_EQ(found["editor"].name, "My Editor");
    EXPECT_EQ(found["editor"].exec, "editor --mine");
    EXPECT_EQ(found["editor"].icon, "editor");
    ASSERT_TRUE(found.count("vendor-tool"));
    EXPECT_EQ(found["vendor-tool"].name, "Tool One");
    EXPECT_TRUE(found["vendor-tool"].noDisplay);
    EXPECT_EQ(found["vendor-tool"].startupWMClass, "ToolWin");

    EXPECT_EQ(findDesktopEntry("editor")->path, user / "editor.desktop");
    EXPECT_FALSE(findDesktopEntry("gone"));
    EXPECT_FALSE(findDesktopEntry("../system/applications/editor"));
    EXPECT_EQ(desktopEntryAt(system / "vendor/tool.desktop")->id, "vendor-tool");
    EXPECT_FALSE(desktopEntryAt(system / "broken.desktop"));
}

// This test verifies which entries a desktop's menus show: none that is NoDisplay or Hidden,
// one naming desktops in OnlyShowIn only on one of them, one naming desktops in NotShowIn on none
// of them; the lists' items end with ";" (the last one may go without).
TEST_F(DesktopEntriesTest, MenusShowAnEntryOnlyWhereItsKeysLetThem) {
    struct Case {
        const char* keys;
        const char* desktops;
        bool shown;
    };
    platform::testing::EnvironmentChanges environment;
    for (const Case& c : {Case{"", "", true}, Case{"NoDisplay=true\n", "GNOME", false},
                          Case{"NoDisplay=false\n", "GNOME", true},
                          Case{"Hidden=true\n", "GNOME", false},
                          Case{"OnlyShowIn=GNOME;XFCE;\n", "ubuntu:GNOME", true},
                          Case{"OnlyShowIn=KDE;\n", "ubuntu:GNOME", false},
                          Case{"OnlyShowIn=KDE\n", "KDE", true},
                          Case{"OnlyShowIn=KDE;\n", "", false},
                          Case{"NotShowIn=KDE;\n", "GNOME", true},
                          Case{"NotShowIn=KDE;GNOME;\n", "ubuntu:GNOME", false},
                          Case{"NotShowIn=GNOME;\n", "", true},
                          Case{"OnlyShowIn=gnome;\n", "GNOME", false}}) {
        const std::optional<DesktopEntry> entry = parseDesktopEntry(
            std::string("[Desktop Entry]\nType=Application\nName=A\nExec=a\n") + c.keys, "a",
            "/a.desktop");
        ASSERT_TRUE(entry) << c.keys;
        environment.set("XDG_CURRENT_DESKTOP", std::string(c.desktops));
        EXPECT_EQ(shownInMenus(*entry, currentDesktops()), c.shown) << c.keys << " on " << c.desktops;
    }
}

TEST_F(DesktopEntriesTest, IconsComeFromTheHicolorThemeAsPngOrSvg) {
    const fs::path icons = home() / "data/icons/hicolor";
    drawing::Bitmap green(48, 48);
    std::fill(green.pixels.begin(), green.pixels.end(), 0xFF00FF00u);
    ASSERT_TRUE(drawing::Image::fromBitmap(green, 1).writePng(icons / "48x48/apps/km-png.png"));
    entriesTestWrite(icons / "scalable/apps/km-svg.svg",
                     "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                     "<rect width='16' height='16' fill='#0000ff'/></svg>");

    EXPECT_EQ(findIcon("km-png", 48), icons / "48x48/apps/km-png.png");
    // No bigger one: the nearest size serves.
    EXPECT_EQ(findIcon("km-png", 256), icons / "48x48/apps/km-png.png");
    EXPECT_EQ(findIcon("km-svg", 64), icons / "scalable/apps/km-svg.svg");
    EXPECT_FALSE(findIcon("km-none", 48));
    EXPECT_FALSE(findIcon("../48x48/apps/km-png", 48));
    EXPECT_EQ(findIcon((icons / "48x48/apps/km-png.png").string(), 16),
              icons / "48x48/apps/km-png.png");

    auto svg = loadIcon(icons / "scalable/apps/km-svg.svg", 64);
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->pixelWidth(), 64);
    EXPECT_EQ(svg->bitmap->at(32, 32), 0xFF0000FFu);
    auto png = loadIcon(icons / "48x48/apps/km-png.png", 64);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelWidth(), 48);
    EXPECT_FALSE(loadIcon(home() / "missing.svg", 64));
}

TEST_F(DesktopEntriesTest, APngOfTheSizeAskedComesBeforeAScalableSvg) {
    const fs::path icons = home() / "data/icons/hicolor";
    // The scalable folder listed first: a drawn size still wins where there is one.
    entriesTestWrite(
        icons / "index.theme",
        "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps,128x128/apps,48x48/apps\n"
        "[scalable/apps]\nSize=128\nMinSize=16\nMaxSize=512\nType=Scalable\n"
        "[128x128/apps]\nSize=128\nType=Threshold\n[48x48/apps]\nSize=48\n");
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>";
    for (const char* name : {"km-both", "km-svg"})
        entriesTestWrite(icons / "scalable/apps" / (std::string(name) + ".svg"), svg);
    const drawing::Image blank = drawing::Image::fromBitmap(drawing::Bitmap(8, 8), 1);
    for (const char* folder : {"128x128/apps", "48x48/apps"})
        ASSERT_TRUE(blank.writePng(icons / folder / "km-both.png"));
    struct Case {
        const char* name;
        int size;
        fs::path file;
    };
    const Case cases[] = {
        {"km-both", 128, icons / "128x128/apps/km-both.png"},
        {"km-both", 129, icons / "128x128/apps/km-both.png"},
        {"km-both", 48, icons / "48x48/apps/km-both.png"},
        // No PNG that size: the SVG, drawn at it, rather than a smaller PNG scaled up.
        {"km-both", 256, icons / "scalable/apps/km-both.svg"},
        {"km-both", 64, icons / "scalable/apps/km-both.svg"},
        {"km-svg", 128, icons / "scalable/apps/km-svg.svg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findIcon(c.name, c.size), c.file) << c.name << " " << c.size;
}

// The pixel at (x, y) of a picture.
std::uint32_t entriesTestPixel(const drawing::Image& image, int x, int y) {
    return image.bitmap->at(x, y);
}

std::size_t entriesTestKept(const fs::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder, error))
        count += entry.path().extension() == ".png";
    return count;
}

TEST_F(DesktopEntriesTest, AnSvgIsDrawnByTheHelperAndKeptAsAPngInTheCache) {
    const fs::path svg = home() / "data/icons/hicolor/scalable/apps/km-flag.svg";
    // Clear at the top, then blue on the left and red on the right, on whole pixels at 64.
    entriesTestWrite(svg,
                     "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                     "<rect y='4' width='8' height='12' fill='#0000ff'/>"
                     "<rect x='8' y='4' width='8' height='12' fill='#ff0000'/></svg>");
    const auto icon = loadIcon(svg, 64);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->pixelWidth(), 64);
    ASSERT_EQ(icon->pixelHeight(), 64);
    EXPECT_TRUE(icon->writePng(platform::testing::snapshotPath("svg-icon-flag", "freedesktop")));
    struct Spot {
        int x, y;
        std::uint32_t pixel;
    };
    for (const Spot& spot : {Spot{8, 8, 0u}, Spot{60, 15, 0u}, Spot{2, 16, 0xFF0000FFu},
                             Spot{31, 63, 0xFF0000FFu}, Spot{32, 16, 0xFFFF0000u},
                             Spot{63, 63, 0xFFFF0000u}})
        EXPECT_EQ(entriesTestPixel(*icon, spot.x, spot.y), spot.pixel) << spot.x << "," << spot.y;
    // Drawn in the helper: this process never mapped librsvg.
    EXPECT_FALSE(platform::testing::libraryMapped("librsvg"));

    const fs::path kept = home() / ".cache/Kestramond/icons";
    EXPECT_EQ(entriesTestKept(kept), 1u);
    // Read again from the cache; another size is another picture.
    const auto again = loadIcon(svg, 64);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again->bitmap == *icon->bitmap);
    EXPECT_EQ(entriesTestKept(kept), 1u);
    ASSERT_TRUE(loadIcon(svg, 32));
    EXPECT_EQ(entriesTestPixel(*loadIcon(svg, 32), 31, 31), 0xFFFF0000u);
    EXPECT_EQ(entriesTestKept(kept), 2u);

    // The file changed: drawn anew, never the old picture.
    entriesTestWrite(svg,
                     "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                     "<rect width='16' height='16' fill='#00ff00'/></svg>");
    fs::last_write_time(svg, fs::last_write_time(svg) + std::chrono::seconds(2));
    const auto changed = loadIcon(svg, 64);
    ASSERT_TRUE(changed);
    EXPECT_EQ(entriesTestPixel(*changed, 8, 8), 0xFF00FF00u);
    EXPECT_EQ(entriesTestKept(kept), 3u);

    // What is not an SVG the helper can draw gives no picture, and nothing is kept.
    entriesTestWrite(home() / "broken.svg", "<svg");
    EXPECT_FALSE(loadIcon(home() / "broken.svg", 64));
    EXPECT_EQ(entriesTestKept(kept), 3u);
}

// A hostile or huge SVG never holds the icon's load: the helper is stopped at its time limit and
// the icon is missing, as one the theme lacks; the same icon is not handed to it again.
TEST_F(DesktopEntriesTest, AnSvgTheHelperDoesNotDrawInTimeIsAMissingIcon) {
    const fs::path svg = home() / "data/icons/hicolor/scalable/apps/km-slow.svg";
    entriesTestWrite(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>");
    // The helper notes its start, then waits for ever on a FIFO nobody writes to.
    const fs::path never = home() / "never";
    ASSERT_EQ(::mkfifo(never.c_str(), 0600), 0);
    const fs::path starts = home() / "starts";
    const fs::path program = home() / "slow-helper";
    entriesTestWrite(program, "#!/bin/sh\necho \"$2\" >> '" + starts.string() + "'\nexec cat '" +
                                  never.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    const SvgIconHelper slow{program, 1};

    EXPECT_FALSE(loadIcon(svg, 64, slow));
    // Stopped: nobody reads the FIFO any more.
    const int writer = ::open(never.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_LT(writer, 0);
    EXPECT_EQ(errno, ENXIO);
    if (writer >= 0) ::close(writer);
    auto told = [&] {
        int lines = 0;
        for (const auto& line : consoleLines())
            lines += line.find("km-slow.svg") != std::string::npos &&
                     line.find("left out") != std::string::npos;
        return lines;
    };
    EXPECT_EQ(told(), 1);

    EXPECT_FALSE(loadIcon(svg, 64, slow));
    std::ifstream in(starts);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "64\n");
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(entriesTestKept(home() / ".cache/Kestramond/icons"), 0u);
}

TEST_F(DesktopEntriesTest, TheUsersThemeAndWhatItInheritsComeBeforeHicolorAndLooseIcons) {
    const fs::path user = home() / "data/icons", system = home() / "system/icons";
    auto png = [](const fs::path& path, std::uint32_t colour) {
        drawing::Bitmap bitmap(32, 32);
        std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), colour);
        ASSERT_TRUE(drawing::Image::fromBitmap(bitmap, 1).writePng(path));
    };
    entriesTestWrite(user / "Moss/index.theme",
                     "[Icon Theme]\nName=Moss\nInherits=Stone,Nowhere\nDirectories=48x48/apps\n\n"
                     "[48x48/apps]\nSize=48\nType=Fixed\n");
    // Its index is found in another data folder; it inherits Moss back (a loop, read once).
    entriesTestWrite(system / "Stone/index.theme",
                     "[Icon Theme]\nName=Stone\nInherits = Moss\nDirectories=32x32/apps,64x64@2/apps\n"
                     "[32x32/apps]\nSize=32\n[64x64@2/apps]\nSize=64\nScale=2\n");
    // Moss's icons may lie in any data folder, not only the one holding its index.
    png(system / "Moss/48x48/apps/km-a.png", 0xFF00FF00u);
    png(user / "hicolor/48x48/apps/km-a.png", 0xFFFF0000u);
    png(user / "Stone/32x32/apps/km-b.png", 0xFF0000FFu);
    png(user / "Stone/64x64@2/apps/km-b.png", 0xFF0000FFu);
    png(user / "hicolor/48x48/apps/km-c.png", 0xFFFF0000u);
    png(user / "km-d.png", 0xFFFFFFFFu);

    EXPECT_EQ(iconThemeChain("Moss"), (std::vector<std::string>{"Moss", "Stone", "hicolor"}));
    EXPECT_EQ(iconThemeChain("Nowhere"), std::vector<std::string>{"hicolor"});
    EXPECT_EQ(iconThemeChain("../Moss"), std::vector<std::string>{"hicolor"});
    struct Case {
        const char* name;
        const char* theme;
        int size;
        std::optional<fs::path> file;
    };
    const Case cases[] = {
        {"km-a", "Moss", 48, system / "Moss/48x48/apps/km-a.png"},
        // No folder of that size: the theme's nearest comes before the next theme.
        {"km-a", "Moss", 256, system / "Moss/48x48/apps/km-a.png"},
        {"km-a", "", 48, user / "hicolor/48x48/apps/km-a.png"},
        {"km-a", "Stone", 48, system / "Moss/48x48/apps/km-a.png"},
        // Scaled folders are for screens of two pixels a point: the plain one serves.
        {"km-b", "Moss", 64, user / "Stone/32x32/apps/km-b.png"},
        {"km-c", "Moss", 48, user / "hicolor/48x48/apps/km-c.png"},
        {"km-d", "Moss", 48, user / "km-d.png"},
        {"km-e", "Moss", 48, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.theme);
        EXPECT_EQ(findIcon(c.name, c.size, c.theme), c.file);
    }

    // A theme changed on disk is read anew: Moss now lists no folder holding km-a.
    entriesTestWrite(user / "Moss/index.theme",
                     "[Icon Theme]\nName=Moss\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
    fs::last_write_time(user / "Moss/index.theme",
                        fs::last_write_time(user / "Moss/index.theme") + std::chrono::seconds(2));
    EXPECT_EQ(iconThemeChain("Moss"), (std::vector<std::string>{"Moss", "hicolor"}));
    EXPECT_EQ(findIcon("km-a", 48, "Moss"), user / "hicolor/48x48/apps/km-a.png");
}

TEST_F(DesktopEntriesTest, TheSettingsFilesNameTheUsersTheme) {
    EXPECT_EQ(configuredIconTheme(), "");
    entriesTestWrite(home() / ".config/kdeglobals", "[General]\nTheme=No\n[Icons]\nTheme=Breeze\n");
    EXPECT_EQ(configuredIconTheme(), "Breeze");
    entriesTestWrite(home() / ".config/gtk-3.0/settings.ini",
                     "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name = \"Moss\"\n");
    EXPECT_EQ(configuredIconTheme(), "Moss");
    entriesTestWrite(home() / ".config/gtk-4.0/settings.ini",
                     "[Settings]\ngtk-icon-theme-name=../../etc\n");
    EXPECT_EQ(configuredIconTheme(), "Moss");
    entriesTestWrite(home() / ".config/gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Stone\n");
    EXPECT_EQ(configuredIconTheme(), "Stone");
}

struct FifoCase {
    const char* name;
    std::filesystem::path fifo;     // where the reader looks for its file
    std::function<bool()> refused;  // reads it; true when the reader gave up on it
};

// This test verifies every reader of the desktop's files, handed a FIFO where its file should
// be, refuses it at once instead of holding the thread (a regular file beside it still reads).
TEST_F(DesktopEntriesTest, AFifoInPlaceOfAFileIsRefusedAtOnce) {
    entriesTestWrite(home() / "data/applications/km-real.desktop",
                     "[Desktop Entry]\nType=Application\nName=Real\nExec=real\n");
    const std::vector<FifoCase> cases = {
        {"desktop entries", home() / "data/applications/km-fifo.desktop",
         [] {
             const auto entries = readDesktopEntries();
             return std::any_of(entries.begin(), entries.end(),
                                [](const DesktopEntry& e) { return e.id == "km-real"; });
         }},
        {"one desktop entry", home() / "km-fifo.desktop",
         [this] { return !desktopEntryAt(home() / "km-fifo.desktop"); }},
        {"a theme's index", home() / "data/icons/km-theme/index.theme",
         [] { return iconThemeChain("km-theme").back() == "hicolor"; }},
        {"the settings", home() / ".config/gtk-3.0/settings.ini",
         [] { return configuredIconTheme().empty(); }},
        {"a PNG icon", home() / "fifo.png", [this] { return !loadIcon(home() / "fifo.png", 48); }},
        {"an SVG icon", home() / "fifo.svg", [this] { return !loadIcon(home() / "fifo.svg", 48); }},
        {"an image file", home() / "fifo.heic",
         [this] { return !drawing::decodeImageFile(home() / "fifo.heic"); }},
    };
    for (const FifoCase& c : cases) {
        fs::create_directories(c.fifo.parent_path());
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0) << c.name;
        std::atomic<bool> finished{false};
        bool refused = false;
        std::thread reader([&] {
            refused = c.refused();
            finished = true;
        });
        const bool back = waitUntil([&] { return finished.load(); }, 30);
        if (!back) {
            // Frees a reader held in its open: the writer's end opens and closes at once.
            const int fd = ::open(c.fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        reader.join();
        EXPECT_TRUE(back) << c.name << ": the reader waited on the FIFO";
        EXPECT_TRUE(refused) << c.name;
        fs::remove(c.fifo);
    }
}

}  // namespace
}  // namespace platform::freedesktop
