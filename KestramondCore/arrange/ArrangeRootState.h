#pragma once

// One arrange frame of the root ring: every row (a seat's main pill with its optional
// alternative) and the context they share. Points are relative to the hub, y down.

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KestramondCore/arrange/ArrangeRootContext.h"
#include "KestramondCore/layout/RingLayout.h"
#include "KestramondCore/layout/RootLayout.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct ArrangeRootState {
    struct Alt {
        platform::Uuid id{};
        std::optional<int> slot = std::nullopt;  // its own shelf seat; none while it rides
        std::optional<platform::Point> parkedTravel = std::nullopt;
        platform::Size settle{};
        platform::Size makeWay{};
        bool operator==(const Alt&) const = default;
    };
    struct Row {
        platform::Uuid id{};       // the main pill
        platform::Point travel{};  // where the main pill travels this frame, before any offset
        bool final = false;        // the main pill is drawn exactly at `travel`
        platform::Size settle{};
        platform::Size makeWay{};
        std::optional<double> lean = std::nullopt;
        std::optional<RootTear> tear = std::nullopt;
        std::optional<double> confirmOut = std::nullopt;
        std::optional<platform::Point> carry = std::nullopt;  // a vector
        std::optional<RootGlide> glide = std::nullopt;
        // Where the main pill is drawn while the ring emerges; a riding alternative leaves here.
        std::optional<platform::Point> emerged = std::nullopt;
        std::optional<Alt> alt = std::nullopt;
        bool operator==(const Row&) const = default;
    };

    std::vector<Row> rows{};  // a row's index is its position here
    ArrangeRootContext context{};

    ArrangeRootState() = default;
    ArrangeRootState(std::vector<Row> rows_, ArrangeRootContext context_)
        : rows(std::move(rows_)), context(std::move(context_)) {}
    ArrangeRootState(std::vector<Row> rows_, double pillSize, double orbit,
                     std::optional<std::vector<int>> table, std::optional<int> heldMain,
                     std::optional<int> heldAlt, platform::Size hand,
                     std::optional<ArrangeMotion::Couple> couple, double altOut,
                     std::optional<int> outerTarget, std::optional<int> outerFrom,
                     std::unordered_map<platform::Uuid, int> originPins)
        : rows(std::move(rows_)),
          context{
              pillSize,    orbit,     std::move(table),     heldMain, heldAlt, hand, couple, altOut,
              outerTarget, outerFrom, std::move(originPins)} {}

    bool operator==(const ArrangeRootState&) const = default;
};

}  // namespace kestramond
