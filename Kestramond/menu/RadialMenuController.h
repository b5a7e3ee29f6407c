#pragma once

// Stand-in for the ring's controller until the menu session is built. It holds only what the
// preset installer asks of it (reading and writing one layer's pills through the configuration
// store, and the arrange refresh after an install, each call recorded in `calls()`) and what the
// start-up sequence asks of it (its warm-ups and syncs, recorded in `StandInCalls`), and it keeps
// the entrance mode the developer toggle sets. `shared()` is null until the start-up sequence (or
// a test) sets it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeNav.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/input/TriggerStep.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MacroSteps.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ax/AxElement.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

class HotkeyManager;
class KestramondModel;
struct RingCaptureGeometry;

class RadialMenuController {
public:
    // Registers the entrance-mode observer, as the controller does at start-up in every build.
    RadialMenuController();
    ~RadialMenuController();
    RadialMenuController(const RadialMenuController&) = delete;
    RadialMenuController& operator=(const RadialMenuController&) = delete;

    struct Call {
        std::string name;       // "laneSlices", "writeLaneSlices", "refreshAfterPresetInstall"
        std::string menu;       // the layer's menu, or the bundle identifier of a refresh
        std::size_t count = 0;  // pills written
        bool operator==(const Call&) const = default;
    };

    static RadialMenuController* shared();
    static void setShared(RadialMenuController* controller);

    // The layer's pills in the live configuration; empty when the menu or layer is not stored.
    std::vector<SliceConfig> laneSlices(const LayerRef& ref);
    // Stores the pills as the layer's pills (creating a missing menu) and saves; an unchanged
    // list writes nothing.
    void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    // Reopens arrange mode on that app's context ring when it shows; nothing here.
    void refreshAfterPresetInstall(const std::string& bundleId);

    const std::vector<Call>& calls() const { return calls_; }

    // The ring panel; none until the menu session makes one (never here).
    std::shared_ptr<platform::Panel> panel;

    // The trigger engine, set by the start-up sequence; not owned.
    HotkeyManager* hotkeyManager = nullptr;

    // Warms what the first ring draws: here, the file icons of every "file" pill.
    static void prewarm();
    // The developer observers, installed once at start: the pill face snapshot probe.
    void observeIdleSimulator();
    void prebuildPanel() { StandInCalls::record("RadialMenuController.prebuildPanel"); }
    void prewarmFireTimeSurfaces() {
        StandInCalls::record("RadialMenuController.prewarmFireTimeSurfaces");
    }
    void syncAlwaysOnTrail() { StandInCalls::record("RadialMenuController.syncAlwaysOnTrail"); }
    // Recorded; also switches the live log by the configuration's `showLiveLog`.
    void syncFlickScope();
    void armDictationYield() { StandInCalls::record("RadialMenuController.armDictationYield"); }

    // What the trigger engine's callbacks ask of the session, recorded in `StandInCalls`
    // ("RadialMenuController.triggerDown compass"). The ring never opens here: `setVisible`
    // stands for a session a test opened or closed.
    void triggerDown(TriggerStep::Lane lane);
    void triggerParked() { StandInCalls::record("RadialMenuController.triggerParked"); }
    void confirmAndDismiss() { StandInCalls::record("RadialMenuController.confirmAndDismiss"); }
    void smartTriggerUp() { StandInCalls::record("RadialMenuController.smartTriggerUp"); }
    void encoderPush() { StandInCalls::record("RadialMenuController.encoderPush"); }
    void cancelSubmenuHoverTimer() {
        StandInCalls::record("RadialMenuController.cancelSubmenuHoverTimer");
    }
    void updateConfig() { StandInCalls::record("RadialMenuController.updateConfig"); }
    // The fingers left the trackpad (the lift commit); recorded.
    void padLifted() { StandInCalls::record("RadialMenuController.padLifted"); }
    // Ends the session; recorded as "RadialMenuController.dismiss animated=0 reason=<reason>".
    void dismiss(bool animated, const std::string& reason);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Whether the trigger is held down right now.
    bool isTriggerActivelyHeld = false;

    // Opens the ring on that menu in arrange mode; recorded with the destination and `via`.
    void arrangeFromOutside(const ArrangeNav::Dest& dest, const std::string& via);
    static void pomodoroSwitchedOff() {
        StandInCalls::record("RadialMenuController.pomodoroSwitchedOff");
    }

