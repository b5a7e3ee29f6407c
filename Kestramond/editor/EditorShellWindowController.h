#pragma once

// The one window the full pill editor runs in. The ring opens it for a pill (or a pill's
// alternative) with a record of handlers through which every save, live change, pick request
// and close goes back to the ring; the shell stores nothing of the pill. The window is built
// once: closing parks it warm and the next open reuses it; every open shows it at opacity 0 and
// fades it in once the hosted form has put its toolbar into the title bar. A request for another
// pill while open rebuilds the content in place. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/arrange/edit/EditorShellHandlers.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/ui/HostingController.h"
#include "Platform/ui/View.h"

namespace kestramond {

// The shell's content: the route's form, identified by the pill id, "#" and the opening number.
struct EditorShellView {
    EditorRoute route;
    int opening = 0;
    bool canGoBack = false;
    std::shared_ptr<const EditorShellHandlers> handlers;
    std::function<void()> onBack;
    std::function<void()> onCloseAll;
    std::function<void(const EditorRoute&)> onPush;

    // The text the content's identity is made of.
    static std::string identity(const platform::Uuid& id, int opening);
    platform::ui::View body(platform::ui::Context&) const;
};

// The form for a pill.
struct MainRoute {
    platform::Uuid pillID;
    SliceConfig pill;
    std::shared_ptr<const EditorShellHandlers> handlers;
    std::function<void()> onBack;
    bool showBackChevron = false;
    platform::ui::View body(platform::ui::Context&) const;
};

// The form for a pill's alternative (a new one when the pill has none).
struct AltRoute {
    platform::Uuid pillID;  // the main pill's
    std::optional<SliceConfig> existing;
    std::shared_ptr<const EditorShellHandlers> handlers;
    std::function<void()> onBack;
    bool showBackChevron = false;
    platform::ui::View body(platform::ui::Context&) const;
};

class EditorShellWindowController : public platform::WindowDelegate {
public:
    static constexpr platform::WindowLevel kLevel = 102;
    static constexpr unsigned kStyle = platform::StyleMask::titled | platform::StyleMask::closable |
                                       platform::StyleMask::fullSizeContentView;
    static constexpr std::uint64_t kCollection = platform::CollectionBehavior::canJoinAllSpaces |
                                                 platform::CollectionBehavior::fullScreenAuxiliary;
    static constexpr int kRevealTries = 30;
    static constexpr double kRevealRetry = 0.016;
    static constexpr double kFadeIn = 0.22;

    static EditorShellWindowController& shared();

    std::shared_ptr<ZonePanel> panel;
    std::shared_ptr<ZonePanel> warmPanel;
    std::shared_ptr<platform::ui::HostingController> warmHost;
    std::shared_ptr<platform::ui::HostingController> hostController;
    std::optional<EditorShellHandlers> handlers;
    std::vector<EditorRoute> stack;
    bool centred = false;
    bool closeConfirmed = false;
    int opening = 0;

    // The ring's entry: builds a fresh opening when the shell is closed, reroutes it in place
    // when it is open.
    void present(const EditorRoute& route, EditorShellHandlers handlers, bool centred);
    // Builds the top route's content and shows it; `freshWindow` false only reroutes an open
    // window.
    void rebuild(bool freshWindow);
    // Closes the shell, asking `confirmClose` first unless a close was confirmed.
    void close();
    // Fades the window in once it has a toolbar, checking every 0.016 s, at most 30 times.
    void revealWhenBridged(const std::shared_ptr<ZonePanel>& window, double since, int tries);

    bool windowShouldClose(platform::Window& window) override;
    void windowWillClose(platform::Window& window) override;

private:
    EditorShellWindowController() = default;
    std::function<void()> confirmedClose();
    void showFresh(const platform::ui::View& content);
    void place(const std::shared_ptr<ZonePanel>& window);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
