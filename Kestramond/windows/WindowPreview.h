#pragma once

// Live pictures of other apps' windows for the window picker's cards: answered at once with what
// is at hand, then a fresh shot taken on the preview queue, then refreshed about fifteen times a
// second for as long as the petal's card stays up. Beside that a small store of recent pictures
// of windows taken while they were on screen, so that a window later off screen can still be
// shown. Late results are told apart by three counters and dropped, never cancelled. The state
// lives on the main thread; the queue only captures, fits and tests pictures.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/windows/CensusWindow.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"

namespace platform {
class SerialQueue;
}

namespace kestramond {

struct WindowPreview {
    using Picture = platform::drawing::Image;
    using Deliver = std::function<void(const std::optional<Picture>&)>;

    static constexpr const char* kQueueLabel = "com.kestramond.windowpreview";
    // Shortest wait between two live refreshes.
    static constexpr double kLiveFloor = 0.005;
    // Most windows one `keepVisible` pass pictures, and the box it fits them into.
    static constexpr int kKeepPerPass = 6;
    static constexpr double kKeepBox = 240;
    static constexpr double kKeepScale = 2;
    // Smallest side of a fitted picture, and the aspect of an image without height.
    static constexpr int kFitMinPixels = 16;
    static constexpr double kNoHeightAspect = 1.6;
    // The window-image options: bounds without framing, nominal resolution.
    static constexpr std::uint32_t kShotOptions = 17;

    struct Kept {
        Picture img;
        double at = 0;  // uptime when stored
    };
    struct State {
        std::unordered_map<platform::Uuid, Picture> cache;
        std::map<std::uint32_t, Kept> kept;
        std::vector<std::uint32_t> keptOrder;  // oldest first
        int session = 0;
        int aimGeneration = 0;
        int liveGeneration = 0;
        std::optional<platform::Uuid> livePetal;
        std::optional<platform::Uuid> aimPetal;
        std::optional<bool> grantThisRing;
    };

    // Main thread. The picture of the window for the card of the petal; `box` is the card's
    // picture area in points, `scale` its screen's. Answers what the card shows now: a fallback,
    // `cached` (delivered before returning) or `capture` (a picture follows). `deliver` is called
    // later on the main thread, any number of times, with a picture or with none when the first
    // shot came out blank or failed.
    static WindowPick::PreviewSource picture(const platform::Uuid& petal,
                                             const CensusWindow& window, platform::Size box,
                                             double scale, Deliver deliver);
    // Main thread. The petal's card went away: its live loop and pending first shot end.
    static void stopLive(const platform::Uuid& petal);
    // Main thread. Pictures, in the background, the on-screen windows of these apps that have
    // no recent kept picture, and keeps them; one retry a second later when some came out blank.
    static void keepVisible(const std::vector<std::string>& bundleIds, const std::string& why,
                            bool retry);
    // Main thread. The ring session is over: its pictures and permission answer are forgotten.
    static void endSession();

    // The picture fitted into the box at the scale, never scaled up; none when the image has no
    // pixels to fit. Any thread.
    static std::optional<Picture> fitted(const Picture& image, platform::Size box, double scale);
    // Whether the picture shows nothing worth showing (black, flat, or mostly dark off screen).
    static bool showsNothing(const Picture& image, bool onScreen);
    // Whether the window server shows the window now.
    static bool onScreen(std::uint32_t windowID);

    static State& state();
    static platform::SerialQueue& queue();

private:
    struct Shot {
        std::optional<Picture> picture;  // fitted
        int rawWidth = 0, rawHeight = 0;
        bool good = false;
    };
    static Shot shoot(std::uint32_t windowID, platform::Size box, double scale, bool onScreen);
    static void keep(std::uint32_t windowID, const Picture& picture);
    static void startLive(const platform::Uuid& petal, std::uint32_t windowID, platform::Size box,
                          double scale, Deliver deliver);
    static void next(double after, const platform::Uuid& petal, std::uint32_t windowID,
                     platform::Size box, double scale, Deliver deliver, int live, int session);
};

}  // namespace kestramond
