/*
 * Binds the generated header's macros to constants here, so code that reads the values need not
 * include that header.
 */
#include "Kestramond/log/BuildInfo.h"

#include "BuildInfoGenerated.h"

namespace kestramond::BuildInfo {

const std::string_view revision = KESTRAMOND_BUILD_REVISION;
const std::string_view commitDate = KESTRAMOND_BUILD_COMMIT_DATE;
const std::string_view commitMessage = KESTRAMOND_BUILD_COMMIT_MESSAGE;
const std::string_view builtAt = KESTRAMOND_BUILD_BUILT_AT;

}  // namespace kestramond::BuildInfo
