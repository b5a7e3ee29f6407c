#include "Kestramond/editor/SymbolCatalog.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/SymbolBundle.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::Json;

// Display names of the system's category keys, for categories whose list gives none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 29> kSymbolCategoryLabels{{
    {"whatsnew", "What's New"},
    {"objectsandtools", "Objects & Tools"},
    {"cameraandphotos", "Camera & Photos"},
    {"privacyandsecurity", "Privacy & Security"},
    {"textformatting", "Text Formatting"},
    {"communication", "Communication"},
    {"connectivity", "Connectivity"},
    {"transportation", "Transportation"},
    {"automotive", "Automotive"},
    {"accessibility", "Accessibility"},
    {"human", "Human"},
    {"fitness", "Fitness"},
    {"nature", "Nature"},
    {"editing", "Editing"},
    {"media", "Media"},
    {"keyboard", "Keyboard"},
    {"commerce", "Commerce"},
    {"time", "Time"},
    {"health", "Health"},
    {"shapes", "Shapes"},
    {"arrows", "Arrows"},
    {"indices", "Indices"},
    {"math", "Math"},
    {"devices", "Devices"},
    {"gaming", "Gaming"},
    {"weather", "Weather"},
    {"maps", "Maps"},
    {"home", "Home"},
    {"draw", "Draw"},
}};

// Read once; forgotten between tests.
struct SymbolCatalogCache {
    std::optional<std::vector<std::string>> all;
    std::optional<std::vector<SymbolCatalog::Category>> categories;
    std::optional<std::map<std::string, std::vector<std::string>>> searchTerms;
    std::optional<std::vector<std::string>> recents;
};

SymbolCatalogCache& symbolCatalogCache() {
    static SymbolCatalogCache& cache = []() -> SymbolCatalogCache& {
        auto* made = new SymbolCatalogCache;  // kept for the life of the process
        platform::ResetHooks::add("SymbolCatalog", [made] { *made = SymbolCatalogCache{}; });
        return *made;
    }();
    return cache;
}

// The bundle's shapes: a file is used only when its whole value has the wanted shape.
std::optional<std::vector<std::string>> symbolStrings(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const Json& item : value) {
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::optional<std::vector<std::string>> symbolOrder() {
    const std::optional<Json> file = platform::SymbolBundle::read("symbol_order.plist");
    return file ? symbolStrings(*file) : std::nullopt;
}

std::optional<std::map<std::string, std::vector<std::string>>> symbolMembership() {
    const std::optional<Json> file = platform::SymbolBundle::read("symbol_categories.plist");
    if (!file || !file->is_object()) return std::nullopt;
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [name, keys] : file->items()) {
        std::optional<std::vector<std::string>> list = symbolStrings(keys);
        if (!list) return std::nullopt;
        out.emplace(name, std::move(*list));
    }
    return out;
}

std::optional<std::vector<Json>> symbolCategoryList() {
    const std::optional<Json> file = platform::SymbolBundle::read("categories.plist");
    if (!file || !file->is_array()) return std::nullopt;
    std::vector<Json> out;
    for (const Json& entry : *file) {
        if (!entry.is_object()) return std::nullopt;
        out.push_back(entry);
    }
    return out;
}

std::string symbolCategoryLabel(const Json& entry, const std::string& key) {
    if (const auto it = entry.find("label");
        it != entry.end() && it->is_string() && !it->get<std::string>().empty())
        return it->get<std::string>();
    for (const auto& [known, label] : kSymbolCategoryLabels)
        if (known == key) return std::string(label);
    std::string shown = key;
    // The key with its first character upper-cased (keys are ASCII).
    if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
        shown[0] = static_cast<char>(shown[0] - 32);
    return shown;
}

