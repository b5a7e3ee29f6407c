// App names and icons by bundle identifier, on the simulated desktop.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using platform::drawing::Image;

// Fixture that keeps the text of each debug-log line and fills the simulated desktop with apps.
// Tests compare the cache, the number of icon renders and the logged lines, so a silent extra
// render or a missing line fails as clearly as a wrong name.
class AppNamesTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) {
            std::lock_guard guard(linesLock_);
            // Cuts the first 15 characters, so that the kept text begins at the bracketed tag the
            // tests compare with. A line shorter than that would make substr throw.
            lines_.push_back(line.substr(15));
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the rest is torn down; a line
        // logged later would otherwise write to a dead object.
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    // Runs the pending work first, so this call is also what lets a prewarm's results land in the
    // cache. Tests that store something "meanwhile" must do so before calling it. The lock is
    // taken only afterwards, because lines logged during that work take the same mutex.
    std::vector<std::string> lines() {
        runUntilIdle();
        std::lock_guard guard(linesLock_);
        return lines_;
    }
    // Makes the app known without starting it. With the name left empty, its path is what it can
    // be named by.
    void install(const std::string& id, const std::string& path, const std::string& name = "") {
        desktop().installedApps[id] = {0, id, name, path, ""};
    }
    // Starts an instance and returns its pid, which a test needs to terminate it later.
    pid_t run(const std::string& id, const std::string& name, const std::string& path = "") {
        return desktop().launch({0, id, name, path, ""}).pid;
    }
    // Counts the requests for a file's icon, which stand for renders: an answer from the cache
    // leaves the number as it was.
    int iconRenders() { return appKit().iconForFileCalls(); }

private:
    std::mutex linesLock_;
    std::vector<std::string> lines_;
};

TEST_F(AppNamesTest, ARunningAppGivesItsNameOnceAndTheCacheKeepsIt) {
    pid_t pid = run("com.example.notes", "Notes Deluxe", "/Applications/Notes.app");
    // This first question stores the name, so it has to come before the app is terminated. Below,
    // resolve looks at the desktop alone and finds nothing, while display still answers from the
    // cache.
    EXPECT_EQ(AppName::display("com.example.notes"), "Notes Deluxe");
    desktop().terminate(pid);
    // Gone from the desktop: only the cache still knows it.
    EXPECT_EQ(AppName::resolve("com.example.notes"), std::nullopt);
    EXPECT_EQ(AppName::display("com.example.notes"), "Notes Deluxe");
}

TEST_F(AppNamesTest, AnInstalledAppIsNamedByItsBundleWithoutTheAppExtension) {
    install("com.example.notes", "/Applications/Notes Deluxe.app");
    EXPECT_EQ(AppName::resolve("com.example.notes"), "Notes Deluxe");
    // A trailing slash must not leave an empty last piece: "/Applications/Tool.app/" still gives
    // "Tool".
    install("com.example.tool", "/Applications/Tool.app/");
    EXPECT_EQ(AppName::display("com.example.tool"), "Tool");
    // Without the .app ending the last piece of the path is taken whole.
    install("com.example.plain", "/opt/PlainTool");
    EXPECT_EQ(AppName::display("com.example.plain"), "PlainTool");
}

TEST_F(AppNamesTest, UnknownIdentifiersReadAsTheirLastPieceAndAreNotCached) {
    // The last piece that is not empty is taken and its first letter raised: "com.example..tool."
    // gives "tool", then "Tool". With no such piece ("..." or an empty identifier) the identifier
    // comes back unchanged, and a first letter outside ASCII stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"com.example.notes", "Notes"},
        {"finder", "Finder"},
        {"com.example..tool.", "Tool"},
        {"...", "..."},
        {"", ""},
        {"com.example.éclair", "éclair"},
    };
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(AppName::display(id), name) << id;
        // A made-up name must stay out of the cache, or the app installed further down would go on
        // showing "Notes" instead of its real name.
        EXPECT_FALSE(AppName::cache().value(id)) << id;
        EXPECT_EQ(AppName::resolve(id), std::nullopt) << id;
    }
    // Installed later, the app is found on the next question.
    install("com.example.notes", "/Applications/Notes Deluxe.app");
    EXPECT_EQ(AppName::display("com.example.notes"), "Notes Deluxe");
}

