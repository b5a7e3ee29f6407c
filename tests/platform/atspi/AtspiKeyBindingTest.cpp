// Other apps' key bindings in both toolkits' spellings, read into a menu item's shortcut.

#include <gtest/gtest.h>

#include "Platform/atspi/AtspiKeyBinding.h"
#include "Platform/atspi/AtspiRoles.h"

namespace platform::atspi {
namespace {

constexpr int kShift = MenuShortcut::kShift, kOption = MenuShortcut::kOption,
              kControl = MenuShortcut::kControl, kNoCommand = MenuShortcut::kNoCommand;

struct BindingCase {
    const char* binding;
    std::optional<MenuShortcut> shortcut;
};

MenuShortcut character(const char* c, int modifiers) {
    return {c, 0, modifiers};
}
MenuShortcut named(std::uint16_t key, int modifiers) {
    return {"", key, modifiers};
}

// This test verifies the reader over GTK's three fields and accelerator syntax, Qt's syntax,
// named keys, the Linux modifiers in the system's terms, and what names no single shortcut.
TEST(AtspiKeyBindingTest, BindingsBecomeMenuShortcuts) {
    const BindingCase cases[] = {
        // GTK: "mnemonic;mnemonic path;accelerator".
        {"s;<Alt>f:s;<Primary>s", character("s", kControl | kNoCommand)},
        {"a;<Alt>f:a;<Primary><Shift>s", character("s", kShift | kControl | kNoCommand)},
        {"d;<Alt>e:d;Delete", named(117, kNoCommand)},
        {"u;<Alt>e:m:u;<Alt>Up", named(126, kOption | kNoCommand)},
        {"o;<Alt>e:r:o;<Primary><Alt>u", character("u", kOption | kControl | kNoCommand)},
        {"c;<Alt>h:c;F1", named(122, kNoCommand)},
        {";;<Control>F11", named(103, kControl | kNoCommand)},
        {";;<Primary>plus", character("+", kControl | kNoCommand)},
        {";;<Control>bracketleft", character("[", kControl | kNoCommand)},
        {";;<Primary>KP_Add", character("+", kControl | kNoCommand)},
        {";;<Primary>eacute", character("\u00e9", kControl | kNoCommand)},
        {";;<Control>space", named(49, kControl | kNoCommand)},
        {";;<Primary>ISO_Left_Tab", named(48, kShift | kControl | kNoCommand)},
        {";;<Super>q", character("q", 0)},
        {";;<Primary><Release>w", character("w", kControl | kNoCommand)},
        {";;<ctrl><SHIFT>Page_Down", named(121, kShift | kControl | kNoCommand)},
        // A menu title's binding is its mnemonic alone.
        {"<Alt>f;<Alt>f;", std::nullopt},
        {"n;<Alt>f:n;", std::nullopt},
        {"n;<Alt>f:n", std::nullopt},
        // Qt: the shortcut alone.
        {"Ctrl+Shift+S", character("s", kShift | kControl | kNoCommand)},
        {"Ctrl++", character("+", kControl | kNoCommand)},
        {"Ctrl+Alt+Del", named(117, kOption | kControl | kNoCommand)},
        {"Shift+PgDown", named(121, kShift | kNoCommand)},
        {"Meta+Q", character("q", 0)},
        {"F5", named(96, kNoCommand)},
        {"Esc", named(53, kNoCommand)},
        // A single character alone is a mnemonic; a sequence is no single shortcut.
        {"n", std::nullopt},
        {"Ctrl+K, Ctrl+S", std::nullopt},
        // Nothing a key is named by.
        {"", std::nullopt},
        {";;", std::nullopt},
        {";;<Primary>", std::nullopt},
        {";;<Primary", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"Ctrl+NoSuchKey", std::nullopt},
        {"Fancy+S", std::nullopt},
        {";;<Fancy>s", std::nullopt},
        {";;<Control>Shift_L", std::nullopt},
        {";;<Control>\xff\xfe", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuShortcut(c.binding), c.shortcut) << "binding \"" << c.binding << "\"";
}

// This test verifies the roles that depend on where an element stands or what it holds.
TEST(AtspiKeyBindingTest, RolesInTheirPlace) {
    const auto menu = static_cast<std::uint32_t>(BusRole::menu);
    const auto bar = static_cast<std::uint32_t>(BusRole::menuBar);
    const auto text = static_cast<std::uint32_t>(BusRole::text);
    const auto section = static_cast<std::uint32_t>(BusRole::section);
    const BusStates multiLine{std::uint64_t{1} << static_cast<int>(BusState::multiLine)};
    const BusStates editable{std::uint64_t{1} << static_cast<int>(BusState::editable)};
    EXPECT_EQ(axRoleOf(menu, {}, bar).role, "AXMenuBarItem");
    EXPECT_EQ(axRoleOf(menu, {}, menu).role, "AXMenuItem");
    EXPECT_EQ(axRoleOf(static_cast<std::uint32_t>(BusRole::separator), {}, menu).role,
              "AXMenuItem");
    EXPECT_EQ(axRoleOf(text, {}, 0).role, "AXTextField");
    EXPECT_EQ(axRoleOf(text, multiLine, 0).role, "AXTextArea");
    const AxRoleNames password = axRoleOf(static_cast<std::uint32_t>(BusRole::passwordText), {}, 0);
    EXPECT_EQ(password.role + "/" + password.subrole, "AXTextField/AXSecureTextField");
    const AxRoleNames region = axRoleOf(section, editable, 0);
    EXPECT_EQ(region.role + "/" + region.subrole, "AXGroup/AXContentEditable");
    EXPECT_EQ(axRoleOf(section, {}, 0).subrole, "");
    const AxRoleNames dialog = axRoleOf(static_cast<std::uint32_t>(BusRole::dialog), {}, 0);
    EXPECT_EQ(dialog.role + "/" + dialog.subrole, "AXWindow/AXDialog");
}

}  // namespace
}  // namespace platform::atspi
