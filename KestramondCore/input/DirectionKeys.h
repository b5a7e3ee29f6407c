#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/input/TriggerStep.h"

namespace kestramond {

// The keys that aim at pills on the open ring: three clusters of four (the arrows, a left-hand
// and a right-hand cluster), the user's layout of the two hand clusters and its stored form, the
// lookups from a key to its direction, and the compass slot of the held keys (two keys held
// together aim diagonally). Also the small state records that follow held direction keys, owed
// key-ups and the opening gate.
struct DirectionKeys {
    // A set of directions.
    struct Dir {
        std::uint8_t rawValue = 0;

        static const Dir up;
        static const Dir right;
        static const Dir down;
        static const Dir left;

        constexpr Dir() = default;
        constexpr explicit Dir(std::uint8_t raw) : rawValue(raw) {}
        constexpr Dir(std::initializer_list<Dir> dirs) {
            for (Dir d : dirs) rawValue = static_cast<std::uint8_t>(rawValue | d.rawValue);
        }

        constexpr bool isEmpty() const { return rawValue == 0; }
        constexpr bool contains(Dir d) const { return (rawValue & d.rawValue) == d.rawValue; }
        constexpr Dir operator|(Dir d) const {
            return Dir(static_cast<std::uint8_t>(rawValue | d.rawValue));
        }
        constexpr Dir& operator|=(Dir d) { return *this = *this | d; }
        constexpr Dir operator&(Dir d) const {
            return Dir(static_cast<std::uint8_t>(rawValue & d.rawValue));
        }
        constexpr bool operator==(const Dir&) const = default;
    };

    // The direction of each of the four slots of a cluster: up, left, down, right.
    static const std::array<Dir, 4> ordered;

    class Cluster {
    public:
        enum Value : std::uint8_t { arrows, left, right };
        static constexpr std::array<Value, 3> allCases{arrows, left, right};

        constexpr Cluster(Value value) : value_(value) {}
        constexpr operator Value() const { return value_; }

        std::string_view rawValue() const;
        std::string_view title() const;
        static std::optional<Cluster> fromRawValue(std::string_view raw);

    private:
        Value value_;
    };
    using ClusterSet = std::set<Cluster>;

    static ClusterSet allClusters();

    // What one key means.
    struct Entry {
        Dir dir;
        Cluster cluster = Cluster::arrows;
        bool operator==(const Entry&) const = default;
    };

    // Four optional key codes in slot order: up, left, down, right.
    using Slots = std::array<std::optional<std::uint16_t>, 4>;
    // The configuration's `directionKeyMap`: "left" and "right", four numbers each, -1 for empty.
    using StoredForm = std::map<std::string, std::vector<std::int64_t>>;

    // The user's keys of the two hand clusters. Always normalised: no arrow key in a hand
    // cluster, and no key bound twice (the first place wins, left before right).
    class Layout {
    public:
        static constexpr std::array<std::uint16_t, 4> arrowKeys{126, 123, 125, 124};

        struct Verdict {
            enum class Kind { taken, ok, fixed };
            Kind kind = Kind::ok;
            Dir dir;                            // taken
            Cluster cluster = Cluster::arrows;  // taken

            static Verdict taken(Dir dir, Cluster cluster) { return {Kind::taken, dir, cluster}; }
            static Verdict ok() { return {}; }
            static Verdict fixed() { return {Kind::fixed, {}, Cluster::arrows}; }
            bool operator==(const Verdict& o) const {
                return kind == o.kind &&
                       (kind != Kind::taken || (dir == o.dir && cluster == o.cluster));
            }
        };

        // The standard layout.
        Layout();
        // Brings each side to four slots and normalises.
        Layout(const std::vector<std::optional<std::uint16_t>>& left,
               const std::vector<std::optional<std::uint16_t>>& right);
        // The stored form; a missing form, a missing side or a side without exactly four numbers
        // reads as the standard side; a number outside 0 to 65535 is an empty slot.
        explicit Layout(const std::optional<StoredForm>& stored);

        static Layout standard();

        const Slots& left() const { return left_; }
        const Slots& right() const { return right_; }
        Slots keys(Cluster cluster) const;
        // Every bound key with its direction and cluster.
        std::map<std::uint16_t, Entry> table() const;
        Verdict verdict(std::uint16_t key, int slot, Cluster cluster) const;
        // The layout with the slot rebound (or emptied); the same layout when refused.
        Layout setting(std::optional<std::uint16_t> key, int slot, Cluster cluster) const;
        StoredForm stored() const;

        bool operator==(const Layout&) const = default;

    private:
        static std::vector<std::optional<std::uint16_t>> storedSide(
            const std::optional<StoredForm>& stored, std::string_view name, const Slots& fallback);

        Slots left_;
        Slots right_;
    };

