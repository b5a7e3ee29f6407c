#include "Kestramond/config/SequenceStep.h"

namespace kestramond {

SequenceStep SequenceStep::fromJSON(const platform::JsonReader& reader) {
    SequenceStep out;
    out.kind = reader.required<std::string>("kind");
    out.value = reader.required<std::string>("value");
    out.condition = reader.optional<std::string>("condition");
    return out;
}

platform::Json SequenceStep::toJSON() const {
    platform::Json out{{"kind", kind}, {"value", value}};
    if (condition) out["condition"] = *condition;
    return out;
}

}  // namespace kestramond
