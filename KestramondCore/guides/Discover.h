#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KestramondCore/guides/GestureDemo.h"

namespace kestramond {

// The fixed, ordered tours that teach the ring's gestures one at a time, with the lookups and the
// progress over them. Holds no state: the caller keeps the set of finished tour ids.
struct Discover {
    struct Tour {
        std::string id;
        std::string title;
        std::string subtitle;
        GestureDemo::Kind film = GestureDemo::Kind::tapOpen;
        std::string verb;     // one "%@" slot for the name of the user's trigger key
        std::string waiting;  // shown while waiting for the user to try it
        std::string signal;   // the event that proves the user did it
        std::optional<int> setupStep;  // the first-run lesson page teaching the same gesture
        bool operator==(const Tour&) const = default;
    };

    static const std::vector<Tour>& tours();
    static std::optional<Tour> tour(const std::string& id);
    static std::optional<Tour> tourSignal(const std::string& signal);
    // (tours whose id is in `done`, all tours): ids naming no tour do not count.
    static std::pair<int, int> progress(const std::set<std::string>& done);
    static double fraction(const std::set<std::string>& done);
    // The first tour, in tour order, not yet done; none when all are.
    static std::optional<Tour> next(const std::set<std::string>& done);
};

}  // namespace kestramond
