#pragma once

// Which face of a pill the pill editor edits: its main face or its alternate.

#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct EditorRoute {
    enum class Face { main, alt };
    Face face = Face::main;
    platform::Uuid id;
    bool operator==(const EditorRoute&) const = default;
};

}  // namespace kestramond
