#pragma once

// The simulated desktop's cursor control: it counts the hides in force per display (a show
// without a hide is journaled but counts nothing below zero, as the window server ignores it),
// journals each call, and has switches for a display list that cannot be read and for missing
// private calls.

#include <map>
#include <string>

#include "Platform/appkit/CursorControl.h"
#include "Platform/geometry/Size.h"

namespace platform::sim {

class Desktop;

class SimCursorControl final : public CursorControl {
public:
    explicit SimCursorControl(Desktop& desktop);
    ~SimCursorControl() override;
    void install();

    std::optional<std::vector<std::uint32_t>> activeDisplays() const override;
    std::uint32_t mainDisplay() const override;
    void hideCursor(std::uint32_t display) override;
    void showCursor(std::uint32_t display) override;
    std::optional<PropertyResult> setsCursorInBackground() override;
    std::optional<std::int32_t> cursorSeed() const override;
    std::optional<CursorData> cursorData() const override;
    void setCurrent(const std::string& name) override;

    // A cursor image's size and hot spot, in points.
    struct Metrics {
        Size size;
        Point hot;
        bool operator==(const Metrics&) const = default;
    };
    // The named cursors' metrics (every name `setCurrent` takes); tests may change them.
    std::map<std::string, Metrics> named;
    // Another app shows a cursor: a named one, or any image. Each change moves the seed.
    void showNamed(const std::string& name);
    void showImage(Metrics metrics);
    // The name `setCurrent` was last given; the names it was given, in order.
    const std::string& current() const { return current_; }
    const std::vector<std::string>& setCalls() const { return setCalls_; }
    int dataReads() const { return dataReads_; }

    // Hides in force on a display.
    int hidesOn(std::uint32_t display) const;
    // Hides in force on every display together; zero: the arrow shows everywhere.
    int hidesInForce() const;
    // Shows that had no hide to undo.
    int unmatchedShows() const { return unmatchedShows_; }
    int propertySets() const { return propertySets_; }

    bool displayListFails = false;
    bool privateCallsMissing = false;
    // The cursor symbols (seed, size and data) are missing; the data call fails.
    bool cursorSymbolsMissing = false;
    bool cursorDataFails = false;

private:
    Desktop& desktop_;
    std::map<std::uint32_t, int> hides_;
    int unmatchedShows_ = 0;
    int propertySets_ = 0;
    bool installed_ = false;
    std::int32_t seed_ = 1;
    Metrics shown_;
    std::string current_ = "arrow";
    std::vector<std::string> setCalls_;
    mutable int dataReads_ = 0;
};

}  // namespace platform::sim
