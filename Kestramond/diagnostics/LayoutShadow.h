#pragma once

// The developer parity check between the ring as drawn and hit-tested and the pure layout: a
// drawing site or a hit test hands the shadow its point with the layout state of the same
// moment; the shadow asks `FanLayout`/`RootLayout` where that thing belongs and files a verdict
// under a key made of the site's tag and a short label of the state. Agreements are counted;
// disagreements are counted and logged (one line per key per second), and a summary of every
// count comes at most every five seconds and on demand. It also logs the arrange pass's aim
// conflicts (`install`).
//
// Only a developer build with the probe channel "LAYOUT" (read once per process) turns it on;
// off, each hook is one test of that flag and callers build nothing. Nothing it computes flows
// back into drawing. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/view/BloomGeom.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/RootLayout.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;

struct LayoutShadow {
    using Message = std::function<std::string()>;
    // A ring-view point to the screen; none without a panel.
    using ToScreen = std::function<std::optional<platform::Point>(platform::Point)>;
    // The layout's ring-view point in a fan picture; none when it has no answer.
    using Expected = std::function<std::optional<platform::Point>(const FanPicture&)>;

    // ---- Switches and counters ----
    // Worked out at its first use: a developer build whose probe channels hold "LAYOUT".
    static bool enabled();
    // The sampled drawing probes run on this frame: one in eight, every one during a coverage
    // run.
    static bool probeFrame();
    // Once per display frame, by the frame clock.
    static void advanceFrame();
    // Set while a layout coverage run is in progress.
    static bool coverageRunning;
    // The summary line now, under `title`.
    static void flushSummary(const std::string& title);

    // ---- Core pictures, memoised one deep ----
    static const FanPicture& picture(const FanState& state);
    static const std::vector<RootPlaced>& rootPicture(const RootState& state);

    // ---- Probes (a missing state: the caller has no layout answer; nothing is noted) ----
    static void compare(const std::string& tag, const FanState& state, const platform::Uuid& id,
                        platform::Point drawn, platform::Point layout);
    static void petal(const std::string& tag, const platform::Uuid& id, platform::Point drawn,
                      platform::Point hub, const std::optional<FanState>& state);
    static void root(const std::string& tag, const platform::Uuid& id, platform::Point drawn,
                     platform::Point hub, const std::optional<RootState>& state);
    static void screen(const std::string& tag, const platform::Uuid& id, platform::Point point,
                       const std::optional<FanState>& state, const ToScreen& toScreen,
                       const Expected& expected);
    static void bloom(const std::string& tag, const BloomGeom& old, const BloomGeom& layout,
                      const std::optional<FanState>& state);
    static void hitRow(const std::string& tag, std::optional<int> answered, platform::Point at,
                       double hitR, const std::optional<FanState>& state);
    static void glyphRead(ArrangeSurface surface, const platform::Uuid& key, double target,
                          const KestramondModel& model);
    // Files a verdict under the fan key of `tag` and `state`, or under `key` as given; the
    // message is built only when a line is written.
    static void note(const std::string& tag, const FanState& state, bool ok,
                     const Message& message);
    static void noteRaw(const std::string& key, bool ok, const Message& message);

    // ---- Labels ----
    static std::string label(const FanState& state);
    static std::string rootLabel(const RootState& state, const platform::Uuid& id);
    // The first four characters of the id's text.
    static std::string shortID(const platform::Uuid& id);

    // ---- The arrange aim conflict log ----
    // Hooks the conflict logger on the shared arrange motion when on and none is hooked yet.
    static void install();
    // Conflicts are dropped without a line while set (a coverage run).
    static bool quietAimConflicts;
    static double lastAimLine();
    // The logger itself: one line a second at most, over every row.
    static void aimConflict(ArrangeSurface surface, const platform::Uuid& id, double first,
                            double second);

    // ---- What tests read and set ----
    static const std::map<std::string, int>& agree();
    static const std::map<std::string, int>& disagree();
    static int frameNo();
    static void enableForTesting(bool on);
};

}  // namespace kestramond
