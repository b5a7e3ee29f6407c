#pragma once

// The menu a ring session composes: the stored key follows from the kind (and the app).

#include <string>
#include <utility>

namespace kestramond {

struct RingLane {
    enum class Kind { universal, window, context, apps, deck };
    Kind kind = Kind::universal;
    // window: the app whose window ring it is (empty: none); context: the app's bundle id.
    std::string app;
    static RingLane universal() { return {Kind::universal, {}}; }
    static RingLane window(std::string app) { return {Kind::window, std::move(app)}; }
    static RingLane context(std::string bundleId) { return {Kind::context, std::move(bundleId)}; }
    static RingLane apps() { return {Kind::apps, {}}; }
    static RingLane deck() { return {Kind::deck, {}}; }
    bool operator==(const RingLane&) const = default;
};

}  // namespace kestramond
