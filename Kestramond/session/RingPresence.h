#pragma once

// What the floors around the ring (the strips, the dials, the side panels, the library, the
// legends) may ask of it: the pointer read fresh and the few changes they hand it; what the
// pictures ask (`ViewRing`: whether it shows, its panel …) comes along. The ring controller
// answers; `current()` is the shared controller, none until the start-up sequence (or a test)
// sets it. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/ViewRing.h"
#include "KestramondCore/arrange/ArrangeNav.h"
#include "KestramondCore/model/LayerRef.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

class RingPresence : public ViewRing {
public:
    static RingPresence* current();

    // The pointer read fresh (screen points, y up).
    virtual platform::Point freshPointer() = 0;
    // The open ring shows the apps menu: it composes its pills anew.
    virtual void recomposeAppsRing() = 0;
    // The live model is in arrange mode now.
    virtual bool arrangeModeOn() const { return false; }
    // A layer's stored pills, and writing them back (a preset's install).
    virtual std::vector<SliceConfig> laneSlices(const LayerRef& ref) = 0;
    virtual void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills) = 0;
    virtual void refreshAfterPresetInstall(const std::string& bundleId) = 0;
    // The trigger engine closes the ring, or tells it the fingers left the trackpad.
    virtual void dismissRing(bool animated, const std::string& reason) = 0;
    virtual void padLifted() = 0;
    // A side surface's hover cue ("chooser", "hover").
    virtual void surfaceHoverCue(const std::string& surface, const std::string& cue,
                                 bool sound) = 0;
    // A side surface opening or closing ("dial-close"): the navigate feel and the menu's voice.
    virtual void playSurfaceVoice(const std::string& why) = 0;
    // The always-on trail follows a switch just flipped.
    virtual void syncAlwaysOnTrail() = 0;

    // What the arrange mode's side surfaces ask: the navigator's rows made anew, a menu reopened
    // from its row, the veil kept off the side columns, and a draft dragged from the shelf.
    virtual void publishArrangeNav() = 0;
    virtual void arrangeReopen(const ArrangeNav::Dest& dest, const std::string& via,
                               bool force) = 0;
    virtual void setVeilSideColumns(std::vector<platform::Rect> columns) = 0;
    virtual void beginDraftDrag(const platform::Uuid& id) = 0;
    virtual void updateDraftDrag(platform::Point to) = 0;
    virtual void dropDraftDrag(platform::Point at, bool asAlternative) = 0;

protected:
    ~RingPresence() = default;
};

}  // namespace kestramond
