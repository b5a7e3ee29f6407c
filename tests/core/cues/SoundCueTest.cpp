/*
 * Checks the rules that pick a sound for a cue and set its loudness. A stored value is looked up
 * for the cue, or for the cue it inherits from, then resolved to a voice the cue can play, with
 * fallbacks when no kit sample is there. Gain, trim and headroom then shape the level. Further
 * tests cover the fold of retired cue ids in stored settings, the pitch and repeat rules of the
 * opening voice, and the texts for display.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KestramondCore/cues/OpenVoice.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/cues/SoundHeadroom.h"
#include "KestramondCore/cues/SoundVoice.h"

namespace kestramond {
namespace {

// Keeps the order of the voices, so the comparisons below check the order offered as well as the
// set.
std::vector<std::string> rawValues(const std::vector<SoundVoice>& voices) {
    std::vector<std::string> out;
    for (SoundVoice v : voices) out.emplace_back(v.rawValue());
    return out;
}

// The tail comes from palette() itself, so a list built here cannot reveal a wrong palette. That
// is why the test below first compares the palette with a literal list.
std::vector<std::string> withPalette(std::vector<std::string> head) {
    for (SoundVoice v : SoundVoice::palette()) head.emplace_back(v.rawValue());
    return head;
}

// This test verifies the voices each kind of cue offers, and the palette.
TEST(SoundCue, OfferedVoices) {
    EXPECT_EQ(
        rawValues({SoundVoice::palette().begin(), SoundVoice::palette().end()}),
        (std::vector<std::string>{"thud", "knock", "tick", "chime", "blip", "ping", "ding", "chirp",
                                  "trill", "ticks", "klack", "klick", "klock", "bubble", "pop"}));
    // A cue's special voices lead and the palette follows. Not each cue has a kit voice: alarm
    // starts with system and attach with shipped, which matters for their defaults below.
    const std::pair<SoundCue, std::vector<std::string>> cases[] = {
        {SoundCue::hover, withPalette({"kit", "droplet"})},
        {SoundCue::nav, withPalette({"kit", "shipped", "droplet"})},
        {SoundCue::fire, withPalette({"kit", "system", "droplet"})},
        {SoundCue::alarm, withPalette({"system", "droplet"})},
        {SoundCue::attach, withPalette({"shipped", "droplet"})},
        {SoundCue::alternates, withPalette({"kit", "fifth", "droplet"})},
        {SoundCue::logo, withPalette({"kit", "droplet"})},
    };
    for (const auto& [cue, voices] : cases) {
        SCOPED_TRACE(std::string(cue.id()));
        EXPECT_EQ(rawValues(cue.voices()), voices);
        // offers() must agree with voices() for every voice, including the ones the cue leaves
        // out; changing one without the other fails here.
        for (SoundVoice v : SoundVoice::allCases())
            EXPECT_EQ(cue.offers(v),
                      std::find(voices.begin(), voices.end(), v.rawValue()) != voices.end());
    }
    // silent is a result of resolving, not a choice: it appears when logo has no kit sample to
    // play.
    for (SoundCue cue : SoundCue::allCases()) EXPECT_FALSE(cue.offers(SoundVoice::silent));
}

// This test verifies the voice a stored value resolves to, with and without a kit sample.
TEST(SoundCue, VoiceForAStoredValue) {
    struct Case {
        SoundCue cue;
        std::optional<std::string_view> picked;
        bool kitAvailable;
        SoundVoice expected;
    };
    // With nothing stored, a cue takes its default, and the kit default needs a sample: without
    // one hover drops to pop, nav to shipped, alternates to fifth and logo to silent. A value the
    // cue does not offer counts as nothing stored, so "system" on hover gives kit or pop. A named
    // pick such as "kit:Soft/tap" works even on attach, which does not list kit, but falls back to
    // shipped when the sample is missing. A bare "kit:" names no sample and resolves like the
    // default.
    const Case cases[] = {
        {SoundCue::hover, std::nullopt, true, SoundVoice::kit},
        {SoundCue::logo, std::nullopt, true, SoundVoice::kit},
        {SoundCue::attach, std::nullopt, true, SoundVoice::shipped},
        {SoundCue::alarm, std::nullopt, true, SoundVoice::system},
        {SoundCue::hover, std::nullopt, false, SoundVoice::pop},
        {SoundCue::logo, std::nullopt, false, SoundVoice::silent},
        {SoundCue::nav, "kit", false, SoundVoice::shipped},
        {SoundCue::alternates, "kit", false, SoundVoice::fifth},
        {SoundCue::hover, "system", true, SoundVoice::kit},
        {SoundCue::hover, "system", false, SoundVoice::pop},
        {SoundCue::fire, "droplet", true, SoundVoice::droplet},
        {SoundCue::alarm, "pop", true, SoundVoice::pop},
        {SoundCue::hover, "kit:", true, SoundVoice::kit},
        {SoundCue::hover, "kit:", false, SoundVoice::pop},
        {SoundCue::attach, "kit:Soft/tap", true, SoundVoice::kit},
        {SoundCue::attach, "kit:Soft/tap", false, SoundVoice::shipped},
        {SoundCue::edit, "fifth", true, SoundVoice::kit},
        {SoundCue::edit, "silent", false, SoundVoice::shipped},
        {SoundCue::openMenu, "no such voice", true, SoundVoice::kit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cue.id()) + " " + std::string(c.picked.value_or("none")));
        EXPECT_EQ(c.cue.voice(c.picked, c.kitAvailable), c.expected);
    }
}

// This test verifies kit picks and the one level of inheritance of per-cue maps.
TEST(SoundCue, KitPicksAndInheritance) {
    // A pick needs the prefix and a name after it. kitPickValue() builds the stored text that
    // kitPick() takes apart, so the two must change together.
    EXPECT_FALSE(SoundCue::kitPick(std::string_view("kit:")));
    EXPECT_FALSE(SoundCue::kitPick(std::string_view("chime")));
    EXPECT_FALSE(SoundCue::kitPick(std::nullopt));
    EXPECT_EQ(SoundCue::kitPick(std::string_view("kit:Soft/tap")), "Soft/tap");
    EXPECT_EQ(SoundCue::kitPickValue("Soft/tap"), "kit:Soft/tap");

    const std::map<std::string, std::string> hoverOnly{{"hover", "chime"}};
    const std::map<std::string, std::string> both{{"hover", "chime"}, {"dialNotch", "ping"}};
    const SoundCue dial = SoundCue::dialNotch;
    // stored() returns a pointer that is null when neither the cue nor its parent has an entry, so
    // it is checked before it is read.
    ASSERT_TRUE(dial.stored(hoverOnly));
    EXPECT_EQ(*dial.stored(hoverOnly), "chime");
    // The cue's own entry beats the inherited one: dialNotch takes "ping" although hover says
    // "chime".
    EXPECT_EQ(*dial.stored(both), "ping");
    EXPECT_EQ(SoundCue(SoundCue::nav).stored(hoverOnly), nullptr);
    const std::map<std::string, double> levels{{"fire", 1.5}};
    // The lookup also works on maps of numbers: folderOpen has no level here and takes 1.5 from
    // fire. As fire inherits from nothing, the search ends there.
    EXPECT_EQ(*SoundCue(SoundCue::folderOpen).stored(levels), 1.5);
    EXPECT_EQ(SoundCue(SoundCue::fire).inheritsFrom(), std::nullopt);
}

// This test verifies gains, trims and the quiet window of a folder opening after a hover click.
TEST(SoundCue, GainTrimAndFolderQuiet) {
    EXPECT_EQ(SoundCue(SoundCue::fire).gain(SoundVoice::droplet), 0.25f);
    EXPECT_EQ(SoundCue(SoundCue::fire).gain(SoundVoice::kit), 1.0f);
    EXPECT_EQ(SoundCue(SoundCue::whoosh).gain(SoundVoice::shipped), 0.42f);
    // Levels are clamped to 0 to 2, but a missing or non-finite one means 1. Infinity therefore
    // has to be caught before the clamp, which would turn it into 2.
    const std::pair<std::optional<double>, float> trims[] = {
        {std::nullopt, 1.0f},
        {-0.5, 0.0f},
        {3.0, 2.0f},
        {1.4, 1.4f},
        {std::numeric_limits<double>::quiet_NaN(), 1.0f},
        {std::numeric_limits<double>::infinity(), 1.0f},
    };
    for (const auto& [level, trim] : trims) EXPECT_EQ(SoundCue::trim(level), trim);
    // The bound itself already sounds: 0.29 is quiet, 0.3 is not. With no earlier hover click
    // there is nothing to keep quiet for.
    EXPECT_FALSE(SoundCue::folderOpenSounds(0.29));
    EXPECT_TRUE(SoundCue::folderOpenSounds(0.3));
    EXPECT_TRUE(SoundCue::folderOpenSounds(std::nullopt));
}

// This test verifies the fold of the retired per-menu opening cues into "openMenu".
TEST(SoundCue, FoldRetiredOpens) {
    using Voices = std::map<std::string, std::string>;
    using Off = std::set<std::string>;
    struct Case {
        const char* name;
        Voices voices;
        Off off;
        Voices foldedVoices;
        Off foldedOff;
    };
    // "First" refers to the order of the retired ids, not to the map's: "openContext" sorts before
    // "openUniversal", yet the latter's "ping" wins. Retired entries are removed even when an
    // existing openMenu keeps its voice, as with openWindow, while other cues such as hover stay
    // untouched. One retired id among the off cues is enough to switch openMenu off.
    const Case cases[] = {
        {"the first retired id in order wins",
         {{"openContext", "chime"}, {"openUniversal", "ping"}},
         {"openCompass"},
         {{"openMenu", "ping"}},
         {"openMenu"}},
        {"a stored openMenu stays",
         {{"openMenu", "blip"}, {"openWindow", "ding"}, {"hover", "pop"}},
         {},
         {{"openMenu", "blip"}, {"hover", "pop"}},
         {}},
        {"nothing is copied into empty voices", {}, {"openLauncher"}, {}, {"openMenu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [voices, off] = SoundCue::foldRetiredOpens(c.voices, c.off);
        EXPECT_EQ(voices, c.foldedVoices);
        EXPECT_EQ(off, c.foldedOff);
    }
}

// This test verifies the opening voice's pitch and repeat rules.
TEST(OpenVoice, PitchAndCoalescing) {
    // The raised pitch is 3/2 of the base, a perfect fifth: 660 × 1.5 = 990. A pitch of 0 stays 0.
    EXPECT_EQ(OpenVoice::pitched(660, true), 990);
    EXPECT_EQ(OpenVoice::pitched(0, true), 0);
    EXPECT_EQ(OpenVoice::pitched(660, false), 660);
    // An opening merges with the one before when the time is under the limit and the two flags
    // agree. The second call fails on the flags, the third because 0.15 has reached the limit.
    EXPECT_TRUE(OpenVoice::coalesces(0.1, 0.15, true, true));
    EXPECT_FALSE(OpenVoice::coalesces(0.1, 0.15, true, false));
    EXPECT_FALSE(OpenVoice::coalesces(0.15, 0.15, false, false));
}

// This test verifies the loudness scale.
TEST(SoundHeadroom, Scale) {
    // The extra is at most 4/3 and shrinks to 1 as the level nears full. The figure for 0.9 is 2 -
    // 0.9 = 1.1, not 1 / 0.9. Zero and negative levels give 1, so no division by them can leak
    // out.
    EXPECT_FLOAT_EQ(SoundHeadroom::extra(0.5f), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(SoundHeadroom::extra(0.9f), 1.1f);
    EXPECT_EQ(SoundHeadroom::extra(1.2f), 1.0f);
    EXPECT_EQ(SoundHeadroom::extra(0.0f), 1.0f);
    EXPECT_EQ(SoundHeadroom::extra(-1.0f), 1.0f);
    // The loudness is divided by the extra and capped at 1. An extra under 1 does not amplify: 0.8
    // with 0.5 stays 0.8, not 1.6.
    EXPECT_FLOAT_EQ(SoundHeadroom::playerVolume(4.0f / 3.0f, 4.0f / 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(SoundHeadroom::playerVolume(0.8f, 0.5f), 0.8f);
    EXPECT_EQ(SoundHeadroom::playerVolume(3.0f, 1.0f), 1.0f);
    // A setting of 0.75 leaves the gain as it is and 1 raises it by 4/3. A setting of 2 counts as
    // 1, and so does NaN.
    EXPECT_FLOAT_EQ(SoundHeadroom::loudness(0.75f, 0.75), 0.75f);
    EXPECT_FLOAT_EQ(SoundHeadroom::loudness(1.0f, 2.0), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(SoundHeadroom::loudness(1.0f, std::nan("")), 4.0f / 3.0f);
    // An old full volume of 1 becomes 0.75, the setting that leaves a gain unchanged in
    // loudness(). Old values outside 0 to 1 are clamped before the conversion.
    EXPECT_EQ(SoundHeadroom::migrated(1), 0.75);
    EXPECT_EQ(SoundHeadroom::migrated(1.5), 0.75);
    EXPECT_EQ(SoundHeadroom::migrated(-1), 0);
}

// This test verifies the cues' display groups and the texts the windows show.
TEST(SoundCue, GroupsAndTexts) {
    std::vector<std::string> seen;
    // Title and ids are joined into one line per group, so a single comparison covers titles,
    // membership and both orders.
    for (const auto& g : SoundCue::groups()) {
        std::string line(g.title);
        for (SoundCue c : g.cues) line += " " + std::string(c.id());
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Menus openMenu alternates",
                                              "Pills hover nav fire folderOpen attach edit",
                                              "Dials dialNotch", "The app logo whoosh alarm"}));
    EXPECT_EQ(SoundCue(SoundCue::alternates).where_(),
              "What a double tap, holding the menu's key again, or \u2325, sounds like \u2014 "
              "off, they sound like any other open");
    EXPECT_EQ(SoundVoice(SoundVoice::ticks).title(), "Double tick");
    EXPECT_EQ(SoundCue::fromRawValue("dialNotch"), SoundCue::dialNotch);
    // A retired id no longer parses as a cue, so stored maps that hold one need
    // foldRetiredOpens(), which works on the raw strings.
    EXPECT_FALSE(SoundCue::fromRawValue("openUniversal"));
    EXPECT_TRUE(SoundCue(SoundCue::alternates).isModifier());
}

}  // namespace
}  // namespace kestramond
