#pragma once

// What a click or a right-click means in arrange mode over the hubs and folder pills.

#include <cstdint>

namespace kestramond {

class ArrangeFolderDoor {
public:
    enum Value : std::uint8_t { openFolder, backToRoot, leaveArrange, openEditor, none };
    constexpr ArrangeFolderDoor() = default;
    // Implicit both ways, so a verdict reads and switches like its case.
    constexpr ArrangeFolderDoor(Value v) : value_(v) {}
    constexpr operator Value() const { return value_; }

    // With a folder open, the root hub or the open folder's pill goes back to the root ring
    // when the folder was opened from the root's arrange mode, and leaves arrange otherwise.
    static ArrangeFolderDoor click(bool folderOpen, bool onRootHub, bool onOpenFolderPill,
                                   bool onClosedFolderPill, bool openedFromRootArrange);
    // Unlike a click, a right-click on the root hub with a folder open always goes back.
    static ArrangeFolderDoor rightClick(bool arranging, bool folderOpen, bool onRootHub,
                                        bool onOpenFolderPill, bool onClosedFolderPill,
                                        bool onClosedAltFolder, bool openedFromRootArrange,
                                        bool onPill, bool folderMode);

private:
    Value value_ = none;
};

}  // namespace kestramond
