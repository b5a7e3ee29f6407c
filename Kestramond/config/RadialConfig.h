#pragma once

// The whole persisted configuration: every setting, the menus and the per-site pills, as one
// value. Copying it copies everything; the configuration store owns the live copy and every
// other component reads and edits copies.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/config/DesignProfile.h"
#include "Kestramond/config/NavigationProfile.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/cues/HapticPattern.h"
#include "KestramondCore/input/AlternatesDoors.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/input/TriggerStage.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MenuLayers.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

class LayersDecodeReport;

namespace radial {
using StringList = std::vector<std::string>;
using StringSet = std::set<std::string>;
using StringMap = std::map<std::string, std::string>;
using NumberMap = std::map<std::string, double>;
using SlotMap = std::map<std::string, std::int64_t>;
using DirectionKeyMap = std::optional<std::map<std::string, std::vector<std::int64_t>>>;
using HapticPatterns = std::map<std::string, std::vector<HapticStep>>;
using Menus = std::map<std::string, MenuLayers<SliceConfig>>;
using SiteSlices = std::map<std::string, std::vector<SliceConfig>>;
}  // namespace radial

// Every stored setting once, in the order the decoder reads them: type, name (also its JSON
// key), the value a built configuration has, and how decoding treats the key:
//   plain     absent or null reads as the default; any error fails the whole file
//   recovers  absent, null or any error of this one key reads as the default
//   rule      read by `RadialConfig::DecodeRules::<name>`, which may read earlier settings,
//             legacy keys, and fix what was read
// Encoding writes every setting (an optional one only when it has a value); equality compares
// every setting. The ten legacy keys are only read, by the rules.
#define KESTRAMOND_RADIAL_SETTINGS(X)                                                         \
    X(std::string, trigger, "ctrl+alt+shift+cmd+tab", plain)                                  \
    X(std::string, contextTrigger, "", plain)                                                 \
    X(NavScheme, navScheme, NavScheme::arrows, plain)                                         \
    X(TriggerMode, triggerMode, TriggerMode::toggle, plain)                                   \
    X(MenuPosition, menuPosition, MenuPosition::cursor, recovers)                             \
    X(bool, pinToMainDisplay, false, plain)                                                   \
    X(bool, showHitTestDebug, false, plain)                                                   \
    X(bool, showFPS, false, plain)                                                            \
    X(bool, modifierHoldChooser, false, plain)                                                \
    X(bool, showFlickScope, false, plain)                                                     \
    X(bool, showIntroTestButtons, false, plain)                                               \
    X(bool, showLiveLog, false, plain)                                                        \
    X(bool, showFingerBadge, false, plain)                                                    \
    X(std::int64_t, recenterWarps, 30, plain)                                                 \
    X(bool, pinSettingsToMainDisplay, false, plain)                                           \
    X(ConfirmHoldDuration, confirmHoldDuration, ConfirmHoldDuration::medium, plain)           \
    X(ConfirmStyle, confirmStyle, ConfirmStyle::submenu, plain)                               \
    X(bool, confirmKnobPurist, false, plain)                                                  \
    X(bool, confirmKeyboardPurist, false, plain)                                              \
    X(FlickRequireConfirmBehavior, flickRequireConfirmBehavior,                               \
      FlickRequireConfirmBehavior::confirmSubmenu, recovers)                                  \
    X(SelectionStyle, selectionStyle, SelectionStyle::precise, plain)                         \
    X(SliceCardIconStyle, sliceCardIconStyle, SliceCardIconStyle::solid, recovers)            \
    X(double, wedgeMaxReach, 250, plain)                                                      \
    X(bool, wedgeInfiniteReach, false, plain)                                                 \
    X(double, armReach, 350, plain)                                                           \
    X(bool, mouseTrail, true, plain)                                                          \
    X(bool, hoverHaptics, true, plain)                                                        \
    X(bool, armFillEnabled, true, plain)                                                      \
    X(bool, recenterOnDrill, false, plain)                                                    \
    X(bool, showLegend, false, plain)                                                         \
    X(bool, onboardingDone, false, plain)                                                     \
    X(bool, showToggles, false, plain)                                                        \
    X(bool, switcherHideLabels, false, plain)                                                 \
    X(bool, hyperKey, false, plain)                                                           \
    X(std::string, hyperPhysicalKey, "capslock", plain)                                       \
    X(std::string, hyperQuickPress, "none", plain)                                            \
    X(bool, hyperIncludesShift, true, plain)                                                  \
    X(bool, hyperClick, true, plain)                                                          \
    X(bool, hyperDrag, false, plain)                                                          \
    X(bool, hyperMove, false, plain)                                                          \
    X(bool, hyperScroll, false, plain)                                                        \
    X(radial::StringMap, hyperFingerTaps, HyperKeySpec::defaultFingerTaps(), plain)           \
    X(radial::StringMap, hyperModifierHolds, HyperKeySpec::defaultModifierHolds(), plain)     \
    X(std::string, cursorStyle, "system", plain)                                              \
    X(std::string, cursorScope, "local", plain)                                               \
    X(std::int64_t, configVersion, RadialConfig::currentVersion, rule)                        \
    X(double, trailWidth, 12, plain)                                                          \
    X(double, trailLifetime, 0.55, plain)                                                     \
    X(std::string, trailColor, "", plain)                                                     \
    X(double, trailStreamline, 0.35, plain)                                                   \
    X(double, trailOpacity, 0.82, plain)                                                      \
    X(bool, trailAlwaysOn, false, plain)                                                      \
    X(bool, glideTrail, true, plain)                                                          \
    X(bool, folderGlide, true, plain)                                                         \
    X(bool, folderKeyGlide, true, plain)                                                      \
    X(bool, menuGlide, true, plain)                                                           \
    X(EchoStyle, echoStyle, EchoStyle::pulse, plain)                                          \
    X(PomodoroMode, pomodoroMode, PomodoroMode::manual, plain)                                \
    X(bool, pomodoroEnabled, true, plain)                                                     \
    X(bool, roundBottomCorners, false, plain)                                                 \
    X(double, pomodoroWork, 25 * 60, plain)                                                   \
    X(double, pomodoroRest, 5 * 60, plain)                                                    \
    X(std::int64_t, onboardingVersion, 0, plain)                                              \
    X(radial::StringList, screenshotChords,                                                   \
      (radial::StringList{"shift+cmd+3", "shift+cmd+4", "shift+cmd+5"}), plain)               \
    X(SwitcherIconScale, switcherIconScale, SwitcherIconScale::medium, plain)                 \
    X(bool, slowTearOff, true, plain)                                                         \
    X(bool, hubGateAfterDrill, true, plain)                                                   \
    X(std::string, submenuStyle, "drill", plain)                                              \
    X(bool, researchReselection, false, plain)                                                \
    X(bool, hubTilt, true, plain)                                                             \
    X(bool, hubTiltPull, true, plain)                                                         \
    X(bool, usageTracking, true, plain)                                                       \
    X(std::string, windowTrigger, "", plain)                                                  \
    X(std::string, switcherTrigger, "", plain)                                                \
    X(std::string, padClickTrigger, "off", rule)                                              \
    X(double, doubleTapWindow, 0.35, rule)                                                    \
    X(bool, launcherSeeded, false, plain)                                                     \
    X(std::string, triggerAlt, "", plain)                                                     \
    X(std::string, contextTriggerAlt, "", plain)                                              \
    X(std::string, windowTriggerAlt, "", plain)                                               \
    X(std::string, switcherTriggerAlt, "", plain)                                             \
    X(std::string, pickerTrigger, "", plain)                                                  \
    X(std::string, pickerTriggerAlt, "", plain)                                               \
    X(std::string, compassPillStyle, "switch", plain)                                         \
    X(std::string, padGestureStyle, "press", plain)                                           \
    X(bool, padTapZones, false, plain)                                                        \
    X(radial::StringMap, modifierMenus, ModifierTrigger::defaultMenus(), rule)                \
    X(TriggerStage, triggerStage, TriggerStage::click, rule)                                  \
    X(bool, modifierFlickOpens, true, plain)                                                  \
    X(bool, quickSwipeWaitsForKey, false, plain)                                              \
    X(bool, quickSwipeTrail, false, plain)                                                    \
    X(bool, focusModeOn, true, plain)                                                         \
    X(AlternatesDoors, alternatesDoors, AlternatesDoors{}, plain)                             \
    X(bool, keyboardShortcutsOn, true, plain)                                                 \
    X(bool, hyperModifierOpens, false, rule)                                                  \
    X(bool, hyperFingerOpens, true, rule)                                                     \
    X(radial::StringList, directionKeys, RadialConfig::allDirectionClusters(), plain)         \
    X(radial::DirectionKeyMap, directionKeyMap, std::nullopt, plain)                          \
    X(radial::StringList, compassOrder, RadialConfig::defaultCompassOrder(), rule)            \
    X(radial::SlotMap, compassFixtureSlots, RadialConfig::compassFixtureSlotsDefault(), rule) \
    X(bool, compassRecenter, false, plain)                                                    \
    X(bool, compassHybrid, true, plain)                                                       \
    X(bool, folderPullOut, true, plain)                                                       \
    X(bool, folderOpensOnHover, false, plain)                                                 \
    X(bool, folderGlideCatch, false, plain)                                                   \
    X(bool, rigidPillContent, true, plain)                                                    \
    X(bool, slowAnimations, false, plain)                                                     \
    X(radial::StringMap, compassIcons, {}, recovers)                                          \
    X(radial::StringMap, compassLabels, {}, recovers)                                         \
    X(bool, capsLockTrigger, false, plain)                                                    \
    X(SubmenuAutoOpenSpeed, submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::medium, recovers)     \
    X(bool, launchAtLogin, false, plain)                                                      \
    X(bool, soundsEnabled, true, plain)                                                       \
    X(double, soundVolume, 0.7 * 0.75, plain)                                                 \
    X(std::int64_t, soundVolumeScale, 2, rule)                                                \
    X(radial::StringSet, soundCuesOff, {}, recovers)                                          \
    X(radial::StringMap, soundCueVoice, {}, rule)                                             \
    X(radial::NumberMap, soundCueLevel, {}, recovers)                                         \
    X(radial::HapticPatterns, hapticPattern, {}, rule)                                        \
    X(radial::StringSet, hapticFeelsOff, {}, recovers)                                        \
    X(bool, showMenuBarIcon, true, plain)                                                     \
    X(double, autoDismissTimeout, 0, plain)                                                   \
    X(radial::StringList, appBlacklist, {}, plain)                                            \
    X(AppearanceConfig, appearance, AppearanceConfig{}, plain)                                \
    X(std::vector<DesignProfile>, designProfiles, {}, rule)                                   \
    X(std::int64_t, activeProfileIndex, 0, rule)                                              \
    X(std::vector<NavigationProfile>, navigationProfiles, {}, rule)                           \
    X(std::int64_t, activeNavigationProfileIndex, 0, rule)                                    \
    X(radial::Menus, menus, {}, rule)                                                         \
    X(radial::SiteSlices, siteSlices, {}, rule)

