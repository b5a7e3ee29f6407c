#include "Kestramond/view/sprites/SpritePass.h"

#include "Kestramond/view/content/KestramondContent.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct SpritePassState {
    std::map<RingBandSlot::Kind, SpritePass::Builder> builders;
    int builds = 0;
};

SpritePassState& spritePassState() {
    static SpritePassState* state = [] {
        auto* made = new SpritePassState;  // kept for the life of the process
        platform::ResetHooks::add("SpritePass", [made] { *made = {}; });
        return made;
    }();
    return *state;
}

}  // namespace

void SpritePass::install(RingBandSlot::Kind kind, Builder builder) {
    spritePassState().builders[kind] = std::move(builder);
}

void SpritePass::clear() {
    spritePassState() = {};
}

int SpritePass::builds() {
    return spritePassState().builds;
}

std::vector<RingSprite> KestramondContent::ringSprites(const RingBandSlot& slot) const {
    SpritePassState& state = spritePassState();
    ++state.builds;
    auto at = state.builders.find(slot.kind);
    if (at == state.builders.end() || !at->second) return {};
    return at->second(*this, slot);
}

std::optional<GooFieldPicture> KestramondContent::gooFieldPicture() const {
    return std::nullopt;
}

}  // namespace kestramond
