/*
 * Recognises window command names by trying to parse the text as one.
 */
#include "Kestramond/view/faces/FaceIconSources.h"

#include "Kestramond/windows/WindowCommand.h"

namespace kestramond {

bool FaceIconSources::isWindowCommand(const std::string& raw) {
    return WindowCommands::fromRawValue(raw).has_value();
}

}  // namespace kestramond
