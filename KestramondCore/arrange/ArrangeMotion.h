#pragma once

// The per-frame arrange motion: no pill jumps when an arrange decision moves it. For every row
// of an arranged ring (a main pill or an alternative, by surface and pill id) it keeps an angle
// and a radius around the ring's centre, and for every link glyph an angle; each frame the aim
// pass says where rows should rest and `step` moves every shown value a fraction of the way
// there, the same fraction per second whatever the frame rate. It also carries the offsets that
// follow the hand: settles, make-ways and couples. Main thread only; the caller supplies time.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KestramondCore/arrange/ArrangeAim.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

class ArrangeMotion {
public:
    // ---- Couples: a held pill and its partner brought together under the hand ----
    enum class CoupleMode { formation, preview, landing };
    struct Couple {
        platform::Uuid id{};  // the partner of the held pill
        bool heldIsMain = false;
        CoupleMode mode = CoupleMode::formation;
        platform::Size residual{};  // added to the pair's computed place; decays to zero
        std::optional<platform::Point> lastDrawn = std::nullopt;  // where it was let go
        bool rebasePending = false;
        bool rebaseArmed = false;  // a step has run since the landing began
        bool operator==(const Couple&) const = default;
    };

    using ConflictObserver =
        std::function<void(ArrangeSurface, const platform::Uuid&, double previous, double next)>;

    // The process's one instance, created on first use and kept for the life of the process.
    static ArrangeMotion& shared();

    // ---- Aims and shown values (degrees, points from the ring's centre) ----
    // Starts a pass: forgets the aims compared for conflicts, keeping their storage.
    void beginAimPass();
    // With `glide` false the row jumps to the target, else it travels there over the steps.
    void aimAngle(ArrangeSurface surface, const platform::Uuid& id, double target, bool glide);
    void aimRadius(ArrangeSurface surface, const platform::Uuid& id, double target, bool glide);
    // None for a row not aimed since the last reset (a radius also after a pin).
    std::optional<double> shownAngle(ArrangeSurface surface, const platform::Uuid& id) const;
    std::optional<double> shownRadius(ArrangeSurface surface, const platform::Uuid& id) const;
    std::optional<double> aimedTarget(ArrangeSurface surface, ArrangeAim::Channel channel,
                                      const platform::Uuid& id) const;
    // Puts the row at `angle` at once and forgets its radius, so the next radius aim lands at
    // once: a dropped pill is pinned on its new seat while a settle carries it in.
    void pin(ArrangeSurface surface, const platform::Uuid& id, double angle);

    // Link glyphs, by the id of the row they belong to: the rules of `aimAngle`, no conflicts.
    void aimGlyph(ArrangeSurface surface, const platform::Uuid& rowID, double target, bool glide);
    std::optional<double> shownGlyph(ArrangeSurface surface, const platform::Uuid& rowID) const;
    std::optional<double> aimedGlyph(ArrangeSurface surface, const platform::Uuid& rowID) const;
    void pinGlyph(ArrangeSurface surface, const platform::Uuid& rowID, double angle);
    // Forgets every glyph of `surface` whose row is not in `ids`.
    void keepGlyphs(ArrangeSurface surface, const std::unordered_set<platform::Uuid>& ids);

    // Told when one pass gives a row two different resting places (the later aim still wins).
    // Only a developer probe installs one, and only when none is installed yet.
    ConflictObserver onAimConflict;

    // Advances everything by `dt` seconds; true when anything moved, so the caller redraws.
    bool step(double dt);

    // ---- The motion law ----
    // The share of the remaining distance covered in one step: 1 − e^(−14·dt), dt capped at
    // 1/30 s; 0 for dt ≤ 0.
    static double decayK(double dt);
    struct Approach {
        double value = 0;
        bool moved = false;
        bool operator==(const Approach&) const = default;
    };
    // One step of the angle law for one value; `way` forces a direction of travel.
    static Approach approach(double current, double target, double k, std::optional<double> way);
    // The angle brought into (−180, 180].
    static double wrapped(double angle);
    // Less than 0.5° apart, modulo 360.
    static bool sameAngle(double a, double b);
    // The turn from `from` to `to` is within 1° of half a lap.
    static bool isHalfLap(double from, double to);

    // ---- Settles: a released pill glides from under the hand into its seat ----
    void beginSettle(ArrangeSurface surface, const platform::Uuid& id, platform::Size offset);
    platform::Size settleOffset(ArrangeSurface surface, const platform::Uuid& id) const;
    bool isSettling(ArrangeSurface surface, const platform::Uuid& id) const;

