/*
 * Checks how the facts about one face and the surface it sits on turn into a plan: icon or label,
 * which size, how many points wide, and whether a fallback mark is needed. The main table builds
 * facts and surfaces from shared defaults and changes only what a row is about, so a changed
 * default can affect many rows. Smaller tests cover hints, the name bubble, the icon grid and the
 * stored names of the sizes.
 */
#include "KestramondCore/layout/FaceEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace kestramond {
namespace {

// These numbers give the sides expected below. Small is 30, big is 0.6 * 100 = 60, and medium is
// halfway between them at 45. A big glyph is drawn at 48.3, smaller than an app icon of the same
// size choice. A dial is held to its room of 40, although its size is still reported as big.
FaceSurface bigSurface() {
    FaceSurface s;
    s.pillSize = 100;
    s.smallSide = 30;
    s.bigFraction = 0.6;
    s.dialRoom = 40;
    return s;
}

// Size is decided in steps. A compass portal, a surface without a big fraction, or a label drawn
// beside the icon forces small, even over an explicit choice of big. Otherwise the choice counts,
// and without one, big goes to faces that open an app and to glyphs on the launcher, but not to
// folders there. The fallback mark appears only when there is neither icon nor label.
TEST(FaceEngine, PlansIconLabelAndSize) {
    struct Case {
        std::string name;
        FaceFacts facts;
        FaceSurface surface;
        bool drawsIcon, labelDrawn;
        FaceSize size;
        double iconSide;
        bool fallbackMark;
    };
    auto facts = [](FaceIcon icon, auto set) {
        FaceFacts f;
        // The icon is set before the callback runs, so a row's callback has the last word on every
        // field.
        f.icon = icon;
        set(f);
        return f;
    };
    FaceSurface labels = bigSurface();
    // Window petals draw their label even on a surface that leaves labels off; this switch is for
    // the other faces.
    labels.labelsShown = true;
    FaceSurface portal = bigSurface();
    portal.compassPortal = true;
    FaceSurface flat = bigSurface();
    // Without a fraction there is no larger side to compute, so a request for big falls back to
    // the small side.
    flat.bigFraction.reset();
    FaceSurface launcher = bigSurface();
    launcher.onLauncher = true;
    const auto nothing = [](FaceFacts&) {};
    const Case cases[] = {
        {"no icon, a label", facts(FaceIcon::none, [](auto& f) { f.hasLabelText = true; }),
         bigSurface(), false, true, FaceSize::small, 30, false},
        {"no icon, no label", facts(FaceIcon::none, nothing), bigSurface(), false, false,
         FaceSize::small, 30, true},
        {"window petal with a label",
         facts(FaceIcon::appIcon, [](auto& f) { f.isWindowPetal = f.hasLabelText = true; }),
         bigSurface(), false, true, FaceSize::small, 30, false},
        {"window petal, label hidden",
         facts(FaceIcon::appIcon,
               [](auto& f) { f.isWindowPetal = f.hasLabelText = f.labelHidden = true; }),
         bigSurface(), true, false, FaceSize::small, 30, false},
        {"window petal with a site icon",
         facts(FaceIcon::siteIcon, [](auto& f) { f.isWindowPetal = f.hasLabelText = true; }),
         bigSurface(), true, true, FaceSize::small, 30, false},
        {"app that opens an app",
         facts(FaceIcon::appIcon,
               [](auto& f) { f.hasLabelText = f.labelHidden = f.opensApp = true; }),
         bigSurface(), true, false, FaceSize::big, 60, false},
        {"glyph chosen big", facts(FaceIcon::glyph, [](auto& f) { f.sizeChoice = FaceSize::big; }),
         bigSurface(), true, false, FaceSize::big, 48.3, false},
        {"app icon chosen medium",
         facts(FaceIcon::appIcon, [](auto& f) { f.sizeChoice = FaceSize::medium; }), bigSurface(),
         true, false, FaceSize::medium, 45, false},
        {"a dial", facts(FaceIcon::appIcon, [](auto& f) { f.opensApp = f.isDial = true; }),
         bigSurface(), true, false, FaceSize::big, 40, false},
        {"a compass portal",
         facts(FaceIcon::appIcon,
               [](auto& f) {
                   f.opensApp = true;
                   f.sizeChoice = FaceSize::big;
               }),
         portal, true, false, FaceSize::small, 30, false},
        {"no larger sizes", facts(FaceIcon::glyph, [](auto& f) { f.sizeChoice = FaceSize::big; }),
         flat, true, false, FaceSize::small, 30, false},
        {"label shown beside the icon",
         facts(FaceIcon::glyph,
               [](auto& f) {
                   f.hasLabelText = true;
                   f.sizeChoice = FaceSize::big;
               }),
         labels, true, true, FaceSize::small, 30, false},
        {"a glyph on the launcher", facts(FaceIcon::glyph, nothing), launcher, true, false,
         FaceSize::big, 48.3, false},
        {"a glyph elsewhere", facts(FaceIcon::glyph, nothing), bigSurface(), true, false,
         FaceSize::small, 30, false},
        {"a folder on the launcher", facts(FaceIcon::glyph, [](auto& f) { f.isFolder = true; }),
         launcher, true, false, FaceSize::small, 30, false},
    };
    for (const auto& c : cases) {
        const FacePlan p = FaceEngine::plan(c.facts, c.surface);
        EXPECT_EQ(p.drawsIcon, c.drawsIcon) << c.name;
        EXPECT_EQ(p.labelDrawn, c.labelDrawn) << c.name;
        EXPECT_EQ(p.size, c.size) << c.name;
        EXPECT_NEAR(p.iconSide, c.iconSide, 1e-9) << c.name;
        EXPECT_EQ(p.fallbackMark, c.fallbackMark) << c.name;
        // Derived from the facts instead of listed per row: a window petal keeps its label at full
        // size, and other labels may shrink.
        EXPECT_EQ(p.labelMayShrink, !c.facts.isWindowPetal) << c.name;
    }
}

TEST(FaceEngine, HintOnlyWithAnIcon) {
    FaceFacts f;
    f.hint = FaceHint::level(0.4);
    f.hasLabelText = true;
    // The icon is still at its default here, so the hint is dropped although a label is drawn.
    // Setting a glyph on the same facts brings the hint back unchanged.
    EXPECT_EQ(FaceEngine::plan(f, bigSurface()).hint, std::nullopt);
    f.icon = FaceIcon::glyph;
    EXPECT_EQ(FaceEngine::plan(f, bigSurface()).hint, FaceHint::level(0.4));
    EXPECT_NE(FaceHint::level(0.4), FaceHint::level(0.5));
    // A level of zero is a hint of its own and must not compare equal to silence.
    EXPECT_NE(FaceHint::level(0), FaceHint::silent());
    // Either of the first two arguments is enough to suppress the name.
    EXPECT_TRUE(FaceEngine::bubbleShowsName(false, false, true));
    EXPECT_FALSE(FaceEngine::bubbleShowsName(true, false, true));
    EXPECT_FALSE(FaceEngine::bubbleShowsName(false, true, true));
    EXPECT_TRUE(onIconGrid(FaceIcon::fileIcon));
    EXPECT_FALSE(onIconGrid(FaceIcon::siteIcon));
}

TEST(FaceSize, RawValuesAndTitles) {
    // Stored names are lower case and matched exactly, while titles are capitalised for display.
    // Feeding a title back into the parser therefore gives nothing.
    EXPECT_EQ(platform::enumFromName<FaceSize>("big"), FaceSize::big);
    EXPECT_EQ(platform::enumFromName<FaceSize>("Big"), std::nullopt);
    EXPECT_EQ(title(FaceSize::small), "Small");
    EXPECT_EQ(title(FaceSize::medium), "Medium");
    EXPECT_EQ(title(FaceSize::big), "Big");
    EXPECT_EQ(platform::toJson(FaceSize::medium), platform::Json("medium"));
    // An unknown name fails the whole decode instead of being skipped or replaced by a default.
    EXPECT_THROW(platform::decodeJson<std::vector<FaceSize>>(R"(["huge"])"),
                 platform::DecodingError);
}

}  // namespace
}  // namespace kestramond
