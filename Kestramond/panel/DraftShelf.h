#pragma once

// The draft shelf: a small floating card at the left edge of the pointer's screen listing the
// pills recorded with the action recorder. A row is dragged onto a seat of the open ring (with ⌥,
// as the alternative of the pill under it); the ring places it and removes the draft. The shelf
// only shows the library's drafts and forwards the drag. Built on the first recording, shown
// again by each one, ordered out by its own close button. Main thread.

#include <memory>
#include <string>

#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/ui/View.h"

namespace kestramond {

class DraftShelf {
public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 320;
    static constexpr platform::WindowLevel kLevel = 102;
    static constexpr double kInset = 20;

    static DraftShelf& shared();

    // Builds the window on first use, places it on the pointer's screen and orders it front
    // without activating the program.
    void show();
    // 20 points inside the left edge of the pointer's screen (else the main screen), vertically
    // centred; pinned to every space.
    void place();
    // The close button: the window and its view stay for the next recording.
    void hide();

    // None until first shown.
    std::unique_ptr<ZonePanel> panel;
};

struct DraftShelfView {
    PillLibrary* library = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct DraftRow {
    // ⌥ among the trigger engine's live modifier flags.
    static constexpr std::uint64_t kOptionBit = 0x80000;
    static constexpr double kMinimumDrag = 5;

    PillLibrary::Entry entry;

    // Nothing the pill can do yet: no action type and no hotkey.
    bool isDraft() const;
    // The hotkey as a chord, else the action type's name, else nothing.
    std::string summary() const;

    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const DraftRow&) const = default;
};

}  // namespace kestramond
