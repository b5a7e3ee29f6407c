#pragma once

// Stand-in until the action recorder's recognition is built: only the readable app name made
// from a bundle identifier, which the app-name service falls back on, and the glyph form of a
// chord, which the draft shelf shows.

#include <cctype>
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

    // "ctrl+alt+shift+cmd+t" reads "⌃⌥⇧⌘T": each modifier's glyph in the order written, then the
    // key (the last piece that is no modifier), one character upper-cased, a longer one with each
    // word capitalised.
    static std::string prettyChord(std::string_view chord) {
        std::string glyphs;
        std::string key;
        std::size_t start = 0;
        while (start <= chord.size()) {
            std::size_t plus = chord.find('+', start);
            if (plus == std::string_view::npos) plus = chord.size();
            const std::string_view piece = chord.substr(start, plus - start);
            start = plus + 1;
            if (piece.empty()) continue;
            std::string lower(piece);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "ctrl" || lower == "control")
                glyphs += "\u2303";
            else if (lower == "alt" || lower == "option")
                glyphs += "\u2325";
            else if (lower == "shift")
                glyphs += "\u21E7";
            else if (lower == "cmd" || lower == "command")
                glyphs += "\u2318";
            else if (lower == "caps")
                glyphs += "\u21EA";
            else
                key = std::string(piece);
        }
        if (key.size() == 1) {
            key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        } else {
            bool wordStart = true;
            for (char& c : key) {
                const auto u = static_cast<unsigned char>(c);
                c = static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
                wordStart = std::isspace(u) != 0;
            }
        }
        return glyphs + key;
    }
};

}  // namespace kestramond