TEST_F(AppNamesTest, AnAppWithoutALocalisedNameIsNamedByItsBundle) {
    // Two instances: the first has no name, so its bundle names it and the second's name is
    // never read.
    run("com.example.tool", "", "/Applications/Tool Two.app");
    run("com.example.tool", "Second Instance", "/Applications/Tool Two.app");
    EXPECT_EQ(AppName::display("com.example.tool"), "Tool Two");
    // No bundle anywhere: the made-up name, not cached.
    run("com.example.ghost", "");
    EXPECT_EQ(AppName::display("com.example.ghost"), "Ghost");
    EXPECT_FALSE(AppName::cache().value("com.example.ghost"));
}

TEST_F(AppNamesTest, NamePrewarmLogsOnceAndLeavesEntriesStoredMeanwhile) {
    // An empty list writes no line at all, unlike a list whose names are all cached or all
    // unknown.
    AppName::prewarm({});
    EXPECT_TRUE(lines().empty());

    pid_t old = run("com.a", "Old A");
    install("com.b", "/Applications/Bee.app");
    // Stored before the prewarm and different from the running app's name, so the check below
    // shows that a prewarm does not overwrite an entry it finds.
    AppName::cache().set("Kept C", "com.c");
    run("com.c", "Cee");
    AppName::prewarm({"com.a", "com.b", "com.c", "com.none"});
    // The names were read in the background; before they reach the cache, a direct question
    // stores a newer name.
    desktop().terminate(old);
    run("com.a", "New A");
    EXPECT_EQ(AppName::display("com.a"), "New A");
    // The line counts the identifiers asked for that have a name, whether newly read or cached
    // before: com.a, com.b and com.c make 3, and com.none adds nothing. Calling lines() here is
    // also what delivers the names read earlier.
    EXPECT_EQ(lines(), std::vector<std::string>{"[PREWARM] 3 app names cached"});
    // The prewarm had read "Old A", but the entry stored in between wins, so a late result cannot
    // bring back an outdated name.
    EXPECT_EQ(AppName::cache().value("com.a"), "New A");
    EXPECT_EQ(AppName::cache().value("com.b"), "Bee");
    EXPECT_EQ(AppName::cache().value("com.c"), "Kept C");
    EXPECT_FALSE(AppName::cache().value("com.none"));

    // Every name cached: the line is still written.
    AppName::prewarm({"com.a"});
    EXPECT_EQ(lines().back(), "[PREWARM] 1 app names cached");
    AppName::prewarm({"com.none"});
    EXPECT_EQ(lines().back(), "[PREWARM] 0 app names cached");
}

TEST_F(AppNamesTest, RasterisingKeepsTheSizesThatFit) {
    Image source = platform::Workspace::shared().iconForFile("/Applications/A.app");
    struct Case {
        int px;
        double points;
        std::vector<int> sides;
    };
    // A side is kept when it is no larger than the pixels asked, up to 512, and the size in points
    // is half the pixels. So 511 loses the 512 side and keeps 128 and 256 at 255.5 points, while
    // 1024 adds no side beyond 512.
    const Case cases[] = {
        {1024, 512, {128, 256, 512}},
        {512, 256, {128, 256, 512}},
        {511, 255.5, {128, 256}},
        {200, 100, {128}},
        {128, 64, {128}},
    };
    for (const auto& c : cases) {
        Image out = AppIconCache::rasterised(source, c.px);
        EXPECT_EQ(out.size, platform::Size(c.points, c.points)) << c.px;
        std::vector<int> sides;
        for (const auto& rep : out.representations) {
            sides.push_back(rep.pixelsWide);
            EXPECT_EQ(rep.pixelsHigh, rep.pixelsWide);
            ASSERT_TRUE(rep.bitmap);
            EXPECT_EQ(rep.bitmap->width, rep.pixelsWide);
            // The source's picture, redrawn: its colour fills the middle.
            auto middle = rep.bitmap->at(rep.pixelsWide / 2, rep.pixelsWide / 2);
            EXPECT_EQ(middle, source.bitmap->pixels.front()) << c.px;
        }
        EXPECT_EQ(sides, c.sides) << c.px;
        // The image's main bitmap is the one of its last representation, the largest, so the sides
        // have to stay in rising order.
        EXPECT_EQ(out.bitmap, out.representations.back().bitmap);
        if (c.px == 512) {
            EXPECT_TRUE(out.writePng(platform::testing::snapshotPath("app-icon-512", "actions")));
        }
    }
    // Below 128 pixels nothing fits: the source itself comes back.
    for (int px : {127, 100, 0}) {
        Image same = AppIconCache::rasterised(source, px);
        EXPECT_EQ(same.identity.value, source.identity.value) << px;
        EXPECT_TRUE(same.representations.empty());
    }
    // A source of representations only is drawn from its largest one.
    Image multi = AppIconCache::rasterised(source, 512);
    // Leaves only the representations of 128, 256 and 512 pixels, so the next call has no main
    // bitmap to draw from.
    multi.bitmap.reset();
    Image again = AppIconCache::rasterised(multi, 256);
    ASSERT_EQ(again.representations.size(), 2u);
    // Asked for 256 pixels, the sides are 128 and 256; index 1 is the larger, whose middle is at
    // 128, 128.
    EXPECT_EQ(again.representations[1].bitmap->at(128, 128), source.bitmap->pixels.front());
}

