/*
 * Decides what to wrap from the clicked face and the kind of pill found there.
 */
#include "KestramondCore/arrange/ArrangeFolderWrap.h"

namespace kestramond {

ArrangeFolderWrap::Verdict ArrangeFolderWrap::verdict(Face face, bool pillIsFolder,
                                                      bool pillIsBlank, bool altExists,
                                                      bool altIsFolder) {
    // For the main face the alternative's state plays no part; a folder or blank pill wraps
    // nothing.
    if (face == Face::main) return pillIsFolder || pillIsBlank ? Verdict::none : Verdict::wrapRow;
    return altExists && !altIsFolder ? Verdict::wrapAlt : Verdict::none;
}

bool ArrangeFolderWrap::openAltStaysOutside(std::optional<int> altSlot) {
    // Having a slot of its own is what makes an alternative parked.
    return altSlot.has_value();
}

}  // namespace kestramond
