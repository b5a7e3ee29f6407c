// The trail film and stills: the synthetic strokes, the recorded one and the pictures.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/TrailProbe.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::drawing::Image;

// The helpers here share one folder, TrailProbe::dir(): record() writes the samples file into it,
// and picture() loads the film and the stills from it.
class TrailFilmTest : public testing::LoggedFixture {
protected:
    // The folder is made along with the flag, because record() and the broken samples are written
    // straight into it.
    void devBuild() {
        platform::Bundle::main().setDeveloperBuild(true);
        fs::create_directories(TrailProbe::dir());
    }
    // Runs the queue dry after posting, so that a test can look at files and log lines at once. A
    // test must call TrailProbe::observe() before the first post.
    void post(const char* name) {
        platform::DistributedNotificationCenter::default_().post(name);
        runUntilIdle();
    }
    // A recorded stroke of a quarter circle far from the centre.
    void record() {
        std::string json = "[";
        // The angle runs from 0 to 29 * 0.05 = 1.45 radians, about 83 degrees, on a circle of
        // radius 70 around (900, 700). The last sample is at 29 / 120, about 0.242 s.
        for (int i = 0; i < 30; ++i) {
            const double a = i * 0.05;
            // The explicit std::string is needed: without it this would add two character
            // pointers, which does not compile.
            json += (i ? "," : "") + std::string("{\"x\":") + std::to_string(900 + 70 * std::cos(a)) +
                    ",\"y\":" + std::to_string(700 + 70 * std::sin(a)) +
                    ",\"t\":" + std::to_string(i / 120.0) + "}";
        }
        platform::Files::write(TrailProbe::dir() / TrailProbe::kSamplesFile, json + "]");
    }
    static std::optional<Image> picture(const std::string& name) {
        return Image::load(TrailProbe::dir() / name);
    }
};

TEST_F(TrailFilmTest, OutsideADeveloperBuildTheNotificationsDoNothing) {
    // The folder is made by hand, without devBuild(), so a missing film cannot be put down to a
    // missing folder.
    fs::create_directories(TrailProbe::dir());
    TrailProbe::observe();
    post(TrailProbe::kFilmNotification);
    post(TrailProbe::kStillsNotification);
    EXPECT_FALSE(fs::exists(TrailProbe::dir() / TrailProbe::kFilmFile));
    EXPECT_TRUE(messagesStartingWith("[TRAILPROBE]").empty());
}

TEST_F(TrailFilmTest, GlidesLastTheirClampedDurationAndEndAtZero) {
    struct Case {
        double from;
        double seconds;
    };
    // The distances to the end point are 120, 60 and 20 points, and each has its own duration.
    for (const Case& c : {Case{80, 0.17}, Case{140, 0.125}, Case{180, 0.07}}) {
        const auto stroke = TrailProbe::glideSamples({c.from, 200}, {200, 200});
        // The checks below read the first and last samples, so an empty stroke has to stop the
        // test here.
        ASSERT_GE(stroke.size(), 3u);
        // The times count up to zero, with 0.06 s added to the glide. The 120 point glide
        // therefore starts at -(0.06 + 0.17) = -0.23 s.
        EXPECT_NEAR(stroke.front().second, -(0.06 + c.seconds), 1e-9) << c.from;
        EXPECT_EQ(stroke.front().first, platform::Point(c.from, 200));
        EXPECT_EQ(stroke.back(), (std::pair<platform::Point, double>{{200, 200}, 0}));
        for (std::size_t i = 2; i < stroke.size(); ++i)
            EXPECT_GE(stroke[i].second, stroke[i - 1].second) << c.from;
    }
}

TEST_F(TrailFilmTest, CirclesCoverOneLifetimeAndTheFastestStopsShort) {
    // A step of 4 points on radius 80 is 0.05 radians and the sweep is 6 radians, so 120 steps
    // give 121 samples.
    EXPECT_EQ(TrailProbe::circle(80, 4, 120 * 4 * 180 / (80 * std::numbers::pi), false).size(), 121u);
    // A step of 25 points is about 17.9 degrees. Eighteen of them fit into 340 degrees, which
    // gives 19 samples with the first.
    EXPECT_EQ(TrailProbe::circle(80, 25, 340, false).size(), 19u);
    const auto rounded = TrailProbe::circle(80, 12, 90, true);
    for (const auto& s : rounded) {
        EXPECT_EQ(s.first.x, std::round(s.first.x));
        EXPECT_EQ(s.first.y, std::round(s.first.y));
    }
    // Samples are 1/120 s apart, so index 6 is at 6 / 120 = 0.05 s.
    EXPECT_DOUBLE_EQ(rounded[6].second, 0.05);
}

