#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/actions/DirectoryThumbs.h"
#include "Platform/sim/SimThumbnails.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::drawing::Bitmap;
using platform::drawing::Image;
using Kind = DirectoryStrip::Kind;

class DirectoryThumbsTest : public platform::testing::PlatformFixture {
protected:
    DirectoryThumbs& thumbs() { return DirectoryThumbs::shared(); }
    static DirectoryStrip::Entry entry(const std::string& name, Kind kind, double modified = 10) {
        DirectoryStrip::Entry e;
        e.path = "/pics/" + name;
        e.name = name;
        e.kind = kind;
        e.modified = platform::Date{modified};
        return e;
    }
    static Image picture(int w, int h) { return Image::fromBitmap(Bitmap(w, h), 1); }
    std::vector<std::string> requestsLogged() {
        std::vector<std::string> out;
        for (const std::string& line : thumbnails().log())
            if (line.starts_with("request ")) out.push_back(line);
        return out;
    }
};

// This test verifies what is asked for: images and movies inside the range only, at four pill
// sides, once per key; a request scrolled out of the range is cancelled and its late answer
// stores nothing; a failed answer leaves the key free to be asked again.
TEST_F(DirectoryThumbsTest, PrepareAsksOncePerKeyAndCancelsScrolledOut) {
    const std::vector<DirectoryStrip::Entry> entries{
        entry("a.png", Kind::image), entry("b.mov", Kind::movie), entry("c.pdf", Kind::pdf),
        entry("d", Kind::folder), entry("e.png", Kind::image)};
    thumbs().prepare(entries, {0, 4}, 28, 2);
    EXPECT_EQ(requestsLogged(), (std::vector<std::string>{"request /pics/a.png 112x112@2",
                                                          "request /pics/b.mov 112x112@2"}));
    thumbs().prepare(entries, {0, 4}, 28, 2);
    EXPECT_EQ(requestsLogged().size(), 2u);

    // Scrolled on: a.png and b.mov leave the range.
    thumbs().prepare(entries, {3, 5}, 28, 2);
    EXPECT_EQ(thumbnails().log().back(), "request /pics/e.png 112x112@2");
    EXPECT_FALSE(thumbs().inFlight(DirectoryThumbs::key(entries[0])));
    const auto asked = thumbnails().asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].cancelled);
    EXPECT_TRUE(asked[1].cancelled);
    EXPECT_TRUE(thumbnails().answer(asked[0].token, picture(8, 8)));  // late
    thumbnails().answer(asked[2].token, std::nullopt);                // failed
    runUntilIdle();
    EXPECT_TRUE(thumbs().images.empty());
    EXPECT_FALSE(thumbs().inFlight(DirectoryThumbs::key(entries[4])));
    thumbs().prepare(entries, {3, 5}, 28, 2);
    EXPECT_EQ(requestsLogged().size(), 4u);

    // A range outside the list asks for nothing.
    thumbs().prepare(entries, {4, 9}, 28, 2);
    EXPECT_EQ(requestsLogged().size(), 4u);
}

// This test verifies the stored picture: the centred square, scaled to the pill's pixels, under
// the file's key; a touched file asks again under its new key; a pixel side below 1 stores none.
TEST_F(DirectoryThumbsTest, StoresTheCentredSquareAtPillPixels) {
    const long serial = thumbs().serial();
    const std::vector<DirectoryStrip::Entry> entries{entry("wide.png", Kind::image)};
    thumbs().prepare(entries, {0, 1}, 28, 2);
    ASSERT_TRUE(thumbnails().answer("/pics/wide.png", picture(192, 108)));
    runUntilIdle();
    const std::string key = DirectoryThumbs::key(entries[0]);
    ASSERT_TRUE(thumbs().images.contains(key));
    const Image& stored = thumbs().images.at(key);
    EXPECT_EQ(stored.pixelWidth(), 56);
    EXPECT_EQ(stored.pixelHeight(), 56);
    EXPECT_EQ(stored.size, platform::Size(28, 28));
    EXPECT_EQ(thumbs().serial(), serial + 1);

    const std::vector<DirectoryStrip::Entry> touched{entry("wide.png", Kind::image, 11)};
    thumbs().prepare(touched, {0, 1}, 28, 2);
    EXPECT_EQ(thumbnails().asked().size(), 2u);
    EXPECT_TRUE(thumbs().images.contains(key));

    const std::vector<DirectoryStrip::Entry> tiny{entry("tiny.png", Kind::image)};
    thumbs().prepare(tiny, {0, 1}, 28, 0);
    thumbnails().answer("/pics/tiny.png", picture(10, 10));
    runUntilIdle();
    EXPECT_FALSE(thumbs().images.contains(DirectoryThumbs::key(tiny[0])));
}

