#pragma once

// What the session's own objects (the composition, the clock, the geometry, the pointer), the
// pill dispatch and the concerns below arrange mode (the cues, the dials, the hand) ask of the
// ring's objects above them, one port per object: the per-frame steps, the hover and folder
// state they read and reset, the rows edit mode adds seats to, the arrange surfaces the hand
// drives. Each object implements its port; `RingSession::handPort()` and its siblings hand them
// out, defined beside each object. Main thread only.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/LayerChangeState.h"
#include "Kestramond/session/PickerState.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/session/WindowCardState.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;
struct ArrangeDeleteHover;

// RingHand: the hub lean and the compass steps each frame, the hover the session resets.
class HandPort {
public:
    // A hub lean waiting for the next frame.
    struct PendingCursorLean {
        HubLean::Target target;
        bool handHasLeft = false;
    };

    virtual const std::optional<PendingCursorLean>& pendingCursorLean() const = 0;
    virtual std::optional<PendingCursorLean> takePendingCursorLean() = 0;
    virtual void applyHubLean(KestramondModel& model, const HubLean::Target& target,
                              bool handHasLeft, const std::string& from) = 0;
    virtual void stepCompassFinish(double now) = 0;
    virtual void stepCompassRefusal(double now) = 0;
    virtual void stepCompassHubFollow(double now) = 0;
    virtual void stepArmCharge(double now) = 0;
    virtual void stepTearDrift() = 0;
    // A compass finish or refusal still runs; a tear's fold still shows.
    virtual bool compassFinishPending() const = 0;
    virtual bool compassRefusalPending() const = 0;
    virtual const std::optional<platform::Point>& tearFold() const = 0;
    virtual void setHubXArmed(bool armed) = 0;
    virtual const PickerState& picker() const = 0;
    virtual void setHovered(ArrangeSurface surface, std::optional<int> index, bool feedback) = 0;
    virtual bool rootSeatIsEmpty(const SliceConfig& pill, int at,
                                 const std::vector<SliceConfig>& pills) const = 0;
    virtual std::optional<platform::Point> viewPoint(platform::Point fromScreen) const = 0;
    virtual double pendingSampleTime() const = 0;
    virtual const std::string& probeHoverSource() const = 0;
    virtual void setCrossingPrev(std::optional<platform::Point> crossingPrev) = 0;
    virtual void setSatCrossingPrev(std::optional<platform::Point> satCrossingPrev) = 0;
    virtual void handlePanelHover(platform::Point screenPoint, double eventTime,
                                  const std::string& source) = 0;
    virtual const std::optional<platform::Uuid>& earlyArrowHold() const = 0;
    virtual bool earlyArrowPending() const = 0;
    virtual bool earlyArrowUnseen() const = 0;
    // The cues: the hover rung a hover opened at. The dials: a sticky flick selection holds.
    virtual void setHoverRung(int index) = 0;
    virtual const std::optional<int>& stickyFlickSelection() const = 0;

protected:
    ~HandPort() = default;
};

// RingFolders: the folder close, the window card and the flip each frame, the open folder path.
class FoldersPort {
public:
    virtual const SatCloseState& satClose() const = 0;
    virtual const WindowCardState& windowCard() const = 0;
    virtual const LayerChangeState& layerChange() const = 0;
    virtual void stepSatClose(double now) = 0;
    virtual void stepWindowCard(double now) = 0;
    virtual void stepWindowSurvey() = 0;
    virtual void stepFlip(double now) = 0;
    virtual const std::vector<SliceConfig>& submenuPath() const = 0;
    virtual void clearSubmenuPath() = 0;
    virtual void refreshLayerCaption() = 0;
    virtual void setOpenRingKeys(RingKeys::LayerKeys codes) = 0;
    // The root pill under the pointer's offset (dx, dy) from the ring centre.
    virtual std::optional<int> rootHit(double dx, double dy, int count, bool pairLayout,
                                       double hubR2, double orbit, double pillHitR, double maxReach,
                                       bool infiniteReach) const = 0;
    // The cues: a fire freezes the layer flip where it is.
    virtual void freezeFlip() = 0;

protected:
    ~FoldersPort() = default;
};

// RingFiring: the cues clear an inline confirmation; the dials ask whether the session fired.
class FiringPort {
public:
    virtual void clearInlineConfirmState() = 0;
    virtual bool sessionCommitted() const = 0;

protected:
    ~FiringPort() = default;
};

// RingWarmth: the hand's undo parks the panel out of sight.
class WarmthPort {
public:
    virtual void parkPanelInvisible() = 0;

protected:
    ~WarmthPort() = default;
};

