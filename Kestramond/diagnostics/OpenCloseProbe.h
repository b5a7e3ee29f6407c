#pragma once

// The open-close probe, developer build only: "com.kestramond.probeOpenClose" scripts the live
// ring from outside the process. It opens the ring under the pointer (placed first when "at"
// names a point), optionally hovers a root pill, reveals a pill's alternative (locked first when
// asked), enters arrange mode and opens the pill editor on a chosen pill, then closes the ring
// with the reason "probe". While it holds the ring, a committed pill runs no action. Every step
// is a one-shot main-queue block that finds the ring anew and logs a "[PROBE-OC]" line; the
// pictures, the cover check and the focus samples are in +Pictures. Main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct OpenCloseProbe {
    static constexpr const char* kNotification = "com.kestramond.probeOpenClose";
    static constexpr const char* kVia = "probe";
    static constexpr double kDefaultHold = 1.0;
    static constexpr double kDefaultHoverAt = 0.45;
    static constexpr double kDefaultStay = 1.0;
    static constexpr double kArrangeAt = 0.5;
    static constexpr double kNudgeAt = 0.55;
    static constexpr double kEditAfterArrange = 0.4;
    static constexpr double kRevealPrepareAt = 0.5;
    static constexpr double kRevealRowAt = 1.1;
    // After the reveal row: the first two pictures and the fold; after the fold, the last two.
    static constexpr double kLeavingSeatAfter = 0.03;
    static constexpr double kRevealedAfter = 0.9;
    static constexpr double kFoldAfter = 1.1;
    static constexpr double kFoldingAfter = 0.1;
    static constexpr double kLandedAfter = 0.5;
    static constexpr double kMoveGap = 0.02;
    static constexpr double kRepostAfter = 0.15;
    static constexpr double kTemplateAfter = 0.3;
    static constexpr double kCoverAfter = 0.8;
    static constexpr double kEditorPictureAfter = 1.4;
    static constexpr int kFocusSamplesMs[] = {0, 50, 100, 150, 200, 300, 450};

    // What one delivery asks for; absent or unusable values take the defaults.
    struct Script {
        double hold = kDefaultHold;
        std::optional<std::int64_t> hover;
        double hoverAt = kDefaultHoverAt;
        bool arrange = false;
        std::optional<std::string> edit;
        double stay = kDefaultStay;
        std::optional<std::string> tmpl;
        std::optional<std::int64_t> reveal;
        bool lock = false;
    };
    // The pill the edit step opens the editor on.
    struct Choice {
        platform::Uuid id;
        EditorRoute route;
    };

    // Registers the observer once per process, in a developer build only.
    static void observe();
    // One delivery: places the pointer and posts again, or runs the script.
    static void handle(const platform::UserInfo& info);
    static Script read(const platform::UserInfo& info);
    // The point "at" names: exactly two numbers among its comma-separated pieces.
    static std::optional<platform::Point> placement(const platform::UserInfo& info);

    // Strict text conversions (see ProbeValues.h).
    static std::optional<double> number(const std::string& text);
    static std::optional<std::int64_t> integer(const std::string& text);
    // The shortest text that reads back as `value`, ".0" after a whole number.
    static std::string numberText(double value);
    // The pill an "edit" text chooses among the root pills; "blank" takes the first empty seat.
    static std::optional<Choice> choose(
        const std::string& edit, const std::vector<SliceConfig>& roots,
        const std::function<bool(const platform::Uuid&)>& isEmptySeat);

    // Two pointer moves through the input stream: at (x + 1, y) now, at (x, y) 0.02 s later
    // (global display points, y down).
    static void nudge(platform::Point at);

    // ---- Pictures, the cover check and the focus samples (+Pictures) ----
    // Reveal picture `n` of the ring panel and its line; taken while the panel exists.
    static void snap(int n, const std::string& caption);
    // The cover line, the ring picture and the cover probe of each point that counts.
    static void coverAndRingPicture();
    // Every on-screen window under the editor window.
    static void editorPicture();
    // Which of the ring, veil, library and editor windows show, `ms` after `t0` (uptime).
    static void focusSample(int ms, double t0);
    // The nine points around the panel's centre that the panel and a screen hold (y up).
    static std::vector<platform::Point> coverPoints(const platform::Rect& panel,
                                                    const std::vector<platform::Rect>& screens);
    // Fixed files in the user's private temporary folder; none when it cannot be made safe.
    static std::optional<std::filesystem::path> ringPicturePath();
    static std::optional<std::filesystem::path> editorPicturePath();
    static std::optional<std::filesystem::path> revealPicturePath(int n);
};

}  // namespace kestramond
