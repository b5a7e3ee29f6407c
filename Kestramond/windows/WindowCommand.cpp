/*
 * Holds the name, label and place of the window commands in one table, indexed by the command's
 * enum value. Lookups by command index straight into it, the lookup by stored name walks it, and
 * the list of all cases is copied from it once. The picker groups are a separate table with an
 * order of their own. A new command needs its enum value, a higher kCount, a row at the matching
 * index and an entry in one group.
 */
#include "Kestramond/windows/WindowCommand.h"

namespace kestramond {

namespace {

struct WindowCommandRow {
    WindowCommand command;
    std::string name;
    std::string label;
    // Empty means that the command has no fixed place, and callers of frac have to handle that
    // case themselves.
    std::optional<UnitRect> frac;
};

// Row i must describe the command whose enum value is i, because windowCommandRow indexes without
// comparing. Two swapped rows would give two commands each other's name, label and place. One row
// too many does not compile, but one too few does: the last element is then value-initialised,
// with empty texts and the command leftHalf.
const std::array<WindowCommandRow, WindowCommands::kCount>& windowCommandRows() {
    using C = WindowCommand;
    // Shared fractions let neighbouring places meet. The centre two thirds start at 1/6 and are
    // 2/3 wide, so they end at 5/6 and leave 1/6 free on both sides.
    constexpr double third = 1.0 / 3, twoThirds = 2.0 / 3, sixth = 1.0 / 6;
    const std::nullopt_t none = std::nullopt;
    // The y of a place counts from the bottom, so the top places start at 0.5. On a 1440 × 900
    // visible frame at the origin the top right sixth gives x 960, y 450, width 480, height 450.
    // The array is never freed, so references into it stay valid even while the program exits.
    static const auto& rows = *new std::array<WindowCommandRow, WindowCommands::kCount>{{
        {C::leftHalf, "left-half", "Left Half", UnitRect{0, 0, 0.5, 1}},
        {C::rightHalf, "right-half", "Right Half", UnitRect{0.5, 0, 0.5, 1}},
        {C::centerHalf, "center-half", "Center Half", UnitRect{0.25, 0, 0.5, 1}},
        {C::topHalf, "top-half", "Top Half", UnitRect{0, 0.5, 1, 0.5}},
        {C::bottomHalf, "bottom-half", "Bottom Half", UnitRect{0, 0, 1, 0.5}},
        {C::topLeft, "top-left", "Top Left", UnitRect{0, 0.5, 0.5, 0.5}},
        {C::topRight, "top-right", "Top Right", UnitRect{0.5, 0.5, 0.5, 0.5}},
        {C::bottomLeft, "bottom-left", "Bottom Left", UnitRect{0, 0, 0.5, 0.5}},
        {C::bottomRight, "bottom-right", "Bottom Right", UnitRect{0.5, 0, 0.5, 0.5}},
        {C::maximize, "maximize", "Maximize", UnitRect{0, 0, 1, 1}},
        {C::almostMaximize, "almost-maximize", "Almost Maximize", UnitRect{0.05, 0.05, 0.9, 0.9}},
        {C::maximizeHeight, "maximize-height", "Maximize Height", none},
        {C::makeSmaller, "make-smaller", "Make Smaller", none},
        {C::makeLarger, "make-larger", "Make Larger", none},
        {C::center, "center", "Center", none},
        {C::restore, "restore", "Restore", none},
        {C::nextDisplay, "next-display", "Next Display", none},
        {C::prevDisplay, "prev-display", "Previous Display", none},
        {C::firstThird, "first-third", "First Third", UnitRect{0, 0, third, 1}},
        {C::centerThird, "center-third", "Center Third", UnitRect{third, 0, third, 1}},
        {C::lastThird, "last-third", "Last Third", UnitRect{twoThirds, 0, third, 1}},
        {C::firstTwoThirds, "first-two-thirds", "First Two Thirds", UnitRect{0, 0, twoThirds, 1}},
        {C::centerTwoThirds, "center-two-thirds", "Center Two Thirds",
         UnitRect{sixth, 0, twoThirds, 1}},
        {C::lastTwoThirds, "last-two-thirds", "Last Two Thirds", UnitRect{third, 0, twoThirds, 1}},
        {C::firstFourth, "first-fourth", "First Fourth", UnitRect{0, 0, 0.25, 1}},
        {C::secondFourth, "second-fourth", "Second Fourth", UnitRect{0.25, 0, 0.25, 1}},
        {C::thirdFourth, "third-fourth", "Third Fourth", UnitRect{0.5, 0, 0.25, 1}},
        {C::lastFourth, "last-fourth", "Last Fourth", UnitRect{0.75, 0, 0.25, 1}},
        {C::firstThreeFourths, "first-three-fourths", "First Three Fourths",
         UnitRect{0, 0, 0.75, 1}},
        {C::centerThreeFourths, "center-three-fourths", "Center Three Fourths",
         UnitRect{0.125, 0, 0.75, 1}},
        {C::lastThreeFourths, "last-three-fourths", "Last Three Fourths",
         UnitRect{0.25, 0, 0.75, 1}},
        {C::topLeftSixth, "top-left-sixth", "Top Left Sixth", UnitRect{0, 0.5, third, 0.5}},
        {C::topCenterSixth, "top-center-sixth", "Top Center Sixth",
         UnitRect{third, 0.5, third, 0.5}},
        {C::topRightSixth, "top-right-sixth", "Top Right Sixth",
         UnitRect{twoThirds, 0.5, third, 0.5}},
        {C::bottomLeftSixth, "bottom-left-sixth", "Bottom Left Sixth", UnitRect{0, 0, third, 0.5}},
        {C::bottomCenterSixth, "bottom-center-sixth", "Bottom Center Sixth",
         UnitRect{third, 0, third, 0.5}},
        {C::bottomRightSixth, "bottom-right-sixth", "Bottom Right Sixth",
         UnitRect{twoThirds, 0, third, 0.5}},
        {C::moveLeft, "move-left", "Move Left", none},
        {C::moveRight, "move-right", "Move Right", none},
        {C::moveUp, "move-up", "Move Up", none},
        {C::moveDown, "move-down", "Move Down", none},
    }};
    return rows;
}

// The enum value is the index: centerHalf has value 2 and reads the third row. Only real
// enumerators may be passed.
const WindowCommandRow& windowCommandRow(WindowCommand command) {
    return windowCommandRows()[static_cast<std::size_t>(command)];
}

}  // namespace

const std::array<WindowCommand, WindowCommands::kCount>& WindowCommands::allCases() {
    // The lambda fills a local array first, so the static is complete before a caller on any
    // thread can see it.
    static const auto& all = *new std::array<WindowCommand, kCount>([] {
        std::array<WindowCommand, kCount> out{};
        for (std::size_t i = 0; i < kCount; ++i) out[i] = windowCommandRows()[i].command;
        return out;
    }());
    return all;
}

const std::string& WindowCommands::rawValue(WindowCommand command) {
    return windowCommandRow(command).name;
}

// Stops at the first equal name, so the stored names must be unique. An unknown or empty name
// passes all 41 rows and gives none.
std::optional<WindowCommand> WindowCommands::fromRawValue(std::string_view name) {
    for (const auto& row : windowCommandRows())
        if (row.name == name) return row.command;
    return std::nullopt;
}

const std::string& WindowCommands::label(WindowCommand command) {
    return windowCommandRow(command).label;
}

std::optional<UnitRect> WindowCommands::frac(WindowCommand command) {
    return windowCommandRow(command).frac;
}

// Group order is independent of the enum: Halves puts the centre between left and right, where the
// enum has it third. Nothing here ties the groups to the table, so both have to be edited
// together.
const std::vector<WindowCommands::Group>& WindowCommands::groups() {
    using W = WindowCommand;
    static const std::vector<Group> table{
        {"Halves", {W::leftHalf, W::centerHalf, W::rightHalf, W::topHalf, W::bottomHalf}},
        {"Quarters", {W::topLeft, W::topRight, W::bottomLeft, W::bottomRight}},
        {"Maximize & Size",
         {W::maximize, W::almostMaximize, W::maximizeHeight, W::makeSmaller, W::makeLarger,
          W::center, W::restore}},
        {"Displays", {W::nextDisplay, W::prevDisplay}},
        {"Thirds",
         {W::firstThird, W::centerThird, W::lastThird, W::firstTwoThirds, W::centerTwoThirds,
          W::lastTwoThirds}},
        {"Fourths",
         {W::firstFourth, W::secondFourth, W::thirdFourth, W::lastFourth, W::firstThreeFourths,
          W::centerThreeFourths, W::lastThreeFourths}},
        {"Sixths",
         {W::topLeftSixth, W::topCenterSixth, W::topRightSixth, W::bottomLeftSixth,
          W::bottomCenterSixth, W::bottomRightSixth}},
        {"Move", {W::moveLeft, W::moveRight, W::moveUp, W::moveDown}},
    };
    return table;
}

}  // namespace kestramond
