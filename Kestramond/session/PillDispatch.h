#pragma once

// Running a pill that takes effect, with no ring needed: dispatch by kind (+Dispatch), following
// steps and sequences (+Steps), the executors' calls (+Executors) and bringing apps forward
// (+Activation). Main thread only; delayed parts run on main-queue timers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/NotionOpenIn.h"
#include "Kestramond/config/SequenceStep.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/MacroSteps.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ax/AxElement.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class PillDispatch {
public:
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
    // True while a screenshot selection runs: the open ring ignores clicks and fires nothing.
    static inline bool captureQuiet = false;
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
    // A settings pill's fire opens the side panel; the app shell fills it in at start-up.
    static inline void (*showSidePanel)() = [] {};
};

}  // namespace kestramond
