#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestramond {

// The kinds of pill action. A pill stores its kind as the case name (its raw value); any text
// that is not one of them reads as a hotkey. Used like an enum: `ActionType::paste`, `switch`.
class ActionType {
public:
    enum Case : std::uint8_t {
        hotkey,
        paste,
        launch,
        url,
        shell,
        shortcut,
        applescript,
        sequence,
        notion,
        file,
        window,
        layout,
        submenu,
        appContext,
        appHotkey,
        appSystem,
        settings,
        cancelConfirm,
        addPill,
        focusWindow,
        system,
        dial,
        wait,
        typeText,
        runPill,
    };
    static constexpr std::size_t caseCount = 25;

    constexpr ActionType(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }

    // How every stored kind is read: absent, empty or unknown text is a hotkey.
    static ActionType from(std::optional<std::string_view> stored);
    // Exact, case-sensitive.
    static std::optional<ActionType> fromRawValue(std::string_view raw);
    static std::span<const ActionType> allCases();

    std::string_view rawValue() const;
    std::string_view displayName() const;
    std::string_view symbol() const;  // a system symbol name
    std::string_view blurb() const;
    // The label of a macro step of this kind; the display name where it has none of its own.
    std::string_view stepLabel() const;
    // May wait out the undo window before it runs.
    bool undoAllowed() const;
    // Names an app in the pill's bundle id.
    bool carriesBundleId() const;
    // Keeps its value in the pill's script (the others: hotkey, bundle id, children).
    bool storesValueInScript() const;
    // A macro step may have this kind (exactly the kinds of `stepList`).
    bool takesSteps() const;
    bool isSwitchFamily() const;
    std::string_view switchSubLabel() const;

    static std::span<const ActionType> switchFamily();
    static constexpr std::string_view switchGroupTag = "switch";
    // The 17 kinds a user can pick for a pill, in picker order.
    static std::span<const ActionType> pickerList();
    // The 16 kinds a macro step can have, in order.
    static std::span<const ActionType> stepList();

    // One entry of the type picker; the switch family shares one entry.
    struct PickerEntry {
        std::string_view tag;
        std::string_view label;
        std::string_view icon;
        bool operator==(const PickerEntry&) const = default;
    };
    static std::vector<PickerEntry> groupedEntries();

    // What a pill of this kind still lacks before it can be saved, or nothing when complete.
    // The hotkey is never trimmed; "trimmed" elsewhere means spaces and tabs only.
    std::optional<std::string_view> missing(std::string_view hotkey, std::string_view bundleId,
                                            std::string_view script, int filledRegions) const;
    bool isComplete(std::string_view hotkey, std::string_view bundleId, std::string_view script,
                    int filledRegions) const;

private:
    Case value_;
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::ActionType> {
    std::size_t operator()(kestramond::ActionType t) const noexcept {
        return std::hash<int>{}(static_cast<int>(static_cast<kestramond::ActionType::Case>(t)));
    }
};