// RingCues: the click of a layer opening.
class CuesPort {
public:
    virtual void playClick(const std::string& key, const std::string& cue) = 0;

protected:
    ~CuesPort() = default;
};

// EditMode: the alternates' reveal each frame, the add seats on the rows, a dial pill's own id.
class EditModePort {
public:
    virtual void stepAltReveal(double now) = 0;
    // An alternative's reveal or fold that the ticks step (waiting for the mains included).
    virtual bool altRevealUnderWay() const = 0;
    virtual std::vector<SliceConfig> withAddSeats(std::vector<SliceConfig> rows) const = 0;
    virtual void clearRevealedAddSeats() = 0;
    virtual bool liveEditMode() const = 0;
    virtual void fillPendingAddSeat() = 0;
    virtual platform::Uuid ownID(const SliceConfig& pill) const = 0;
    // The cues: an add seat no hover sound is made for.
    virtual bool isInvisibleAddSeat(int index) const = 0;
    // The hand: the alternates' layer and its latch, the add seats a hover reveals or fills,
    // the petals' add seats, the hand's glide home.
    virtual void setAltLayer(bool on) = 0;
    virtual void syncAltMorphTargets() = 0;
    virtual void latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID) = 0;
    virtual void releaseAltLayerLatch() = 0;
    virtual void offerToFillSeat(int index, ArrangeSurface surface) = 0;
    virtual bool addSeatRevealAbsorbs(int index) = 0;
    virtual bool petalRevealAbsorbs(int index) = 0;
    virtual void clearRevealedPetalSeats() = 0;
    virtual const std::set<int>& revealedAddSeatSlots() const = 0;
    virtual std::vector<SliceConfig> withPetalAddSeats(std::vector<SliceConfig> petals) const = 0;
    virtual void glideHandHome(platform::Point to, const std::string& via) = 0;

protected:
    ~EditModePort() = default;
};

// ArrangeMode: the headroom of arrange mode and the end of a drawn flight.
class ArrangeModePort {
public:
    virtual void endDrawnFlight() = 0;
    virtual bool arrangeHeadroomApplied() const = 0;
    virtual double arrangeHeadroomInset() const = 0;
    // The hand: entering and leaving arrange mode, its layer steps, the bar's undo button, the
    // minus badge under the pointer, a surface's seat count.
    virtual void enterArrangeMode(const std::string& via) = 0;
    virtual void leaveArrange(const std::string& via) = 0;
    virtual bool arrangeSwitchLayer(const platform::Uuid& to, const std::string& via,
                                    bool feedback) = 0;
    virtual void arrangeStepLayer(int by) = 0;
    virtual std::optional<ArrangeBarAction> arrangeUndoButtonHit(platform::Point at) const = 0;
    virtual std::optional<ArrangeDeleteHover> arrangeMinusHoverKey(platform::Point at) const = 0;
    virtual int arrangeSeatCount(ArrangeSurface surface) const = 0;

protected:
    ~ArrangeModePort() = default;
};

// ArrangeDrag: a parked drag each frame, and the model changes published as one reorder.
class ArrangeDragPort {
public:
    virtual void stepParkedDrag() = 0;
    // A pointer point parked for the next tick's drag step.
    virtual bool parkedDragWaiting() const = 0;
    virtual void publishReorder(const std::function<void()>& changes) = 0;
    // The hand: a press that may start an arrange drag, the pill under a point, the picker
    // ring's rebuild, a folder arranged from the root ring.
    virtual void beginEditPress(platform::Point screenPoint) = 0;
    virtual std::optional<int> pillUnder(platform::Point screenPoint) const = 0;
    virtual void rebuildPickerRing() = 0;
    virtual void setFolderArrangeFromRoot(bool fromRoot) = 0;

protected:
    ~ArrangeDragPort() = default;
};

// RingCarry: the dial panel a dial pill's fire opens.
class CarryPort {
public:
    virtual void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                          const std::string& label, double sensitivity,
                          const std::optional<std::string>& keyTarget,
                          const std::optional<std::string>& appTarget, std::optional<double> step,
                          const std::optional<std::string>& face,
                          const std::optional<platform::Uuid>& pillID,
                          std::optional<platform::Point> at) = 0;
    // The hand: the app a dial pill's app-volume turns, and the menu dial under a new hover.
    virtual std::optional<std::string> dialApp(
        const std::optional<std::string>& bundleId) const = 0;
    virtual void menuDialHoverChanged() = 0;

protected:
    ~CarryPort() = default;
};

}  // namespace kestramond
