#pragma once

// A date and time as the platform's formatter writes it with the medium date style and the short
// time style ("Mar 2, 2026 at 9:30 AM"), in the locale given and the process's time zone. Any
// thread.

#include <string>

#include "Platform/foundation/Date.h"

namespace platform {

std::string mediumDateShortTime(Date date, const std::string& locale = "en_US");
// The date alone with the abbreviated (medium) date style: "Mar 2, 2026".
std::string abbreviatedDate(Date date, const std::string& locale = "en_US");

}  // namespace platform
