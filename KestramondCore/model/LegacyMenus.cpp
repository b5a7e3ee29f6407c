#include "KestramondCore/model/LegacyMenus.h"

namespace kestramond::detail {

namespace {
std::string_view onOff(bool flag) {
    return flag ? "on" : "off";
}
std::string text(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) out += p;
    return out;
}
}  // namespace

std::string LegacyNotes::binding(std::string_view layer, std::string_view bundleId) {
    return text(
        {"universal: layer '", layer, "' was bound to ", bundleId, " — the binding is dropped"});
}

std::string LegacyNotes::universalFlag(std::string_view layer, bool layerFlag, bool menuFlag) {
    return text({"fixed-8 disagreement: universal layer '", layer, "' was ", onOff(layerFlag),
                 ", the menu takes layer 1's ", onOff(menuFlag)});
}

std::string LegacyNotes::emptyContextual(std::string_view layer) {
    return text({"dropped: an empty stored contextual layer '", layer, "'"});
}

std::string LegacyNotes::contextualToApp(std::string_view layer, std::size_t pills,
                                         std::string_view bundleId) {
    return text({"a stored contextual layer '", layer, "' (", std::to_string(pills),
                 " pills) → an extra layer of ctx:", bundleId});
}

std::string LegacyNotes::contextualToUniversal(std::string_view layer, std::size_t pills) {
    return text({"a stored contextual layer '", layer, "' with no app (", std::to_string(pills),
                 " pills) → an extra universal layer"});
}

std::string LegacyNotes::windowFlag(bool layerFlag, bool menuFlag) {
    return text({"fixed-8 disagreement: an extra Window layer was ", onOff(layerFlag),
                 ", the menu takes layer 1's ", onOff(menuFlag)});
}

std::string LegacyNotes::windowCount(std::size_t extraLayers) {
    return text(
        {"window: ", std::to_string(extraLayers), " extra Window layer(s) appended as layers 2…"});
}

std::string LegacyNotes::appsRebuilt(std::size_t pins) {
    return text({"apps: rebuilt from ", std::to_string(pins),
                 " pins (decode's rebuild — minted, outside the census)"});
}

std::string LegacyNotes::factoryDeck(std::size_t pills) {
    return text(
        {"deck: absent → the factory ", std::to_string(pills), " (minted, outside the census)"});
}

std::string LegacyNotes::created(std::string_view key, std::size_t pills) {
    return text(
        {key, ": absent → created (4 layers, ", std::to_string(pills), " pills on layer 1)"});
}

std::string LegacyNotes::duplicates(std::size_t ids) {
    return text(
        {std::to_string(ids), " id(s) were already duplicated in the file — reported, not fatal"});
}

}  // namespace kestramond::detail
