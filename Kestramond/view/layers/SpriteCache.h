#pragma once

// The images of bitmap pieces, keyed by piece layer key. A cached image stays valid while the
// piece's spec, the display scale, the colour scheme and the appearance are the same; otherwise
// the piece's view is rendered and kept as the key's newest entry (at most four per key, so a
// piece that alternates between a few looks renders each once). Passing 600 keys empties the
// whole cache. Developer builds count renders and can explain each one. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "Kestramond/view/sprites/SpriteCall.h"
#include "Kestramond/view/sprites/SpriteSpec.h"
#include "Platform/drawing/Appearance.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/Environment.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SpriteCache {
    static constexpr std::size_t kEntriesPerKey = 4;
    static constexpr std::size_t kMaxKeys = 600;

    // The image of the piece with this key; none only when rendering fails (nothing is stored).
    static std::optional<platform::drawing::Image> image(
        const std::string& key, platform::Size size,
        const SpriteCall<platform::ui::View()>& content, const SpriteSpec& spec, double scale,
        platform::ui::ColorScheme scheme,
        const std::optional<platform::drawing::Appearance>& appearance);

    // Renders one view: transparent, `size` points at `scale`, under the scheme, the appearance
    // and the control accent colour of that appearance.
    static std::optional<platform::drawing::Image> render(
        platform::Size size, const SpriteCall<platform::ui::View()>& content, double scale,
        platform::ui::ColorScheme scheme,
        const std::optional<platform::drawing::Appearance>& appearance);

    // Counts one render (developer builds only).
    static void noteRender(const std::string& key, const SpriteSpec& spec, double ms);

    // Where two spec values first differ (developer diagnostics).
    static std::string firstDiff(const SpriteSpec& a, const SpriteSpec& b);

    // Keys cached now, and entries under one key (tests).
    static std::size_t keyCount();
    static std::size_t entryCount(const std::string& key);
    static void clear();

    // Developer builds: the spec of the last render per key.
    static std::unordered_map<std::string, SpriteSpec>& lastSpec();
};

}  // namespace kestramond
