/*
 * Folds five retired open cues into `openMenu` in a pair of copies and returns them, leaving the
 * caller's own containers as they were.
 */
#include "Kestramond/feel/SoundCue.h"

#include <array>
#include <string_view>

namespace kestramond {

namespace {

constexpr std::array<std::string_view, 5> kRetiredOpens{
    "openUniversal", "openContext", "openWindow", "openLauncher", "openCompass"};

}  // namespace

std::pair<std::map<std::string, std::string>, std::set<std::string>> SoundCue::foldRetiredOpens(
    std::map<std::string, std::string> voices, std::set<std::string> off) {
    if (!voices.contains(openMenu)) {
        // The array's order decides: with `openContext` and `openLauncher` both stored, `openMenu`
        // takes the voice of `openContext`.
        for (auto retired : kRetiredOpens) {
            auto it = voices.find(std::string(retired));
            if (it != voices.end()) {
                voices[openMenu] = it->second;
                break;
            }
        }
    }
    if (!off.contains(openMenu)) {
        for (auto retired : kRetiredOpens) {
            if (off.contains(std::string(retired))) {
                off.insert(openMenu);
                break;
            }
        }
    }
    // Erasing comes last because both steps above read the retired entries; a second run finds
    // none and changes nothing.
    for (auto retired : kRetiredOpens) {
        voices.erase(std::string(retired));
        off.erase(std::string(retired));
    }
    return {std::move(voices), std::move(off)};
}

}  // namespace kestramond