// This test verifies the cap and the publishing: the 201st picture evicts the first stored, and
// pictures stored within one main-queue turn raise `serial` once.
TEST_F(DirectoryThumbsTest, CapEvictsOldestAndPublishesOncePerTurn) {
    std::vector<DirectoryStrip::Entry> entries;
    for (int i = 0; i < 201; ++i) entries.push_back(entry(std::to_string(i) + ".png", Kind::image));
    thumbs().prepare(entries, {0, 201}, 20, 1);
    int changes = 0;
    auto watch = thumbs().serial.sink([&] { ++changes; });
    for (int i = 0; i < 200; ++i) thumbnails().answer(entries[i].path, picture(4, 4));
    runUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(thumbs().stored(), 200u);
    EXPECT_TRUE(thumbs().images.contains(DirectoryThumbs::key(entries[0])));
    thumbnails().answer(entries[200].path, picture(4, 4));
    runUntilIdle();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(thumbs().stored(), 200u);
    EXPECT_FALSE(thumbs().images.contains(DirectoryThumbs::key(entries[0])));
    EXPECT_TRUE(thumbs().images.contains(DirectoryThumbs::key(entries[200])));
}

// This test verifies the hover preview: a second preview supersedes the first, whose completion
// never runs; the picture comes whole.
TEST_F(DirectoryThumbsTest, NewerPreviewSupersedes) {
    std::vector<std::string> done;
    thumbs().preview(entry("one.png", Kind::image), {200, 150}, 2,
                     [&](const std::optional<Image>&) { done.push_back("one"); });
    thumbs().preview(entry("two.png", Kind::image), {200, 150}, 2,
                     [&](const std::optional<Image>& image) {
                         done.push_back(image ? "two " + std::to_string(image->pixelWidth())
                                              : "two none");
                     });
    EXPECT_EQ(thumbnails().log(),
              (std::vector<std::string>{"request /pics/one.png 200x150@2", "cancel /pics/one.png",
                                        "request /pics/two.png 200x150@2"}));
    thumbnails().answer(thumbnails().asked()[0].token, picture(3, 3));
    thumbnails().answer("/pics/two.png", picture(300, 100));
    runUntilIdle();
    EXPECT_EQ(done, std::vector<std::string>{"two 300"});
}

// This test verifies the real service: a PNG file comes back as a bitmap fitted to the box, and
// a file it cannot read comes back as none.
TEST_F(DirectoryThumbsTest, CairoServiceReadsPng) {
    const std::filesystem::path file = home() / "shot.png";
    ASSERT_TRUE(picture(40, 20).writePng(file));
    platform::drawing::CairoThumbnails real;
    std::optional<std::optional<Image>> answer;
    real.request({file, {10, 10}, 2}, [&](std::optional<Image> image) { answer = image; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 30));
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->pixelWidth(), 20);
    EXPECT_EQ((*answer)->pixelHeight(), 10);
    answer.reset();
    real.request({home() / "missing.png", {10, 10}, 2},
                 [&](std::optional<Image> image) { answer = image; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 30));
    EXPECT_FALSE(*answer);
}

}  // namespace
}  // namespace kestramond
