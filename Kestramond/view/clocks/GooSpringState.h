#pragma once

// The goo bridges' physics records, owned by the ring content view and advanced by the goo
// spring step each frame. Plain mutable state: nothing is published.

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace kestramond {

// Per pill index, a swell spring's position and velocity, in index order. A flat list that keeps
// its storage, so a pill that swells and settles again and again allocates nothing.
class SwellSprings {
public:
    using Spring = std::pair<double, double>;
    using value_type = std::pair<int, Spring>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

private:
    // Ahead of their uses, which deduce their types.
    template <class List>
    static auto lower(List& entries, int index) {
        return std::lower_bound(entries.begin(), entries.end(), index,
                                [](const value_type& e, int i) { return e.first < i; });
    }
    template <class List>
    static auto found(List& entries, int index) {
        const auto at = lower(entries, index);
        return at != entries.end() && at->first == index ? at : entries.end();
    }

public:
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(int index) { return found(entries_, index); }
    const_iterator find(int index) const { return found(entries_, index); }
    std::size_t count(int index) const { return find(index) != end() ? 1 : 0; }
    // The spring of this pill, a still one at 0 made in its place when there is none.
    Spring& operator[](int index) {
        // Room for a ring's worth: the list grows once, not each time more pills swell at once.
        if (entries_.capacity() == 0) entries_.reserve(8);
        const auto at = lower(entries_, index);
        if (at != entries_.end() && at->first == index) return at->second;
        return entries_.insert(at, {index, {0, 0}})->second;
    }
    iterator erase(iterator at) { return entries_.erase(at); }
    void clear() { entries_.clear(); }
    bool operator==(const SwellSprings&) const = default;

private:
    std::vector<value_type> entries_;
};

class GooBridge {
public:
    double angle = 0;
    double len = 0;
    double shown = 0;
    double shownVel = 0;
    int targetIndex = -1;
    double buried = 0;
    double tipToCenter = 0;
    bool fastBreak = false;
};

class GooSpringState {
public:
    std::set<int> soloLatched;
    GooBridge active;
    GooBridge fading;
    // Per pill index: the swell spring's position and velocity.
    SwellSprings hoverSwell;
    bool hoverSwellBusy = false;
    bool swellWasMoving = false;
    double chargePublished = 1.0;
    int chargePublishedIndex = -1;
    double present = 0;
    double presentVel = 0;
    double blurNow = 7.0;
    double charge = 0;
    double chargeVel = 0;
    int chargeIndex = -1;
    double chargeFull = 1.0;
    double lastTime = 0;
};

}  // namespace kestramond
