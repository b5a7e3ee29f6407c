/*
 * Converts aim rules to and from text through one shared table, so that a listed rule's name reads
 * back as the same rule.
 */
#include "KestramondCore/arrange/ArrangeAim.h"

#include <array>
#include <utility>

namespace kestramond {

namespace {

// A new rule needs a row here; without one toString() would call it "rootSeat", which reads back
// as a different rule.
constexpr std::array<std::pair<ArrangeAim::Rule, const char*>, 6> kArrangeAimRules{{
    {ArrangeAim::Rule::rootSeat, "rootSeat"},
    {ArrangeAim::Rule::rootToShelf, "rootToShelf"},
    {ArrangeAim::Rule::rootAlt, "rootAlt"},
    {ArrangeAim::Rule::rootAltToSeat, "rootAltToSeat"},
    {ArrangeAim::Rule::fanSeat, "fanSeat"},
    {ArrangeAim::Rule::fanAlt, "fanAlt"},
}};

}  // namespace

const char* ArrangeAim::toString(Rule rule) {
    for (const auto& [value, text] : kArrangeAimRules)
        if (value == rule) return text;
    return "rootSeat";
}

std::optional<ArrangeAim::Rule> ArrangeAim::ruleFromString(std::string_view text) {
    for (const auto& [value, name] : kArrangeAimRules)
        if (text == name) return value;
    // Unknown text gives none, not a default; matching is exact, including case.
    return std::nullopt;
}

}  // namespace kestramond
