#pragma once

// The bridge from the ring's view model to the pure layouts: per-frame `RootState` and
// `FanState` records built from `KestramondModel`, so the content view draws, the controller
// hit-tests and arrange mode aims at one and the same geometry. Stateless; main thread only.

#include <optional>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/BloomGeom.h"
#include "KestramondCore/arrange/ArrangeAimState.h"
#include "KestramondCore/arrange/ArrangeFanContext.h"
#include "KestramondCore/arrange/ArrangeFanRow.h"
#include "KestramondCore/arrange/ArrangeRootContext.h"
#include "KestramondCore/arrange/ArrangeRootRowPlaced.h"
#include "KestramondCore/arrange/ArrangeRootState.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/RootLayout.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

class KestramondModel;

// What a drawing or hit-testing context hands to the capture: plain values, and what the seat
// angles and emergence read from their model when asked. It points at its model, so a geometry
// must not outlive the model it was built from.
struct RingCaptureGeometry {
    // Where seat angles come from: the model's pill count and seat table at the call (`live`),
    // `seatCount` pills over the kept `seatTable` (`counted`) or over the controller's fixed
    // table at the call (`countedFixed`); without a model every seat points up (`hub`).
    enum class Seats { hub, live, counted, countedFixed };
    // How far root pill i has emerged: 1 (`out`), 0 (`none`), or `emergeNow` unless the model
    // holds the pill out for its fire reaction or undo window (`held`).
    enum class Emergence { out, none, held };

    double orbit = 0;
    double pillSize = 0;
    platform::Point
        aimHub;  // the hub in ring-view coordinates; only makes the fire aim hub-relative
    double emergeNow = 0;
    const KestramondModel* model = nullptr;
    Seats seats = Seats::hub;
    int seatCount = 1;
    std::optional<std::vector<int>> seatTable;
    Emergence emergence = Emergence::none;

    // The seat angle of root pill `index`, degrees; the pair layout is read at the call.
    double seatDeg(int index) const;
    double emerged(int index) const;
};

// Everything the model says about one root pill.
struct RootRowRead {
    struct Tear {
        platform::Point bloomPoint;
        double t = 0;
        platform::Size drift;
        bool operator==(const Tear&) const = default;
    };
    struct Glide {
        platform::Point centre;
        double t = 0;
        bool operator==(const Glide&) const = default;
    };
    platform::Uuid id;
    platform::Point rest;
    std::optional<double> lean = std::nullopt;
    std::optional<Tear> tear = std::nullopt;
    std::optional<double> confirmOut = std::nullopt;
    std::optional<platform::Point> carry = std::nullopt;
    std::optional<Glide> glide = std::nullopt;
    bool operator==(const RootRowRead&) const = default;
};

struct RingCapture {
    // sin 22.5°: half the chord between neighbouring seats of an eight-seat ring, per unit radius.
    static constexpr double kSin22_5 = 0.3826834323650898;
    static constexpr int kOpenFanSeats = 7;

    // Shared rules over the model and the live configuration.
    // The seat count that spaces the frame orbit: the pill count, or the fixed spacing count when
    // a fixed slot table covers exactly the pills.
    static int spacingCount(const KestramondModel& model);
    // The root ring's radius for that base orbit, raised so the model's pills stand 8 points apart.
    static double raisedOrbit(const KestramondModel& model, double baseOrbit, double pillSize);
    // The chord between neighbouring seats of the configured eight-seat ring.
    static double rootChord();
    static FanStyle fanStyle();
    // The folder pill's root seat angle, always over the fixed slot table.
    static double folderDeg(const KestramondModel& model, int index);
    static double confirmGap(double pillSize) { return pillSize / 2 + 6 + 8; }
    // The root ring's seat table: the model's override, else the controller's fixed table.
    static const std::optional<std::vector<int>>& seatTable(const KestramondModel& model);

    static std::optional<RingCaptureGeometry> modelGeometry(const KestramondModel& model);
    static double modelFrameCenter(const KestramondModel& model);
    static RootRowRead rootRow(const KestramondModel& model, const RingCaptureGeometry& geometry,
                               int index, bool settled);
    static std::optional<RootState> root(const KestramondModel& model,
                                         const RingCaptureGeometry& geometry);
    // The same into a state the caller keeps (false: none), so a frame allocates nothing once
    // its lists have grown.
    static bool root(const KestramondModel& model, const RingCaptureGeometry& geometry,
                     RootState& out);

