#pragma once

// The desktop's file manager, asked over the session bus (`org.freedesktop.FileManager1`) to
// show files selected in their folders. Any thread.

#include <string>
#include <vector>

namespace platform::freedesktop {

// Asks the file manager to show `fileUrls` selected; false when no session bus or no file
// manager answers within a second.
bool showItemsInFileManager(const std::vector<std::string>& fileUrls);

}  // namespace platform::freedesktop