// A pill found by a lookup, with where it lives.
struct PillMatch {
    PillHome home;
    SliceConfig slice;
};

struct RadialConfig {
    static constexpr std::int64_t currentVersion = 14;
    static constexpr const char* defaultTrigger = "ctrl+alt+shift+cmd+tab";

    // Keys older versions wrote; the decoder folds them in and nothing writes them again.
    static constexpr std::array<std::string_view, 10> legacySettingKeys{
        "hapticPulse",   "hyperSameAsKeys",   "openingMode",        "controlTapTrigger",
        "controlTapKey", "commitStyle",       "padCommitOnRelease", "modifierTapOpens",
        "hyperOpens",    "threeFingerTrigger"};

    static radial::StringList allDirectionClusters();
    static radial::StringList defaultCompassOrder();
    // The seats of the two movable compass fixtures, built once.
    static const radial::SlotMap& compassFixtureSlotsDefault();
    // The eight dial pills of a new control deck, built once: their ids are shared.
    static const std::vector<SliceConfig>& controlDeckDefault();
    // The four fixed menus a new configuration starts with.
    static radial::Menus freshMenus();

#define KESTRAMOND_RADIAL_DECLARE(type, name, builtDefault, decoding) type name = builtDefault;
    KESTRAMOND_RADIAL_SETTINGS(KESTRAMOND_RADIAL_DECLARE)
#undef KESTRAMOND_RADIAL_DECLARE

