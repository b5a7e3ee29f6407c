#include "Kestramond/library/PillFacts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/windows/WindowCommand.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/ScriptNumber.h"
#include "KestramondCore/model/SystemToggle.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/Url.h"

namespace kestramond {

namespace {

constexpr const char* kFactsSeparator = " · ";

std::string factsAppName(const SliceConfig& pill) {
    return pill.bundleId && !pill.bundleId->empty() ? AppName::display(*pill.bundleId) : "";
}

// The kind's words, then " · " and the app's name when the pill names an app.
std::string factsWithApp(std::string words, const SliceConfig& pill) {
    const std::string app = factsAppName(pill);
    return app.empty() ? words : words + kFactsSeparator + app;
}

std::string factsQuoted(const char* words, const std::optional<std::string>& script) {
    if (!script) return words;
    return std::string(words) + kFactsSeparator + "“" + platform::text::prefixCharacters(*script, 24) + "”";
}

std::string factsLastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return "/";
    return std::string(path.substr(path.rfind('/') + 1));
}

std::string factsWait(const std::optional<std::string>& script) {
    const double ms = script ? scriptNumber(*script).value_or(0) : 0;
    char text[64];
    if (ms < 1000) {
        // Beyond the whole numbers a wait can hold, any finite text will do.
        const double whole = std::trunc(ms);
        if (std::fabs(whole) < 1e15)
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(whole));
        else
            std::snprintf(text, sizeof text, "%g", whole);
        return std::string("Wait") + kFactsSeparator + text + " ms";
    }
    std::snprintf(text, sizeof text, "%g", ms / 1000);
    return std::string("Wait") + kFactsSeparator + text + " s";
}

std::string factsLayout(const SliceConfig& pill) {
    const std::size_t total = pill.placements ? pill.placements->size() : 0;
    const std::size_t filled =
        pill.placements ? static_cast<std::size_t>(std::count_if(
                              pill.placements->begin(), pill.placements->end(),
                              [](const LayoutPlacement& p) { return p.kind != "empty"; }))
                        : 0;
    if (total > 0 && filled == 0)
        return std::string("Layout") + kFactsSeparator + std::to_string(total) + " regions to fill";
    return std::string("Layout") + kFactsSeparator + std::to_string(filled) + " regions";
}

// `chain` holds the run-pill pills being described, so a loop of unlabelled ones ends.
std::string factsOf(const SliceConfig& pill, std::vector<platform::Uuid>& chain) {
    const std::string sep = kFactsSeparator;
    switch (ActionType::from(pill.actionType)) {
        case ActionType::hotkey:
            return pill.hotkey.empty() ? "Shortcut" : "Shortcut" + sep + HotkeyDisplay::format(pill.hotkey);
        case ActionType::paste: return factsQuoted("Text", pill.script);
        case ActionType::launch: return factsWithApp("App", pill);
        case ActionType::url: {
            std::optional<std::string> host = pill.script ? platform::url::host(*pill.script) : std::nullopt;
            if (!host || host->empty()) return "Link";
            for (std::size_t at = host->find("www."); at != std::string::npos; at = host->find("www."))
                host->erase(at, 4);
            return "Link" + sep + *host;
        }
        case ActionType::shell: return "Shell";
        case ActionType::shortcut:
            return pill.script ? "Apple Shortcut" + sep + *pill.script : "Apple Shortcut";
        case ActionType::applescript: return "AppleScript";
        case ActionType::sequence:
            return "Macro" + sep + std::to_string(pill.steps ? pill.steps->size() : 0) + " steps";
        case ActionType::notion: return "Notion";
        case ActionType::file:
            return pill.script && !pill.script->empty() ? "File" + sep + factsLastComponent(*pill.script)
                                                        : "File";
        case ActionType::window: {
            const std::optional<WindowCommand> command =
                pill.script ? WindowCommands::fromRawValue(*pill.script) : std::nullopt;
            return "Window" + sep + (command ? WindowCommands::label(*command) : std::string("action"));
        }
        case ActionType::layout: return factsLayout(pill);
        case ActionType::submenu: {
            const std::size_t count = pill.children ? pill.children->size() : 0;
            return "Folder" + sep + std::to_string(count) + " pill" + (count == 1 ? "" : "s");
        }
        case ActionType::appContext: return factsWithApp("Switch + Context", pill);
        case ActionType::appHotkey: return factsWithApp("Switch + Shortcut", pill);
        case ActionType::appSystem: {
            std::string out = factsWithApp("Switch + System", pill);
            if (const auto toggle = pill.script ? SystemToggle::from(*pill.script) : std::nullopt)
                out += sep + std::string(toggle->displayName());
            return out;
        }
        case ActionType::settings: return "Settings";
        case ActionType::cancelConfirm: return "Cancel";
        case ActionType::addPill: return "Add a pill here";
        case ActionType::focusWindow: return factsWithApp("Window", pill);
        case ActionType::system: {
            const auto toggle = pill.script ? SystemToggle::from(*pill.script) : std::nullopt;
            return "System" + sep + (toggle ? std::string(toggle->displayName()) : std::string("toggle"));
        }
        case ActionType::dial: return "Dial";
        case ActionType::wait: return factsWait(pill.script);
        case ActionType::typeText: return factsQuoted("Type text", pill.script);
        case ActionType::runPill: {
            if (std::find(chain.begin(), chain.end(), pill.id) != chain.end()) return "Run pill";
            const std::optional<platform::Uuid> id =
                pill.script ? platform::Uuid::parse(*pill.script) : std::nullopt;
            const std::optional<SliceConfig> target = id ? PillDispatch::configSlice(*id) : std::nullopt;
            if (!target) return "Run pill";
            if (!target->label.empty()) return "Run pill" + sep + target->label;
            chain.push_back(pill.id);
            return "Run pill" + sep + factsOf(*target, chain);
        }
    }
    return "Shortcut";
}

}  // namespace

std::string PillFacts::whatItDoes(const SliceConfig& pill) {
    std::vector<platform::Uuid> chain;
    return factsOf(pill, chain);
}

}  // namespace kestramond