TEST_F(AppNamesTest, AnIconIsRenderedOnceAndAMissIsNeitherCachedNorLogged) {
    install("com.example.notes", "/Applications/Notes.app");
    auto icon = AppIconCache::icon("com.example.notes");
    ASSERT_TRUE(icon);
    // The size in points is that of a 512-pixel icon although only the first side is drawn so far.
    // That is why the scale is 0.5: 128 pixels over 256 points.
    EXPECT_EQ(icon->size, platform::Size(256, 256));
    ASSERT_EQ(icon->representations.size(), 1u);
    EXPECT_EQ(icon->representations[0].pixelsWide, AppIconCache::kFirstSide);
    EXPECT_EQ(icon->scale, 0.5);
    EXPECT_EQ(iconRenders(), 1);
    // The word "miss" in the line means that the cache had no entry and the icon was rendered. The
    // whole text is compared, so the time logged has to round to 0.0.
    EXPECT_EQ(lines(), std::vector<std::string>{"[ICON] miss com.example.notes 0.0ms"});

    EXPECT_EQ(AppIconCache::icon("com.example.notes")->bitmap, icon->bitmap);
    EXPECT_EQ(iconRenders(), 1);
    EXPECT_EQ(lines().size(), 1u);

    // An unknown app renders nothing, logs nothing and leaves no entry, which is why the same
    // identifier is found once it is installed below.
    EXPECT_EQ(AppIconCache::icon("com.example.none"), std::nullopt);
    EXPECT_EQ(iconRenders(), 1);
    EXPECT_EQ(lines().size(), 1u);
    install("com.example.none", "/Applications/None.app");
    EXPECT_TRUE(AppIconCache::icon("com.example.none"));
    EXPECT_EQ(lines().back(), "[ICON] miss com.example.none 0.0ms");
}

