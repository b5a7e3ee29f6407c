#pragma once

// Text a phone sent, as it may go into the log: no control characters, at most 64 characters.

#include <cstddef>
#include <string>

namespace kestramond {

inline std::string phoneLoggable(const std::string& text) {
    std::string out;
    std::size_t characters = 0;
    for (unsigned char byte : text) {
        if (byte < 0x20 || byte == 0x7F) continue;
        const bool starts = (byte & 0xC0) != 0x80;
        if (starts && characters == 64) break;
        characters += starts;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace kestramond
