/*
 * Turns launch arguments into choices and menu scan results into printable lines, keeping a
 * missing flag apart from a wrong value so that the caller can answer each differently.
 */
#include "Kestramond/app/LaunchOptions.h"

#include <algorithm>

#include "Platform/foundation/Text.h"

namespace kestramond {

std::optional<std::string> LaunchOptions::valueAfter(const Arguments& args,
                                                     const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    // The first occurrence decides, and a flag in last place gives nullopt just as an absent one
    // does.
    if (it == args.end() || std::next(it) == args.end()) return std::nullopt;
    return *std::next(it);
}

bool LaunchOptions::contains(const Arguments& args, const std::string& flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

LaunchOptions::Desktop LaunchOptions::desktop(const Arguments& args) {
    // Tested separately because a bare `--desktop` also has no value: it must end as invalid, not
    // automatic.
    if (!contains(args, "--desktop")) return Desktop::automatic;
    const auto name = valueAfter(args, "--desktop");
    if (name == "sim") return Desktop::sim;
    if (name == "x11") return Desktop::x11;
    if (name == "wayland") return Desktop::wayland;
    return Desktop::invalid;
}

LaunchOptions::TabChoice LaunchOptions::settingsTab(const Arguments& args) {
    auto name = valueAfter(args, "--tab");
    if (!name) return {};
    std::string wanted = platform::text::lowercased(*name);
    for (const auto& info : kSettingsTabs) {
        if (platform::text::lowercased(info.title) == wanted ||
            platform::text::lowercased(info.caseName) == wanted)
            return {true, info.tab};
    }
    // A tab was named but matches no title or case name; `{}` above means none was named.
    return {true, std::nullopt};
}

std::vector<std::string> LaunchOptions::menuScanLines(
    const std::string& bundleId,
    const std::optional<std::vector<std::pair<std::string, std::string>>>& hotkeyLabels) {
    if (!hotkeyLabels) return {bundleId + ": not running"};
    auto entries = *hotkeyLabels;
    // Sorts a copy by label. Being stable, it keeps two hotkeys with equal labels in their
    // incoming order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::string> lines;
    lines.push_back(std::to_string(entries.size()) + " named shortcuts in " + bundleId + ":");
    for (const auto& [hotkey, label] : entries) lines.push_back("  " + hotkey + "  " + label);
    return lines;
}

}  // namespace kestramond