TEST_F(AppNamesTest, IconPrewarmRendersOnlyWhatIsMissingAndKeepsEntriesStoredMeanwhile) {
    install("com.a", "/Applications/A.app");
    install("com.b", "/Applications/B.app");
    AppIconCache::prewarm({"com.a", "com.none", "com.b"});
    // Checked before any call to lines(): both pictures are already rendered, and only storing
    // them is still to come. That gap is where the direct entry is placed. The unknown com.none
    // costs no render.
    EXPECT_EQ(iconRenders(), 2);
    // Stored directly before the prewarm's results arrive: kept.
    Image direct = Image::blank({1, 1}, "direct");
    AppIconCache::cache().set(direct, "com.b");
    // com.b counts among the 2 although its rendered picture gives way to the entry stored
    // directly.
    EXPECT_EQ(lines(), std::vector<std::string>{"[PREWARM] 2 app icons cached"});
    EXPECT_EQ(AppIconCache::cache().value("com.b")->description, "direct");
    EXPECT_EQ(AppIconCache::cache().value("com.a")->representations.size(), 1u);

    // Everything cached already: no work, no line.
    AppIconCache::prewarm({"com.a", "com.b"});
    EXPECT_EQ(iconRenders(), 2);
    EXPECT_EQ(lines().size(), 1u);
    AppIconCache::prewarm({});
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(AppNamesTest, AnyThreadMayAskForNamesAndIcons) {
    install("com.a", "/Applications/A.app");
    run("com.b", "Bee");
    std::vector<std::thread> threads;
    // The threads only count wrong answers, in an atomic because all four may add to it; the count
    // is read after the joins.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                if (AppName::display("com.a") != "A" || AppName::display("com.b") != "Bee" ||
                    AppName::display("com.x.zed") != "Zed")
                    ++wrong;
                auto icon = AppIconCache::icon("com.a");
                if (!icon || icon->representations.size() != 1) ++wrong;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Threads that missed together each rendered; later questions were cache hits.
    EXPECT_GE(iconRenders(), 1);
    // At most one render for each of the 4 threads: once a thread has its icon, its remaining 19
    // rounds must find the cached one.
    EXPECT_LE(iconRenders(), 4);
}


