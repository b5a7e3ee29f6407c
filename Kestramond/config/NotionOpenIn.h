#pragma once

// Where a Notion pill opens its page; a pill without a choice opens as `appTab`.

#include <array>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

enum class NotionOpenIn { appTab, appReplace, browser };

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::NotionOpenIn> {
    using E = kestramond::NotionOpenIn;
    static constexpr std::array entries{std::pair{E::appTab, std::string_view{"appTab"}},
                                        std::pair{E::appReplace, std::string_view{"appReplace"}},
                                        std::pair{E::browser, std::string_view{"browser"}}};
};
