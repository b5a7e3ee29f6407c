#pragma once

// Stand-in for the pointer-trail store until it is built: it records the menu opening and
// closing and the glides it is told of, stamps the close (uptime), counts the points fed to it by
// author, and answers whether its ager runs and its window shows (neither, here).

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

class TrailStore {
public:
    enum class Author { hand, glide };

    bool menuVisible = false;
    bool glideActive = false;
    // When the menu last closed (uptime); none before the first close.
    std::optional<double> closeStamp;

    void menuDidOpen(bool openedBySwipe) {
        menuVisible = true;
        StandInCalls::record(std::string("TrailStore.menuDidOpen swipe=") +
                             (openedBySwipe ? "1" : "0"));
    }
    void menuDidClose() {
        menuVisible = false;
        closeStamp = platform::Clock::shared().uptime();
        StandInCalls::record("TrailStore.menuDidClose");
    }
    void beginGlide(platform::Point) { glideActive = true; }

    // One pointer position for the trail; `at` none: now.
    void feed(platform::Point, Author author, std::optional<double> = std::nullopt) {
        ++(author == Author::hand ? handPoints : glidePoints);
    }
    int pointCount() const { return handPoints + glidePoints; }
    int handPoints = 0;
    int glidePoints = 0;
    bool agerRunning() const { return false; }
    bool windowShown() const { return false; }
};

}  // namespace kestramond