std::vector<SymbolCatalog::Category> symbolBuildCategories() {
    const std::vector<std::string>& all = SymbolCatalog::all();
    if (all.empty()) return {};
    const auto list = symbolCategoryList();
    const auto membership = symbolMembership();
    if (!list || !membership) return {};
    std::map<std::string, std::vector<std::string>> members;
    for (const std::string& name : all) {
        const auto keys = membership->find(name);
        if (keys == membership->end()) continue;
        for (const std::string& key : keys->second) members[key].push_back(name);
    }
    std::vector<SymbolCatalog::Category> out;
    for (const Json& entry : *list) {
        const auto keyIt = entry.find("key");
        if (keyIt == entry.end() || !keyIt->is_string()) continue;
        const std::string key = keyIt->get<std::string>();
        if (key == "all" || key == "variable" || key == "multicolor") continue;
        const auto found = members.find(key);
        if (found == members.end() || found->second.empty()) continue;
        const auto iconIt = entry.find("icon");
        std::string icon = iconIt != entry.end() && iconIt->is_string()
                               ? iconIt->get<std::string>()
                               : std::string(SymbolCatalog::kDefaultCategoryIcon);
        out.push_back({key, symbolCategoryLabel(entry, key), std::move(icon), found->second});
    }
    return out;
}

std::filesystem::path symbolRecentsPath() {
    return AppPaths::configDir() / SymbolRecents::kFileName;
}

}  // namespace

const std::vector<std::string>& SymbolCatalog::all() {
    auto& cache = symbolCatalogCache();
    if (!cache.all) cache.all = symbolOrder().value_or(std::vector<std::string>{});
    return *cache.all;
}

const std::vector<SymbolCatalog::Category>& SymbolCatalog::categories() {
    auto& cache = symbolCatalogCache();
    if (!cache.categories) cache.categories = symbolBuildCategories();
    return *cache.categories;
}

const std::map<std::string, std::vector<std::string>>& SymbolCatalog::searchTerms() {
    auto& cache = symbolCatalogCache();
    if (cache.searchTerms) return *cache.searchTerms;
    std::map<std::string, std::vector<std::string>> terms;
    if (const std::optional<Json> file = platform::SymbolBundle::read("symbol_search.plist");
        file && file->is_object())
        for (const auto& [name, value] : file->items())
            if (auto list = symbolStrings(value)) terms.emplace(name, std::move(*list));
    cache.searchTerms = std::move(terms);
    return *cache.searchTerms;
}

std::vector<std::string> SymbolCatalog::search(std::string_view query) {
    const std::string lower = platform::text::lowercased(query);
    const std::string_view q = platform::text::trimWhitespace(lower);
    if (q.empty()) return all();
    std::vector<std::string> direct, byTerm;
    for (const std::string& name : all()) {
        if (name.find(q) != std::string::npos) {
            direct.push_back(name);
            continue;
        }
        const auto& terms = searchTerms();
        const auto found = terms.find(name);
        if (found == terms.end()) continue;
        for (const std::string& term : found->second)
            if (platform::text::lowercased(term).find(q) != std::string::npos) {
                byTerm.push_back(name);
                break;
            }
    }
    direct.insert(direct.end(), byTerm.begin(), byTerm.end());
    return direct;
}

const std::vector<std::string>& SymbolRecents::names() {
    auto& cache = symbolCatalogCache();
    if (cache.recents) return *cache.recents;
    const platform::FileContents file = platform::Files::read(symbolRecentsPath());
    cache.recents = file.ok() ? decode(file.bytes) : std::vector<std::string>{};
    return *cache.recents;
}

std::vector<std::string> SymbolRecents::decode(std::string_view bytes) {
    try {
        if (auto list = symbolStrings(platform::parseJson(bytes))) return std::move(*list);
    } catch (const std::exception&) {
        // Not JSON (or a number past every range): the recents start empty, and the next pick
        // writes a valid file.
    }
    return {};
}

std::string SymbolRecents::encode(const std::vector<std::string>& names) {
    return platform::writeJsonCompact(Json(names));
}

void SymbolRecents::record(const std::string& name) {
    if (name.empty()) return;
    names();
    std::vector<std::string>& list = *symbolCatalogCache().recents;
    std::erase(list, name);
    list.insert(list.begin(), name);
    if (list.size() > kLimit) list.resize(kLimit);
    // A failed write leaves this run's list in memory.
    (void)platform::Files::createDirectories(AppPaths::configDir());
    (void)platform::Files::writeAtomically(symbolRecentsPath(), encode(list));
}

}  // namespace kestramond
