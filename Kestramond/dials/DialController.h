#pragma once

// The floating dial panel: a round face near the pointer, above other windows and on every
// Space, that the scroll wheel and the arrow keys turn one notch at a time and a drag moves.
// It counts notches and hands each to the caller's `onStep`, spins the face and shows the level
// read back; dropped in a screen corner it parks its dial there. There is one panel, reused for
// every dial. Main thread, except the tap-side statics (`faceFrameForTap`, `swipeReaches`).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Kestramond/dials/DialScrollTurner.h"
#include "Kestramond/view/dials/DialModel.h"
#include "Kestramond/view/dials/DialReadout.h"
#include "Kestramond/view/dials/DialWheel.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/WorkItem.h"

namespace platform {
class Panel;
}

namespace kestramond {

class DialController {
public:
    // What a dial shows in its middle and which level it reads.
    using Readout = DialReadout;

    using Step = std::function<void(int notches, bool fine)>;

    static DialController& shared();

    void show(platform::Point at, const std::string& icon, const std::string& label,
              const Readout& readout, double sensitivity, std::optional<platform::Uuid> pillID,
              Step onStep, std::function<void()> onClosed);
    void close();
    void dragBegan(platform::Point at);
    void dragMoved(platform::Point to);
    void dragEnded(bool clicked);
    void feed(platform::Point point);
    // Whether the scroll was taken (even without a whole notch).
    bool scroll(double dy, bool momentum, platform::Point at);
    void keyTurn(int notches);
    void resize();
    double hitRadius() const;

    bool isOpen() const;
    DialModel& model() { return *model_; }
    const DialModel& model() const { return *model_; }
    DialWheel& wheel() { return wheel_; }
    platform::Panel* panel() const { return panel_.get(); }
    platform::Point centre() const { return centreNS_; }
    const Readout& readout() const { return readout_; }
    bool handOn() const { return handOn_; }
    bool isDragging() const { return isDragging_; }

    static std::optional<double> glanceLevel(const Readout& readout) {
        return readout.glanceLevel();
    }

    // The open face's square (side 2 × hit radius) in screen coordinates; zero while closed.
    // Any thread.
    static platform::Rect faceFrameForTap();
    static void setFaceFrameForTap(platform::Rect frame);
    // Whether a point is within the hit radius plus 0.3 pill sizes of the open face. Any thread.
    static bool swipeReaches(platform::Point point);

private:
    DialController();

    void refreshLevel();
    void applyNotches(int n);
    void restartDwell(double seconds);
    void publishTapFrame();
    double side() const;

    std::shared_ptr<platform::Panel> panel_;
    std::shared_ptr<DialModel> model_;
    DialScrollTurner scrollTurner_;
    platform::Point centreNS_;
    Readout readout_;
    std::optional<platform::Uuid> pillID_;
    Step onStep_;
    std::function<void()> onClosed_;
    platform::EventMonitor::Token outsideClick_ = 0;
    bool hoverArmed_ = false;
    bool handOn_ = false;
    platform::Point dragGrabOffset_;
    bool isDragging_ = false;
    DialWheel wheel_;
    std::optional<platform::WorkItem> dwellTimer_;
    // Counts shows; `closing_` is the show a close began fading out.
    std::uint64_t shows_ = 0;
    std::uint64_t closing_ = 0;
    // Lets delayed steps find out that the panel they were made for has been replaced.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
