#pragma once

// The preview card of a strip: resting on a window pill of a window strip, or on a file pill of
// a directory strip, grows a card out of the strip beside that pill with the window's live
// picture or the file's thumbnail. One card of its own (not the ring's) and one frame beat, made
// once and reused for every strip: moving to another pill carries the grown card over, leaving
// shrinks it back, and anything that takes over hides it at once. Main thread.

#include <memory>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/view/FrameBeat.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct StripWindowCard {
    // Where a pill sits in its strip, as the strip controller tells it.
    struct Place {
        platform::Point pillCentre;
        platform::Rect capsule;
        FolderStrip::Orientation orientation = FolderStrip::Orientation::horizontal;
        double side = 0;
        double corner = 0;
        double iconSide = 0;
        platform::Screen screen;
    };

    struct State {
        std::unique_ptr<WindowPreviewCard> card;
        std::unique_ptr<FrameBeat> beat;
        double t = 0;
        double velocity = 0;
        bool shrinking = false;
        double shownAt = 0;
        bool grownLogged = false;
    };

    static constexpr double kDamping = 0.68;
    static constexpr double kShrinkPerSecond = 6.5;
    static constexpr double kGrownAt = 0.99;
    static constexpr double kWordsSize = 11;
    static constexpr double kNoPictureAspect = 1.6;

    // A window pill of a window strip.
    static void showWindow(const SliceConfig& pill, const Place& place);
    // A file pill of a directory strip.
    static void showFile(const DirectoryStrip::Entry& entry, const platform::Uuid& id,
                         const Place& place);
    // The pointer is on no pill that shows a card: a showing card shrinks away.
    static void leave();
    static void hide(const std::string& why);

    static WindowPreviewCard& card();
    static FrameBeat& beat();
    static State& state();

private:
    static void present(const platform::Uuid& id, const WindowPreviewCard::Subject& subject,
                        double cardHeight, const std::optional<platform::drawing::Image>& picture,
                        const Place& place);
    static void startBeat();
    static bool step(double dt);
};

}  // namespace kestramond
