// Picture files as the system takes them: HEIC, WebP and a PDF's first page decode to their size
// and colours, whatever their names say; the libraries load only once a picture needs them; what
// is not a picture, or is cut short, is refused. The fixtures are 40x30 pixels of (200, 40, 60)
// (`heif-enc -q 90`, `cwebp -lossless` from a PNG) and a two-page PDF of 80x60 points written by
// cairo: green, with a blue 40x30 rectangle at its top left, then a white page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/drawing/Image.h"
#include "Platform/drawing/ImageFile.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::drawing {
namespace {

namespace fs = std::filesystem;

const fs::path kImageFileFixtures = fs::path(KESTRAMOND_FIXTURES_DIR) / "images";


// The colour at a pixel, as 0..255 channels.
struct ImageFileRgb {
    int r, g, b;
};
ImageFileRgb imageFileAt(const Image& image, int x, int y) {
    const Rgba c = image.bitmap->color(x, y);
    return {static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5),
            static_cast<int>(c.b * 255 + 0.5)};
}

void imageFileExpectNear(ImageFileRgb got, ImageFileRgb want, int tolerance, const char* where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

class ImageFileTest : public platform::testing::PlatformFixture {};

TEST_F(ImageFileTest, HeicWebpAndAPdfsFirstPageDecodeLoadingTheirLibrariesOnlyThen) {
    EXPECT_FALSE(testing::libraryMapped("libheif.so"))
        << "nothing loads a decoder before a picture needs it";
    EXPECT_FALSE(testing::libraryMapped("libwebp.so"));
    EXPECT_FALSE(testing::libraryMapped("libpoppler-glib.so"));

    struct Case {
        const char* file;
        int width, height;
        ImageFileRgb colour;
        int tolerance;
        const char* library;
    };
    for (const Case& c : {Case{"red-40x30.heic", 40, 30, {200, 40, 60}, 14, "libheif.so"},
                          Case{"red-40x30.webp", 40, 30, {200, 40, 60}, 0, "libwebp.so"}}) {
        SCOPED_TRACE(c.file);
        // Its kind is in its bytes, not its name.
        const fs::path renamed = home() / (std::string(c.file) + ".picture");
        fs::copy_file(kImageFileFixtures / c.file, renamed);
        const auto image = decodeImageFile(renamed);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        imageFileExpectNear(imageFileAt(*image, 20, 15), c.colour, c.tolerance, "middle");
        imageFileExpectNear(imageFileAt(*image, 1, 28), c.colour, c.tolerance, "corner");
        EXPECT_TRUE(testing::libraryMapped(c.library));
        EXPECT_TRUE(imageFileOpens(kImageFileFixtures / c.file));
        // Where the program reads picture files (a pill's own icon), these decode too.
        const auto loaded = Image::load(kImageFileFixtures / c.file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->pixelWidth(), c.width);
    }

    // The first page of a PDF, at its size in points times the scale, the top left blue.
    const auto page = decodeImageFile(kImageFileFixtures / "page-80x60.pdf", 2);
    ASSERT_TRUE(page);
    EXPECT_TRUE(testing::libraryMapped("libpoppler-glib.so"));
    EXPECT_EQ(page->pixelWidth(), 160);
    EXPECT_EQ(page->pixelHeight(), 120);
    EXPECT_EQ(page->size.width, 80);
    imageFileExpectNear(imageFileAt(*page, 40, 30), {20, 40, 200}, 2, "top left");
    imageFileExpectNear(imageFileAt(*page, 120, 90), {30, 160, 70}, 2, "bottom right");
}

TEST_F(ImageFileTest, WhatIsNotAPictureOrIsCutShortIsRefused) {
    const std::string heic = platform::Files::read(kImageFileFixtures / "red-40x30.heic").bytes;
    const std::string webp = platform::Files::read(kImageFileFixtures / "red-40x30.webp").bytes;
    const std::string pdf = platform::Files::read(kImageFileFixtures / "page-80x60.pdf").bytes;
    ASSERT_FALSE(heic.empty());
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"text.heic", "just words, not a picture"},
                          Case{"cut.heic", heic.substr(0, heic.size() / 2)},
                          Case{"cut.webp", webp.substr(0, 20)},
                          Case{"cut.pdf", pdf.substr(0, 40)},
                          Case{"empty.png", ""},
                          Case{"broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage"}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = home() / c.name;
        ASSERT_TRUE(platform::Files::write(file, c.bytes));
        EXPECT_FALSE(decodeImageFile(file));
        EXPECT_FALSE(imageFileOpens(file));
        EXPECT_FALSE(Image::load(file));
    }
    EXPECT_FALSE(decodeImageFile(home() / "missing.webp"));
}

}  // namespace
}  // namespace platform::drawing