    // ---- Make-ways: one row per surface shifts aside while a held pill hovers its seat ----
    // `carried` is the hand offset while the row moves along with the hand.
    void makeWay(ArrangeSurface surface, const platform::Uuid& id, platform::Size target,
                 bool rigid, std::optional<platform::Size> carried);
    void releaseMakeWay(ArrangeSurface surface);
    void clearMakeWay(ArrangeSurface surface);
    void rebaseMakeWay(ArrangeSurface surface, const platform::Uuid& id, platform::Size offset);
    std::optional<platform::Uuid> makeWayID(ArrangeSurface surface) const;
    platform::Size makeWayOffset(ArrangeSurface surface, const platform::Uuid& id) const;
    platform::Size makeWayRemainder(ArrangeSurface surface) const;

    // ---- Couples ----
    std::optional<Couple> couple(ArrangeSurface surface) const;
    void coupleBegin(ArrangeSurface surface, const platform::Uuid& partner, bool heldIsMain);
    void coupleSet(ArrangeSurface surface, CoupleMode mode, bool heldIsMain,
                   platform::Size residual);
    void coupleHandMoved(ArrangeSurface surface);
    void coupleLand(ArrangeSurface surface, std::optional<platform::Point> lastDrawn);
    void coupleEnd(ArrangeSurface surface);
    // Re-bases an armed landing couple on its computed place, so it stays where it was drawn.
    void coupleRebase(ArrangeSurface surface, platform::Point target);
    static platform::Point coupleDrawn(const Couple& couple, platform::Point target);
    // The face the hand holds: true the main pill, false the alternative, none undecided.
    static std::optional<bool> heldFace(bool partnerIsMain, bool handHoldsMain, bool handHoldsAlt,
                                        CoupleMode mode, bool recordHeldIsMain);

    // ---- Offsets between screen points (y up) and view offsets (y down) ----
    static platform::Size viewOffset(platform::Point from, platform::Point to);
    // Keeps a pill drawn where it is while its base point moves from `from` to `to`.
    static platform::Size settleOffset(platform::Size live, platform::Point from,
                                       platform::Point to);
    static platform::Size rebasedOffset(platform::Point oldBase, platform::Size offset,
                                        platform::Point newBase);

    // Forgets every angle, radius, glyph, settle, make-way and couple, then calls `onReset`.
    // The pass's aims, the movement flags and the callbacks stay.
    void reset();
    std::function<void()> onReset;

private:
    struct Key {
        ArrangeSurface s = ArrangeSurface::root;
        platform::Uuid id;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Lap {
        double from = 0;
        double to = 0;
        double way = 0;
    };
    // An aimed angle: every aimed key has both a shown and a target value.
    struct AngleRow {
        double shown = 0;
        double target = 0;
        std::optional<double> way;  // forced direction while a half lap travels
        std::optional<Lap> lastLap;
    };
    struct AngleChannel {
        std::unordered_map<Key, AngleRow, KeyHash> rows;
        double read(const Key& key, double target, bool glide);
        void pin(const Key& key, double angle);
        bool step(double k);
    };
    struct RadiusRow {
        double shown = 0;
        double target = 0;
    };
    struct RadiusChannel {
        std::unordered_map<Key, RadiusRow, KeyHash> rows;
        double read(const Key& key, double target, bool glide);
        bool step(double k);
    };
    // One pass's aims by key, kept flat so a steady pass allocates nothing.
    struct PassAims {
        std::vector<std::pair<Key, double>> entries;
        // The aim this pass already gave `key`, then `target` takes its place.
        std::optional<double> exchange(const Key& key, double target);
    };
    struct MakeWayState {
        platform::Uuid id;
        platform::Size offset;
        platform::Size target;
        std::optional<platform::Size> carried;
    };

    static std::size_t slot(ArrangeSurface surface) { return static_cast<std::size_t>(surface); }
    void stepSettles(double k, bool& moved);
    void stepMakeWays(double k, bool& moved);
    void stepCouples(double k, bool& moved);

    AngleChannel glide_;
    PassAims angleAims_;
    PassAims radiusAims_;
    AngleChannel glyph_;
    RadiusChannel radii_;
    std::unordered_map<Key, platform::Size, KeyHash> settles_;
    std::array<std::optional<MakeWayState>, 2> makeWays_;
    bool rigidMoved_ = false;
    std::array<std::optional<Couple>, 2> couples_;
    bool coupleMoved_ = false;
};

}  // namespace kestramond
