#pragma once

// What the editor shell edits: a pill (`main`) or the alternative of a pill (`alt`, carrying the
// main pill's id). Two routes are equal when both the case and the id are.

#include <string>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct EditorRoute {
    enum class Face { main, alt };
    Face face = Face::main;
    platform::Uuid id;

    static EditorRoute main(const platform::Uuid& id) { return {Face::main, id}; }
    static EditorRoute alt(const platform::Uuid& id) { return {Face::alt, id}; }
    bool isAlt() const { return face == Face::alt; }
    bool operator==(const EditorRoute&) const = default;
};

}  // namespace kestramond
