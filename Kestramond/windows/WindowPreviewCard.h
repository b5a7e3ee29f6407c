#pragma once

// Stand-in for the live window preview card until the window picker is built: it keeps which
// pill's card shows and a frame for it (a 240 × 150 card beyond the pill along its spoke), and
// records each presentation and send-off ("WindowPreviewCard.present <words> at 0.40",
// "WindowPreviewCard.sendOff"). It draws nothing. Main thread.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/windows/CensusWindow.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class WindowPreviewCard {
public:
    static WindowPreviewCard& shared() {
        static WindowPreviewCard& instance = *[] {
            auto* made = new WindowPreviewCard;  // kept for the life of the process
            platform::ResetHooks::add("WindowPreviewCard", [made] { *made = WindowPreviewCard{}; });
            return made;
        }();
        return instance;
    }

    // What the card shows: a window of an app.
    struct Subject {
        CensusWindow window;
        std::string bundleId;
        bool operator==(const Subject&) const = default;
    };
    // What one presentation asked for.
    struct Presented {
        platform::Uuid petalID;
        Subject subject;
        platform::Point petalRest;
        platform::Point spoke;
        double petalSide = 0;
        double petalCorner = 0;
        std::string petalWords;
        double petalWordsSize = 0;
        double petalIconSide = 0;
        bool hasImage = false;
        double startProgress = 0;
        double ringAlpha = 0;
        WindowPick::CardGrowth growth = WindowPick::CardGrowth::overPill;
        bool operator==(const Presented&) const = default;
    };

    // The pill whose window the card shows, and its frame on screen while it shows.
    std::optional<platform::Uuid> petalID;
    std::optional<platform::Rect> liveCardFrame;
    std::optional<Presented> last;

    void present(const Presented& what, const platform::Screen&) {
        petalID = what.petalID;
        last = what;
        const double d = what.petalSide / 2 + 20;
        const platform::Point c{what.petalRest.x + what.spoke.x * (d + 75),
                                what.petalRest.y + what.spoke.y * (d + 75)};
        liveCardFrame = platform::Rect{c.x - 120, c.y - 75, 240, 150};
        char line[64];
        std::snprintf(line, sizeof line, " at %.2f", what.startProgress);
        StandInCalls::record("WindowPreviewCard.present " + what.petalWords + line);
    }

    // The shown card goes home into its pill.
    void sendOff() {
        StandInCalls::record("WindowPreviewCard.sendOff");
        petalID.reset();
        liveCardFrame.reset();
    }
};

}  // namespace kestramond
