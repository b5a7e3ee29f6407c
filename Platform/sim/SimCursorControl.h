#pragma once

// The simulated desktop's cursor control: it counts the hides in force per display (a show
// without a hide is journaled but counts nothing below zero, as the window server ignores it),
// journals each call, and has switches for a display list that cannot be read and for missing
// private calls.

#include <map>

#include "Platform/appkit/CursorControl.h"

namespace platform::sim {

class Desktop;

class SimCursorControl final : public CursorControl {
public:
    explicit SimCursorControl(Desktop& desktop) : desktop_(desktop) {}
    ~SimCursorControl() override;
    void install();

    std::optional<std::vector<std::uint32_t>> activeDisplays() const override;
    std::uint32_t mainDisplay() const override;
    void hideCursor(std::uint32_t display) override;
    void showCursor(std::uint32_t display) override;
    std::optional<PropertyResult> setsCursorInBackground() override;

    // Hides in force on a display.
    int hidesOn(std::uint32_t display) const;
    // Hides in force on every display together; zero: the arrow shows everywhere.
    int hidesInForce() const;
    // Shows that had no hide to undo.
    int unmatchedShows() const { return unmatchedShows_; }
    int propertySets() const { return propertySets_; }

    bool displayListFails = false;
    bool privateCallsMissing = false;

private:
    Desktop& desktop_;
    std::map<std::uint32_t, int> hides_;
    int unmatchedShows_ = 0;
    int propertySets_ = 0;
    bool installed_ = false;
};

}  // namespace platform::sim
