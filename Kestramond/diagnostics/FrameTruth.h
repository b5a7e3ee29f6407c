#pragma once

// A developer build's check of what the open ring drew: while the ring's views and sprites are
// built, renderers record each pill body, held alternate (hand) and empty arrange box they place;
// once per frame `check` takes the frame's marks and logs three faults, each key at most once
// every 2 s: a body drawn at two places by different renderers ("body-twice"), a seat boxed by
// more than one renderer ("box-twice"), an empty box under a pill body ("box-under-pill"). Marks
// are compared only within one ring picture ("live", "ghost", …). It never changes what is drawn.
// Main thread.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct FrameTruth {
    using Kind = FrameMark::Kind;
    using Mark = FrameMark;

    static constexpr double kSamePlace = 2.0;
    static constexpr double kUnderPill = 20.0;
    static constexpr double kThrottle = 2.0;

    // A developer build, decided on first use. Recorders test it before they build a mark.
    static bool enabled() {
        State& s = state();
        if (!s.enabled) s.enabled = AppPaths::isDevBuild();
        return *s.enabled;
    }
    static void record(Mark mark) {
        if (enabled()) state().marks.push_back(std::move(mark));
    }
    // The marks recorded since the last check.
    static const std::vector<Mark>& pending() { return state().marks; }

    // Once per frame of the open ring.
    static void check() {
        State& s = state();
        if (!enabled() || s.marks.empty()) {
            s.marks.clear();
            return;
        }
        std::swap(s.frame, s.marks);
        s.marks.clear();
        checkBodies(s.frame);
        checkBoxes(s.frame);
        checkBoxesUnderPills(s.frame);
        s.frame.clear();
    }

private:
    struct State {
        std::optional<bool> enabled;
        std::vector<Mark> marks;
        std::vector<Mark> frame;
        std::map<std::string, double> lastReport;
    };
    static State& state() {
        static State& s = *[] {
            auto* made = new State;
            platform::ResetHooks::add("FrameTruth", [made] { *made = State{}; });
            return made;
        }();
        return s;
    }

    // One mark per renderer in a group, the later replacing the earlier, in first-seen order.
    using Group = std::vector<const Mark*>;
    static void keepLatest(Group& group, const Mark& mark) {
        for (const Mark*& kept : group)
            if (kept->who == mark.who) {
                kept = &mark;
                return;
            }
        group.push_back(&mark);
    }
    static double distance(platform::Point a, platform::Point b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    }
    static std::string whole(double v) {
        if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", std::trunc(v));
        return buf;
    }
    static std::string shortID(const platform::Uuid& id) { return id.toString().substr(0, 4); }

    // The marks that `keyOf` answers for, grouped by its key, in first-seen order.
    template <class Key, class KeyOf>
    static std::vector<std::pair<Key, Group>> groupBy(const std::vector<Mark>& marks, KeyOf keyOf) {
        std::vector<std::pair<Key, Group>> groups;
        std::map<Key, std::size_t> index;
        for (const Mark& m : marks) {
            const std::optional<Key> key = keyOf(m);
            if (!key) continue;
            auto [it, added] = index.try_emplace(*key, groups.size());
            if (added) groups.push_back({*key, {}});
            keepLatest(groups[it->second].second, m);
        }
        return groups;
    }

    static void checkBodies(const std::vector<Mark>& marks) {
        using Key = std::pair<std::string, platform::Uuid>;
        const auto groups = groupBy<Key>(marks, [](const Mark& m) -> std::optional<Key> {
            if (m.kind == Kind::box) return std::nullopt;
            return Key{m.ring, m.id};
        });
        for (const auto& entry : groups) {
            const Key& key = entry.first;
            const Group& g = entry.second;
            if (g.size() < 2) continue;
            const bool apart = std::any_of(g.begin() + 1, g.end(), [&](const Mark* m) {
                return !(distance(m->point, g.front()->point) <= kSamePlace);
            });
            if (!apart) continue;
            std::string text = "pill " + shortID(key.second) + " drawn by " +
                               std::to_string(g.size()) + " renderers: ";
            for (std::size_t i = 0; i < g.size(); ++i) {
                if (i > 0) text += " + ";
                text += g[i]->who + "(" + whole(g[i]->point.x) + "," + whole(g[i]->point.y) + ")";
            }
            report("body-twice", text);
        }
    }

    static void checkBoxes(const std::vector<Mark>& marks) {
        using Key = std::tuple<std::string, bool, int>;
        const auto groups = groupBy<Key>(marks, [](const Mark& m) -> std::optional<Key> {
            if (m.kind != Kind::box) return std::nullopt;
            return Key{m.ring, m.onShelf, m.seat};
        });
        for (const auto& entry : groups) {
            const Key& key = entry.first;
            const Group& g = entry.second;
            if (g.size() < 2) continue;
            std::vector<std::string> names;
            for (const Mark* m : g) names.push_back(m->who);
            std::sort(names.begin(), names.end());
            std::string text = "seat " + std::get<0>(key) + ":" + (std::get<1>(key) ? "alt" : "main") +
                               std::to_string(std::get<2>(key)) + " wears boxes from ";
            for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? " + " : "") + names[i];
            report("box-twice", text);
        }
    }

    static void checkBoxesUnderPills(const std::vector<Mark>& marks) {
        std::vector<const Mark*> bodies;
        for (const Mark& m : marks)
            if (m.kind == Kind::body) bodies.push_back(&m);
        if (bodies.empty()) return;
        std::set<std::tuple<std::string, std::string, int, bool>> seen;
        for (const Mark& box : marks) {
            if (box.kind != Kind::box) continue;
            if (!seen.insert({box.ring, box.who, box.seat, box.onShelf}).second) continue;
            for (const Mark* body : bodies) {
                if (body->ring != box.ring || !(distance(body->point, box.point) < kUnderPill))
                    continue;
                report("box-under-pill", "a box at " + std::string(box.onShelf ? "alt" : "main") +
                                             std::to_string(box.seat) + " (" + box.who +
                                             ") sits under pill " + shortID(body->id) + " (" +
                                             body->who + ")");
                break;
            }
        }
    }

    static void report(const std::string& key, const std::string& text) {
        State& s = state();
        const double now = platform::Clock::shared().mediaTime();
        if (auto it = s.lastReport.find(key); it != s.lastReport.end() && now - it->second < kThrottle)
            return;
        s.lastReport[key] = now;
        DebugLog::write("[FRAME-TRUTH] " + key + ": " + text);
    }
};

}  // namespace kestramond
