/*
 * Decodes small JSON texts into a RadialConfig and checks what absent, malformed, out-of-range and
 * outdated values turn into, and which inputs throw. Most rules sit in two tables: one pairs a
 * text with a check on the result, the other pairs a text with the path the error must name. Each
 * row is decoded afresh, so rows don't depend on one another or on their order. Together the
 * tables draw the line between settings that recover to a default and settings that reject the
 * whole file.
 */
#include "Kestramond/config/RadialConfig.h"

#include <gtest/gtest.h>

#include <functional>

#include "Kestramond/config/LayersDecodeReport.h"

namespace kestramond {
namespace {

// Passes no report, which the decoder accepts; a test that looks at migration or notes calls
// decode itself.
RadialConfig decoded(const std::string& json) {
    return RadialConfig::decode(json, nullptr);
}

// this test verifies that an empty file reads as the built configuration except where an
// absent key deliberately reads otherwise (an unversioned file, the legacy stage default, the
// hyper key's modifier opener that files from before it was written hold on)
TEST(RadialConfigDecode, EmptyFileReadsTheAbsentDefaults) {
    LayersDecodeReport report;
    RadialConfig config = RadialConfig::decode("{}", &report);
    // A file without a version counts as version 1, while a newly built configuration is at 14.
    EXPECT_EQ(config.configVersion, 1);
    EXPECT_EQ(config.triggerStage, TriggerStage::swipePast);
    EXPECT_FALSE(config.padCommitOnRelease());
    EXPECT_EQ(config.soundVolumeScale, 2);
    EXPECT_TRUE(config.hyperModifierOpens);
    EXPECT_TRUE(config.hyperFingerOpens);
    ASSERT_EQ(config.designProfiles.size(), 1u);
    EXPECT_EQ(config.designProfiles[0].name, "Default");
    EXPECT_EQ(config.designProfiles[0].appearance, AppearanceConfig{});
    ASSERT_EQ(config.navigationProfiles.size(), 1u);
    EXPECT_EQ(config.navigationProfiles[0].name, "Default");
    // Reading an unversioned file records a migration, but absent keys alone add no notes.
    EXPECT_TRUE(report.migration.has_value());
    EXPECT_TRUE(report.notes.empty());

    RadialConfig built;
    // The fields that may differ are copied over from the built configuration, so the one
    // comparison at the end covers all the rest. A new setting whose absent default differs from
    // its built value fails there until it is listed here.
    config.configVersion = built.configVersion;
    config.triggerStage = built.triggerStage;
    EXPECT_FALSE(built.hyperModifierOpens) << "a first configuration lets modifier taps open";
    config.hyperModifierOpens = built.hyperModifierOpens;
    // Profile ids are made anew for each configuration and would make the two unequal by
    // themselves.
    config.designProfiles[0].id = built.designProfiles[0].id;
    config.navigationProfiles[0].id = built.navigationProfiles[0].id;
    EXPECT_EQ(config, built);
}

// The doubles are compared without tolerance. 0.7 * 0.75 gives 0.5249999999999999 and not 0.525,
// so writing the default as a rounded literal would break the equality. An absent volume is also
// not rescaled a second time, although the file names no scale.
TEST(RadialConfigDecode, ComputedDefaultsStayExact) {
    RadialConfig config = decoded("{}");
    EXPECT_EQ(config.soundVolume, 0.7 * 0.75);
    EXPECT_EQ(config.soundVolume, 0.5249999999999999);
    EXPECT_EQ(config.pomodoroWork, 1500);
    EXPECT_EQ(config.doubleTapWindow, 0.35);
}

// The name is used as the trace when a check fails, and the check gets the configuration decoded
// from the JSON text.
struct SettingCase {
    const char* name;
    const char* json;
    std::function<void(const RadialConfig&)> check;
};

// One row per rule of the decoder: what a stored value (or its absence) reads as.
TEST(RadialConfigDecode, SettingRules) {
    const SettingCase cases[] = {
        {"unknown menuPosition recovers", R"({"menuPosition": "middle"})",
         [](const RadialConfig& c) { EXPECT_EQ(c.menuPosition, MenuPosition::cursor); }},
        {"capitalised menuPosition recovers", R"({"menuPosition": "ScreenCenter"})",
         [](const RadialConfig& c) { EXPECT_EQ(c.menuPosition, MenuPosition::cursor); }},
        {"number under submenuAutoOpenSpeed recovers", R"({"submenuAutoOpenSpeed": 2})",
         [](const RadialConfig& c) {
             // For a setting with a recovery rule a wrong type is treated like an unknown word: it
             // reads as the default and the file still loads.
             EXPECT_EQ(c.submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::medium);
         }},
        {"empty string under sliceCardIconStyle recovers", R"({"sliceCardIconStyle": ""})",
         [](const RadialConfig& c) { EXPECT_EQ(c.sliceCardIconStyle, SliceCardIconStyle::solid); }},
        {"boolean under flickRequireConfirmBehavior recovers",
         R"({"flickRequireConfirmBehavior": true})",
         [](const RadialConfig& c) {
             EXPECT_EQ(c.flickRequireConfirmBehavior, FlickRequireConfirmBehavior::confirmSubmenu);
         }},
        {"malformed maps recover", R"({"compassIcons": [1], "soundCueLevel": {"a": "x"}})",
         [](const RadialConfig& c) {
             // One bad entry drops its whole map: "a" holds a string where a level belongs, so
             // nothing of soundCueLevel is kept.
             EXPECT_TRUE(c.compassIcons.empty());
             EXPECT_TRUE(c.soundCueLevel.empty());
         }},
        {"known cases read", R"({"confirmStyle": "inline", "echoStyle": "none"})",
         [](const RadialConfig& c) {
             // The enumerator ends in an underscore because inline is a C++ keyword; the JSON word
             // has none.
             EXPECT_EQ(c.confirmStyle, ConfirmStyle::inline_);
             EXPECT_EQ(c.echoStyle, EchoStyle::none);
         }},
        {"doubleTapWindow raised to 0.1", R"({"doubleTapWindow": 0.05})",
         [](const RadialConfig& c) { EXPECT_EQ(c.doubleTapWindow, 0.1); }},
        {"doubleTapWindow lowered to 0.6", R"({"doubleTapWindow": 2})",
         [](const RadialConfig& c) { EXPECT_EQ(c.doubleTapWindow, 0.6); }},
        {"compassOrder permutation kept",
         R"({"compassOrder": ["main", "window", "context", "switcher"]})",
         [](const RadialConfig& c) {
             // A stored order is kept if it names the four entries once each, in whatever
             // sequence.
             EXPECT_EQ(c.compassOrder,
                       (radial::StringList{"main", "window", "context", "switcher"}));
         }},
        {"compassOrder with a repeat reads default",
         R"({"compassOrder": ["main", "main", "window", "switcher"]})",
         [](const RadialConfig& c) {
             // Four entries are not enough: "main" comes twice and "context" is absent, so the
             // whole list gives way to the default.
             EXPECT_EQ(c.compassOrder, RadialConfig::defaultCompassOrder());
         }},
        {"compassOrder of five reads default",
         R"({"compassOrder": ["main", "context", "window", "switcher", "picker"]})",
         [](const RadialConfig& c) {
             // The extra name is not trimmed off; a list that is too long is dropped entirely.
             EXPECT_EQ(c.compassOrder, RadialConfig::defaultCompassOrder());
         }},
        {"compassOrder number recovers", R"({"compassOrder": 7})",
         [](const RadialConfig& c) {
             EXPECT_EQ(c.compassOrder, RadialConfig::defaultCompassOrder());
         }},
        {"fixture slots absent", R"({})",
         [](const RadialConfig& c) {
             EXPECT_EQ(c.compassFixtureSlots, (radial::SlotMap{{"arrange", 5}, {"settings", 3}}));
         }},
        {"fixture on an even seat", R"({"compassFixtureSlots": {"arrange": 2}})",
         [](const RadialConfig& c) {
             // Seat 2 is even and therefore refused, which puts arrange back on 5. Settings was
             // not stored and takes its usual 3.
             EXPECT_EQ(c.compassFixtureSlots, (radial::SlotMap{{"arrange", 5}, {"settings", 3}}));
         }},
        {"fixtures on one seat: first key keeps it",
         R"({"compassFixtureSlots": {"arrange": 3, "settings": 3, "extra": 1}})",
         [](const RadialConfig& c) {
             // Arrange comes first and keeps seat 3. Settings can't have 3 as well, not even as
             // its default, and moves to 1. The unknown name "extra" is dropped and does not hold
             // seat 1.
             EXPECT_EQ(c.compassFixtureSlots, (radial::SlotMap{{"arrange", 3}, {"settings", 1}}));
         }},
        {"fixture seat out of range",
         R"({"compassFixtureSlots": {"settings": 9223372036854775807}})",
         [](const RadialConfig& c) {
             // The largest 64-bit integer parses as a number but is no seat, so the default is
             // used and nothing throws.
             EXPECT_EQ(c.compassFixtureSlots, (radial::SlotMap{{"arrange", 5}, {"settings", 3}}));
         }},
        {"old-scale volume rescaled", R"({"soundVolume": 0.8})",
         [](const RadialConfig& c) {
             // A file without a scale is on the old one, so 0.8 becomes about 0.6. The scale then
             // reads as 2, which keeps a saved file from being reduced again at the next load.
             // Clamping comes before scaling: 1.4 becomes 1 and then 0.75, where the reverse order
             // would give 1.05 and end at 1.
             EXPECT_EQ(c.soundVolume, 0.8 * 0.75);
             EXPECT_EQ(c.soundVolumeScale, 2);
         }},
        {"old-scale volume clamped first", R"({"soundVolume": 1.4, "soundVolumeScale": 1})",
         [](const RadialConfig& c) { EXPECT_EQ(c.soundVolume, 0.75); }},
        {"current-scale volume kept", R"({"soundVolume": 0.8, "soundVolumeScale": 2})",
         [](const RadialConfig& c) { EXPECT_EQ(c.soundVolume, 0.8); }},
        {"null volume on the old scale", R"({"soundVolume": null})",
         [](const RadialConfig& c) { EXPECT_EQ(c.soundVolume, 0.7 * 0.75 * 0.75); }},
        {"any stored scale reads as 2", R"({"soundVolumeScale": 7})",
         [](const RadialConfig& c) { EXPECT_EQ(c.soundVolumeScale, 2); }},
        {"legacy three-finger lane", R"({"threeFingerTrigger": "main"})",
         [](const RadialConfig& c) { EXPECT_EQ(c.padClickTrigger, "main"); }},
        {"padClickTrigger wins over the legacy key",
         R"({"padClickTrigger": "window", "threeFingerTrigger": 5})",
         [](const RadialConfig& c) { EXPECT_EQ(c.padClickTrigger, "window"); }},
        {"legacy control tap", R"({"controlTapTrigger": "main"})",
         [](const RadialConfig& c) {
             // With no controlTapKey stored the tap belongs to control. A stored key that is no
             // modifier yields no binding.
             EXPECT_EQ(c.modifierMenus, (radial::StringMap{{"control", "main"}}));
         }},
        {"legacy control tap on a key that is no modifier",
         R"({"controlTapTrigger": "main", "controlTapKey": "capslock"})",
         [](const RadialConfig& c) { EXPECT_TRUE(c.modifierMenus.empty()); }},
        {"legacy control tap switched off", R"({"controlTapTrigger": "off"})",
         [](const RadialConfig& c) { EXPECT_TRUE(c.modifierMenus.empty()); }},
        {"legacy stroke commit", R"({"commitStyle": "stroke", "padCommitOnRelease": true})",
         [](const RadialConfig& c) { EXPECT_EQ(c.triggerStage, TriggerStage::swipeToward); }},
        {"legacy release commit", R"({"padCommitOnRelease": true})",
         [](const RadialConfig& c) {
             // The old flag alone means click, but a stroke commitStyle in the same file overrules
             // it and gives swipeToward. The method answers from the stage, so the flag needs no
             // field of its own.
             EXPECT_EQ(c.triggerStage, TriggerStage::click);
             EXPECT_TRUE(c.padCommitOnRelease());
         }},
        {"legacy hyperOpens off", R"({"hyperOpens": false})",
         [](const RadialConfig& c) {
             // The single old switch sets both of its successors; without it both read as true.
             EXPECT_FALSE(c.hyperModifierOpens);
             EXPECT_FALSE(c.hyperFingerOpens);
         }},
        {"alternates binding moves into the doors",
         R"({"modifierMenus": {"option": "alternates"}})",
         [](const RadialConfig& c) {
             // The binding moves and is not copied: the doors take over the key and its double
             // tap, and the old entry becomes "off" instead of disappearing.
             EXPECT_EQ(c.alternatesDoors.key, std::optional<std::string>("option"));
             EXPECT_TRUE(c.alternatesDoors.doubleTap);
             EXPECT_EQ(c.modifierMenus, (radial::StringMap{{"option", "off"}}));
         }},
        {"doors keep their own key",
         R"({"modifierMenus": {"option": "alternates"}, "alternatesDoors": {"key": "shift"}})",
         [](const RadialConfig& c) {
             // A key already stored in the doors wins over the one being moved, yet the old
             // binding is switched off all the same.
             EXPECT_EQ(c.alternatesDoors.key, std::optional<std::string>("shift"));
             EXPECT_EQ(c.modifierMenus, (radial::StringMap{{"option", "off"}}));
         }},
        {"caps-lock opening mode keeps hyper opens",
         R"({"openingMode": "capsLock", "hyperModifierOpens": true})",
         [](const RadialConfig& c) { EXPECT_TRUE(c.hyperModifierOpens); }},
        {"opening mode compares exactly",
         R"({"openingMode": "capslock", "hyperModifierOpens": true})",
         [](const RadialConfig& c) { EXPECT_FALSE(c.hyperModifierOpens); }},
        {"current files read back unchanged", R"({"hyperModifierOpens": false})",
         [](const RadialConfig& c) { EXPECT_FALSE(c.hyperModifierOpens); }},
        {"taps and flicks off turn flicks back on",
         R"({"modifierTapOpens": false, "modifierFlickOpens": false, "hyperModifierOpens": false})",
         [](const RadialConfig& c) { EXPECT_TRUE(c.modifierFlickOpens); }},
        {"hyper holds follow the key table",
         R"({"hyperSameAsKeys": true, "modifierMenus": {"control": "main", "option": "window"},
             "hyperModifierHolds": {"command": "context"}})",
         [](const RadialConfig& c) {
             // With hyperSameAsKeys set the table of modifier menus replaces the holds outright;
             // the stored "command" entry is not merged in.
             EXPECT_EQ(c.hyperModifierHolds,
                       (radial::StringMap{{"control", "main"}, {"option", "window"}}));
         }},
        {"retired open cues fold into one",
         R"({"soundCueVoice": {"openContext": "kit:glass"}, "soundCuesOff": ["openWindow", "x"]})",
         [](const RadialConfig& c) {
             // The retired names openContext and openWindow both become openMenu, in the voices as
             // well as in the set of silenced cues. Unrelated names such as "x" pass through.
             EXPECT_EQ(c.soundCueVoice, (radial::StringMap{{"openMenu", "kit:glass"}}));
             EXPECT_EQ(c.soundCuesOff, (radial::StringSet{"openMenu", "x"}));
         }},
        {"legacy haptic pulse becomes a pattern",
         R"({"hapticPulse": {"fire": 6, "hover": 2}, "hapticPattern": {"hover": []}})",
         [](const RadialConfig& c) {
             // A single pulse of 6 becomes one step with no gap. For hover a pattern is already
             // stored, and even an empty one wins over the old pulse of 2.
             EXPECT_EQ(c.hapticPattern.at("fire"), (std::vector<HapticStep>{{6, 0}}));
             EXPECT_TRUE(c.hapticPattern.at("hover").empty());
         }},
        {"empty profile list and a stale index",
         R"({"designProfiles": [], "activeProfileIndex": 3})",
         [](const RadialConfig& c) {
             // The profile list is never left empty, and an index of 3 would point past the single
             // profile supplied.
             ASSERT_EQ(c.designProfiles.size(), 1u);
             EXPECT_EQ(c.designProfiles[0].name, "Default");
             EXPECT_EQ(c.activeProfileIndex, 0);
         }},
        {"index equal to the count and a negative index",
         R"({"navigationProfiles": [{"name": "A", "navScheme": "wasd", "triggerMode": "hold",
             "menuPosition": "cursor", "pinToMainDisplay": true, "autoDismissTimeout": 2}],
             "activeNavigationProfileIndex": 1, "activeProfileIndex": -1})",
         [](const RadialConfig& c) {
             // Valid indexes run from 0 to one less than the count. With one profile stored, 1 is
             // already too large, and both it and -1 read as 0.
             EXPECT_EQ(c.activeNavigationProfileIndex, 0);
             EXPECT_EQ(c.activeProfileIndex, 0);
             EXPECT_EQ(c.navigationProfiles[0].navScheme, NavScheme::wasd);
             EXPECT_TRUE(c.navigationProfiles[0].pinToMainDisplay);
         }},
        {"default navigation profile from the decoded settings",
         R"({"navScheme": "hjkl", "menuPosition": "screenCenter", "autoDismissTimeout": 4.5})",
         [](const RadialConfig& c) {
             // The settings must be decoded before this profile is made, since it takes its values
             // from them and not from the built defaults.
             const auto& p = c.navigationProfiles.at(0);
             EXPECT_EQ(p.navScheme, NavScheme::hjkl);
             EXPECT_EQ(p.menuPosition, MenuPosition::screenCenter);
             EXPECT_EQ(p.autoDismissTimeout, 4.5);
         }},
        {"empty values without a rule stay empty",
         R"({"hyperFingerTaps": {}, "screenshotChords": [], "trigger": ""})",
         [](const RadialConfig& c) {
             // Empty text, lists and maps count as stored values here and are not replaced, unlike
             // an empty profile list.
             EXPECT_TRUE(c.hyperFingerTaps.empty());
             EXPECT_TRUE(c.screenshotChords.empty());
             EXPECT_EQ(c.trigger, "");
         }},
        {"numbers out of range are kept as read",
         R"({"recenterWarps": -9223372036854775808, "pomodoroWork": 1e300, "wedgeMaxReach": -5})",
         [](const RadialConfig& c) {
             // No range is enforced on these, in contrast to doubleTapWindow, which is held
             // between 0.1 and 0.6. Code that uses them has to cope with extremes.
             EXPECT_EQ(c.recenterWarps, INT64_MIN);
             EXPECT_EQ(c.pomodoroWork, 1e300);
             EXPECT_EQ(c.wedgeMaxReach, -5);
         }},
    };
    // An ASSERT inside a check leaves just that lambda, so the remaining rows still run; the trace
    // tells which row failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(decoded(c.json));
    }
}

