#include "KestramondCore/input/ModifierChooser.h"

#include <algorithm>
#include <vector>

#include "KestramondCore/input/ModifierTap.h"
#include "KestramondCore/input/ModifierTrigger.h"

namespace kestramond {

namespace {

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool ModifierChooser::Target::operator==(const Target& o) const {
    if (kind != o.kind) return false;
    return kind == Kind::padTap || key == o.key;
}

std::string ModifierChooser::Target::logName() const {
    if (kind == Kind::padTap) return "padTapOpens";
    return "modifierOpens(" + key + ")";
}

std::string ModifierChooser::script(std::string_view lane, const Target& target) {
    if (target.kind == Target::Kind::padTap)
        return std::string(Target::padTapPrefix) + std::string(lane);
    return std::string(Target::modifierPrefix) + target.key + ":" + std::string(lane);
}

std::optional<ModifierChooser::Parsed> ModifierChooser::parse(std::string_view script) {
    if (script.starts_with(Target::modifierPrefix)) {
        std::string_view rest = script.substr(Target::modifierPrefix.size());
        // Every ":" splits; empty pieces count, so "control:main:" has three pieces.
        std::vector<std::string_view> pieces;
        while (true) {
            auto colon = rest.find(':');
            pieces.push_back(rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        if (pieces.size() != 2) return std::nullopt;
        if (!among(ModifierTrigger::keys, pieces[0]) || !among(lanes, pieces[1]))
            return std::nullopt;
        return Parsed{Target::modifier(std::string(pieces[0])), std::string(pieces[1])};
    }
    if (script.starts_with(Target::padTapPrefix)) {
        std::string_view rest = script.substr(Target::padTapPrefix.size());
        if (!among(lanes, rest)) return std::nullopt;
        return Parsed{Target::padTap(), std::string(rest)};
    }
    return std::nullopt;
}

std::optional<std::string> ModifierChooser::lane(std::string_view script) {
    if (auto p = parse(script)) return p->lane;
    return std::nullopt;
}

bool ModifierChooser::isChooserScript(std::string_view script) {
    return script.starts_with(Target::modifierPrefix) || script.starts_with(Target::padTapPrefix);
}

std::string ModifierChooser::caption(const Target& target) {
    if (target.kind == Target::Kind::padTap) return caption(padTapName);
    return caption(ModifierTrigger::label(target.key));
}

std::string ModifierChooser::caption(std::string_view modifier) {
    return "Default menu for " + std::string(modifier);
}

std::string_view ModifierChooser::menuName(std::string_view lane) {
    return ModifierTap::menuName(lane);
}

}  // namespace kestramond
