/*
 * Maps what lies under the pointer to an arrange-mode action; the tests run in a fixed order and
 * the first match decides. Whether a folder is open is settled before the hubs and pills, because
 * it changes what the root hub means.
 */
#include "KestramondCore/arrange/ArrangeFolderDoor.h"

namespace kestramond {

ArrangeFolderDoor ArrangeFolderDoor::click(bool folderOpen, bool onRootHub, bool onOpenFolderPill,
                                           bool onClosedFolderPill, bool openedFromRootArrange) {
    if (folderOpen) {
        if (onRootHub || onOpenFolderPill) return openedFromRootArrange ? backToRoot : leaveArrange;
        // While a folder is open, a click on another, closed folder pill does nothing.
        return none;
    }
    if (onRootHub) return leaveArrange;
    if (onClosedFolderPill) return openFolder;
    return none;
}

ArrangeFolderDoor ArrangeFolderDoor::rightClick(bool arranging, bool folderOpen, bool onRootHub,
                                                bool onOpenFolderPill, bool onClosedFolderPill,
                                                bool onClosedAltFolder,
                                                bool openedFromRootArrange, bool onPill,
                                                bool folderMode) {
    if (!arranging) return none;
    if (folderOpen) {
        if (onRootHub) return backToRoot;
        if (onOpenFolderPill) return openedFromRootArrange ? backToRoot : leaveArrange;
    } else {
        if (onRootHub) return leaveArrange;
        if (onClosedFolderPill || onClosedAltFolder) return openFolder;
    }
    // Reached with or without an open folder once no hub or folder case matched, so with one open
    // a closed folder's pill can still open the editor.
    if (onPill && folderMode) return openEditor;
    return none;
}

}  // namespace kestramond
