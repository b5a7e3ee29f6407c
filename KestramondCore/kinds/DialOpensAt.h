#pragma once

// Where an opening dial takes its point from: the caller's point when given, else the pointer.

#include <optional>
#include <string_view>
#include <utility>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct DialOpensAt {
    enum class Source { caller, pointer };
    static std::string_view toString(Source source) {
        return source == Source::caller ? "caller" : "pointer";
    }
    static std::pair<platform::Point, Source> choose(std::optional<platform::Point> caller,
                                                     platform::Point pointer) {
        if (caller) return {*caller, Source::caller};
        return {pointer, Source::pointer};
    }
};

}  // namespace kestramond
