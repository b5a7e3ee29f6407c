// The shared folder: pill files and community presets the user drops into "shared" beside the
// configuration, offered as they are stored. Read again only when the folder's date changes.

#include <exception>

#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/foundation/Files.h"

namespace kestramond {

namespace {

// Violations as a bracketed list of quoted texts: ["a", "b"].
std::string sharedQuotedList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += '"';
        for (char c : texts[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "]";
}

// A file that holds a pill the sharing policy refuses is refused whole, whatever its form.
bool sharedRefused(const std::filesystem::path& file, const std::vector<SliceConfig>& pills) {
    const std::vector<std::string> violations = CommunityPreset::violationsOf(pills);
    if (violations.empty()) return false;
    DebugLog::write([&] {
        return "[SHARED] refused '" + file.filename().string() + "': " + sharedQuotedList(violations);
    });
    return true;
}

std::vector<PillLibrary::SharedPill> sharedPillsOf(const std::filesystem::path& file) {
    const platform::FileContents bytes = platform::Files::read(file);
    if (!bytes.ok()) return {};
    try {
        const CommunityPreset preset = CommunityPreset::decode(bytes.bytes);
        if (sharedRefused(file, preset.pills)) return {};
        std::vector<PillLibrary::SharedPill> pills;
        for (const SliceConfig& pill : preset.pills) pills.push_back({preset.name, pill});
        return pills;
    } catch (const std::exception&) {
    }
    try {
        std::vector<SliceConfig> pill = {SliceConfig::decode(bytes.bytes)};
        if (sharedRefused(file, pill)) return {};
        CommunityPreset::dropUncheckedKeys(pill);
        return {{file.stem().string(), std::move(pill.front())}};
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::filesystem::path PillLibrary::sharedDir() const {
    const std::filesystem::path dir = AppPaths::configDir() / kSharedFolder;
    platform::Files::createDirectories(dir);
    return dir;
}

std::optional<platform::Date> PillLibrary::sharedStamp() const {
    const std::optional<platform::FileInfo> info = platform::Files::info(sharedDir());
    if (!info) return std::nullopt;
    return info->modified;
}

std::vector<PillLibrary::SharedPill> PillLibrary::sharedPills() {
    const std::optional<platform::Date> stamp = sharedStamp();
    if (sharedPillsCache_ && sharedPillsCache_->stamp == stamp) return sharedPillsCache_->pills;
    const std::filesystem::path dir = sharedDir();
    const std::optional<std::vector<std::string>> names = platform::Files::list(dir);
    if (!names) return {};
    std::vector<SharedPill> pills;
    for (const std::string& name : *names) {
        const std::filesystem::path file = dir / name;
        if (file.extension() != ".json") continue;
        for (SharedPill& pill : sharedPillsOf(file)) pills.push_back(std::move(pill));
    }
    sharedPillsCache_ = SharedPillsCache{stamp, pills};
    return pills;
}

}  // namespace kestramond
