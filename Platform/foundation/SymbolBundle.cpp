/*
 * Keeps the process's one glyph bundle backend in an atomic pointer, never deleting it; `read`
 * loads the pointer once, so its null test holds for the call after it.
 */
#include "Platform/foundation/SymbolBundle.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<SymbolBundle*> installedSymbolBundle{nullptr};
}  // namespace

SymbolBundle* SymbolBundle::installed() {
    return installedSymbolBundle.load();
}
void SymbolBundle::install(SymbolBundle* bundle) {
    installedSymbolBundle.store(bundle);
}

std::optional<Json> SymbolBundle::read(std::string_view fileName) {
    SymbolBundle* bundle = installed();
    return bundle ? bundle->propertyList(fileName) : std::nullopt;
}

}  // namespace platform