    static std::optional<FanState> openFan(const KestramondModel& model,
                                           const RingCaptureGeometry& geometry);
    // The same into a state the caller keeps (false: none).
    static bool openFan(const KestramondModel& model, const RingCaptureGeometry& geometry,
                        FanState& out);
    static std::optional<FanState> closingFan(const KestramondModel& model,
                                              const RingCaptureGeometry& geometry);
    // The fan seat of pill `index` of the open folder; the index itself outside its pills.
    static int fanRowSeat(const KestramondModel& model, int index);
    // The open folder's bloom from the model alone, in ring-canvas coordinates.
    static std::optional<BloomGeom> modelBloom(const KestramondModel& model);

    // ---- Arrange mode (the row builders take a valid index of their list, else throw) ----
    // The engine's input for this frame's aims; none outside arrange mode.
    static std::optional<ArrangeAimState> arrangeAimState(const KestramondModel& model);
    // Root pill `index` with seat angles among `count` pills over `table`.
    static RootAimRow rootAimRow(const KestramondModel& model, int index, int count,
                                 const std::optional<std::vector<int>>& table, double orbit);
    // Open-folder pill `index`.
    static FanAimRow fanAimRow(const KestramondModel& model, int index);

    // A row's link mark between its main and its alternative.
    struct BlueMark {
        platform::Uuid key;  // the alternative's id, else the pill's
        int ord = 0;         // where the mark sits when it does not ride
        bool rides = false;  // it follows the main pill as drawn
        bool drawn = false;
        bool isHeldRow = false;
        bool rowIsLinked = false;
        int rowSeat = 0;
        bool sidesSwap = false;  // the held row hovers its own seat's shelf
        bool operator==(const BlueMark&) const = default;
    };
    // A parked alternative paired with the main on its shelf seat, by the pair's id.
    struct RootGreyMark {
        platform::Uuid key;
        int seat = 0;
        bool operator==(const RootGreyMark&) const = default;
    };
    struct FanGreyMark {
        int ord = 0;
        platform::Uuid owner;
        bool operator==(const FanGreyMark&) const = default;
    };
    static BlueMark blueMark(const KestramondModel& model, ArrangeSurface surface, int index);
    // None without a seat table.
    static std::vector<RootGreyMark> rootGreyMarks(const KestramondModel& model);
    // In seat order.
    static std::vector<FanGreyMark> fanGreyMarks(const KestramondModel& model);

    // The arrange layout's inputs: points relative to the hub (root) or to the frame centre
    // (folder), read from the model and the arrange motion.
    static std::optional<ArrangeRootContext> arrangeRootContext(
        const KestramondModel& model, const RingCaptureGeometry& geometry);
    static ArrangeRootState::Row arrangeRootRow(const KestramondModel& model,
                                                const RingCaptureGeometry& geometry, int index,
                                                std::optional<platform::Point> emerged,
                                                bool withAlt);
    static ArrangeFanContext arrangeFanContext(const KestramondModel& model, const BloomGeom& bloom,
                                               double frameCenter, double pillSize);
    static ArrangeFanRow arrangeFanRow(const KestramondModel& model, int index,
                                       const std::vector<double>& seatAngles);
    // The root row holding the couple, placed; and where the couple is drawn now.
    static std::optional<ArrangeRootRowPlaced> coupleRow(const KestramondModel& model);
    static std::optional<platform::Point> coupleDrawnNow(const KestramondModel& model);

private:
    // The arrange preview and the start-shift seat of a pill, read under the caller's tracking.
    static std::optional<SeatPreview> arrangePreviewOf(const KestramondModel& model,
                                                       const platform::Uuid& id);
    static std::optional<int> startShiftOf(const KestramondModel& model, const platform::Uuid& id);
    // A pill's alternative in place, without copying it; null without one.
    static const SliceConfig* altOf(const SliceConfig& pill);

    // Fills `out` whole, keeping the storage of its lists.
    static void fan(const KestramondModel& model, const RingCaptureGeometry& geometry,
                    FanState::Phase phase, int parent, const std::vector<SliceConfig>& list,
                    int count, const std::unordered_map<platform::Uuid, platform::Point>& carry,
                    std::optional<int> confirmSeat, FanState& out);
};

}  // namespace kestramond
