/*
 * Keeps a simulated cursor: which image is shown, a seed that moves with each image change, and a
 * count of hides per display. Apps' calls and the test's own changes both end in `showImage`, so
 * the seed covers either source. Hides and shows are journaled on the desktop, and image sizes are
 * kept in points and scaled to pixels only when the cursor data is read. Nothing here locks.
 */
#include "Platform/sim/SimCursorControl.h"

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

namespace {

// The simulated system's cursors, in points: alike shapes share an image size and hot spot
// (the column and row cursors are the resize cursors; the frame cursors share per axis).
std::map<std::string, SimCursorControl::Metrics> simNamedCursors() {
    using M = SimCursorControl::Metrics;
    // Shared by several names below, so those cursors can't be told apart by size and hot spot
    // alone.
    const M leftRight{{24, 16}, {12, 8}}, upDown{{16, 24}, {8, 12}}, diag{{22, 22}, {11, 11}};
    return {
        {"arrow", M{{17, 23}, {4, 4}}},
        {"iBeam", M{{9, 18}, {4.5, 9}}},
        {"iBeamVertical", M{{18, 9}, {9, 4.5}}},
        {"crosshair", M{{23, 23}, {11.5, 11.5}}},
        {"pointingHand", M{{17, 18}, {6, 1}}},
        {"openHand", M{{16, 16}, {8, 8}}},
        {"closedHand", M{{16, 16}, {8, 8.5}}},
        {"resizeLeft", M{{20, 16}, {9, 8}}},
        {"resizeRight", M{{20, 16}, {11, 8}}},
        {"resizeLeftRight", leftRight},
        {"resizeUp", M{{16, 20}, {8, 9}}},
        {"resizeDown", M{{16, 20}, {8, 11}}},
        {"resizeUpDown", upDown},
        {"operationNotAllowed", M{{22, 22}, {5, 5}}},
        {"dragCopy", M{{21, 23}, {4, 4}}},
        {"dragLink", M{{17, 23}, {4.5, 4}}},
        {"contextualMenu", M{{26, 23}, {4, 4}}},
        {"disappearingItem", M{{24, 24}, {12, 12}}},
        {"columnResize", leftRight},
        {"rowResize", upDown},
        {"frameResizeLeft", leftRight},
        {"frameResizeRight", leftRight},
        {"frameResizeTop", upDown},
        {"frameResizeBottom", upDown},
        {"frameResizeTopLeft", diag},
        {"frameResizeTopRight", M{{22, 22}, {11, 11.5}}},
        {"frameResizeBottomLeft", M{{22, 22}, {11, 11.5}}},
        {"frameResizeBottomRight", diag},
    };
}

}  // namespace

// `named` is filled before the body looks up the arrow. Assigning `shown_` directly, not through
// `showImage`, leaves the seed at its starting value of 1.
SimCursorControl::SimCursorControl(Desktop& desktop) : named(simNamedCursors()), desktop_(desktop) {
    shown_ = named.at("arrow");
}

SimCursorControl::~SimCursorControl() {
    // Another control may have been installed since; it is left in place, and only this object's
    // own registration is cleared.
    if (installed_ && CursorControl::installed() == this) CursorControl::install(nullptr);
}

void SimCursorControl::install() {
    installed_ = true;
    CursorControl::install(this);
}

std::optional<std::vector<std::uint32_t>> SimCursorControl::activeDisplays() const {
    if (displayListFails) return std::nullopt;
    std::vector<std::uint32_t> ids;
    std::uint32_t place = 0;
    for (const SimScreen& screen : desktop_.screens()) {
        ++place;
        // A screen without an id gets its 1-based place in the list: ids 0, 7, 0 become 1, 7, 3.
        ids.push_back(screen.displayID ? screen.displayID : place);
    }
    // A desktop without screens answers like a display list that can't be read.
    if (ids.empty()) return std::nullopt;
    return ids;
}

// The first screen is the main one. The fallback to 1 matches the id that `activeDisplays` gives a
// first screen without its own.
std::uint32_t SimCursorControl::mainDisplay() const {
    if (desktop_.screens().empty()) return 1;
    const std::uint32_t id = desktop_.screens().front().displayID;
    return id ? id : 1;
}

void SimCursorControl::hideCursor(std::uint32_t display) {
    // Hides nest: two hides on a display need two shows before its count is back to zero.
    ++hides_[display];
    desktop_.journal().record(CursorCalled{CursorCalled::Call::hide, display});
}

void SimCursorControl::showCursor(std::uint32_t display) {
    auto it = hides_.find(display);
    // A show with nothing to undo is tallied apart and never takes the count below zero, so the
    // next hide still counts as one.
    if (it == hides_.end() || it->second == 0)
        ++unmatchedShows_;
    else
        --it->second;
    desktop_.journal().record(CursorCalled{CursorCalled::Call::show, display});
}

std::optional<CursorControl::PropertyResult> SimCursorControl::setsCursorInBackground() {
    if (privateCallsMissing) return std::nullopt;
    // Counted only when the private calls exist, so `propertySets` stays put while they are
    // missing.
    ++propertySets_;
    return PropertyResult{0x1d03, 0};
}

std::optional<std::int32_t> SimCursorControl::cursorSeed() const {
    if (cursorSymbolsMissing) return std::nullopt;
    return seed_;
}

std::optional<CursorControl::CursorData> SimCursorControl::cursorData() const {
    if (cursorSymbolsMissing) return std::nullopt;
    // Counted before the failure switch is checked: a read that fails still counts, but one with
    // the symbols missing does not.
    ++dataReads_;
    if (cursorDataFails) return std::nullopt;
    // In pixels of the screen under the pointer.
    double scale = 2;
    const Point at = desktop_.pointer();
    for (const SimScreen& screen : desktop_.screens())
        if (screen.frame.contains(at)) {
            scale = screen.scale;
            break;
        }
    return CursorData{Rect(0, 0, shown_.size.width * scale, shown_.size.height * scale),
                      Point(shown_.hot.x * scale, shown_.hot.y * scale)};
}

void SimCursorControl::setCurrent(const std::string& name) {
    // The name is recorded even when `named` lacks it; in that case the image and the seed stay as
    // they were.
    setCalls_.push_back(name);
    current_ = name;
    showNamed(name);
}

void SimCursorControl::showNamed(const std::string& name) {
    auto it = named.find(name);
    if (it != named.end()) showImage(it->second);
}

void SimCursorControl::showImage(Metrics metrics) {
    shown_ = metrics;
    // Moves on every call, even when the new image equals the one already shown.
    ++seed_;
}

int SimCursorControl::hidesOn(std::uint32_t display) const {
    auto it = hides_.find(display);
    return it == hides_.end() ? 0 : it->second;
}

int SimCursorControl::hidesInForce() const {
    int n = 0;
    // Sums over displays: two hides on one and one on another give 3. Unmatched shows do not lower
    // it.
    for (const auto& [display, count] : hides_) n += count;
    return n;
}

}  // namespace platform::sim
