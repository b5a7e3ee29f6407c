#pragma once

// The accessibility bus's roles and states in the Accessibility API's terms: an element's
// "AXRole" and "AXSubrole" from its bus role, the states that shape them, and its parent's role
// (a menu under the menu bar is the bar's item; inside a menu, a submenu's item). Any thread.

#include <cstdint>
#include <string>

namespace platform::atspi {

// The bus's role numbers this backend looks at.
enum class BusRole : std::uint32_t {
    invalid = 0,
    alert = 2,
    checkBox = 7,
    checkMenuItem = 8,
    comboBox = 11,
    dialog = 16,
    fileChooser = 19,
    filler = 20,
    frame = 23,
    glassPane = 24,
    internalFrame = 28,
    layeredPane = 30,
    menu = 33,
    menuBar = 34,
    menuItem = 35,
    optionPane = 36,
    panel = 39,
    passwordText = 40,
    popupMenu = 41,
    pushButton = 43,
    radioButton = 44,
    radioMenuItem = 45,
    rootPane = 46,
    separator = 50,
    splitPane = 53,
    tearoffMenuItem = 59,
    terminal = 60,
    text = 61,
    toggleButton = 62,
    unknown = 67,
    viewport = 68,
    window = 69,
    header = 71,
    application = 75,
    autocomplete = 76,
    editbar = 77,
    entry = 79,
    documentFrame = 82,
    section = 85,
    form = 87,
    documentText = 94,
    documentWeb = 95,
    grouping = 99,
    landmark = 110,
};

// The bus's state bits (bit n of the 64-bit set).
enum class BusState : std::uint32_t {
    active = 1,
    checked = 4,
    defunct = 6,
    editable = 7,
    enabled = 8,
    expanded = 10,
    focusable = 11,
    focused = 12,
    iconified = 15,
    modal = 16,
    multiLine = 17,
    selected = 23,
    sensitive = 24,
    showing = 25,
    singleLine = 26,
    visible = 30,
    checkable = 41,
};

struct BusStates {
    std::uint64_t bits = 0;
    bool has(BusState state) const { return bits >> static_cast<std::uint32_t>(state) & 1; }
};

struct AxRoleNames {
    std::string role;
    std::string subrole;  // empty: none
};

AxRoleNames axRoleOf(std::uint32_t role, BusStates states, std::uint32_t parentRole);

// Roles that stand for a window of their own (a frame, a dialog, an alert).
bool isWindowRole(std::uint32_t role);
// Roles under which a window's menu bar may sit (the containers toolkits wrap it in).
bool mayHoldMenuBar(std::uint32_t role);

}  // namespace platform::atspi
