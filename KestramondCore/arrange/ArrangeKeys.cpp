/*
 * Translates one key press into an arrange-mode step, or none when the state, the modifiers or the
 * character rule it out.
 */
#include "KestramondCore/arrange/ArrangeKeys.h"

namespace kestramond {

const char* ArrangeKeys::name(Step step) {
    switch (step) {
        case Step::undo:
            return "undo";
        case Step::redo:
            return "redo";
        case Step::folderMode:
            return "folderMode";
    }
    // Reached only by a value outside the enum; it keeps the result a valid string.
    return "undo";
}

std::optional<ArrangeKeys::Step> ArrangeKeys::step(const std::optional<std::string>& character,
                                                   bool command, bool shift, bool control,
                                                   bool option, bool arranging,
                                                   bool ourFieldHasKeys, bool editorOverRing) {
    // Tested before the character, so an F typed into a field is not taken as the folder-mode key.
    if (!arranging || ourFieldHasKeys || editorOverRing || control || option) return std::nullopt;
    if (!character || character->empty()) return std::nullopt;
    // Only the two ASCII letters matter, so a byte-wise lower case is enough here.
    std::string lower = *character;
    // Shift can deliver "Z", which must still match for redo. Bytes outside A to Z stay as they
    // are.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "z" && command) return shift ? Step::redo : Step::undo;
    // Shift is not looked at, so f and F both match, while Command-F gives none.
    if (lower == "f" && !command) return Step::folderMode;
    return std::nullopt;
}

}  // namespace kestramond
