#pragma once

// The gesture lab: an experimental recogniser of pointer strokes drawn while a chosen chord is
// held. It measures a stroke from where the chord went down to the last pointer position, sorts
// its direction into one of N equal sectors and shows the verdict for a moment; it fires nothing.
// Its settings live in their own file, "gesture-lab.json", apart from the configuration.
//
// Threads: the stroke (`begin`, `sample`, `end`, `origin`, `last`) is the tap thread's alone. The
// tap reads `enabled`, `sectors` and `minTravel` while the settings section may write them on the
// main thread: those are atomic. The chord is main-thread only.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "Platform/geometry/Point.h"

namespace kestramond {

class GestureLab {
public:
    static constexpr const char* kFileName = "gesture-lab.json";

    // The settings; the file holds exactly these keys, in this order.
    struct Values {
        bool enabled = false;
        std::string chord;
        std::int64_t sectors = 8;
        double minTravel = 35;
        bool operator==(const Values&) const = default;
    };
    class Store {
    public:
        std::atomic<bool> enabled{false};
        std::string chord;  // main thread only
        std::atomic<std::int64_t> sectors{8};
        std::atomic<double> minTravel{35};

        Values values() const { return {enabled.load(), chord, sectors.load(), minTravel.load()}; }
        void assign(const Values& v);
    };

    // Made on first use from the file in the configuration folder.
    static GestureLab& shared();

    Store store;
    const std::filesystem::path url;
    std::optional<platform::Point> origin;
    std::optional<platform::Point> last;

    bool enabled() const { return store.enabled.load(std::memory_order_relaxed); }

    // Tap thread; points with the origin at the bottom left, y up.
    void begin(platform::Point point);
    void sample(platform::Point point);
    void end();

    // The sector a direction falls in (sector 0 centred on the right, counter-clockwise), and
    // the direction in degrees in [0, 360).
    static std::pair<int, double> sector(double dx, double dy, std::int64_t sectors);
    static std::string arrow(int index, std::int64_t sectors);

    // The settings a file's bytes hold: every key required with its type, else none. A sector
    // count below 1 reads as 1.
    static std::optional<Values> decode(std::string_view bytes);
    // Compact, keys in the file's order.
    static std::string encode(const Values& values);
    // Writes the store to the file, creating the folder; every failure is ignored (what was on
    // disk stays).
    void save() const;

private:
    explicit GestureLab(std::filesystem::path file);
};

}  // namespace kestramond