// Icons as a theme keeps them: each app's picture drawn at the pixels asked, a one-pixel
// checkerboard of the app's colour and white, so a copy scaled from a smaller one shows blurred.
class AppIconSidesTest : public AppNamesTest {
protected:
    void SetUp() override {
        AppNamesTest::SetUp();
        // Draws each picture at exactly the side asked for and notes that side, so tests can see
        // both which sides were drawn and that none was drawn again. The colour is looked up with
        // at(), which throws for a path not registered through app().
        desktop().iconsAtSize = [this](const std::string& path, int pixels) {
            std::lock_guard guard(asked_);
            sidesAsked_.push_back(pixels);
            return checkerboard(colours_.at(path), pixels);
        };
    }
    // Use this instead of install() here, so that the path has a colour. The map is written
    // without the lock, so register apps while no other thread is drawing icons.
    void app(const std::string& id, const std::string& path, std::uint32_t colour) {
        install(id, path);
        colours_[path] = colour;
    }
    // Neighbouring pixels always differ: the top left one is white, the next one has the colour.
    // Any scaling would mix them, so comparing with a fresh board proves a picture was drawn at
    // its own side.
    static platform::drawing::Bitmap board(std::uint32_t colour, int side) {
        platform::drawing::Bitmap bitmap(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                bitmap.pixels[static_cast<std::size_t>(y) * side + x] =
                    (x + y) % 2 ? colour : 0xFFFFFFFFu;
        return bitmap;
    }
    static Image checkerboard(std::uint32_t colour, int side) {
        return Image::fromBitmap(board(colour, side), 1, "board");
    }
    static std::vector<int> sides(const Image& icon) {
        std::vector<int> out;
        for (const auto& rep : icon.representations) out.push_back(rep.pixelsWide);
        return out;
    }
    // Returns a copy taken under the lock, as the hook may be adding to the list from another
    // thread.
    std::vector<int> sidesAsked() {
        std::lock_guard guard(asked_);
        return sidesAsked_;
    }

private:
    std::map<std::string, std::uint32_t> colours_;
    std::mutex asked_;
    std::vector<int> sidesAsked_;
};

TEST_F(AppIconSidesTest, AnIconAskedAtASizeIsDrawnFromACopyAtLeastThatSize) {
    struct Case {
        double pixels;
        int side;  // the copy it is drawn from
    };
    // The smallest side that is not below the pixels asked is chosen: 128 still fits the 128 side,
    // 128.5 already needs 256, and 300 needs 512.
    const Case cases[] = {
        {22, 128}, {44, 128}, {128, 128}, {128.5, 256}, {256, 256}, {300, 512}, {512, 512},
        // Beyond the largest side: the largest.
        {2000, 512},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        const std::string id = "com.case" + std::to_string(n);
        // Each case gets an identifier and a colour of its own, so none finds an earlier case's
        // copy. n grows here, after the identifier has used it. At the last case, n = 7, the sum
        // is 0xFF334353, so no carry reaches the alpha byte.
        const std::uint32_t colour = 0xFF102030u + static_cast<std::uint32_t>(n++) * 0x00050505u;
        app(id, "/Applications/Case" + id + ".app", colour);
        // The first copy holds the smallest side only.
        ASSERT_TRUE(AppIconCache::icon(id));
        EXPECT_EQ(sides(*AppIconCache::icon(id)), std::vector<int>{AppIconCache::kFirstSide});

        const auto icon = AppIconCache::icon(id, c.pixels);
        ASSERT_TRUE(icon);
        const Image drawn = IconRep::forDrawing(*icon, c.pixels);
        ASSERT_TRUE(drawn.bitmap);
        EXPECT_EQ(drawn.bitmap->width, c.side);
        // Pixel for pixel the theme's picture of that side: sharp, not scaled up.
        EXPECT_TRUE(*drawn.bitmap == board(colour, c.side));
        // Kept: the next question draws nothing more, and smaller faces keep the small side.
        const auto asked = sidesAsked().size();
        EXPECT_EQ(AppIconCache::icon(id, c.pixels)->bitmap, icon->bitmap);
        EXPECT_EQ(IconRep::forDrawing(*AppIconCache::icon(id), 40).bitmap->width, 128);
        EXPECT_EQ(sidesAsked().size(), asked);
        // Only the side needed is added to the first one: asking for 300 pixels keeps 128 and 512,
        // without the 256 in between.
        const std::vector<int> kept = c.side == 128 ? std::vector<int>{128}
                                                    : std::vector<int>{128, c.side};
        EXPECT_EQ(sides(*AppIconCache::icon(id)), kept);
        if (c.side == 512) {
            EXPECT_TRUE(
                drawn.writePng(platform::testing::snapshotPath("app-icon-sharp-512", "actions")));
        }
    }
}

TEST_F(AppIconSidesTest, AppsOfOneIconFileShareOneCopy) {
    // Two entries naming one icon file (an editor and its settings), and another app.
    app("org.example.editor", "/usr/share/applications/editor.desktop", 0xFF2266AAu);
    // The paths differ; what makes the two entries one icon here is the equal colour, for which
    // the hook draws equal pictures.
    app("org.example.editor-settings", "/usr/share/applications/editor-settings.desktop",
        0xFF2266AAu);
    app("org.example.player", "/usr/share/applications/player.desktop", 0xFFAA6622u);
    // The settings entry is left out on purpose: its first question comes later and must still end
    // up with the editor's copy.
    AppIconCache::prewarm({"org.example.editor", "org.example.player"});
    runUntilIdle();
    const auto editor = AppIconCache::icon("org.example.editor");
    const auto settings = AppIconCache::icon("org.example.editor-settings");
    const auto player = AppIconCache::icon("org.example.player");
    ASSERT_TRUE(editor && settings && player);
    EXPECT_EQ(settings->bitmap, editor->bitmap);
    EXPECT_EQ(settings->identity.value, editor->identity.value);
    EXPECT_NE(player->bitmap, editor->bitmap);

    // One made larger: the other finds that copy, nothing drawn again.
    const auto larger = AppIconCache::icon("org.example.editor", 200);
    ASSERT_TRUE(larger);
    const auto asked = sidesAsked().size();
    // The editor's request for 200 pixels has already made the 256 side, so this request for 256
    // through the other entry must find it without another drawing.
    const auto settingsLarger = AppIconCache::icon("org.example.editor-settings", 256);
    ASSERT_TRUE(settingsLarger);
    EXPECT_EQ(settingsLarger->bitmap, larger->bitmap);
    EXPECT_EQ(sides(*settingsLarger), (std::vector<int>{128, 256}));
    EXPECT_EQ(sidesAsked().size(), asked);
    // A question without a size also gives the enlarged copy, so the shared entry was replaced for
    // both apps, while the player, with its own picture, still holds just its first side.
    EXPECT_EQ(AppIconCache::icon("org.example.editor-settings")->bitmap, larger->bitmap);
    EXPECT_EQ(sides(*AppIconCache::icon("org.example.player")), std::vector<int>{128});
}

}  // namespace
}  // namespace kestramond
