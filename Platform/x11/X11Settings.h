#pragma once

// The desktop's settings as a running settings manager publishes them (XSETTINGS): the owner of
// the selection `_XSETTINGS_S<screen>` keeps them in its `_XSETTINGS_SETTINGS` property, a
// little- or big-endian list of named integers, strings and colours. Only strings are kept.

#include <map>
#include <optional>
#include <string>

#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

class Connection;

// The string settings in a property's bytes; none when they are malformed.
std::optional<std::map<std::string, std::string>> parseDesktopSettings(const std::string& bytes);

// The string setting `name` ("Net/IconThemeName") of the screen's settings manager, within
// `deadline`; none when no manager runs or it sets no such string. On the connection's thread.
std::optional<std::string> readDesktopSetting(Connection& connection, const std::string& name,
                                              WaitClock::time_point deadline);

}  // namespace platform::x11
