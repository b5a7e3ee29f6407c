#pragma once

// Stand-in until the action recorder's recognition is built: only the readable app name made
// from a bundle identifier, which the app-name service falls back on.

#include <string>
#include <string_view>

namespace kestramond {

struct ActionRecognition {
    // The identifier's last non-empty "."-separated piece (the whole text when there is none),
    // its first character upper-cased: "com.apple.finder" reads "Finder".
    static std::string appName(std::string_view bundleId) {
        std::string_view last;
        std::size_t start = 0;
        while (start <= bundleId.size()) {
            std::size_t dot = bundleId.find('.', start);
            if (dot == std::string_view::npos) dot = bundleId.size();
            if (dot > start) last = bundleId.substr(start, dot - start);
            start = dot + 1;
        }
        std::string name(last.empty() ? bundleId : last);
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        return name;
    }
};

}  // namespace kestramond
