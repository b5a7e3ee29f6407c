#pragma once

// What the folder strips ask of the ring, without knowing the ring itself: its veil (a strip
// flashed while the ring shows is lifted above it), the cues of a strip opening, closing or
// turning over, and the ring opened for the app a strip pill fired at. Main thread only.

#include <optional>
#include <string>

namespace kestramond {

class StripRing {
public:
    // The ring the strips serve, if there is one.
    static StripRing* current();

    // The veil's window while the ring shows; none while it is closed.
    virtual std::optional<int> stripVeilWindow() const = 0;
    // A strip turned its pills over to or from the alternates: the navigation cue.
    virtual void stripFlipCue() = 0;
    // A strip opening or closing: the navigate feel, then the menu's voice for `why`.
    virtual void playSurfaceVoice(const std::string& why) = 0;
    // A strip pill asks for the ring on the context lane of app `bundleId`.
    virtual void openContextRing(const std::string& bundleId) = 0;

protected:
    ~StripRing() = default;
};

}  // namespace kestramond
