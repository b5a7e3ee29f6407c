#include "KestramondCore/model/LayersCensus.h"

#include <algorithm>
#include <map>
#include <set>

#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

using platform::Json;

std::vector<std::string> sortedTexts(const std::vector<platform::Uuid>& ids) {
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const auto& id : ids) out.push_back(id.toString());
    std::sort(out.begin(), out.end());
    return out;
}

// The value under `key` of an object; nothing for another value or a missing key.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

struct Tally {
    int& pills;
    std::vector<std::string>& ids;
};

void walk(const Json* value, Tally t);

void walkPill(const Json& pill, Tally t) {
    ++t.pills;
    if (const Json* id = member(pill, "id"); id && id->is_string())
        t.ids.push_back(platform::text::uppercased(id->get_ref<const std::string&>()));
    walk(member(pill, "children"), t);
    walk(member(pill, "altAction"), t);
}

// An array of pills, or a single pill object (as an alternative may be stored).
void walk(const Json* value, Tally t) {
    if (!value) return;
    if (value->is_array()) {
        for (const auto& e : *value)
            if (e.is_object()) walkPill(e, t);
    } else if (value->is_object()) {
        walkPill(*value, t);
    }
}

// Each key's value, keys ascending (the JSON object keeps its keys sorted).
void walkValues(const Json* object, Tally t) {
    if (!object || !object->is_object()) return;
    for (const auto& [key, value] : object->items()) walk(&value, t);
}

}  // namespace

bool LayersCensus::equal() const {
    return sortedTexts(before) == sortedTexts(after);
}

std::vector<platform::Uuid> LayersCensus::duplicatesBefore() const {
    std::set<platform::Uuid> seen, again;
    for (const auto& id : before)
        if (!seen.insert(id).second) again.insert(id);
    // Byte order of the ids is the order of their upper-case hexadecimal texts.
    return {again.begin(), again.end()};
}

RawLayersCensus RawLayersCensus::count(const Json& legacy, const Json& migrated) {
    RawLayersCensus c;
    Tally in{c.pillsIn, c.idsIn};
    if (const Json* layers = member(legacy, "layers"); layers && layers->is_array()) {
        for (const auto& layer : *layers)
            if (layer.is_object()) walk(member(layer, "slices"), in);
    } else {
        walk(member(legacy, "slices"), in);
    }
    walkValues(member(legacy, "contextualSlices"), in);
    const Json* switcher = member(legacy, "switcherSlices");
    bool switcherPresent = switcher && switcher->is_array() && !switcher->empty();
    if (switcherPresent) walk(switcher, in);
    const Json* deck = member(legacy, "controlDeckSlices");
    bool deckPresent = deck && deck->is_array();
    if (deckPresent) walk(deck, in);

    Tally out{c.pillsOut, c.idsOut};
    if (const Json* menus = member(migrated, "menus"); menus && menus->is_object()) {
        for (const auto& [key, menu] : menus->items()) {
            const Json* layers = member(menu, "layers");
            if (!layers || !layers->is_array()) continue;
            for (std::size_t p = 0; p < layers->size(); ++p) {
                bool minted = p == 0 && ((key == "apps" && !switcherPresent) ||
                                         (key == "deck" && !deckPresent));
                const Json& layer = (*layers)[p];
                if (!minted && layer.is_object()) walk(member(layer, "slices"), out);
            }
        }
    }
    walkValues(member(migrated, "siteSlices"), out);

    std::map<std::string, int> countIn, countOut;
    for (const auto& id : c.idsIn) ++countIn[id];
    for (const auto& id : c.idsOut) ++countOut[id];
    for (const auto& [id, n] : countIn) {
        if (n > 1) c.duplicatedInFile.push_back(id);
        auto it = countOut.find(id);
        int m = it == countOut.end() ? 0 : it->second;
        if (m < n)
            c.missing.push_back(id);
        else if (m > n)
            c.extra.push_back(id);
    }
    for (const auto& [id, n] : countOut)
        if (!countIn.count(id)) c.unknown.push_back(id);
    return c;
}

int RawLayersCensus::idless() const {
    return pillsIn - static_cast<int>(idsIn.size());
}

bool RawLayersCensus::equal() const {
    return pillsIn == pillsOut && missing.empty() && extra.empty() &&
           (idless() > 0 || unknown.empty());
}

}  // namespace kestramond