    // The window overview the ring started is showing; Escape clears it (the event tap).
    static inline std::atomic<bool> exposeActive{false};
    // When the last gesture opened a ring (seconds since 1970; 0: none). The trigger engine sets
    // it at a flick and a pad tap.
    static inline std::atomic<double> triggeredAt{0};
    // True while a screenshot selection runs: the open ring ignores clicks and fires nothing.
    static bool captureQuiet;
    // Absolute times of the last cancel cue and navigation feedback; both set to now just before a
    // dismissal silence its cancel cue.
    static double lastCancelCueAt;
    static double lastNavFeedbackAt;

    // The ring's entrance style: the stored "kestramond.entranceMode" as it is (0 when absent),
    // read once and cached until the entrance observer stores a new value.
    static int entranceMode();
    void observeStaticEntrance();

    // ---- Firing: dispatch, following steps and sequences, executors, activation ----
    // The caller's action that opens an app's context ring.
    using OpenContext = std::function<void(const std::string& bundleId)>;
    struct ConfigPill {
        platform::Uuid id;
        std::string label;
        SliceConfig slice;
    };
    // The app and window a fire is aimed at.
    struct FocusCapture {
        std::string bundleId;
        std::optional<platform::AxElement> window;
    };

    // Runs a pill that takes effect: counts and logs the fire, applies the suppressions, schedules
    // its following steps and runs its kind, bringing the target app forward first. Main thread;
    // returns at once, delayed parts run on main-queue timers.
    static void executeSlice(const SliceConfig& pill,
                             const std::optional<std::string>& contextTarget = std::nullopt,
                             std::optional<platform::Point> contextPoint = std::nullopt,
                             OpenContext openContext = {},
                             std::optional<StepChain> chain = std::nullopt, bool asStep = false);
    // The pill with that id in the live universal and window rings (folders are not pills here).
    static std::optional<SliceConfig> configSlice(const platform::Uuid& id);
    static std::vector<ConfigPill> allConfigPills();

    static void runFollowingSteps(const SliceConfig& pill, const StepChain& chain,
                                  const std::optional<std::string>& fireTarget);
    static void runSequence(const std::vector<SequenceStep>& steps, std::size_t at);
    static bool conditionHolds(const std::optional<std::string>& condition);

    static void runShell(std::string_view command);
    static void openAsync(const std::string& url);
    static void runShortcut(std::string_view name);
    static void runAppleScript(std::string_view source);
    static void openURL(std::string_view text);
    static void revealInFinder(const std::filesystem::path& path, bool isDirectory);
    static void openNotion(std::string_view page, NotionOpenIn where);
    static void pasteText(const std::string& text, bool thenReturn);
    static std::optional<FocusCapture> focusNow();
    static void restoreFocus(const std::string& bundleId,
                             const std::optional<platform::AxElement>& window,
                             std::function<void()> then);

    static void launchOrFocus(const std::string& bundleId);
    static void sendHotkeyAfterActivation(const std::string& bundleId,
                                          const std::string& hotkeyString,
                                          std::optional<platform::Point> windowPoint);
    static std::optional<platform::AxElement> raiseWindow(platform::Point at,
                                                          const std::string& bundleId);
    static std::string keyFocusProbe(const std::string& bundleId,
                                     const std::optional<platform::AxElement>& raised);
    static void triggerAppExpose(const platform::RunningApplication& app);

    // A developer probe holds the ring: top-level fires are suppressed.
    static bool probeHoldsRing;
    // How the last practice fire was made ("key" from a direction key); a practice fire clears it.
    static std::optional<std::string> practiceFireVia;
    // Sequence pill steps being dispatched right now, nested.
    static int sequencePillDepth;

