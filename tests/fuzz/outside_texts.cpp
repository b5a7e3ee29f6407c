// Texts that come from other apps and from links: a bundle's information list, a link's host,
// a page's titles and link, a menu item's key binding, and a typed query against an app's name.

#include <algorithm>

#include "KestramondCore/editor/PillInput.h"
#include "KestramondCore/model/SitePage.h"
#include "Platform/atspi/AtspiKeyBinding.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Url.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::SitePage;
    const std::string_view text = kestramond::fuzz::text(data, size);
    if (auto id = platform::Bundle::identifierInInfoList(text))
        if (id->empty() || id->find('<') != std::string::npos) std::abort();
    (void)platform::url::host(text);

    // Four pieces split at the first three line feeds: title, window title, app name, link.
    std::string pieces[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find('\n', at) : std::string_view::npos;
        pieces[i] = std::string(
            text.substr(at, end == std::string_view::npos ? text.size() - at : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    (void)SitePage::label(pieces[0], pieces[1], pieces[2], pieces[3]);
    // A link is the same link as itself whenever it has a canonical form.
    const std::string canonical = SitePage::canonical(text);
    if (!canonical.empty() && !SitePage::sameLink(text, text)) std::abort();

    // A shortcut names one key, by its character or by its code, under the menu modifier bits.
    if (auto shortcut = platform::atspi::menuShortcut(text)) {
        if (shortcut->character.empty() == (shortcut->virtualKey == 0)) std::abort();
        if (shortcut->modifiers < 0 || shortcut->modifiers > 15) std::abort();
        if (shortcut->character.size() > 4) std::abort();
    }

    // Names and queries are short: the typo step compares every prefix.
    (void)kestramond::PillInput::matchScore(text.substr(0, 64),
                                            text.substr(std::min<std::size_t>(64, size), 32));
    return 0;
}