    // Names to clusters: "wasd" is left, "ijkl" and "punct" are right, else the raw value;
    // names that match nothing are skipped.
    static ClusterSet clusters(const std::vector<std::string>& names);
    // The cluster of a bound key, enabled or not.
    static std::optional<Cluster> cluster(std::uint16_t key, const Layout& layout);
    static bool isDirection(std::uint16_t key, const ClusterSet& enabled, const Layout& layout);
    static std::optional<Dir> dir(std::uint16_t key, const ClusterSet& enabled,
                                  const Layout& layout);
    // The keys that act as direction keys now.
    static std::set<std::uint16_t> liveKeys(const ClusterSet& enabled, const Layout& layout);
    // The compass slot (0 up, clockwise to 7 up-left) of the held keys in press order; none for
    // nothing, opposite or more than two directions.
    static std::optional<int> slot(const std::vector<std::uint16_t>& held,
                                   const ClusterSet& enabled, const Layout& layout);
    static std::string_view arrowGlyph(Dir dir);

    // --- Held keys, owed key-ups and the opening gate ---

    // The first key pressed into an empty hand waits this long so a second makes a diagonal.
    static constexpr double pressGrace = 0.045;
    // After a lift that leaves keys held, they re-aim only after this long.
    static constexpr double releaseGrace = 0.12;
    // The longest time an armed gate stays on.
    static constexpr double openPendingMax = 0.5;

    static bool pressWaits(int keysHeldBefore) { return keysHeldBefore == 0; }

    enum class PressMeaning { alreadyHeld, aims };
    enum class LiftMeaning { notInHand, reaimsAfterGrace, fires };

    // The direction keys physically held on the open ring, in press order.
    struct Hand {
        std::vector<std::uint16_t> keys;

        PressMeaning press(std::uint16_t key);
        LiftMeaning lift(std::uint16_t key);
        void clear() { keys.clear(); }
        bool operator==(const Hand&) const = default;
    };

    // Keys whose key-down the ring swallowed: their key-up is swallowed too, so the front
    // application never receives half a keystroke.
    struct OwedUps {
        std::set<std::uint16_t> keys;

        void claimed(std::uint16_t key) { keys.insert(key); }
        // Removes the key; true when its key-up was owed.
        bool pay(std::uint16_t key) { return keys.erase(key) > 0; }
        // A key-down that went to the application: it will get this key's key-up, unless the
        // down was only an autorepeat.
        void unclaimedDown(std::uint16_t key, bool autorepeat) {
            if (!autorepeat) keys.erase(key);
        }
        bool isOwed(std::uint16_t key) const { return keys.contains(key); }
        bool operator==(const OwedUps&) const = default;
    };

    // Bridges the time between a trigger firing on the tap thread and the menu showing on the main
    // thread: while on, keys of the lane's ring are early keys. It turns off when its request
    // settles or 0.5 s after arming; tickets make a stale or late request unable to re-arm it.
    class OpenGate {
    public:
        // The ticket of a new open request.
        std::int64_t reserve() { return ++reserved_; }
        void arm(std::int64_t ticket, double at, TriggerStep::Lane lane);
        void settle(std::int64_t ticket);
        bool isOn(double at) const;
        std::optional<TriggerStep::Lane> pendingLane(double at) const;
        // Keeps the first layer key typed while the gate is on.
        void noteEarlyLayerKey(std::uint16_t key, double at);
        std::optional<std::pair<TriggerStep::Lane, std::uint16_t>> earlyLayerKey(double at) const;

    private:
        std::int64_t reserved_ = 0;
        std::int64_t armed_ = 0;
        std::int64_t settled_ = 0;
        double armedAt_ = 0;
        std::optional<TriggerStep::Lane> lane_;
        std::optional<std::uint16_t> earlyKey_;
    };

    // One ring key handed from the engine to the ring on the main thread.
    struct KeyEvent {
        std::uint16_t keyCode = 0;
        RingKeys::Kind kind = RingKeys::Kind::direction;
        bool down = false;
        double at = 0;       // seconds of uptime
        bool early = false;  // taken while the ring was on its way
        std::uint64_t flags = 0;
        bool operator==(const KeyEvent&) const = default;
    };
};

inline constexpr DirectionKeys::Dir DirectionKeys::Dir::up(std::uint8_t{1});
inline constexpr DirectionKeys::Dir DirectionKeys::Dir::right(std::uint8_t{2});
inline constexpr DirectionKeys::Dir DirectionKeys::Dir::down(std::uint8_t{4});
inline constexpr DirectionKeys::Dir DirectionKeys::Dir::left(std::uint8_t{8});
inline constexpr std::array<DirectionKeys::Dir, 4> DirectionKeys::ordered{
    DirectionKeys::Dir::up, DirectionKeys::Dir::left, DirectionKeys::Dir::down,
    DirectionKeys::Dir::right};

}  // namespace kestramond

template <>
struct std::hash<kestramond::DirectionKeys::Cluster> {
    std::size_t operator()(kestramond::DirectionKeys::Cluster c) const noexcept {
        return std::hash<int>{}(static_cast<int>(c));
    }
};
