/*
 * Moves, drops and resolves a highlighted row by searching for its id in the list given with each
 * call, so no position is stored.
 */
#include "KestramondCore/editor/ListCursor.h"

#include <algorithm>

namespace kestramond {

void ListCursor::move(Step step, const std::vector<std::string>& ids) {
    if (ids.empty()) {
        id.reset();
        return;
    }
    const auto at = id ? std::find(ids.begin(), ids.end(), *id) : ids.end();
    // An unset id also yields the end, so no row and a vanished row take the same path.
    if (at == ids.end()) {
        id = step == Step::down ? ids.front() : ids.back();
        return;
    }
    if (step == Step::down) {
        id = std::next(at) == ids.end() ? *at : *std::next(at);
    } else if (at == ids.begin()) {
        // Another step up from here enters at the last row.
        id.reset();
    } else {
        id = *std::prev(at);
    }
}

void ListCursor::follow(const std::vector<std::string>& ids) {
    if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) id.reset();
}

std::optional<std::string> ListCursor::pick(const std::vector<std::string>& ids) const {
    if (id && std::find(ids.begin(), ids.end(), *id) != ids.end()) return id;
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

}  // namespace kestramond