TEST_F(TrailFilmTest, ARecordedStrokeIsCentredAndABrokenOneIsLeftOut) {
    devBuild();
    record();
    const auto stroke = TrailProbe::recorded();
    ASSERT_TRUE(stroke);
    double minX = 1e9, maxX = -1e9;
    for (const auto& s : *stroke) {
        minX = std::min(minX, s.first.x);
        maxX = std::max(maxX, s.first.x);
    }
    // The middle of the extent is what lands on 200, not the centre of the arc: x runs from about
    // 908 to 970 in the file, so its middle is near 939 and not 900.
    EXPECT_NEAR((minX + maxX) / 2, 200, 1e-9);
    // In turn: text that does not parse, only two samples, a sample without a time, and an x given
    // as a string.
    for (const char* broken : {"not json", "[{\"x\":1,\"y\":2,\"t\":0},{\"x\":1,\"y\":2,\"t\":0}]",
                               "[{\"x\":1,\"y\":2,\"t\":0},{\"x\":1,\"y\":2},{\"x\":1,\"y\":2,\"t\":0}]",
                               "[{\"x\":\"1\",\"y\":2,\"t\":0},{\"x\":1,\"y\":2,\"t\":0},{\"x\":1,\"y\":2,\"t\":0}]"}) {
        platform::Files::write(TrailProbe::dir() / TrailProbe::kSamplesFile, broken);
        EXPECT_FALSE(TrailProbe::recorded()) << broken;
    }
}

// This test verifies the film and the stills through their notifications: two rows without a
// recording, three with one, first row on top; the four stills and the recorded one.
TEST_F(TrailFilmTest, TheNotificationsWriteTheFilmAndTheStills) {
    devBuild();
    TrailProbe::observe();
    post(TrailProbe::kFilmNotification);
    auto film = picture(TrailProbe::kFilmFile);
    ASSERT_TRUE(film);
    // A row is 400 pixels high, so two rows make 800 here and the third brings the height to 1200
    // below.
    EXPECT_EQ(film->pixelWidth(), 3200);
    EXPECT_EQ(film->pixelHeight(), 800);
    EXPECT_EQ(messagesStartingWith("[TRAILPROBE]"),
              std::vector<std::string>{
                  "[TRAILPROBE] film rows=[\"glide 120 pt\", \"glide 60 pt\"] \u2192 trail-film.png"});

    // The recording is written only now, because the first film has to be made without it. The
    // observer set up above serves this post too.
    record();
    post(TrailProbe::kFilmNotification);
    film = picture(TrailProbe::kFilmFile);
    ASSERT_TRUE(film);
    EXPECT_EQ(film->pixelHeight(), 1200);
    // Something was drawn in the first frame of the top row, over black.
    bool lit = false;
    // Looks at every second pixel both ways and stops at the first one whose red is above one
    // half.
    for (int y = 0; y < 400 && !lit; y += 2)
        for (int x = 0; x < 400 && !lit; x += 2) lit = film->bitmap->color(x, y).r > 0.5;
    EXPECT_TRUE(lit);
    EXPECT_TRUE(film->writePng(platform::testing::snapshotPath("trail-film", "diagnostics")));

    post(TrailProbe::kStillsNotification);
    for (const char* name : {"dense-4pt", "fast-12pt", "fast-12pt-rounded", "fast-25pt",
                             "his-last-circle"}) {
        auto still = picture("trail-" + std::string(name) + ".png");
        ASSERT_TRUE(still) << name;
        EXPECT_EQ(still->pixelWidth(), 800) << name;
        EXPECT_EQ(still->pixelHeight(), 800) << name;
    }
    // The lines of both films are still in this list, so only the last one is compared. Its 30
    // samples are those written by record().
    const auto lines = messagesStartingWith("[TRAILPROBE]");
    EXPECT_EQ(lines.back(), "[TRAILPROBE] his-last-circle samples=30 \u2192 trail-his-last-circle.png");
    picture("trail-fast-12pt.png")
        ->writePng(platform::testing::snapshotPath("trail-still", "diagnostics"));
}

}  // namespace
}  // namespace kestramond
