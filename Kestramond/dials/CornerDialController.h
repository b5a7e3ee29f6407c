#pragma once

// The dials parked in the corners of the primary screen. A dial pill whose `dialCorner` names a
// corner lives there as a face centred on the corner point, a quarter of it on screen: at rest as
// large as a pill, just below the menu bar; under the pointer it wakes, grows to three times that,
// rises above other windows, shows its app and turns one notch per two-finger swipe. Dragged away
// it unparks and opens as a floating dial panel, dropped in a corner it parks there. The faces
// are built from the configuration; parking and unparking write the pill back. Main thread,
// except the hot frame, which the event tap reads on its own thread.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/kinds/CornerDial.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"

namespace platform {
class Panel;
}
namespace platform::ui {
class NativeView;
}

namespace kestramond {

class DialModel;

class CornerDialController {
public:
    using Corner = CornerDial::Corner;

    struct ParkedPill {
        SliceConfig pill;
        // The app whose menu holds the pill, when it is an app's own menu.
        std::optional<std::string> lane;
    };

    static CornerDialController& shared();

    // The dial pills the configuration parks, the first one of the walk for each corner.
    static std::map<Corner, ParkedPill> parkedPills();
    // Builds and tears down faces to match the configuration; a face whose pill id stays is kept
    // as it was built.
    void refresh();
    // Wakes the face under the pointer, puts the others to sleep.
    void pointerMoved(platform::Point at);
    // A vertical scroll over the awake face: true when the face took it (even without a notch).
    bool scroll(double dy, bool momentum, platform::Point at);
    // Parks a dial pill in a corner (unparking the one there); true once saved.
    bool park(const platform::Uuid& pillID, Corner corner);
    // Unparks a pill; with a point, opens it there as a floating dial panel.
    void unpark(const platform::Uuid& pillID, std::optional<platform::Point> openAt);
    // A press on the awake face, the drag that follows and its release.
    void pressBegan(platform::Point at);
    void dragMoved(platform::Point to);
    void dragEnded(platform::Point at, bool moved);
    // The corner a face dropped at that point belongs to.
    std::optional<Corner> cornerFor(platform::Point centre) const;
    static bool naturalScrolling();

    // The timing run's spin of the first parked face (corners by raw value) by a notch either
    // way: the view it animates on, none while nothing is parked; and whether it still moves.
    platform::ui::NativeView* perfTurn(bool clockwise);
    bool perfTurnMoving() const;

    // The awake face's square grown by the reach and clipped to the screen's visible frame; zero
    // while no face is awake. Any thread.
    static platform::Rect hotFrameForTap();
    static void setHotFrameForTap(platform::Rect frame);

    // What tests read.
    std::vector<Corner> builtCorners() const;
    std::optional<Corner> awake() const { return awake_; }
    std::optional<Corner> dragging() const { return dragging_; }
    const DialModel* model(Corner corner) const;
    platform::Panel* panel(Corner corner) const;
    std::optional<double> radius(Corner corner) const;
    std::optional<platform::Uuid> pillID(Corner corner) const;
    platform::Panel* hoverShield() const { return hoverShield_.get(); }

private:
    struct Parked;

    CornerDialController();
    ~CornerDialController();
    void reset();
    void build(Corner corner, const ParkedPill& wanted);
    void tearDown(Corner corner);
    void wearCornerLook(Parked& face, bool on);
    void placeReading(Parked& face, bool idle);
    void place(Parked& face);
    void publishHotFrame();
    void wireTap();
    void grow(Corner corner, double mult);
    void wake(Parked& face);
    void sleep(Parked& face);
    void refreshReadout(Parked& face, int direction);
    Parked* face(Corner corner) const;
    // The face of the first corner by raw value.
    Parked* firstByRaw() const;

    std::map<Corner, std::unique_ptr<Parked>> parked_;
    std::optional<Corner> awake_;
    std::shared_ptr<platform::Panel> hoverShield_;
    std::optional<Corner> dragging_;
    // Numbers the faces, so delayed work knows the face it was made for.
    std::uint64_t built_ = 0;
};

}  // namespace kestramond