    // The built-in default configuration: the default trigger and appearance, no universal
    // pills.
    RadialConfig();
    RadialConfig(std::string trigger, AppearanceConfig appearance,
                 std::vector<SliceConfig> universal);
    // Copies, moves, destruction and comparison are out of line: a configuration holds hundreds
    // of members, and every unit that copied one inline emitted the whole copy again.
    RadialConfig(const RadialConfig&);
    RadialConfig(RadialConfig&&) noexcept;
    RadialConfig& operator=(const RadialConfig&);
    RadialConfig& operator=(RadialConfig&&) noexcept;
    ~RadialConfig();

    // Releasing the fingers commits: true exactly for the `click` stage. Never stored.
    bool padCommitOnRelease() const {
        return triggerStage == TriggerStage::click;
    }

    // Every setting compared; profile ids included, so two built configurations differ.
    bool operator==(const RadialConfig&) const;

    // --- JSON -------------------------------------------------------------------------------
    // The whole configuration from the text of config.json; throws `platform::DecodingError`
    // with the path of the first failing key. The report, when given, collects the notes of
    // the menu repairs and the legacy migration.
    static RadialConfig decode(std::string_view json, LayersDecodeReport* report);
    static RadialConfig fromJSON(const platform::JsonReader& reader, LayersDecodeReport* report);
    // Pretty-printed with sorted keys, every setting written.
    std::string encode() const;
    platform::Json toJSON() const;

