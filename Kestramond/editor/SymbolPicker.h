#pragma once

// The floating panel in which the user chooses a pill's icon: a system symbol from a searchable,
// categorised grid, no icon at all, or any typed text (an emoji or a word). `SFSymbolPicker` is
// the grid view bound to a symbol name; `SymbolPickerBody` the panel's root view (title row, the
// grid, a typed-entry row); `SymbolPickerWindowController` the one shared controller that owns
// the panel. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/ui/HostingController.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SFSymbolPicker {
    struct Section {
        std::string name;
        std::vector<std::string> symbols;
        bool operator==(const Section&) const = default;
    };
    static constexpr double kWidth = 380;

    // The chosen symbol name; empty: no icon.
    platform::ui::Binding<std::string> selection;

    // The browse sections of All mode: the catalogue's categories, else the curated list.
    static const std::vector<Section>& categories();
    // The built-in list: 13 sections, 237 names.
    static const std::vector<Section>& curated();
    // The sections shown for a search text in Common (false) or All (true) mode.
    static std::vector<Section> filteredCategories(const std::string& search, bool browseAll);
    // The search field's prompt.
    static std::string searchPrompt();

    platform::ui::View body(platform::ui::Context& ctx) const;
};

class SymbolPickerWindowController : public platform::WindowDelegate {
public:
    static constexpr platform::Size kSize{440, 560};
    static constexpr platform::WindowLevel kLevel = 103;
    static constexpr std::uint64_t kCollection = platform::CollectionBehavior::canJoinAllSpaces |
                                                 platform::CollectionBehavior::transient |
                                                 platform::CollectionBehavior::fullScreenAuxiliary;

    static SymbolPickerWindowController& shared();

    std::shared_ptr<ZonePanel> panel;
    std::function<void(const std::string&)> onPick;

    // Opens the picker over `over` (else the key window, else centred), starting from `current`;
    // `onPick` hears the choice at most once, and the panel closes right after it.
    void show(const std::string& current, platform::Window* over,
              std::function<void(const std::string&)> onPick);
    // Closes the panel, if any, and forgets the pending callback without calling it.
    void close();
    // Any other window taking key status cancels the pick.
    void windowDidResignKey(platform::Window& window) override;
    // The panel's hosting controller (tests probe its view).
    const std::shared_ptr<platform::ui::HostingController>& host() const { return host_; }

private:
    SymbolPickerWindowController() = default;
    std::shared_ptr<platform::ui::HostingController> host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
