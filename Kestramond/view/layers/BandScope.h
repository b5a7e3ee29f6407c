#pragma once

// The memo of one refresh pass: while bands of one model are built, the content view's costly
// derived geometry (pill centres, the bloom, flip frames, emergence) is computed once per key and
// served from here; leaving the outermost scope empties every table. Accessors called outside a
// scope, or for another model, compute fresh and store nothing. Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/arrange/ArrangeFanContext.h"
#include "KestramondCore/arrange/ArrangeFanRowPlaced.h"
#include "KestramondCore/arrange/ArrangeRootRowPlaced.h"
#include "KestramondCore/layout/AltFlip.h"
#include "KestramondCore/layout/BodyOwner.h"
#include "KestramondCore/layout/RootLayout.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;

// One memo table of a pass: a few dozen entries at most, looked up in order, and emptied
// at the end of every pass while keeping its storage, so a pass allocates nothing once the
// tables have grown to the ring's size.
template <class K, class V>
class BandScopeTable {
public:
    using key_type = K;
    using mapped_type = V;
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator find(const K& key) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&key](const Entry& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&key](const Entry& e) { return e.first == key; });
    }
    std::pair<iterator, bool> emplace(const K& key, V value) {
        if (auto at = find(key); at != end()) return {at, false};
        entries_.emplace_back(key, std::move(value));
        return {entries_.end() - 1, true};
    }
    V& operator[](const K& key) { return emplace(key, V{}).first->second; }
    const V& at(const K& key) const {
        auto found = find(key);
        if (found == end()) throw std::out_of_range("no such key in the pass's memo");
        return found->second;
    }
    std::size_t count(const K& key) const { return find(key) == end() ? 0 : 1; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

struct BandScope {
    // A flip frame's key: the pill and whether it is drawn on the open folder.
    struct FlipKey {
        platform::Uuid id;
        bool sat = false;
        bool operator==(const FlipKey&) const = default;
    };

    static inline int depth = 0;
    static inline const KestramondModel* model = nullptr;
    static inline BandScopeTable<int, std::optional<platform::Point>> points;
    static inline BandScopeTable<int, std::optional<ArrangeRootRowPlaced>> rootPlaced;
    static inline BandScopeTable<int, std::optional<ArrangeFanRowPlaced>> fanPlaced;
    static inline std::optional<ArrangeFanContext> fanContext;
    static inline std::optional<RingCaptureGeometry> geometry;
    // The open folder's bloom, once per pass (`bloomKnown`); its lists keep their storage
    // between passes.
    static inline bool bloomKnown = false;
    static inline BloomGeom bloom;
    static inline BandScopeTable<int, RootBodyOwner> owners;
    static inline BandScopeTable<FlipKey, FlipFrame> flips;
    static inline BandScopeTable<int, double> scalars;
    // The root row laid out with the live capture geometry (`rootLayoutSome` false: the ring
    // has no root state), once per pass; the list keeps its storage between passes.
    static inline bool rootLayoutKnown = false;
    static inline bool rootLayoutSome = false;
    static inline std::vector<RootPlaced> rootLayout;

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
        bloomKnown = false;
        rootLayoutKnown = false;
        rootLayoutSome = false;
        rootLayout.clear();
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
