/*
 * Checks the way from a RadialConfig to JSON text: which keys are written, in what form, and that
 * reading the text and writing it again changes nothing. It also pins down what equality takes
 * into account and what the constructor fills in. The self-check and the backup stamp are tested
 * at the end; the self-check runs on a platform fixture because its log lines are read after
 * pending work has run.
 */
#include "Kestramond/config/RadialConfig.h"

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

// Parses the text again, so tests compare values and don't depend on key order or spacing.
platform::Json encodedObject(const RadialConfig& config) {
    return platform::parseJson(config.encode());
}

// Text is compared with text because decoding hands out new profile ids, which would make the
// configurations themselves unequal.
TEST(RadialConfigEncode, DefaultConfigurationRoundTripsByteForByte) {
    RadialConfig config;
    std::string first = config.encode();
    EXPECT_EQ(RadialConfig::decode(first, nullptr).encode(), first);
}

TEST(RadialConfigEncode, WritesEverySettingAndNoLegacyKey) {
    RadialConfig config;
    platform::Json out = encodedObject(config);
    // The count changes with each setting added or removed, so such a change has to be made here
    // knowingly. The direction key map is unset and therefore left out.
    EXPECT_EQ(out.size(), 129u);
    EXPECT_FALSE(out.contains("directionKeyMap"));
    for (auto key : RadialConfig::legacySettingKeys) EXPECT_FALSE(out.contains(key)) << key;
    // This value follows from triggerStage and is not stored separately.
    EXPECT_FALSE(out.contains("padCommitOnRelease"));

    // Set but empty is different from unset: the key is now written as an empty object and the
    // count rises to 130. The list of stored keys includes it in either case.
    config.directionKeyMap = std::map<std::string, std::vector<std::int64_t>>{};
    out = encodedObject(config);
    EXPECT_EQ(out.size(), 130u);
    EXPECT_EQ(out["directionKeyMap"], platform::Json::object());
    EXPECT_EQ(RadialConfig::storedKeys().size(), 130u);
}

TEST(RadialConfigEncode, ValuesAreWrittenInTheirJsonForms) {
    RadialConfig config;
    config.triggerStage = TriggerStage::swipeToward;
    config.pomodoroMode = PomodoroMode::auto_;
    config.confirmStyle = ConfirmStyle::inline_;
    // The set is filled as b, a and must be written as a, b, so the same content gives the same
    // text.
    config.soundCuesOff = {"b", "a"};
    config.hapticPattern["fire"] = {{6, 40}};
    platform::Json out = encodedObject(config);
    EXPECT_EQ(out["triggerStage"], "swipeToward");
    EXPECT_EQ(out["pomodoroMode"], "auto");
    EXPECT_EQ(out["confirmStyle"], "inline");
    EXPECT_EQ(out["soundCuesOff"], platform::parseJson(R"(["a", "b"])"));
    EXPECT_EQ(out["hapticPattern"],
              platform::parseJson(R"({"fire": [{"pulse": 6, "gapMs": 40}]})"));
    // The number keeps its full precision; writing 0.525 would read back as a different value.
    EXPECT_EQ(out["soundVolume"], 0.5249999999999999);
    EXPECT_EQ(out["configVersion"], 14);
    EXPECT_EQ(out["alternatesDoors"].size(), 6u);
}

TEST(RadialConfigEncode, EqualityComparesEverySetting) {
    RadialConfig config;
    RadialConfig copy = config;
    EXPECT_EQ(config, copy);
    EXPECT_NE(config, RadialConfig());  // the Default profiles got other ids

    // Both sides hold the same names entered in opposite order, and a set does not remember the
    // order.
    copy.soundCuesOff = {"x", "y"};
    RadialConfig other = config;
    other.soundCuesOff = {"y", "x"};
    EXPECT_EQ(copy, other);

    // One switch anywhere, nested records included, makes a difference a save must write.
    const std::vector<std::function<void(RadialConfig&)>> edits = {
        [](RadialConfig& c) { c.showFPS = true; },
        [](RadialConfig& c) { c.designProfiles[0].id = platform::Uuid::random(); },
        [](RadialConfig& c) { c.appearance.fontSize = 12; },
        [](RadialConfig& c) { c.alternatesDoors.key = "option"; },
        [](RadialConfig& c) {
            // Going from unset to an empty map is a difference, just as it is when writing.
            c.directionKeyMap = std::map<std::string, std::vector<std::int64_t>>{};
        },
        [](RadialConfig& c) { c.menus["universal"].layers[0].name = "Home"; },
        [](RadialConfig& c) { c.siteSlices["com.a@x.org"] = {}; },
        [](RadialConfig& c) { c.soundVolume = 0.525; },
    };
    // Each edit starts from a new copy, so a field that equality overlooks can't hide behind an
    // earlier edit. The last edit changes the volume by the tiny gap between 0.5249999999999999
    // and 0.525.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        RadialConfig edited = config;
        edits[i](edited);
        EXPECT_NE(edited, config) << "edit " << i;
    }
}

