#pragma once

// One step of a macro pill. The id lives only in memory: each decoding draws a new one and
// equality compares it. Kinds are stored as written; the runner decides what they do.

#include <optional>
#include <string>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct SequenceStep {
    platform::Uuid id = platform::Uuid::random();
    std::string kind;  // "key", "text", "type", "wait", "app", "pill"
    std::string value;
    std::optional<std::string> condition;  // "front:…" or "notfront:…"

    bool operator==(const SequenceStep&) const = default;

    static SequenceStep fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

}  // namespace kestramond
