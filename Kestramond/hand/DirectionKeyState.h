#pragma once

// What the open ring keeps of the direction keys: the held hand, the two grace timers, what the
// held keys light, an inline confirmation's verdict, and the early keys handed back to the front
// app whose key-up is owed to it too. Main thread only.

#include <cstdint>
#include <optional>
#include <set>

#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

struct DirectionKeyState {
    DirectionKeys::Hand dirHand;
    // A first key's preview waits for a possible second key.
    std::optional<platform::WorkItem> dirPressWait;
    // After one of several held keys is lifted, the re-aim at the rest waits.
    std::optional<platform::WorkItem> dirGrace;
    // The pill lit: a root index, or a petal index while a folder is open; none over a gap or the
    // strand.
    std::optional<int> dirPreviewIndex;
    bool dirPreviewStrand = false;
    std::optional<GrammarEngine::InlineConfirm::KeyVerdict> dirConfirmVerdict;
    // Keys whose early key-down went back to the app; their key-up goes back too.
    std::set<std::uint16_t> handedBackKeys;
};

}  // namespace kestramond