TEST(RadialConfigEncode, BuiltConfigurationCarriesItsArguments) {
    AppearanceConfig look;
    look.pillSize = 70;
    SliceConfig pill;
    pill.label = "Mail";
    RadialConfig config("cmd+space", look, {pill});
    EXPECT_EQ(config.trigger, "cmd+space");
    EXPECT_EQ(config.appearance, look);
    // The look is stored twice, as the current appearance and in the Default profile, and the two
    // must start out equal.
    EXPECT_EQ(config.designProfiles.at(0).appearance, look);
    EXPECT_EQ(config.startSlices("universal"), std::vector<SliceConfig>{pill});
    EXPECT_EQ(config.configVersion, 14);
    // A built configuration commits on release, whereas one read from an empty file does not.
    EXPECT_TRUE(config.padCommitOnRelease());

    // Without pills the universal menu still gets its four layers, so code may index them. The
    // deck does not depend on the arguments and receives its standard dials.
    RadialConfig empty("", AppearanceConfig{}, {});
    const auto& universal = empty.menus.at("universal");
    ASSERT_EQ(universal.layers.size(), 4u);
    for (const auto& layer : universal.layers) EXPECT_TRUE(layer.slices.empty());
    const auto& deck = empty.menus.at("deck");
    EXPECT_FALSE(deck.fixedEightSlots);
    EXPECT_EQ(deck.layers[0].slices, RadialConfig::controlDeckDefault());
    std::vector<std::string> labels;
    for (const auto& p : deck.layers[0].slices) labels.push_back(p.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Volume", "Brightness", "Keys", "Seek", "Track",
                                                "Zoom", "Tabs", "Spaces"}));
    // Index 3 is Seek. A dial needs a key for each direction, so hotkey holds "right" and script
    // holds "left".
    EXPECT_TRUE(deck.layers[0].slices[3].hideLabel);
    EXPECT_EQ(deck.layers[0].slices[3].actionType, std::optional<std::string>("dial"));
    EXPECT_EQ(deck.layers[0].slices[3].hotkey, "right");
    EXPECT_EQ(deck.layers[0].slices[3].script, std::optional<std::string>("left"));

    // Two builds differ only in their Default profiles' ids.
    RadialConfig again("", AppearanceConfig{}, {});
    again.designProfiles[0].id = empty.designProfiles[0].id;
    again.navigationProfiles[0].id = empty.navigationProfiles[0].id;
    EXPECT_EQ(again, empty);
}

class RadialConfigSelfCheckTest : public platform::testing::PlatformFixture {};

TEST_F(RadialConfigSelfCheckTest, VerifiesQuietly) {
    // The capture has to exist before the check runs, or it would miss the lines.
    testing::LogCapture log;
    std::vector<std::string> console;
    // The callback receives complaints, so an empty list means the check passed. The successes go
    // to the log instead, with 129 keys because the optional direction key map is not counted.
    RadialConfig::verifyFourHomes([&](const std::string& line) { console.push_back(line); });
    EXPECT_TRUE(console.empty());
    // Lets queued work finish before the messages are compared.
    runUntilIdle();
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"[CONFIG-LAW] four homes verified (129 keys)",
                                        "[CONFIG-LAW] a pill's steps survive a save"}));
}

TEST(ConfigManagerStamp, IgnoresRegionSettings) {
    // 2026-03-04 09:05:06 UTC; the stamp is in local time, so compare its shape and the
    // zero-padded clock fields that no time zone offset changes.
    std::string stamp = ConfigManager::backupStamp(platform::Date{1772615106});
    // Eight date digits, a hyphen at index 8 and six clock digits make 15 characters; the seconds
    // begin at index 13.
    ASSERT_EQ(stamp.size(), 15u);
    EXPECT_EQ(stamp[8], '-');
    EXPECT_EQ(stamp.substr(13), "06");
    // With the zone fixed to UTC the whole stamp can be compared, including the padded month, day
    // and hour.
    EXPECT_EQ(platform::backupStamp(platform::Date{1772615106}, platform::TimeZone::utc()),
              "20260304-090506");
}

}  // namespace
}  // namespace kestramond
