#pragma once

// The settings window's content: a sidebar of tabs beside the detail panel of the chosen tab.
// The view keeps an editable copy of every setting it shows, made from the live configuration
// when the view is made (a rebuild makes a new view); controls change only the copies. The
// copies reach `ConfigManager::save` by four roads: the automatic `save()` whenever the dirty
// test turns true, the write-through `applyGeneralFieldsNow()` that change handlers run, and the
// trail's and the Pomodoro's own apply operations. There is no Save button, no saved state the
// user manages and no revert. Main thread only.
//
// One object per view identity: the window's root view makes it (`SettingsViewHost`) and keeps
// it in the element's state, so it lives exactly as long as the view's identity.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/DesignProfile.h"
#include "Kestramond/config/NavigationProfile.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Kestramond/settings/AutoSaveTriggers.h"
#include "Kestramond/settings/SettingsTab.h"
#include "Kestramond/settings/StageDemo.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/View.h"

namespace kestramond {

class KestramondModel;

class SettingsView : public std::enable_shared_from_this<SettingsView> {
public:
    // "Report a bug": the app shell's crash reporter composes the report; it fills this in at
    // start-up.
    static inline void (*composeBugReport)() = [] {};
    // The view's initializer: the copies from the live configuration (and the gesture lab), the
    // view-only state at its start; an empty profile list gets one profile named "Default", the
    // active indexes are clamped, and the snapshot is taken, so a new view is clean.
    static std::shared_ptr<SettingsView> make();
    ~SettingsView();
    SettingsView(const SettingsView&) = delete;
    SettingsView& operator=(const SettingsView&) = delete;

    // ---- Triggers, lanes and the compass ----
    std::string trigger, triggerAlt, contextTrigger, contextTriggerAlt, windowTrigger,
        windowTriggerAlt, switcherTrigger, switcherTriggerAlt, pickerTrigger, pickerTriggerAlt;
    std::string padClickTrigger, padGestureStyle;
    bool capsLockTrigger = false;
    double doubleTapWindow = 0;
    std::map<std::string, std::string> modifierMenus;
    std::string compassPillStyle;
    std::vector<std::string> compassOrder;
    std::map<std::string, std::string> compassIcons, compassLabels;
    bool slowTearOff = false;
    bool armFillEnabled = false;

    // ---- Navigation and behaviour ----
    NavScheme navScheme = NavScheme::arrows;
    TriggerMode triggerMode = TriggerMode::toggle;
    MenuPosition menuPosition = MenuPosition::cursor;
    bool pinToMainDisplay = false;
    SelectionStyle selectionStyle = SelectionStyle::precise;
    double armReach = 0;
    std::string submenuStyle;
    SubmenuAutoOpenSpeed submenuAutoOpenSpeed = SubmenuAutoOpenSpeed::medium;
    double autoDismissTimeout = 0;

    // ---- Look, confirmation ----
    SliceCardIconStyle sliceCardIconStyle = SliceCardIconStyle::solid;
    ConfirmHoldDuration confirmHoldDuration = ConfirmHoldDuration::medium;
    ConfirmStyle confirmStyle = ConfirmStyle::submenu;
    bool confirmKnobPurist = false;
    FlickRequireConfirmBehavior flickRequireConfirmBehavior = FlickRequireConfirmBehavior::confirmSubmenu;
    bool confirmKeyboardPurist = false;

    // ---- Debug and developer aids ----
    bool showHitTestDebug = false, showFPS = false, modifierHoldChooser = false,
         showFlickScope = false, showLiveLog = false, showFingerBadge = false,
         wedgeInfiniteReach = false, pinSettingsToMainDisplay = false, showLegend = false,
         showToggles = false;
    double wedgeMaxReach = 0;
    // The whole number of warps, held as a double; written back truncated toward zero.
    double recenterWarps = 0;

    // ---- General, haptics ----
    bool launchAtLogin = false;
    bool showMenuBarIcon = false;
    // Written to the configuration's `hoverHaptics`.
    bool hoverHapticsOn = false;

    // ---- Pointer trail (written by `applyTrailNow`, not by the general fields) ----
    bool mouseTrail = false, glideTrail = false, trailAlwaysOn = false;
    double trailWidth = 0, trailStreamline = 0, trailOpacity = 0, trailLifetime = 0;
    std::string trailColor;
    EchoStyle echoStyle = EchoStyle::pulse;

    // ---- Pomodoro (written by its own apply) ----
    PomodoroMode pomodoroMode = PomodoroMode::manual;
    // Minutes: the stored seconds ÷ 60 rounded (halves away from zero); under a minute exactly.
    double pomodoroWorkMin = 0, pomodoroRestMin = 0;