// The path joins object keys with dots and puts array positions in brackets, counted from 0.
struct FailureCase {
    const char* name;
    const char* json;
    const char* path;
};

// A key without a recovery rule fails the whole file, naming where.
TEST(RadialConfigDecode, FailingKeysNameTheirPath) {
    // Whether a bad word recovers or fails depends on the setting: menuPosition falls back,
    // navScheme does not. Null fails for menus, although a null soundVolume reads as its default.
    // An old key is checked for its type when it is consulted; with padClickTrigger present, a
    // number under threeFingerTrigger does no harm. When two keys are bad, the decoder's own order
    // picks the one reported, not the order in the text.
    const FailureCase cases[] = {
        {"capitalised navScheme", R"({"navScheme": "WASD"})", "navScheme"},
        {"confirmStyle in capitals", R"({"confirmStyle": "HOLD"})", "confirmStyle"},
        {"number under echoStyle", R"({"echoStyle": 2})", "echoStyle"},
        {"empty switcherIconScale", R"({"switcherIconScale": ""})", "switcherIconScale"},
        {"string for a Boolean", R"({"hyperKey": "yes"})", "hyperKey"},
        {"fraction for an integer", R"({"recenterWarps": 1.5})", "recenterWarps"},
        {"malformed appearance", R"({"appearance": {"showLabels": "yes"}})",
         "appearance.showLabels"},
        {"design profile without appearance", R"({"designProfiles": [{"name": "A"}]})",
         "designProfiles[0].appearance"},
        {"navigation profile without its timeout",
         R"({"navigationProfiles": [{"name": "A", "navScheme": "arrows", "triggerMode": "toggle",
             "menuPosition": "cursor", "pinToMainDisplay": false}]})",
         "navigationProfiles[0].autoDismissTimeout"},
        {"legacy key of the wrong type", R"({"threeFingerTrigger": 3})", "threeFingerTrigger"},
        {"legacy Boolean of the wrong type", R"({"modifierTapOpens": "no"})", "modifierTapOpens"},
        {"malformed doors", R"({"alternatesDoors": {"twist": 1}})", "alternatesDoors.twist"},
        {"null menus", R"({"menus": null})", "menus"},
        {"malformed pill in a menu",
         R"({"menus": {"universal": {"layers": [{"slices": [{"label": "a", "icon": ""}]}]}}})",
         "menus.universal.layers[0].slices[0].hotkey"},
        {"first failing key in table order wins",
         R"({"appBlacklist": 1, "triggerMode": "sometimes"})", "triggerMode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reaching the line after the call means nothing was thrown, which counts as a failure
        // without stopping the loop. An exception of another type is not caught here and ends the
        // test.
        try {
            decoded(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.codingPath(), c.path);
        }
    }
}

// Valid JSON of the wrong kind and text that is no JSON raise the same error type. The last input
// is well formed but nested 600 arrays deep, and it must end in that error too.
TEST(RadialConfigDecode, TopLevelMustBeAnObject) {
    EXPECT_THROW(decoded("[]"), platform::DecodingError);
    EXPECT_THROW(decoded("not json"), platform::DecodingError);
    EXPECT_THROW(decoded(std::string(600, '[') + std::string(600, ']')), platform::DecodingError);
}

// The ids are not part of the written text, which is why both copies encode alike while comparing
// unequal. To compare two decoded configurations as a whole, copy the ids across first.
TEST(RadialConfigDecode, ProfilesGetFreshIdsAtEveryDecoding) {
    std::string json = RadialConfig().encode();
    RadialConfig a = decoded(json), b = decoded(json);
    EXPECT_NE(a.designProfiles[0].id, b.designProfiles[0].id);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.encode(), b.encode());
}

}  // namespace
}  // namespace kestramond
