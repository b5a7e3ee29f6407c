/*
 * Derives repeatable layer ids from a menu key and position, and gives the first nine layers a
 * digit key.
 */
#include "KestramondCore/model/LayerIDs.h"

namespace kestramond {

platform::Uuid LayerIDs::deterministic(std::string_view menuKey, std::int64_t position) {
    std::string name(menuKey);
    name += '#';
    name += std::to_string(position);
    return platform::Uuid::nameBased(namespace_, name);
}

std::function<platform::Uuid(std::int64_t)> LayerIDs::minter(std::string_view menuKey) {
    // Copies the key, so the function can outlive the text passed in.
    return [key = std::string(menuKey)](std::int64_t position) {
        return deterministic(key, position);
    };
}

std::string LayerKeys::digit(std::int64_t index) {
    if (index < 0 || index > 8) return {};
    // Index 8 gives '9'; 9 would give ':'.
    return std::string(1, static_cast<char>('1' + index));
}

}  // namespace kestramond
