#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// How a folder pill opens; stored in JSON as its raw name.
enum class FolderOpenStyle { submenu, menu, strip };

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::FolderOpenStyle> {
    static constexpr std::array entries{
        std::pair{kestramond::FolderOpenStyle::submenu, std::string_view{"submenu"}},
        std::pair{kestramond::FolderOpenStyle::menu, std::string_view{"menu"}},
        std::pair{kestramond::FolderOpenStyle::strip, std::string_view{"strip"}},
    };
};
