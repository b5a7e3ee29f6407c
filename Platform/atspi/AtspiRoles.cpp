#include "Platform/atspi/AtspiRoles.h"

#include <array>
#include <utility>

namespace platform::atspi {

namespace {

struct AtspiRoleRow {
    std::uint32_t role;
    const char* axRole;
    const char* axSubrole;
};

// The roles with an Accessibility role of their own; any other is a group.
constexpr std::array<AtspiRoleRow, 52> kAtspiRoleRows{{
    {2, "AXWindow", "AXDialog"},               // alert
    {5, "AXGroup", ""},                        // calendar
    {7, "AXCheckBox", ""},                     // check box
    {8, "AXMenuItem", ""},                     // check menu item
    {11, "AXComboBox", ""},                    // combo box
    {16, "AXWindow", "AXDialog"},              // dialog
    {23, "AXWindow", "AXStandardWindow"},      // frame
    {26, "AXImage", ""},                       // icon
    {27, "AXImage", ""},                       // image
    {29, "AXStaticText", ""},                  // label
    {31, "AXList", ""},                        // list
    {32, "AXGroup", ""},                       // list item
    {34, "AXMenuBar", ""},                     // menu bar
    {35, "AXMenuItem", ""},                    // menu item
    {37, "AXRadioButton", "AXTabButton"},      // page tab
    {38, "AXTabGroup", ""},                    // page tab list
    {40, "AXTextField", "AXSecureTextField"},  // password text
    {41, "AXMenu", ""},                        // popup menu
    {42, "AXProgressIndicator", ""},           // progress bar
    {43, "AXButton", ""},                      // push button
    {44, "AXRadioButton", ""},                 // radio button
    {45, "AXMenuItem", ""},                    // radio menu item
    {48, "AXScrollBar", ""},                   // scroll bar
    {49, "AXScrollArea", ""},                  // scroll pane
    {50, "AXSplitter", ""},                    // separator
    {51, "AXSlider", ""},                      // slider
    {52, "AXIncrementor", ""},                 // spin button
    {53, "AXSplitGroup", ""},                  // split pane
    {55, "AXTable", ""},                       // table
    {56, "AXCell", ""},                        // table cell
    {59, "AXMenuItem", ""},                    // tearoff menu item
    {60, "AXTextArea", ""},                    // terminal
    {62, "AXCheckBox", "AXToggle"},            // toggle button
    {63, "AXToolbar", ""},                     // tool bar
    {65, "AXOutline", ""},                     // tree
    {66, "AXTable", ""},                       // tree table
    {67, "AXUnknown", ""},                     // unknown
    {69, "AXWindow", "AXStandardWindow"},      // window
    {75, "AXApplication", ""},                 // application
    {76, "AXComboBox", ""},                    // autocomplete
    {77, "AXTextField", ""},                   // editbar
    {81, "AXStaticText", ""},                  // caption
    {83, "AXHeading", ""},                     // heading
    {88, "AXLink", ""},                        // link
    {90, "AXRow", ""},                         // table row
    {91, "AXRow", ""},                         // tree item
    {94, "AXTextArea", ""},                    // document text
    {95, "AXWebArea", ""},                     // document web
    {98, "AXList", ""},                        // list box
    {103, "AXLevelIndicator", ""},             // level bar
    {116, "AXStaticText", ""},                 // static
    {129, "AXMenuButton", ""},                 // push button menu
}};

}  // namespace

AxRoleNames axRoleOf(std::uint32_t role, BusStates states, std::uint32_t parentRole) {
    const auto bus = static_cast<BusRole>(role);
    if (bus == BusRole::menu)
        return {parentRole == static_cast<std::uint32_t>(BusRole::menuBar) ? "AXMenuBarItem"
                                                                           : "AXMenuItem",
                ""};
    // A separator inside a menu is the menu's untitled item, as menus show it.
    if (bus == BusRole::separator && (parentRole == static_cast<std::uint32_t>(BusRole::menu) ||
                                      parentRole == static_cast<std::uint32_t>(BusRole::popupMenu)))
        return {"AXMenuItem", ""};
    if (bus == BusRole::entry || bus == BusRole::text)
        return {states.has(BusState::multiLine) ? "AXTextArea" : "AXTextField", ""};
    for (const auto& row : kAtspiRoleRows)
        if (row.role == role) return {row.axRole, row.axSubrole};
    // Editable content of another role (a page's editable region) is edited as text is.
    if (states.has(BusState::editable)) return {"AXGroup", "AXContentEditable"};
    return {"AXGroup", ""};
}

bool isWindowRole(std::uint32_t role) {
    const auto bus = static_cast<BusRole>(role);
    return bus == BusRole::frame || bus == BusRole::window || bus == BusRole::dialog ||
           bus == BusRole::alert || bus == BusRole::fileChooser;
}

bool mayHoldMenuBar(std::uint32_t role) {
    switch (static_cast<BusRole>(role)) {
        case BusRole::frame:
        case BusRole::window:
        case BusRole::dialog:
        case BusRole::filler:
        case BusRole::panel:
        case BusRole::rootPane:
        case BusRole::layeredPane:
        case BusRole::glassPane:
        case BusRole::internalFrame:
        case BusRole::optionPane:
        case BusRole::splitPane:
        case BusRole::viewport:
        case BusRole::unknown:
        case BusRole::header:
        case BusRole::section:
        case BusRole::grouping:
        case BusRole::form:
        case BusRole::landmark:
            return true;
        default:
            return false;
    }
}

}  // namespace platform::atspi
