// The small records of the configuration: choice settings, the appearance, the two kinds of
// profile, macro steps and layout placements.

#include <gtest/gtest.h>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/config/DesignProfile.h"
#include "Kestramond/config/LayoutPlacement.h"
#include "Kestramond/config/NavigationProfile.h"
#include "Kestramond/config/NotionOpenIn.h"
#include "Kestramond/config/SequenceStep.h"
#include "Kestramond/config/SettingsEnums.h"

namespace kestramond {
namespace {

// Parses and decodes in one call, so the throwing tests can wrap a single expression and the
// type's own decoding rules decide what fails.
template <class T>
T decodeText(const std::string& json) {
    return platform::decodeJson<T>(json);
}

// Goes through the cases in allCases order and returns their names as a list. Comparing that list
// pins spelling, order and number of cases at once: a case added, renamed or moved changes it.
template <platform::TabledEnum E>
std::vector<std::string> rawNames() {
    std::vector<std::string> out;
    for (E e : allCases<E>()) {
        // Encoding writes the raw string and reads back the same case.
        platform::Json written = platform::toJson(e);
        // These are EXPECT checks because gtest's ASSERT macros only compile in functions that
        // return void, and this one returns the list.
        EXPECT_TRUE(written.is_string());
        EXPECT_EQ(platform::JsonReader(written).decode<E>(), e);
        out.emplace_back(platform::enumName(e));
    }
    return out;
}

// The strings are what saved files hold. Renaming one here and in its table would make files with
// the former spelling fail to decode, as the next test shows for unknown names.
TEST(SettingsEnums, CasesInStoredOrder) {
    using L = std::vector<std::string>;
    // The extra parentheses around L{...} keep the preprocessor from splitting the braced list at
    // its commas into more macro arguments.
    EXPECT_EQ(rawNames<NavScheme>(), (L{"arrows", "wasd", "hjkl", "ijkl"}));
    EXPECT_EQ(rawNames<TriggerMode>(), (L{"toggle", "hold", "smart"}));
    EXPECT_EQ(rawNames<MenuPosition>(), (L{"cursor", "screenCenter"}));
    EXPECT_EQ(rawNames<ConfirmHoldDuration>(), (L{"fast", "medium", "slow"}));
    EXPECT_EQ(rawNames<ConfirmStyle>(), (L{"hold", "submenu", "inline"}));
    EXPECT_EQ(rawNames<FlickRequireConfirmBehavior>(), (L{"confirmSubmenu", "refuse"}));
    EXPECT_EQ(rawNames<SelectionStyle>(), (L{"precise", "wedge"}));
    EXPECT_EQ(rawNames<SliceCardIconStyle>(), (L{"solid", "glass"}));
    EXPECT_EQ(rawNames<EchoStyle>(), (L{"none", "pulse"}));
    EXPECT_EQ(rawNames<SwitcherIconScale>(), (L{"small", "medium", "full"}));
    EXPECT_EQ(rawNames<SubmenuAutoOpenSpeed>(), (L{"fast", "medium", "slow", "manual"}));
    EXPECT_EQ(rawNames<NotionOpenIn>(), (L{"appTab", "appReplace", "browser"}));
}

TEST(SettingsEnums, UnknownNamesFailTheValue) {
    struct Case {
        const char* json;
        const char* description;
    };
    // Matching is exact: "Arrows" misses the stored "arrows", and an empty string is no request
    // for a default. A number fails on its type, so its message names the type and not a value.
    const Case cases[] = {
        {R"("Arrows")", "Cannot initialize from invalid String value Arrows"},
        {R"("")", "Cannot initialize from invalid String value "},
        {"2", "Expected to decode String but found a number instead."},
    };
    for (const auto& c : cases) {
        try {
            decodeText<NavScheme>(c.json);
            // Reached only if decoding returned; without it a value that is wrongly accepted would
            // pass the test unnoticed.
            ADD_FAILURE() << c.json;
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.description(), c.description);
        }
    }
}

TEST(SettingsEnums, LabelsOfTheSettingsWindow) {
    EXPECT_EQ(settingsLabel(NavScheme::hjkl), "HJKL (vim)");
    EXPECT_EQ(settingsLabel(TriggerMode::hold), "Hold & release to select");
    // The enumerator ends in an underscore because inline is a C++ keyword; the stored name is
    // still "inline".
    EXPECT_EQ(settingsLabel(ConfirmStyle::inline_), "Confirm / Cancel beside the pill");
    EXPECT_EQ(settingsLabel(FlickRequireConfirmBehavior::refuse),
              "Don't fire — require precise aim");
    EXPECT_EQ(settingsLabel(SubmenuAutoOpenSpeed::manual), "Manual (click only)");
    // This scale has no text of its own, and the function answers with an empty string.
    EXPECT_EQ(settingsLabel(SwitcherIconScale::full), "");
}

TEST(AppearanceConfig, ReadsEveryKeyOptionally) {
    AppearanceConfig defaults;
    EXPECT_EQ(decodeText<AppearanceConfig>("{}"), defaults);
    EXPECT_EQ(defaults.backgroundColor, "#1e1e2eE6");
    // Defaults are written out too, so an untouched record gives all 36 keys. A field added to the
    // written form changes this count.
    EXPECT_EQ(platform::parseJson(platform::writeJsonCompact(defaults.toJSON())).size(), 36u);

    struct Case {
        const char* name;
        const char* json;
        std::function<void(const AppearanceConfig&)> check;
    };
    // Only the exact lower-case names "fog" and "solid" are turned into "clear" on reading. Any
    // other text, such as "Solid", passes through unchanged.
    const Case cases[] = {
        {"retired fog glass", R"({"cardGlass": "fog"})",
         [](const AppearanceConfig& a) { EXPECT_EQ(a.cardGlass, "clear"); }},
        {"retired solid glass", R"({"cardGlass": "solid"})",
         [](const AppearanceConfig& a) { EXPECT_EQ(a.cardGlass, "clear"); }},
        {"capitalised Solid is kept", R"({"cardGlass": "Solid"})",
         [](const AppearanceConfig& a) { EXPECT_EQ(a.cardGlass, "Solid"); }},
        {"nothing clamped", R"({"pillSize": -5, "backdropTint": 5})",
         [](const AppearanceConfig& a) {
             // Comparing whole records shows two things: -5 and 5 arrive as written, and no other
             // field moved away from its default.
             AppearanceConfig expected;
             expected.pillSize = -5;
             expected.backdropTint = 5;
             EXPECT_EQ(a, expected);
         }},
        {"null keeps the default", R"({"orbitRadius": null})",
         [](const AppearanceConfig& a) { EXPECT_EQ(a.orbitRadius, 108); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(decodeText<AppearanceConfig>(c.json));
    }
    // A missing or null key falls back to the default, but a value of the wrong type fails the
    // whole record; the text "62" is not converted to a number.
    EXPECT_THROW(decodeText<AppearanceConfig>(R"({"showLabels": "yes"})"), platform::DecodingError);
    EXPECT_THROW(decodeText<AppearanceConfig>(R"({"pillSize": "62"})"), platform::DecodingError);
}

TEST(AppearanceConfig, RoundTripsExceptRetiredGlass) {
    AppearanceConfig a;
    a.cardGlass = "apple";
    // The sum is 0.30000000000000004, which needs 17 significant digits. A writer that shortened
    // it to 0.3 would read back as a different double.
    a.veilTopFade = 0.1 + 0.2;
    a.textColor = "#ffffff80";
    EXPECT_EQ(decodeText<AppearanceConfig>(platform::writeJsonCompact(a.toJSON())), a);
    // A retired name set in memory does not survive the trip: "fog" comes back as "clear".
    a.cardGlass = "fog";
    EXPECT_EQ(decodeText<AppearanceConfig>(platform::writeJsonCompact(a.toJSON())).cardGlass,
              "clear");
}

TEST(Profiles, RequiredKeysAndFreshIds) {
    // Both keys are required, yet the appearance may be an empty object, since its own keys are
    // all optional.
    EXPECT_THROW(decodeText<DesignProfile>(R"({"name": "A"})"), platform::DecodingError);
    EXPECT_THROW(decodeText<DesignProfile>(R"({"appearance": {}})"), platform::DecodingError);
    DesignProfile d1 = decodeText<DesignProfile>(R"({"name": "A", "appearance": {}})");
    DesignProfile d2 = decodeText<DesignProfile>(R"({"name": "A", "appearance": {}})");
    EXPECT_EQ(d1.appearance, AppearanceConfig{});
    // Each decoding gives the profile a fresh id, so equal text makes unequal records. The id is
    // not written, which is why comparing content goes through toJSON.
    EXPECT_NE(d1, d2);
    EXPECT_EQ(d1.toJSON(), d2.toJSON());
    EXPECT_FALSE(d1.toJSON().contains("id"));

    const char* nav = R"({"name": "N", "navScheme": "ijkl", "triggerMode": "smart",
        "menuPosition": "cursor", "pinToMainDisplay": true, "autoDismissTimeout": 0.5})";
    NavigationProfile n = decodeText<NavigationProfile>(nav);
    EXPECT_EQ(n.navScheme, NavScheme::ijkl);
    EXPECT_EQ(n.triggerMode, TriggerMode::smart);
    EXPECT_TRUE(n.pinToMainDisplay);  // kept although it only applies to the screen centre
    EXPECT_EQ(n.autoDismissTimeout, 0.5);
    // Six keys are the six that were read; the id stays out of the JSON here as well.
    EXPECT_EQ(n.toJSON().size(), 6u);
    EXPECT_NE(n, decodeText<NavigationProfile>(nav));
    for (const char* key : {"name", "navScheme", "triggerMode", "menuPosition", "pinToMainDisplay",
                            "autoDismissTimeout"}) {
        // Parsed anew on each pass so that exactly one key is missing; erasing from a shared
        // object would let an earlier gap cause the failure.
        platform::Json missing = platform::parseJson(nav);
        missing.erase(key);
        EXPECT_THROW(decodeText<NavigationProfile>(missing.dump()), platform::DecodingError) << key;
    }
    // An unknown enum name inside the record fails all of it; there is no fallback to a default
    // scheme.
    EXPECT_THROW(decodeText<NavigationProfile>(
                     R"({"name": "N", "navScheme": "vim", "triggerMode": "smart",
                         "menuPosition": "cursor", "pinToMainDisplay": true,
                         "autoDismissTimeout": 0.5})"),
                 platform::DecodingError);
}

