#pragma once

// The JSON library, with the parts every unit that touches a JSON value would otherwise compile
// again — the value type's own members, its reader and writer, its array and object — compiled
// once, in Json.cpp, and linked from there. Include this instead of <nlohmann/json.hpp>: the
// precompiled headers do, so every target's units take the compiled copies. Member templates
// (a value made from an int, `get<std::string>()`) are still compiled where they are used.

#include <nlohmann/json.hpp>

#include <string>

namespace platform::json_instances {

// The inputs `nlohmann::json::parse` is called on here: a std::string and a character range.
using StringInput = nlohmann::detail::iterator_input_adapter<std::string::const_iterator>;
using CharsInput = nlohmann::detail::iterator_input_adapter<const char*>;

}  // namespace platform::json_instances

// One list for the declarations here and the definitions in Json.cpp, so the two cannot part.
// The mutable iterator is left out: it cannot be instantiated whole (its conversions from the
// const one are ill-formed for itself).
#define KESTRAMOND_JSON_INSTANCES(kind)                                                           \
    kind template class nlohmann::basic_json<>;                                                  \
    kind template class nlohmann::detail::serializer<nlohmann::json>;                            \
    kind template class nlohmann::detail::lexer<nlohmann::json,                                  \
                                                platform::json_instances::StringInput>;          \
    kind template class nlohmann::detail::lexer<nlohmann::json,                                  \
                                                platform::json_instances::CharsInput>;           \
    kind template class nlohmann::detail::parser<nlohmann::json,                                 \
                                                 platform::json_instances::StringInput>;         \
    kind template class nlohmann::detail::parser<nlohmann::json,                                 \
                                                 platform::json_instances::CharsInput>;          \
    kind template class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;                   \
    kind template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;          \
    kind template class nlohmann::detail::iter_impl<const nlohmann::json>;                       \
    kind template class std::vector<nlohmann::json>;                                             \
    kind template class std::map<std::string, nlohmann::json, nlohmann::json::object_comparator_t>;

KESTRAMOND_JSON_INSTANCES(extern)
