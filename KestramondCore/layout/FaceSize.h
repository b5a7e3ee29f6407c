#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// The size of a pill face's icon; stored in JSON as its raw name.
enum class FaceSize { small, medium, big };

// The display title: "Small", "Medium", "Big".
std::string_view title(FaceSize size);

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::FaceSize> {
    static constexpr std::array entries{
        std::pair{kestramond::FaceSize::small, std::string_view{"small"}},
        std::pair{kestramond::FaceSize::medium, std::string_view{"medium"}},
        std::pair{kestramond::FaceSize::big, std::string_view{"big"}},
    };
};
