#pragma once

// Stand-in for the app-wide toast until the overlay windows are built: nothing is drawn, but each
// info toast is remembered (text, hold, placement) as the real one records its capsule text and
// the moment until which it shows. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/overlays/InfoCapsuleView.h"

namespace kestramond {

struct FiredToast {
    struct Info {
        std::string text;
        double hold = 0;
        bool atPointer = false;
        bool operator==(const Info&) const = default;
    };

    // Shows `text` for `hold` seconds: in the info capsule at the toast's standard place, or
    // flashed in the pointer capsule when `atPointer` is on.
    static void showInfo(const std::string& text, double hold, bool atPointer);
    // Builds and renders the toast panel once at launch; recorded in `StandInCalls`.
    static void prewarm();

    enum class Placement { standard, topCenter };
    struct Presented {
        InfoCapsuleView view;
        double hold = 0;
        Placement placement = Placement::standard;
        bool operator==(const Presented&) const = default;
    };
    // Shows a view in the toast panel for `hold` seconds; top centre is below the notch.
    static void present(const InfoCapsuleView& view, double hold, Placement placement);
    // Every view presented since launch, oldest first.
    static std::vector<Presented> presented();

    // The text of the info capsule last shown, and the uptime until which it counts as a refusal
    // on screen.
    static std::optional<std::string> capsuleText();
    static double refusalUntil();
    static void setCapsuleText(std::optional<std::string> text);
    static void setRefusalUntil(double uptime);

    // Whether the arm hint shows; hiding the toast panel now is recorded in `StandInCalls`.
    static bool armHintUp();
    // Shows the hint under an armed pill (at the pointer when asked): the hint is up, and the
    // call is recorded ("FiredToast.showArmHint <text> atPointer=<flag>").
    static void showArmHint(const std::string& text, bool atPointer);
    static void setArmHintUp(bool up);
    static void hide();

    // Every info toast asked for since launch, oldest first.
    static std::vector<Info> shownInfos();
};

}  // namespace kestramond
