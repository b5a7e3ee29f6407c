#pragma once

// Stand-in for the layout parity probe until the developer probes are built: the layout's own
// picture of a fan state, a short label for probe keys, and one agree or disagree note per key,
// logged when it first appears or changes verdict and recorded in `StandInCalls`.

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/layout/FanLayout.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct LayoutShadow {
    // Main thread only.
    static inline bool enabled = false;
    static inline bool coverageRunning = false;
    // Glyph angles read by the grey marks while the probe runs, by mark key.
    static inline std::unordered_map<platform::Uuid, double> glyphReads;

    static void glyphRead(ArrangeSurface, const platform::Uuid& key, double target,
                          bool arranging) {
        if (enabled && arranging) glyphReads[key] = target;
    }

    static FanPicture picture(const FanState& state) { return FanLayout::place(state); }

    static std::string label(const FanState& state) {
        return std::string(state.phase == FanState::Phase::open ? "open" : "closing") + " n" +
               std::to_string(state.count) + " r" + std::to_string(state.rows.size());
    }

    // "drawn (x, y) layout (x, y) off d".
    static std::string comparison(platform::Point drawn, platform::Point layout) {
        char text[160];
        std::snprintf(text, sizeof text, "drawn (%.2f, %.2f) layout (%.2f, %.2f) off %.2f", drawn.x,
                      drawn.y, layout.x, layout.y,
                      std::hypot(drawn.x - layout.x, drawn.y - layout.y));
        return text;
    }

    static void noteRaw(const std::string& key, bool ok,
                        const std::function<std::string()>& message) {
        auto [at, fresh] = verdicts().try_emplace(key, ok);
        if (!fresh && at->second == ok) return;
        at->second = ok;
        const std::string line = "[SHADOW] " + key + (ok ? " agrees " : " DISAGREES ") + message();
        DebugLog::write(line);
        StandInCalls::record("LayoutShadow.noteRaw " + line);
    }

    // A bloom computed from the model against the one read from the fan picture: centres and
    // radius within 0.25 pt, the same seat angles.
    template <class Bloom>
    static void bloom(const std::string& name, const Bloom& old, const Bloom& layout,
                      const FanState& state) {
        bool ok =
            old.centered == layout.centered &&
            std::hypot(old.center.x - layout.center.x, old.center.y - layout.center.y) <= 0.25 &&
            std::abs(old.radius - layout.radius) <= 0.25 &&
            old.petalCenters.size() == layout.petalCenters.size();
        for (std::size_t i = 0; ok && i < old.petalCenters.size(); ++i)
            ok = std::hypot(old.petalCenters[i].x - layout.petalCenters[i].x,
                            old.petalCenters[i].y - layout.petalCenters[i].y) <= 0.25;
        noteRaw(name + "[" + label(state) + "]", ok, [&] {
            return comparison(old.center, layout.center) + " seats " +
                   std::to_string(old.petalCenters.size()) + "/" +
                   std::to_string(layout.petalCenters.size());
        });
    }

    // A hit test's row at a point (relative to the ring centre) against the layout's: the row of
    // the lowest seat whose seat point lies within `hitR`.
    static void hitRow(const std::string& name, std::optional<int> answered, platform::Point at,
                       double hitR, const FanState& state) {
        std::optional<int> expected;
        if (const std::optional<FanPlaced> hit = picture(state).petalHit(at, hitR)) {
            for (std::size_t i = 0; i < state.rows.size(); ++i)
                if (state.rows[i].id == hit->id) {
                    expected = static_cast<int>(i);
                    break;
                }
        }
        const auto text = [](std::optional<int> row) {
            return row ? std::to_string(*row) : std::string("nil");
        };
        noteRaw(name + "[" + label(state) + "]", answered == expected,
                [&] { return "answered " + text(answered) + " layout " + text(expected); });
    }

    // The message of a petal the layout has no answer for.
    static std::string petal(const platform::Uuid& id) {
        return id.toString() + " has no layout answer";
    }
    // The message of a drawn point against the layout's: the id, then the comparison.
    static std::string compare(const platform::Uuid& id, platform::Point drawn,
                               platform::Point layout) {
        return id.toString() + " " + comparison(drawn, layout);
    }
    // The probe's frame counter, counted up by each read.
    static int nextFrame() { return frameCounter()++; }

    static void reset() {
        verdicts().clear();
        frameCounter() = 0;
    }

private:
    static int& frameCounter() {
        static int counter = 0;
        return counter;
    }
    static std::unordered_map<std::string, bool>& verdicts() {
        static std::unordered_map<std::string, bool> memo;
        return memo;
    }
};

}  // namespace kestramond
