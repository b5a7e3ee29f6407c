#pragma once

// Moving the old menus into layers must neither lose a pill nor duplicate one. Two censuses
// check it from two sides: `LayersCensus` over the ids the migration itself saw, and
// `RawLayersCensus` straight over the JSON of the old file and of the migrated one, without
// trusting the decoder.

#include <string>
#include <vector>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct LayersCensus {
    std::vector<platform::Uuid> before;  // every pill id of the old input, whole trees
    std::vector<platform::Uuid> after;   // every pill id of the migrated menus and site lists

    // Both sides hold the same ids the same number of times.
    bool equal() const;
    // Ids that occur more than once in `before`, each once, ascending.
    std::vector<platform::Uuid> duplicatesBefore() const;

    bool operator==(const LayersCensus&) const = default;
};

struct RawLayersCensus {
    int pillsIn = 0;
    int pillsOut = 0;
    std::vector<std::string> idsIn;  // upper-cased, in walk order
    std::vector<std::string> idsOut;
    std::vector<std::string> missing;           // fewer times in the migrated file
    std::vector<std::string> extra;             // more times in the migrated file
    std::vector<std::string> unknown;           // only in the migrated file
    std::vector<std::string> duplicatedInFile;  // more than once in the old file

    // Both arguments are the top-level JSON objects of the two files. Pills are counted at every
    // depth (folder children and alternatives); first layers that hold pills made during the
    // move (a rebuilt switcher, the factory deck) are left out.
    static RawLayersCensus count(const platform::Json& legacy, const platform::Json& migrated);

    // The old file's pills that carry no string id.
    int idless() const;
    // Counts equal, nothing missing or extra, and no unknown id unless the old file had pills
    // without one (then new ids on the migrated side are not held against the move).
    bool equal() const;

    bool operator==(const RawLayersCensus&) const = default;
};

}  // namespace kestramond
