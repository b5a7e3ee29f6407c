/*
 * Turns a menu command's title or a key chord into a symbol name by way of two constant tables.
 * Both lookups lower-case their input first, because the table texts are lower case, and both
 * answer none when nothing fits. The title path walks an ordered list and tests for substrings,
 * while the chord path cuts the text at plus signs and looks up the last piece as a whole word.
 * The tables are the only shared state: they are built on first use and not changed afterwards.
 */
#include "KestramondCore/guides/CommandGlyph.h"

#include "Platform/foundation/Text.h"

namespace kestramond {

// Phrases match inside longer words, so a row must stand before any row whose phrase it contains:
// "reopen" before "open", "table" before "tab", "close tab" before both "tab" and "close". Order
// also settles titles that fit two rows: "Hide Sidebar" gets eye.slash because "hide" comes before
// "sidebar", while "Show Sidebar" gets sidebar.left because "show" comes after it.
const std::vector<CommandGlyph::Row>& CommandGlyph::table() {
    // Allocated once and never deleted, so the returned reference stays valid even while other
    // static objects are being destroyed at exit.
    static const std::vector<Row>& rows = *new std::vector<Row>{
        {{"move to trash"}, "trash"},
        {{"get info"}, "info.circle"},
        {{"show inspector"}, "sidebar.right"},
        {{"hide inspector"}, "sidebar.right"},
        {{"zoom in"}, "plus.magnifyingglass"},
        {{"zoom out"}, "minus.magnifyingglass"},
        {{"inspector"}, "sidebar.right"},
        {{"lock screen"}, "lock.fill"},
        {{"log out"}, "rectangle.portrait.and.arrow.right"},
        {{"sign out"}, "rectangle.portrait.and.arrow.right"},
        {{"sign in"}, "person.crop.circle"},
        {{"new tab"}, "plus.rectangle.on.rectangle"},
        {{"close tab"}, "xmark.rectangle"},
        {{"new window"}, "macwindow.badge.plus"},
        {{"incognito"}, "eyeglasses"},
        {{"private"}, "eyeglasses"},
        {{"close window"}, "xmark.square"},
        {{"restore"}, "arrow.uturn.backward"},
        {{"reopen"}, "arrow.uturn.backward"},
        {{"command bar"}, "command"},
        {{"command palette"}, "command"},
        {{"full screen"}, "arrow.up.left.and.arrow.down.right"},
        {{"fullscreen"}, "arrow.up.left.and.arrow.down.right"},
        {{"minimize"}, "minus.circle"},
        {{"minimise"}, "minus.circle"},
        {{"settings"}, "gearshape"},
        {{"preferences"}, "gearshape"},
        {{"quit"}, "xmark.circle"},
        {{"hide"}, "eye.slash"},
        {{"launch"}, "arrow.up.forward.app"},
        {{"open"}, "folder"},
        {{"save"}, "square.and.arrow.down"},
        {{"export"}, "square.and.arrow.up"},
        {{"share"}, "square.and.arrow.up"},
        {{"print"}, "printer"},
        {{"find"}, "magnifyingglass"},
        {{"search"}, "magnifyingglass"},
        {{"copy"}, "doc.on.doc"},
        {{"paste"}, "doc.on.clipboard"},
        {{"cut"}, "scissors"},
        {{"delete"}, "trash"},
        {{"undo"}, "arrow.uturn.backward"},
        {{"redo"}, "arrow.uturn.forward"},
        {{"reload"}, "arrow.clockwise"},
        {{"refresh"}, "arrow.clockwise"},
        {{"bookmark"}, "bookmark"},
        {{"sidebar"}, "sidebar.left"},
        {{"history"}, "clock"},
        {{"download"}, "arrow.down.circle"},
        {{"split"}, "rectangle.split.2x1"},
        {{"pin"}, "pin"},
        {{"mute"}, "speaker.slash"},
        {{"play"}, "play"},
        {{"pause"}, "pause"},
        {{"record"}, "record.circle"},
        {{"note"}, "note.text"},
        {{"comment"}, "text.bubble"},
        {{"link"}, "link"},
        {{"image"}, "photo"},
        {{"photo"}, "photo"},
        {{"table"}, "tablecells"},
        {{"help"}, "questionmark.circle"},
        {{"back"}, "chevron.left"},
        {{"forward"}, "chevron.right"},
        {{"window"}, "macwindow"},
        {{"tab"}, "rectangle.on.rectangle"},
        {{"eject"}, "eject"},
        {{"duplicate"}, "plus.square.on.square"},
        {{"rename"}, "pencil"},
        {{"trash"}, "trash"},
        {{"import"}, "square.and.arrow.down"},
        {{"show"}, "eye"},
        {{"new"}, "plus"},
        {{"close"}, "xmark"},
        {{"add"}, "plus"},
    };
    return rows;
}

// Keys must be lower case and free of "+", since symbolForChord lower-cases the chord and splits
// it at that sign. Synonyms such as "esc" and "escape" need an entry each, as the lookup is exact.
const std::map<std::string, std::string>& CommandGlyph::keyTable() {
    static const std::map<std::string, std::string>& keys = *new std::map<std::string, std::string>{
        {"delete", "delete.left"},
        {"backspace", "delete.left"},
        {"forwarddelete", "delete.right"},
        {"space", "space"},
        {"return", "return"},
        {"enter", "return"},
        {"tab", "arrow.right.to.line"},
        {"escape", "escape"},
        {"esc", "escape"},
        {"left", "arrow.left"},
        {"right", "arrow.right"},
        {"up", "arrow.up"},
        {"down", "arrow.down"},
    };
    return keys;
}

std::optional<std::string> CommandGlyph::symbolForChord(std::string_view chord) {
    const std::string lower = platform::text::lowercased(chord);
    // Views into `lower`, which therefore has to outlive the loop and the lookup.
    std::string_view last;
    std::string_view rest = lower;
    while (!rest.empty()) {
        const std::size_t plus = rest.find('+');
        const std::string_view piece = rest.substr(0, plus);
        // Empty pieces are skipped, so a trailing plus leaves the piece before it: "cmd+Left" ends
        // with "left" and gives arrow.left, but "cmd++" ends with "cmd", which the table lacks,
        // and gives none. Spaces are not trimmed, so "cmd + left" looks for " left" and finds
        // nothing.
        if (!piece.empty()) last = piece;
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    if (last.empty()) return std::nullopt;
    const auto it = keyTable().find(std::string(last));
    if (it == keyTable().end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> CommandGlyph::symbolForTitle(std::string_view title) {
    const std::string lower = platform::text::lowercased(title);
    for (const Row& row : table()) {
        bool all = true;
        // Phrases may occur in any order and may overlap. A row without phrases would match every
        // title and hide all rows below it.
        for (const std::string& word : row.words) all = all && lower.find(word) != std::string::npos;
        if (all) return row.symbol;
    }
    return std::nullopt;
}

}  // namespace kestramond
