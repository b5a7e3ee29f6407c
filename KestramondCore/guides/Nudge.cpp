/*
 * Walks a fixed table of tour reminders in order and returns the first one that is still wanted
 * and whose open count has been reached. The day check sits in front of that walk. Nothing here
 * changes the state, so a tip keeps being suggested until the caller raises its count, stamps the
 * day or marks the tour done.
 */
#include "KestramondCore/guides/Nudge.h"

namespace kestramond {

const std::vector<Nudge::Rule>& Nudge::rules() {
    // Allocated once and never freed, so references to the table stay valid even during static
    // destruction at exit.
    static const std::vector<Rule>& table = *new std::vector<Rule>{
        {"swipe", 25,
         "Tip: hold your key and swipe to a pill in one motion — it fires at once. Tour: Settings "
         "› Discover"},
        {"alternates", 40,
         "Tip: hold ⌥ over the open menu — every pill has a second action. Tour: Settings › "
         "Discover"},
        {"folders", 60,
         "Tip: a folder pill blooms into more pills — rest on it. Tour: Settings › Discover"},
        {"arrows", 80,
         "Tip: with the menu open, an arrow key lights a pill; let go to fire. Tour: Settings › "
         "Discover"},
        {"layers", 100,
         "Tip: press 2 on an open menu for its second layer of pills. Tour: Settings › Discover"},
    };
    return table;
}

bool Nudge::stillWanted(const Rule& rule, const State& state) {
    if (state.done.contains(rule.tourID)) return false;
    const auto count = state.shown.find(rule.tourID);
    return count == state.shown.end() || count->second < giveUpAfter;
}

std::optional<Nudge::Rule> Nudge::suggested(const State& state) {
    // With 60 opens and "swipe" done, "alternates" still comes before "folders".
    for (const Rule& rule : rules())
        if (stillWanted(rule, state) && state.opens >= rule.afterOpens) return rule;
    return std::nullopt;
}

std::optional<Nudge::Rule> Nudge::pick(const State& state) {
    if (state.lastShownDay && *state.lastShownDay == state.today) return std::nullopt;
    return suggested(state);
}

}  // namespace kestramond
