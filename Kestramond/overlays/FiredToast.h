#pragma once

// The app-wide toast: one click-through panel at the top centre of the screen under the pointer
// that shows a small view for a hold time, fading in and out. Refusals and arm hints of the open
// ring can go beside the pointer instead, in the pointer capsule, and the service keeps the two
// from showing the same message twice. Static state, main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/view/InfoCapsuleView.h"
#include "Kestramond/windows/OverlayPanel.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FiredToast {
    static constexpr platform::WindowLevel kLevel = 101;
    static constexpr double kFadeIn = 0.12;
    static constexpr double kFadeOut = 0.45;
    static constexpr double kHideFade = 0.2;
    static constexpr double kArmHintHold = 30;

    // Below the menu bar and notch of the chosen screen, centred, 8 pt down.
    enum class Placement { notch, topCenter = notch };

    // Shows any view in the panel for `hold` seconds.
    static void present(platform::ui::View view, double hold, Placement placement);
    // A plain notice: the capsule is remembered in `presented()`, but not as a refusal.
    static void present(const InfoCapsuleView& view, double hold, Placement placement);

    // Shows `text` as a refusal or information capsule (beside the pointer when `atPointer`),
    // live as a refusal for `hold` seconds.
    static void showInfo(const std::string& text, double hold, bool atPointer);
    // Shows an armed pill's hint; a live refusal of the same text stands for it.
    static void showArmHint(const std::string& text, bool atPointer);
    // Ends an arm hint; the toast goes unless a refusal is still within its hold.
    static void hideArmHint();
    // Removes whatever the service shows, with a short fade; the flags stay.
    static void hide();
    // Builds the panel and renders one capsule once, off screen, at launch.
    static void prewarm();

    // The text of the last capsule of `showInfo` or `showArmHint`, and the uptime until which it
    // counts as a live refusal.
    static std::optional<std::string> capsuleText();
    static double refusalUntil();
    static void setCapsuleText(std::optional<std::string> text);
    static void setRefusalUntil(double uptime);
    static bool armHintUp();

    // The panel, once made (by a toast or the prewarm).
    static const OverlayPanel* panel();

    // What the service was asked to show since launch, oldest first: the info capsules of
    // `showInfo`, and the capsules presented as plain notices.
    struct Info {
        std::string text;
        double hold = 0;
        bool atPointer = false;
        bool operator==(const Info&) const = default;
    };
    struct Presented {
        InfoCapsuleView view;
        double hold = 0;
        Placement placement = Placement::notch;
        bool operator==(const Presented&) const = default;
    };
    static std::vector<Info> shownInfos();
    static std::vector<Presented> presented();
};

}  // namespace kestramond