    // Stand-ins of the session, edit mode and ring dials, recorded in `StandInCalls`.
    // The pointer read through a fresh event, in screen coordinates.
    platform::Point freshCursorNS();
    void fillPendingAddSeat() { StandInCalls::record("RadialMenuController.fillPendingAddSeat"); }
    // The pill's own id in the stored menus (an alternative standing in its host's seat answers
    // its host's); here the pill's id.
    platform::Uuid ownID(const SliceConfig& pill) {
        StandInCalls::record("RadialMenuController.ownID " + pill.label);
        return pill.id;
    }
    void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                  const std::string& label, double sensitivity,
                  const std::optional<std::string>& keyTarget,
                  const std::optional<std::string>& appTarget, std::optional<double> step,
                  const std::optional<std::string>& face,
                  const std::optional<platform::Uuid>& pillID, std::optional<platform::Point> at);


    // ---- The ring's view model (stand-in until the menu session is built) ----
    // The arrange bar's buttons; `layer` carries the layer's id.
    struct ArrangeBarAction {
        enum class Kind {
            layer,
            undo,
            redo,
            swapMode,
            folderMode,
            insertMode,
            addLayer,
            focusMode,
            contextApp,
            share,
            done
        };
        Kind kind = Kind::done;
        platform::Uuid layer;
        static ArrangeBarAction forLayer(platform::Uuid id) { return {Kind::layer, id}; }
        bool operator==(const ArrangeBarAction&) const = default;
    };

    // The live model, made once: the live configuration's look copied, the hover and back-state
    // callbacks installed (holding the controller weakly), then the hover handled once.
    std::shared_ptr<KestramondModel> model;
    KestramondModel& ensureModel();
    // The ghost picture's model (`isGhost`, the live model's look), made with the ring panel.
    std::shared_ptr<KestramondModel> ghostModel;
    void ensurePanel(platform::Size panelSize, KestramondModel& live);
    // Recorded in `StandInCalls` ("RadialMenuController.handleHoverChange 3", "... nil").
    void hoverSliceSounds(std::optional<int> index);
    void handleHoverChange(std::optional<int> index);
    void arrangeModeChanged(bool on);
    // One petal seat (0 to 6) per pill: a free `slot` keeps its seat, the others take the next
    // free one. The last input and result are kept.
    static std::vector<int> satSeatTable(const std::vector<SliceConfig>& pills);

    // ---- Ring geometry for hit tests (stand-ins of the session and folders, and the capture) ----
    // The fixed seat (0 to 7) of each root pill when the ring uses fixed slots.
    static inline std::optional<std::vector<int>> fixedSlotTable;
    // The seat count spacing the root ring with the fixed table (8 or 4).
    static inline int fixedSlotSpacingN = 8;
    // Seat -> carry offset of the folder pills that have a petal seat and an entry in `carry`.
    static std::map<int, platform::Point> carriesBySeat(
        const std::unordered_map<platform::Uuid, platform::Point>& carry,
        const std::vector<SliceConfig>& rows);
    // A satellite bloom, points in the ring view's frame, angles in degrees.
    struct BloomGeom {
        bool centered = false;
        platform::Point center;
        double radius = 0;
        std::vector<platform::Point> petalCenters;
        std::vector<double> petalAngles;
        double stepDeg = 0;
        std::optional<double> strandDeg;
        bool operator==(const BloomGeom&) const = default;
    };
    // The ring canvas inside the panel, from the live configuration and the model.
    struct RingFrame {
        double orbit = 0;
        double frameCenter = 0;
        double frameOriginInPanel = 0;
        double panelSize = 0;
        double pillSize = 0;
        int count = 1;
        bool operator==(const RingFrame&) const = default;
    };
    // None without a panel or a model.
    std::optional<RingFrame> ringFrame() const;
    // A screen point in ring-view coordinates (canvas centred in the panel, origin top left, y
    // down); none without a panel or a model.
    std::optional<platform::Point> viewPoint(platform::Point fromScreen) const;
    // The geometry hit tests use: the ring fully out, the fixed slot table only.
    std::optional<RingCaptureGeometry> captureGeometry() const;
    std::optional<FanState> openFanStateForHits() const;
    std::optional<FanState> closingFanStateForHits() const;
    bool fanIsClosingForHits() const;
    // None: the closing fan while only a folder closes, else the open one.
    std::optional<FanPicture> fanPictureForHits(std::optional<bool> closing) const;
    // A petal's home on screen (the hub at the panel's centre, y up).
    std::optional<platform::Point> petalHomeScreen(const platform::Uuid& id) const;
    // Developer parity note: a petal point computed here against the layout's answer.
    void shadowPetal(const std::string& name, int index, platform::Point point, bool closing,
                     const std::function<std::optional<platform::Point>(
                         const FanPicture&, const platform::Uuid&)>& expected) const;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Call> calls_;
    std::uint64_t entranceObserver_ = 0;
    bool visible_ = false;
};

}  // namespace kestramond