TEST(StepsAndPlacements, OptionalValuesAndFreshIds) {
    SequenceStep step = decodeText<SequenceStep>(R"({"kind": "key", "value": "cmd+s"})");
    // An absent condition stays absent and is left out when written, not stored as null or an
    // empty string.
    EXPECT_FALSE(step.condition);
    EXPECT_EQ(step.toJSON(), platform::parseJson(R"({"kind": "key", "value": "cmd+s"})"));
    EXPECT_NE(step, decodeText<SequenceStep>(R"({"kind": "key", "value": "cmd+s"})"));
    // The step record accepts any text as its kind and an empty value. Unreadable kinds are sorted
    // out later, when a pill turns its old macro into following steps.
    SequenceStep conditional =
        decodeText<SequenceStep>(R"({"kind": "odd", "value": "", "condition": "front:a"})");
    EXPECT_EQ(conditional.toJSON()["condition"], "front:a");
    EXPECT_EQ(conditional.kind, "odd");
    EXPECT_THROW(decodeText<SequenceStep>(R"({"kind": "key"})"), platform::DecodingError);
    EXPECT_THROW(decodeText<SequenceStep>(R"({"kind": "key", "value": 5})"),
                 platform::DecodingError);

    LayoutPlacement place =
        decodeText<LayoutPlacement>(R"({"region": "top-right", "kind": "hovered"})");
    // Unlike a step's value, a placement's may be missing. It becomes an empty string and is then
    // written, so the output has a key the input lacked.
    EXPECT_EQ(place.value, "");
    EXPECT_EQ(place.toJSON(),
              platform::parseJson(R"({"region": "top-right", "kind": "hovered", "value": ""})"));
    EXPECT_NE(place, decodeText<LayoutPlacement>(R"({"region": "top-right", "kind": "hovered"})"));
    EXPECT_THROW(decodeText<LayoutPlacement>(R"({"kind": "app"})"), platform::DecodingError);
}

}  // namespace
}  // namespace kestramond
