#pragma once

// The developer probe of the pointer trail, as little of it as the trail needs: in a developer
// build each mark (tap event 0, feed 1, draw 2) is kept with its uptime in a ring of the newest
// 1,500; elsewhere nothing happens. The circling recorder and the after-landing report belong to
// the developer probes and do nothing here. Marks come from the event-tap thread too.

#include <span>
#include <string>
#include <vector>

#include "KestramondCore/overlays/TrailSample.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct TrailProbe {
    static constexpr std::size_t kCapacity = 1500;

    struct Mark {
        double uptime = 0;
        int kind = 0;
        platform::Point point;
        bool operator==(const Mark&) const = default;
    };

    // Any thread.
    static void mark(int kind, platform::Point point);
    // The kept marks, oldest first.
    static std::vector<Mark> marks();

    static void recordIfCircling(std::span<const TrailSample>) {}
    static void reportAfterLanding(const std::string&) {}
};

}  // namespace kestramond
