#pragma once

#include <optional>
#include <string_view>

namespace kestramond {

// A pill's script read as a number, the way a wait action reads its milliseconds: the whole text
// is a decimal or hexadecimal floating-point literal as the C library reads it in the C locale,
// with no leading white space and nothing left over. Infinite and not-a-number values do not
// count as numbers: a wait on them would never end.
std::optional<double> scriptNumber(std::string_view script);

}  // namespace kestramond
