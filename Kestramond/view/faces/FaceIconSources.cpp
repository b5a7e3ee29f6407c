#include "Kestramond/view/faces/FaceIconSources.h"

#include "Kestramond/windows/WindowCommand.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

std::map<std::string, FaceIconSources::Image>& FaceIconSources::favicons() {
    static auto& table = *[] {
        auto* made = new std::map<std::string, Image>;
        platform::ResetHooks::add("FaceIconSources.favicons", [made] { made->clear(); });
        return made;
    }();
    return table;
}

std::optional<FaceIconSources::Image> FaceIconSources::favicon(const std::string& url) {
    const auto found = favicons().find(url);
    if (found == favicons().end()) return std::nullopt;
    return found->second;
}

bool FaceIconSources::isWindowCommand(const std::string& raw) {
    return WindowCommands::fromRawValue(raw).has_value();
}

}  // namespace kestramond