    // ---- Ignored apps ----
    std::vector<std::string> appBlacklist;
    // The identifier being typed; view-only.
    std::string newBlacklistBundleId;

    // ---- Profiles (never empty, the indexes always valid) ----
    std::vector<DesignProfile> designProfiles;
    int activeProfileIndex = 0;
    std::vector<NavigationProfile> navigationProfiles;
    int activeNavigationProfileIndex = 0;
    std::optional<platform::Uuid> renamingNavProfileID;
    std::string renamingNavProfileName;
    std::optional<std::string> navCarouselScrollID;
    int navCarouselPage = 0;

    // ---- Gesture lab (the shared lab's values, saved by its own section) ----
    bool glEnabled = false;
    std::string glChord;
    std::int64_t glSectors = 8;

    // ---- The window's own state ----
    SettingsTab selectedTab = SettingsTab::more;
    std::vector<SettingsTab> tabBackStack, tabForwardStack;
    // Whether the window is key, as the environment said at the last evaluation.
    bool windowActiveState = true;
    // The demonstration the Open tab plays instead of the trigger mode's, while an option is
    // pointed at.
    std::optional<StageDemo> openHoverDemo;
    int previewPillCount = 6;
    // The "Saved" badge of a save button the view does not have: always false.
    bool showSaved = false;
    KestramondModel& previewModel() const { return *previewModel_; }
    platform::EventMonitor::Token arrowKeyMonitor = 0;
    std::string savedTrigger;
    NavScheme savedNavScheme = NavScheme::arrows;
    std::vector<DesignProfile> savedProfiles;
    int savedActiveProfileIndex = 0;

    // ---- Saving ----
    // Copies every general field into `config` (not the design profiles, the appearance, the
    // trail, Pomodoro or gesture lab fields), `recenterWarps` truncated toward zero and
    // `hoverHapticsOn` as `hoverHaptics`; nothing is clamped or trimmed.
    void writeGeneralFields(RadialConfig& config) const;
    // The write-through: the general fields into a copy of the live configuration, saved.
    void applyGeneralFieldsNow();
    // The general fields, both profile lists and the active profile's appearance as the
    // configuration's, saved; then the snapshot. It does not look at what the store did.
    void save();
    // Whether a covered copy differs from the snapshot or the live configuration (11 tests).
    bool isDirty() const;
    // The pointer-trail settings at once: nine keys into a copy of the live configuration, saved;
    // then the ring's trail re-synced when the ring exists.
    void applyTrailNow();
    // The auto-save modifiers of the Open and Feel tabs, built from the copies now, each saving
    // the general fields on a change.
    TriggerAutoSaveTriggers triggerAutoSaveTriggers();
    ConfirmationAutoSaveTriggers confirmationAutoSaveTriggers();

    // ---- Tabs ----
    static constexpr std::array<SettingsTab, 2> sidebarTabs{SettingsTab::trigger, SettingsTab::more};
    // Shows `tab` and records the tab shown before (nothing when it is already shown).
    void selectTab(SettingsTab tab);
    void navigateBack();
    void navigateForward();
    // Steps through the sidebar's tabs, wrapping; nothing on a tab that is not in the sidebar.
    void moveSelectedTab(int delta);

    // ---- The arrow keys ----
    // An application-wide key monitor: down and up arrows step the sidebar's tabs, whatever the
    // modifiers, unless a text is being edited in the event's window. Installed once.
    void installArrowKeyMonitor();
    void removeArrowKeyMonitor();

    // ---- Ignored apps ----
    void addBlacklistEntry();
    void removeBlacklistEntry(const std::string& bundleId);
    void pickBlacklistApp();

    // ---- Design profiles and the preview ----
    void addProfile();
    void removeProfile();
    void updatePreview();
    static std::vector<SliceConfig> makeSyntheticSlices(int count);
    static double previewScale(const KestramondModel& model, double height);
    // The active profile's appearance, both ways: a write refreshes the preview.
    platform::ui::Binding<AppearanceConfig> appearance();