    // The names of the stored settings, in the order of the table.
    static const std::vector<std::string_view>& storedKeys();

    // Repairs every menu after decoding and creates missing fixed menus; the notes, in order.
    static std::vector<std::string> normalizedMenus(radial::Menus& menus);

    // The developer self-check that every setting is stored, encoded and decoded alike. Log
    // lines go to the diagnostic log, violations also to `console`, as plain text.
    static void verifyFourHomes(const std::function<void(const std::string&)>& console);

    // --- Menu access ------------------------------------------------------------------------
    using LayerVisitor = std::function<bool(const LayerRef&, const std::vector<SliceConfig>&)>;
    using LayerEditor = std::function<bool(const LayerRef&, std::vector<SliceConfig>&)>;

    std::optional<std::vector<SliceConfig>> slices(const LayerRef& ref) const;
    std::optional<LayerRef> startRef(const std::string& menuKey) const;
    std::vector<SliceConfig> startSlices(const std::string& menuKey) const;
    bool fixedEight(const std::string& menuKey) const;
    std::optional<LayerRef> editableStartRef(const std::string& menuKey) const;
    // Every layer of every menu in walk order, then the site lists; stops at the first true.
    void forEachLayer(const LayerVisitor& visitor) const;
    std::unordered_set<platform::Uuid> takenPillIDs(const std::optional<LayerRef>& skipping) const;

    bool ensureMenu(const std::string& menuKey);
    bool setSlices(std::vector<SliceConfig> pills, const LayerRef& ref);
    bool restoreMenu(const std::string& menuKey, const MenuLayers<SliceConfig>& saved);
    std::optional<LayerRef> addLayer(const std::string& menuKey, std::string name,
                                     std::vector<SliceConfig> pills);
    // Like `forEachLayer`, with the visitor editing a copy; only lists that changed are stored.
    bool forEachLayerMutating(const LayerEditor& visitor);

    // --- Pill lookup ------------------------------------------------------------------------
    std::optional<PillMatch> pillCarryingScript(const std::string& script) const;
    std::optional<PillMatch> pillCarryingHotkey(const std::string& hotkey) const;

    struct DecodeRules;

private:
    struct Undecoded {};
    explicit RadialConfig(Undecoded) {}
};

}  // namespace kestramond
