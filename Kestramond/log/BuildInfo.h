#pragma once

// Values fixed when the program is built; the Debug tab of the settings shows the last four.

#include <string_view>

namespace kestramond::BuildInfo {

// The product's name, as windows, menus, reports and prompts spell it; the edition is named
// after the product.
inline constexpr std::string_view kProductName = "Kestramond";
inline constexpr std::string_view kEditionName = kProductName;
// The program's name: its executable's file name, and the name its instance guard looks for.
inline constexpr std::string_view kProgramName = "Kestramond";
// The source revision this program was built from, as reports and the launch-kind line show it.
inline constexpr std::string_view kBuildStamp = "kestramond-main";
// Where report drafts go, and the first name the prompt and the mail template address.
inline constexpr std::string_view kSupportAddress = "reports@kestramond.invalid";
inline constexpr std::string_view kSupportAddresseeName = "Robin";

// Fixed when the build is configured: the source revision, the last commit's time (ISO 8601
// with its offset, empty without git) and message (possibly empty), and the time the build was
// first configured at that revision.
extern const std::string_view revision;
extern const std::string_view commitDate;
extern const std::string_view commitMessage;
extern const std::string_view builtAt;

}  // namespace kestramond::BuildInfo
