#pragma once

// The "Ring" performance interval around each open ring, so a profiling tool shows how long a
// menu session lasted and which ring it was. A profiling tool takes part by installing a
// recorder; with none installed the calls cost one test. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

struct Signposts {
    static constexpr std::string_view kSubsystem = "com.kestramond.app";
    static constexpr std::string_view kCategory = "Ring";
    static constexpr std::string_view kInterval = "Ring";

    struct Event {
        enum class Kind { begin, end, event };
        Kind kind = Kind::begin;
        std::uint64_t id = 0;
        std::string name;     // the interval: "Ring"; an event's own name ("mark")
        std::string message;  // the ring's kind at the begin; empty at the end; an event's text
        bool operator==(const Event&) const = default;
    };
    using Recorder = std::function<void(const Event&)>;

    // A recording tool attaching (or, with an empty recorder, going away).
    static void setRecorder(Recorder recorder);
    static bool isEnabled();

    // Starts the interval with the ring's kind ("compass", "context", "window", "apps", "open").
    // An interval still open is forgotten without an end.
    static void beginSession(std::string_view label);
    // Ends the open interval; nothing when none is open.
    static void endSession();

    // A single moment, with an identifier of its own.
    static void event(std::string_view name, std::string_view message);

    // The open interval's identifier.
    static std::optional<std::uint64_t> sessionID();
};

}  // namespace kestramond
