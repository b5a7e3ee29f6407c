/*
 * These tests cover parsing and formatting hex colours, darkening pill tints until they contrast
 * enough with white, and the lookups that remember tints, icons and symbol names. A tint string is
 * parsed first, then returned as it is if its contrast reaches 3.5, or darkened if not. The
 * remembered results are reached through static calls and the fixture does not clear them, so a
 * key used in one test may already be known in another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/view/ContrastColor.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::drawing::Color;
using platform::drawing::ColorScheme;
using platform::drawing::Rgba;

class TintAndCachesTest : public platform::testing::PlatformFixture {};

// Components come back in the range 0 to 1, so callers multiply by 255 to compare bytes.
Rgba tintRgba(const Color& c) {
    return c.resolved(ColorScheme::light);
}

struct HexCase {
    const char* text;
    Rgba rgba;  // in bytes
};

TEST_F(TintAndCachesTest, FromHexSwitchesOnTheCharacterCountAfterOneHash) {
    // Whitespace and one hash are removed before counting: eight digits carry alpha last (E6 is
    // 230), six are opaque, and other lengths give opaque white. "##123456" keeps one hash, making
    // seven characters. In "12zz56" reading stops at the first z, so 0x12 lands in the lowest
    // byte, blue.
    const HexCase cases[] = {
        {"#1e1e2eE6", {30, 30, 46, 230}},      {"1e1e2eE6", {30, 30, 46, 230}},
        {"  #1e1e2eE6 \n", {30, 30, 46, 230}}, {"#FF8000", {255, 128, 0, 255}},
        {"1e1e2e", {30, 30, 46, 255}},         {"12zz56", {0, 0, 0x12, 255}},
        {"#abc", {255, 255, 255, 255}},        {"", {255, 255, 255, 255}},
        {"##123456", {255, 255, 255, 255}},
    };
    for (const HexCase& c : cases) {
        const Rgba got = tintRgba(colorFromHex(c.text));
        EXPECT_NEAR(got.r * 255, c.rgba.r, 1e-9) << c.text;
        EXPECT_NEAR(got.g * 255, c.rgba.g, 1e-9) << c.text;
        EXPECT_NEAR(got.b * 255, c.rgba.b, 1e-9) << c.text;
        EXPECT_NEAR(got.a * 255, c.rgba.a, 1e-9) << c.text;
    }
}

TEST_F(TintAndCachesTest, HexStringRoundTripsAndDropsAlpha) {
    EXPECT_EQ(hexString(colorFromHex("#FF8000")), "#FF8000");
    EXPECT_EQ(hexString(colorFromHex("#1e1e2eE6")), "#1E1E2E");
    // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(hexString(Color::rgb(0.5, 0, 1)), "#8000FF");
}

TEST_F(TintAndCachesTest, WhiteIsDarkenedInTwentyFourStepsToAReadableGrey) {
    const Color tint = ContrastColor::pillTint("#FFFFFF");
    const auto hsb = tint.hsbComponents();
    // Each step takes 0.02 off the brightness: 1 - 24 * 0.02 = 0.52. The tolerance absorbs
    // rounding error.
    EXPECT_NEAR(hsb.brightness, 0.52, 1e-9);
    EXPECT_EQ(tintRgba(tint).a, 1.0);
    EXPECT_NEAR(ContrastColor::contrastAgainstWhite(tint), 3.7, 0.1);
    // One step lighter would not have passed.
    EXPECT_LT(ContrastColor::contrastAgainstWhite(Color::white(0.54)), 3.5);
    // Three digits read as white, and are darkened the same way.
    EXPECT_EQ(ContrastColor::pillTint("#abc"), tint);
}

TEST_F(TintAndCachesTest, PassingTintsComeBackAsParsedAlphaIncluded) {
    // Already dark enough, these skip the darkening, which would have made the last one opaque.
    for (const char* hex : {"#007AFF", "#808080", "#1e1e2eE6"})
        EXPECT_EQ(ContrastColor::pillTint(hex), colorFromHex(hex)) << hex;
    EXPECT_LT(tintRgba(ContrastColor::pillTint("#1e1e2eE6")).a, 1.0);
}

TEST_F(TintAndCachesTest, ADarkenedTintKeepsHueAndSaturationAndIsOpaque) {
    // The alpha byte 80 is about half, so the opaque result below shows that darkening drops it.
    const Color base = colorFromHex("#FFD60A80");
    const Color tint = ContrastColor::pillTint("#FFD60A80");
    EXPECT_GE(ContrastColor::contrastAgainstWhite(tint), 3.5);
    EXPECT_EQ(tintRgba(tint).a, 1.0);
    EXPECT_NEAR(tint.hsbComponents().hue, base.hsbComponents().hue, 1e-9);
    EXPECT_NEAR(tint.hsbComponents().saturation, base.hsbComponents().saturation, 1e-9);
    // The view colour is the same tint, cached under the exact string.
    EXPECT_EQ(ContrastColor::pillTintColor("#FFD60A80"), tint);
    // Lower case is a different key, yet it parses to the same colour and so gives an equal tint.
    EXPECT_EQ(ContrastColor::pillTint("#ffd60a80"), tint);
}

TEST_F(TintAndCachesTest, TwoThreadsMissingOneKeyAgree) {
    // Each thread writes only its own variable, and both are joined before the values are read.
    // Whichever thread stores its result first, both must return the same colour, and so must a
    // later call.
    Color first, second;
    std::thread a([&] { first = ContrastColor::pillTint("#C0FFEE"); });
    std::thread b([&] { second = ContrastColor::pillTintColor("#C0FFEE"); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ContrastColor::pillTint("#C0FFEE"), first);
}

TEST_F(TintAndCachesTest, IconCacheLoadsTheFixtureAndRemembersAMissingFile) {
    const std::string fixture = std::string(KESTRAMOND_FIXTURES_DIR) + "/icons/tile.png";
    const auto icon = CustomIconCache::icon(fixture);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 8);
    EXPECT_EQ(CustomIconCache::icon(fixture)->bitmap, icon->bitmap) << "loaded once";

    const auto dir = std::filesystem::temp_directory_path() / "kestramond-icon-cache";
    std::filesystem::create_directories(dir);
    const std::string late = (dir / "late.png").string();
    // A file left by an interrupted run would let the first lookup succeed and spoil the test.
    std::filesystem::remove(late);
    EXPECT_FALSE(CustomIconCache::icon(late));
    // The file now exists under the same path, but the remembered failure still answers for it.
    std::filesystem::copy_file(fixture, late);
    EXPECT_FALSE(CustomIconCache::icon(late)) << "a failed load is cached for good";
    std::filesystem::remove_all(dir);
}

TEST_F(TintAndCachesTest, SymbolValidity) {
    EXPECT_FALSE(SFSymbolCache::isValid(""));
    EXPECT_FALSE(SFSymbolCache::validity().value("")) << "the empty name is not cached";
    EXPECT_TRUE(SFSymbolCache::isValid("safari"));
    for (const char* name : {"🦊", "com.apple.Safari"}) {
        EXPECT_FALSE(SFSymbolCache::isValid(name)) << name;
        // Comparing with false demands a stored answer: a name with no entry would not equal
        // false. So negative results are remembered too, unlike the empty name.
        EXPECT_EQ(SFSymbolCache::validity().value(name), false) << name;
    }
}

}  // namespace
}  // namespace kestramond
