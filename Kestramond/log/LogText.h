#pragma once

// Small pieces of text that several log lines share.

#include <string>
#include <vector>

namespace kestramond {

struct LogText {
    // ["a", "b"]: each item in double quotes, separated by ", ", in brackets.
    static std::string quotedList(const std::vector<std::string>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ", ";
            out += "\"" + items[i] + "\"";
        }
        return out + "]";
    }
};

}  // namespace kestramond
