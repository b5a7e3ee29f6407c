#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// Which pills may travel in a community preset: only pills that do the same thing on any
// machine. Pills that run commands or scripts, point at files, type into the front app or run
// other pills of the sharer's machine stay out.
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

    // The community preset service. Host and repository are fixed when the system is built; the
    // paths and the query key are fixed here.
    static const std::string& indexURL();
    static const std::string& presetBaseURL();  // ends in "/"; a preset's file name goes after it
    static const std::string& submitURL();
};

}  // namespace kestramond