    // ---- Views (built from the view's state at each evaluation) ----
    platform::ui::View body(platform::ui::Context& ctx);
    platform::ui::View sidebarPanel();
    platform::ui::View detailPanel();
    platform::ui::View detailHeader();
    platform::ui::View hapticsSection();
    platform::ui::View confirmationSection();
    platform::ui::View blacklistSection();
    platform::ui::View generalLoginFeedbackSection();
    platform::ui::View backupSection();
    platform::ui::View profilePicker();
    platform::ui::View previewBlock(double height);
    platform::ui::View designContent();
    platform::ui::View sliceCardIconStyleSection();
    platform::ui::View previewCountSection();
    static platform::ui::View trailCaption(const std::string& text);
    // The Open tab, and the sections the Feel and Debug tabs take from it.
    platform::ui::View triggerContent();
    platform::ui::View triggerSection();
    platform::ui::View slowGesturesSection();
    platform::ui::View gestureLabSection();
    // The Feel tab: the presets block with the navigation rows, and More's preferences block.
    platform::ui::View behaviorContent();
    platform::ui::View navigationBlock();
    platform::ui::View navigationSettingsRows();
    platform::ui::View preferencesContent();
    // The More tab.
    platform::ui::View moreContent();
    platform::ui::View pomodoroContent();
    platform::ui::View moreLinkRow(const std::string& icon, const std::string& title,
                                   const std::string& subtitle, std::function<void()> action);
    platform::ui::View aboutFooter();
    // The Pomodoro's three keys into a copy of the live configuration, saved; nothing else.
    void applyPomodoroNow();
    // The seconds saved for a length in minutes: whole seconds under a minute, else whole
    // minutes (halves away from zero).
    static double pomodoroSeconds(double minutes);
    // The Developer and Debug tabs.
    platform::ui::View developerContent();
    platform::ui::View debugContent();
    // Opens the local design page with its default application; a console line when missing.
    void openVisualNamingMap();
    static constexpr const char* kVisualNamingMapPath = "~/.local/share/Kestramond/sidebar-naming-map.html";
    // The last commit's time shown in the user's zone ("yyyy-MM-dd HH:mm Z"), or the text as it
    // is when it is not an ISO 8601 date-time with an offset.
    static std::string commitDateText(std::string_view iso, const platform::TimeZone& zone);

    // ---- Navigation presets ----
    platform::ui::View navigationPresetCarousel();
    platform::ui::View navigationPresetPageDots();
    platform::ui::View activePresetMenu();
    std::optional<NavigationProfile> activeNavigationProfile() const;
    // The presets and the New preset card, two to a page.
    int navigationPresetPageCount() const;
    int currentCarouselPage() const;
    std::string navCardID(int page) const;
    // "preset-" and the preset's id; the New preset card's id.
    static std::string presetCardID(const platform::Uuid& id);
    static constexpr const char* kNewPresetCardID = "new-preset-card";
    // The page a scroll offset shows: ⌊(max(x, 0) + w / 2) / w⌋, w at least 1.
    static int carouselPage(double offset, double viewportWidth);
    static std::string navigationPresetSummary(const NavigationProfile& profile);
    void applyNavigationPreset(int index);
    void newNavigationPreset();
    void duplicateNavigationPreset();
    void startRenameNavigationPreset();
    void commitRenameNavigationPreset();
    // From a card: the preceding preset (or the new first) becomes active, and the strip
    // scrolls to it.
    void deleteNavigationPreset(int index);
    // From the menu: the preset now at the same index (or the last) becomes active.
    void deleteNavigationPreset();
    void syncActiveNavigationPreset();
    std::string uniqueNavPresetName(const std::string& base) const;

    // A binding to one of the copies, as the controls take it: a write re-evaluates the view.
    template <class T>
    platform::ui::Binding<T> bind(T SettingsView::*field) {
        std::weak_ptr<SettingsView> weak = weak_from_this();
        return {[weak, field] {
                    auto self = weak.lock();
                    return self ? (*self).*field : T{};
                },
                [weak, field](T value) {
                    auto self = weak.lock();
                    if (!self) return;
                    (*self).*field = std::move(value);
                    self->changed();
                }};
    }
    // The state changed: the view is evaluated again.
    void changed() const {
        if (invalidate_) invalidate_();
    }
    void setInvalidate(std::function<void()> invalidate) { invalidate_ = std::move(invalidate); }

private:
    SettingsView();
    // When the view comes on screen and goes.
    void appeared();
    void disappeared();
    // The tab content the detail panel shows.
    platform::ui::View tabContent();
    platform::ui::View sidebarRow(SettingsTab tab);
    platform::ui::View historyButton(bool back);
    // Runs `edit` on the view's state, then re-evaluates the view.
    template <class Edit>
    std::function<void()> action(Edit edit) {
        std::weak_ptr<SettingsView> weak = weak_from_this();
        return [weak, edit] {
            if (auto self = weak.lock()) edit(*self);
        };
    }

    std::unique_ptr<KestramondModel> previewModel_;
    std::function<void()> invalidate_;
};

// The settings view of one identity: made at the element's first evaluation and kept in its
// state; `shown` (when given) learns of the view made.
struct SettingsViewHost {
    std::shared_ptr<std::weak_ptr<SettingsView>> shown;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
