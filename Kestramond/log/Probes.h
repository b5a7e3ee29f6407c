#pragma once

// The points where the floors below report to the developer probes (diagnostics/): each a
// function the app shell fills in at start-up with the probe's own; until then a report goes
// nowhere and a switch reads off. The floors call these, never a probe; a probe no one switched
// on returns at once.

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/overlays/TrailSample.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct TouchPadEvent;
enum class FlickVerdict;
struct BloomGeom;
class KestramondModel;

// One thing the ring drew, as the frame check files it: a pill body, an empty arrange box or a
// held alternate (hand).
struct FrameMark {
    enum class Kind { body, box, hand };
    Kind kind = Kind::body;
    // The pill's id; a box's seat key.
    platform::Uuid id;
    // A box's seat; −1 for bodies and hands.
    int seat = -1;
    bool onShelf = false;
    platform::Point point;
    // The renderer, a short dotted name ("root.canvas").
    std::string who;
    // The ring picture: "live", "ghost", with "·receded" for boxes on a receded root ring.
    std::string ring;
    bool operator==(const FrameMark&) const = default;
};

// What moves a pill in a frame of an arrange drag, as the drag recorder files it.
enum class DragDriver { glide, spring, makeWay, settle, frozen, live, ridesHost, couple };

struct Probes {
    // ---- The pointer trail (any thread) ----
    // A pointer position as the tap saw it (0), as the trail store took it (1), as the trail's
    // window drew it (2).
    static inline void (*trailMark)(int kind, platform::Point point) = [](int, platform::Point) {};
    // The hand's trail so far, to be kept when it circles; a stroke or glide that landed.
    static inline void (*trailCircling)(std::span<const TrailSample> samples) =
        [](std::span<const TrailSample>) {};
    static inline void (*trailLanded)(const std::string& label) = [](const std::string&) {};

    // ---- The developer oscilloscope (main thread) ----
    // The trackpad's finger count and burst verdicts at a wall-clock time, a finger speed
    // stamped now, a flick commit's verdict.
    static inline void (*padSample)(double t, int fingers) = [](double, int) {};
    static inline void (*padMark)(double t,
                                  const TouchPadEvent& event) = [](double, const TouchPadEvent&) {};
    static inline void (*fingerSpeed)(double speed) = [](double) {};
    static inline void (*flickVerdict)(FlickVerdict verdict) = [](FlickVerdict) {};

    // ---- The frame check: what the ring drew, checked once per frame (main thread) ----
    static inline bool (*frameMarksOn)() = [] { return false; };
    static inline void (*frameMark)(FrameMark mark) = [](FrameMark) {};
    static inline void (*checkFrameMarks)() = [] {};

    // ---- The layout shadow: drawn positions against the layout's own answers ----
    using ToScreen = std::function<std::optional<platform::Point>(platform::Point)>;
    using Expected = std::function<std::optional<platform::Point>(const FanPicture&)>;
    // On in a developer build whose probe channels hold "LAYOUT"; the sampled drawing probes
    // run on this frame.
    static inline bool (*layoutShadowOn)() = [] { return false; };
    static inline bool (*layoutProbeFrame)() = [] { return false; };
    // Once per display frame, by the frame clock; the aim conflict logger's hook-up.
    static inline void (*layoutAdvanceFrame)() = [] {};
    static inline void (*layoutInstall)() = [] {};
    static inline void (*layoutPetal)(const std::string& tag, const platform::Uuid& id,
                                      platform::Point drawn, platform::Point hub,
                                      const std::optional<FanState>& state) =
        [](const std::string&, const platform::Uuid&, platform::Point, platform::Point,
           const std::optional<FanState>&) {};
    static inline void (*layoutScreen)(const std::string& tag, const platform::Uuid& id,
                                       platform::Point point, const std::optional<FanState>& state,
                                       const ToScreen& toScreen, const Expected& expected) =
        [](const std::string&, const platform::Uuid&, platform::Point,
           const std::optional<FanState>&, const ToScreen&, const Expected&) {};
    static inline void (*layoutBloom)(const std::string& tag, const BloomGeom& old,
                                      const BloomGeom& layout,
                                      const std::optional<FanState>& state) =
        [](const std::string&, const BloomGeom&, const BloomGeom&, const std::optional<FanState>&) {
        };
    static inline void (*layoutHitRow)(const std::string& tag, std::optional<int> answered,
                                       platform::Point at, double hitR,
                                       const std::optional<FanState>& state) =
        [](const std::string&, std::optional<int>, platform::Point, double,
           const std::optional<FanState>&) {};
    static inline void (*layoutGlyphRead)(ArrangeSurface surface, const platform::Uuid& key,
                                          double target, const KestramondModel& model) =
        [](ArrangeSurface, const platform::Uuid&, double, const KestramondModel&) {};

    // ---- The redraw census: the ring content's rebuilds, per kind of change (main thread) ----
    static inline void (*redrawNote)(const KestramondModel* model, std::string_view key) =
        [](const KestramondModel*, std::string_view) {};
    static inline void (*redrawNotePill)(const KestramondModel* model,
                                         int index) = [](const KestramondModel*, int) {};

    // ---- The drag recorder of arrange mode (main thread) ----
    // A trace is recording: the recorder's cheap first test, which it alone changes.
    static inline std::atomic<bool> dragTraceActive{false};
    static inline void (*dragTraceBegin)(const std::string& text) = [](const std::string&) {};
    static inline void (*dragTraceEvent)(const std::string& text) = [](const std::string&) {};
    static inline void (*dragTraceRecord)(const std::optional<platform::Uuid>& id,
                                          const std::string& label, platform::Point point,
                                          DragDriver driver, const std::string& target) =
        [](const std::optional<platform::Uuid>&, const std::string&, platform::Point, DragDriver,
           const std::string&) {};
    static inline void (*dragTraceEnd)(double after) = [](double) {};

    // ---- Performance runs and the stall tracer (main thread) ----
    // A labelled animation's frame; a frame of arrange motion.
    static inline void (*beatFrame)(const std::string& label) = [](const std::string&) {};
    static inline void (*arrangeMotionFrame)() = [] {};
    // The frame clock's heartbeat; the tracer's start and a watch on a slow step.
    static inline void (*stallHeartbeat)() = [] {};
    static inline void (*stallStart)() = [] {};
    static inline void (*stallWatch)(const std::string& label,
                                     double seconds) = [](const std::string&, double) {};
    static inline void (*stallStop)() = [] {};
    // An open noted in the open history; the stored ring states drawn once, off screen.
    static inline void (*openNoted)() = [] {};
    static inline void (*warmRingStates)() = [] {};

    // ---- The arrange probe (main thread) ----
    // Arrange mode opened (`via` says how); the library column's body and its cards rebuilt.
    static inline void (*arrangeArmed)(const std::string& via) = [](const std::string&) {};
    static inline void (*libraryBodyBuilt)() = [] {};
    static inline void (*libraryCardsBuilt)(double ms, const std::string& why) =
        [](double, const std::string&) {};
};

}  // namespace kestramond
