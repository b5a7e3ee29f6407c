#pragma once

// The memo of one refresh pass: while bands of one model are built, the content view's costly
// derived geometry (pill centres, the bloom, flip frames, emergence) is computed once per key and
// served from here; leaving the outermost scope empties every table. Accessors called outside a
// scope, or for another model, compute fresh and store nothing. Main thread only.

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/arrange/ArrangeFanContext.h"
#include "KestramondCore/arrange/ArrangeFanRowPlaced.h"
#include "KestramondCore/arrange/ArrangeRootRowPlaced.h"
#include "KestramondCore/layout/AltFlip.h"
#include "KestramondCore/layout/BodyOwner.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;

struct BandScope {
    // A flip frame's key: the pill and whether it is drawn on the open folder.
    struct FlipKey {
        platform::Uuid id;
        bool sat = false;
        bool operator==(const FlipKey&) const = default;
    };
    struct FlipKeyHash {
        std::size_t operator()(const FlipKey& k) const {
            const std::size_t h = std::hash<platform::Uuid>{}(k.id);
            return h ^ (std::hash<bool>{}(k.sat) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
        }
    };

    static inline int depth = 0;
    static inline const KestramondModel* model = nullptr;
    static inline std::unordered_map<int, std::optional<platform::Point>> points;
    static inline std::unordered_map<int, std::optional<ArrangeRootRowPlaced>> rootPlaced;
    static inline std::unordered_map<int, std::optional<ArrangeFanRowPlaced>> fanPlaced;
    static inline std::optional<ArrangeFanContext> fanContext;
    static inline std::optional<RingCaptureGeometry> geometry;
    static inline std::optional<RadialMenuController::BloomGeom> bloom;
    static inline std::unordered_map<int, RootBodyOwner> owners;
    static inline std::unordered_map<FlipKey, FlipFrame, FlipKeyHash> flips;
    static inline std::unordered_map<int, double> scalars;

    // The three ranges of `points`: pill centres by index, petal centres and emerged positions
    // with bit 20 and bit 21 set.
    static constexpr int kSatPetalCenters = 1 << 20;
    static constexpr int kEmergedPositions = 1 << 21;
    static constexpr int pillCenterKey(int index) { return index; }
    static constexpr int satPetalCenterKey(int index) { return index + kSatPetalCenters; }
    static constexpr int emergedPositionKey(int index) { return index + kEmergedPositions; }
    static constexpr int rootPlacedKey(int index, bool withEmerged) {
        return index * 2 + (withEmerged ? 1 : 0);
    }
    // `scalars` key of `emergeNow`.
    static constexpr int kEmergeNow = 0;

    static void enter(const KestramondModel& m) {
        if (depth == 0) model = &m;
        ++depth;
    }
    static void leave() {
        if (--depth > 0) return;
        depth = 0;
        model = nullptr;
        reset();
    }
    // Empties the tables; the depth and the model stay.
    static void reset() {
        if (!points.empty()) points.clear();
        if (!rootPlaced.empty()) rootPlaced.clear();
        if (!fanPlaced.empty()) fanPlaced.clear();
        if (!scalars.empty()) scalars.clear();
        if (!owners.empty()) owners.clear();
        if (!flips.empty()) flips.clear();
        fanContext.reset();
        geometry.reset();
        bloom.reset();
    }

    // Whether accessors of a view on `m` memoise now.
    static bool openFor(const KestramondModel* m) {
        return depth > 0 && model != nullptr && model == m;
    }

    // A memoised accessor: fresh outside a scope for `m`; otherwise once per key, a stored none
    // included.
    template <class Table, class Compute>
    static typename Table::mapped_type remember(const KestramondModel* m, Table& table,
                                                const typename Table::key_type& key,
                                                Compute&& compute) {
        if (!openFor(m)) return compute();
        if (auto at = table.find(key); at != table.end()) return at->second;
        typename Table::mapped_type value = compute();
        table.emplace(key, value);
        return value;
    }
    // The same for a single slot; a none result is not kept.
    template <class T, class Compute>
    static std::optional<T> rememberOne(const KestramondModel* m, std::optional<T>& slot,
                                        Compute&& compute) {
        if (!openFor(m)) return compute();
        if (slot) return slot;
        std::optional<T> value = compute();
        if (value) slot = value;
        return value;
    }
    // A pill centre is never none: a stored none is computed again, and not stored.
    template <class Compute>
    static platform::Point rememberPillCenter(const KestramondModel* m, int index,
                                              Compute&& compute) {
        if (!openFor(m)) return compute();
        const int key = pillCenterKey(index);
        if (auto at = points.find(key); at != points.end()) {
            if (at->second) return *at->second;
            return compute();
        }
        const platform::Point value = compute();
        points.emplace(key, value);
        return value;
    }

    // One band build or one pass of a model's bands.
    class Pass {
    public:
        explicit Pass(const KestramondModel& m) { enter(m); }
        ~Pass() { leave(); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };

    // Runs with the memo switched off, so every read goes to the model itself (spec tracking, the
    // dependency check); the model is put back afterwards. The tables are left alone.
    class ModelSwap {
    public:
        ModelSwap() : saved_(std::exchange(model, nullptr)) {}
        ~ModelSwap() { model = saved_; }
        ModelSwap(const ModelSwap&) = delete;
        ModelSwap& operator=(const ModelSwap&) = delete;

    private:
        const KestramondModel* saved_;
    };
};

}  // namespace kestramond
