#pragma once

// Values fixed when the program is built; there is no user interface for them.

#include <string_view>

namespace kestramond::BuildInfo {

// The product's names, as reports and prompts spell them.
inline constexpr std::string_view kProductName = "Drovu";
inline constexpr std::string_view kEditionName = "Drovu Radod";
// The program's name: its executable's file name, and the name its instance guard looks for.
inline constexpr std::string_view kProgramName = "Kestramond";
// The source revision this program was built from, as reports and the launch-kind line show it.
inline constexpr std::string_view kBuildStamp = "kestramond-main";
// Where report drafts go, and the first name the prompt and the mail template address.
inline constexpr std::string_view kSupportAddress = "reports@kestramond.invalid";
inline constexpr std::string_view kSupportAddresseeName = "Robin";

}  // namespace kestramond::BuildInfo
