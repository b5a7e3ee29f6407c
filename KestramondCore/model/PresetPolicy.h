#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestramond {

// Which pills may come from outside (a community preset, a pill file in the shared folder) or go
// out in one: only pills that do the same thing on any machine. Pills that run commands, scripts,
// Shortcuts or other pills of the machine, point at files or open anything but a web page, or
// type a command into the front app and press Return stay out.
struct PresetPolicy {
    static constexpr int schema = 1;

    using Names = std::set<std::string, std::less<>>;
    static const Names& allowedActionTypes();
    // Refused kinds, for reference; decisions rest on the allowed set alone.
    static const Names& blockedActionTypes();
    // The old macro step kinds a shared sequence may hold.
    static const Names& allowedMacroStepKinds();

    // An absent kind counts as "hotkey"; an empty one does not. A sequence travels only when
    // every one of its step kinds may.
    static bool isExportable(std::optional<std::string_view> actionType,
                             const std::vector<std::string>& macroStepKinds);
    // Why a pill of this kind may not be shared.
    static std::string_view reason(std::optional<std::string_view> actionType);

    // One pill's action as the policy weighs it.
    struct Action {
        std::optional<std::string_view> actionType;
        std::string_view script;  // the pill's text, link, page or command
        std::string_view hotkey;
        bool pasteThenReturn = false;
        std::vector<std::pair<std::string_view, std::string_view>> steps;  // macro kind, value
    };
    // Whether an action types text into the app in front, and whether it presses Return (a
    // line break typed or pasted counts: a terminal runs the line either way).
    struct Reach {
        bool types = false;
        bool pressesReturn = false;
        Reach& operator|=(const Reach& other) {
            types = types || other.types;
            pressesReturn = pressesReturn || other.pressesReturn;
            return *this;
        }
    };
    static Reach reach(const Action& action);
    // Why the action may not come from outside (its kind, a macro step, a link that is not a web
    // page, typing a command and running it), or none when it may.
    static std::optional<std::string_view> refusal(const Action& action);
    // The reason for pills that, with the pills they run after them, type and press Return.
    static constexpr std::string_view kTypesAndReturns = "types text and presses Return";
    static constexpr std::string_view kNotAWebLink = "opens something on this Mac, not a web page";

    // The community preset service. Host and repository are fixed when the system is built; the
    // paths and the query key are fixed here.
    static const std::string& indexURL();
    static const std::string& presetBaseURL();  // ends in "/"; a preset's file name goes after it
    static const std::string& submitURL();
};

}  // namespace kestramond
