#pragma once

// What an option-click in folder mode wraps into a new folder: the whole row, the alternative
// alone, or nothing.

#include <optional>

namespace kestramond {

struct ArrangeFolderWrap {
    enum class Face { main, alt };
    enum class Verdict { wrapRow, wrapAlt, none };

    static Verdict verdict(Face face, bool pillIsFolder, bool pillIsBlank, bool altExists,
                           bool altIsFolder);
    // A parked alternative stays outside the new folder; a riding one goes in with its row.
    static bool openAltStaysOutside(std::optional<int> altSlot);
};

}  // namespace kestramond
