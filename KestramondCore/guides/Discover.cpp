/*
 * Holds a constant list of tours and answers questions about it: lookup by id or by signal, and
 * progress against a set of finished ids that the caller passes in. The list order is meaningful,
 * because the next tour offered is the first unfinished one. Lookups return copies, and none when
 * nothing fits.
 */
#include "KestramondCore/guides/Discover.h"

#include <algorithm>

namespace kestramond {

const std::vector<Discover::Tour>& Discover::tours() {
    using Kind = GestureDemo::Kind;
    // Filled by position, with several strings side by side, so swapping two of them still
    // compiles. Ids and signals must each stay unique, because the lookups stop at the first hit.
    // A changed id no longer matches the finished ids a caller holds.
    static const std::vector<Tour>& table = *new std::vector<Tour>{
        {"open", "Open a menu", "Tap your key once — the menu opens and stays.", Kind::tapOpen, "Tap %@",
         "Waiting for your tap — press and let go", "mod-tap", 1},
        {"swipe", "Hold and swipe", "Hold the key and swipe to a pill, in one motion — it fires.", Kind::holdKeySwipe,
         "Hold %@ and swipe", "Waiting — hold the key and swipe to any pill", "mod-flick", 2},
        {"arrows", "Arrow keys", "With the menu open, an arrow key lights that pill; let go to fire it.",
         Kind::directionKeys, "Tap %@, press an arrow, let go", "Waiting — with the menu open, press an arrow and let go",
         "key-arrow", 3},
        {"alternates", "⌥ alternates", "Hold ⌥ Option over an open menu — every pill turns to its second action.",
         Kind::altLayer, "Tap %@, then hold ⌥", "Waiting — open the menu, then hold ⌥ Option", "practice-alt",
         std::nullopt},
        {"folders", "Folders", "A folder pill blooms into more pills. Rest on it, or swipe through it.",
         Kind::folderBloom, "Tap %@, open the folder", "Waiting — open the menu and rest on the folder pill",
         "practice-folder", std::nullopt},
        {"layers", "Layers", "A menu can hold several layers of pills. Press 2 on an open menu to go one deeper.",
         Kind::layerFlight, "Tap %@, press 2", "Waiting — open the menu and press 2", "practice-layer", std::nullopt},
    };
    return table;
}

std::optional<Discover::Tour> Discover::tour(const std::string& id) {
    const auto& all = tours();
    auto it = std::find_if(all.begin(), all.end(), [&](const Tour& t) { return t.id == id; });
    if (it == all.end()) return std::nullopt;
    return *it;
}

std::optional<Discover::Tour> Discover::tourSignal(const std::string& signal) {
    const auto& all = tours();
    auto it = std::find_if(all.begin(), all.end(), [&](const Tour& t) { return t.signal == signal; });
    if (it == all.end()) return std::nullopt;
    return *it;
}

// Counts over the tours rather than over `done`, so the first number cannot exceed the second:
// {"open", "other"} gives (1, 6).
std::pair<int, int> Discover::progress(const std::set<std::string>& done) {
    const auto& all = tours();
    const auto taken = std::count_if(all.begin(), all.end(), [&](const Tour& t) { return done.count(t.id) > 0; });
    return {static_cast<int>(taken), static_cast<int>(all.size())};
}

double Discover::fraction(const std::set<std::string>& done) {
    const auto [taken, total] = progress(done);
    // The cast comes before the division, which would otherwise drop the fraction: two finished
    // tours of six give 0.33, not 0. An empty list gives 0 instead of dividing by zero.
    return total > 0 ? static_cast<double>(taken) / total : 0;
}

// Tours finished out of order leave gaps that are offered first: with "open" and "arrows" done,
// the answer is "swipe".
std::optional<Discover::Tour> Discover::next(const std::set<std::string>& done) {
    const auto& all = tours();
    auto it = std::find_if(all.begin(), all.end(), [&](const Tour& t) { return !done.count(t.id); });
    if (it == all.end()) return std::nullopt;
    return *it;
}

}  // namespace kestramond
