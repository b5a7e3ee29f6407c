/*
 * Runs the pill editor window, which shows a stack of routes: a pill's main form or the form of
 * its alternative action. `present` starts the stack, the back and push closures change it, and
 * `rebuild` makes a new root view for the top route. That view is swapped into the open window or,
 * when there is none, goes to `showFresh`. The forms read, preview and save pills through the
 * handlers given to `present`. A closed window is kept with its host as the warm pair, and the
 * next opening reuses it.
 */
#include "Kestramond/editor/EditorShellWindowController.h"

#include <cstdio>
#include <utility>

#include "Kestramond/config/PillTypePolicy.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "Kestramond/windows/PanelSlide.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

namespace {

// The folder's pills as the children editor last left them, kept per route view.
ui::StateRef<std::optional<std::vector<SliceConfig>>> editorShellPendingChildren(
    ui::Context& ctx, const std::optional<std::vector<SliceConfig>>& start) {
    // `start` seeds the state; after the children editor has answered, its list stands here in
    // place of the pill's own children.
    return ctx.state<std::optional<std::vector<SliceConfig>>>("pendingChildren", start);
}

// Opens the children editor on the route's pending pills, keeping its answer as the new ones.
std::function<void()> editorShellConfigureChildren(
    const std::shared_ptr<const EditorShellHandlers>& handlers, const platform::Uuid& pillID,
    const ui::StateRef<std::optional<std::vector<SliceConfig>>>& pending, bool askWorkspace) {
    return [handlers, pillID, pending, askWorkspace] {
        // The workspace handler returns true when it has taken over. False, or no handler, falls
        // through to the children editor.
        if (askWorkspace && handlers->openFolderWorkspace && handlers->openFolderWorkspace(pillID))
            return;
        if (!handlers->configureChildren) return;
        // The pending list is read at click time, and none yet counts as an empty list. The answer
        // changes the pending state alone; the form receives it through `pendingChildren`.
        handlers->configureChildren(
            pillID, pending.get().value_or(std::vector<SliceConfig>{}),
            [pending](std::vector<SliceConfig> children) { pending.set(std::move(children)); });
    };
}

}  // namespace

EditorShellWindowController& EditorShellWindowController::shared() {
    return platform::SharedInstance<EditorShellWindowController>::get(
        "EditorShellWindowController", [] { return new EditorShellWindowController; },
        [](EditorShellWindowController& made) {
            // The warm panel is included because it keeps the controller as its delegate after it
            // has closed.
            for (auto* w : {made.panel.get(), made.warmPanel.get()})
                if (w) w->setDelegate(nullptr);
        });
}

// --- Content ---------------------------------------------------------------------------------

std::string EditorShellView::identity(const platform::Uuid& id, int opening) {
    // The opening number makes a reopened pill a new view even though the window is reused: the
    // same pill gives "<id>#1" in the first window and "<id>#2" in the next. Moving between routes
    // leaves the number alone.
    return id.toString() + "#" + std::to_string(opening);
}

ui::View EditorShellView::body(ui::Context&) const {
    if (!handlers || !handlers->pill) return {};
    // The pill is fetched by id on each pass, so a saved change shows after a rebuild. A pill that
    // no longer exists gives an empty view.
    const std::optional<SliceConfig> pill = handlers->pill(route.id);
    if (!pill) return {};
    ui::View content;
    if (route.isAlt())
        content = AltRoute{route.id, pill->altAction(), handlers, onBack, canGoBack};
    else
        content = MainRoute{route.id, *pill, handlers, onBack, canGoBack};
    return content.id(identity(route.id, opening));
}

ui::View MainRoute::body(ui::Context& ctx) const {
    const auto pending = editorShellPendingChildren(ctx, pill.children);
    const auto h = handlers;
    const platform::Uuid id = pillID;
    const auto back = onBack;
    AddShortcutSheet sheet;
    sheet.original = pill;
    sheet.onPickApp = h->pickApp;
    sheet.onConfigureChildren = editorShellConfigureChildren(h, id, pending, true);
    if (showBackChevron) sheet.onBack = back;
    // The live preview is dropped before going back, since going back may close the window.
    sheet.onCancel = [h, back] {
        if (h->discardLive) h->discardLive();
        if (back) back();
    };
    // Saving comes first: going back either rebuilds the route below, which fetches its pill
    // again, or closes the window, which may ask `confirmClose`.
    sheet.onCommit = [h, id, back](const SliceConfig& edited) {
        if (h->saveMain) h->saveMain(id, edited);
        if (back) back();
    };
    sheet.onLiveChange = [h](const SliceConfig& edited) {
        if (h->liveChange) h->liveChange(edited);
    };
    sheet.onPickPreset = h->pickPreset;
    sheet.allowAltAction = true;
    sheet.allowedTypes = PillTypePolicy::allowedTypes(id);
    sheet.menuSearchBundleId = h->menuSearchBundleId;
    sheet.pendingChildren = pending.get();
    sheet.acceptsLibraryClicks = true;
    sheet.usesWindowChrome = true;
    return sheet;
}

ui::View AltRoute::body(ui::Context& ctx) const {
    // The pending list starts from the alternative's own children, not the main pill's, and is
    // empty when there is no alternative yet.
    const auto pending = editorShellPendingChildren(
        ctx, existing ? existing->children : std::optional<std::vector<SliceConfig>>{});
    const auto h = handlers;
    const platform::Uuid id = pillID;
    const auto back = onBack;
    AddShortcutSheet sheet;
    sheet.original = existing;
    sheet.onPickApp = h->pickApp;
    // The workspace is not asked here: it is given just the pill's id, which is that of the main
    // pill.
    sheet.onConfigureChildren = editorShellConfigureChildren(h, id, pending, false);
    if (showBackChevron) sheet.onBack = back;
    sheet.onCancel = [h, back] {
        if (h->discardLive) h->discardLive();
        if (back) back();
    };
    sheet.onCommit = [h, id, back](const SliceConfig& edited) {
        if (h->saveAlt) h->saveAlt(id, edited);
        if (back) back();
    };
    // The ring previews the whole main pill, carrying the edited alternative.
    sheet.onLiveChange = [h, id](const SliceConfig& edited) {
        if (!h->pill || !h->liveChange) return;
        // This is a local copy of the main pill. The alternative goes into it as a one-element
        // list, and the stored pill stays as it is until `saveAlt`.
        std::optional<SliceConfig> main = h->pill(id);
        if (!main) return;
        main->altActionBox = std::vector<SliceConfig>{edited};
        h->liveChange(*main);
    };
    sheet.onPickPreset = h->pickPreset;
    // An alternative cannot have an alternative of its own.
    sheet.allowAltAction = false;
    sheet.allowedTypes = PillTypePolicy::allowedTypes(id);
    sheet.menuSearchBundleId = h->menuSearchBundleId;
    sheet.pendingChildren = pending.get();
    sheet.acceptsLibraryClicks = true;
    sheet.usesWindowChrome = true;
    // The alternative's form has an identity of its own.
    return ui::View(sheet).id(existing ? std::optional<platform::Uuid>(existing->id)
                                       : std::nullopt);
}

// --- The window --------------------------------------------------------------------------------

void EditorShellWindowController::present(const EditorRoute& route, EditorShellHandlers h,
                                          bool centredFlag) {
    // With a window already open, the handlers and the stack are replaced and the content is
    // swapped in place, without a new opening number.
    handlers = std::move(h);
    centred = centredFlag;
    stack = {route};
    rebuild(panel == nullptr);
}

void EditorShellWindowController::rebuild(bool freshWindow) {
    // A push or a back that arrives after the window has closed ends here, because closing clears
    // the handlers.
    if (!handlers || stack.empty()) return;
    const EditorRoute route = stack.back();
    // Must come before the view is built, as the view's identity includes this number.
    if (freshWindow) ++opening;
    std::weak_ptr<bool> alive = alive_;
    EditorShellView shell;
    shell.route = route;
    shell.opening = opening;
    shell.canGoBack = stack.size() > 1;
    // The views get a copy of their own, so closures built in this pass still work after
    // `windowWillClose` has emptied `handlers`.
    shell.handlers = std::make_shared<const EditorShellHandlers>(*handlers);
    shell.onBack = [this, alive] {
        if (alive.expired()) return;
        // The bottom route has nothing under it, so back closes the window. From main and
        // alternative, the first back shows main and the second closes.
        if (stack.size() < 2) {
            close();
            return;
        }
        stack.pop_back();
        rebuild(false);
    };
    shell.onCloseAll = [this, alive] {
        if (!alive.expired()) close();
    };
    shell.onPush = [this, alive](const EditorRoute& next) {
        if (alive.expired()) return;
        stack.push_back(next);
        rebuild(false);
    };
    const ui::View content =
        ui::View(std::move(shell)).background(ui::ColorView(Color::windowBackground));

    // The window stays and takes the new content; it is measured again because the forms can
    // differ in size.
    if (panel && hostController) {
        hostController->setRootView(content);
        const platform::Size fit = hostController->fittingSize();
        const platform::Rect frame = EditorPlacement::frame(fit, 0, centred);
        DebugLog::write([&] {
            char line[96];
            std::snprintf(line, sizeof line, "[SHELL] reroute → %.0fx%.0f at (%.0f,%.0f)",
                          fit.width, fit.height, frame.minX(), frame.minY());
            return std::string(line);
        });
        panel->setFrame(frame, true);
        return;
    }
    // With no window, one is built just for `present`, not for a route change.
    if (!freshWindow) return;
    showFresh(content);
}

void EditorShellWindowController::showFresh(const ui::View& content) {
    std::weak_ptr<bool> alive = alive_;
    // The panel and its host are of use only as a pair, so if either is missing both are built
    // anew.
    const bool warm = warmPanel && warmHost;
    if (warm) {
        // Taking the pair out of the warm slots leaves them empty, so the same window is never
        // both open and in reserve.
        panel = std::exchange(warmPanel, nullptr);
        hostController = std::exchange(warmHost, nullptr);
        hostController->setRootView(content);
    } else {
        ui::HostingController::Bridging bridging;
        bridging.title = true;
        bridging.toolbars = true;
        hostController = std::make_shared<ui::HostingController>(content, bridging);
        const platform::Size fit = hostController->fittingSize();
        // These settings are made once per window and a warm one keeps them. Anything that must be
        // renewed at each opening belongs after this branch.
        auto made = std::make_shared<ZonePanel>(platform::Rect({0, 0}, fit), kStyle,
                                                platform::BackingStore::buffered, false);
        made->setTitleHidden(false);
        made->setTitlebarAppearsTransparent(true);
        made->setTitlebarSeparator(false);
        made->setUnifiedToolbar(true);
        made->setLevel(kLevel);
        made->setHidesOnDeactivate(false);
        made->setMovableByWindowBackground(false);
        // The closed window must live on, as it is kept for the next opening.
        made->setReleasedWhenClosed(false);
        made->setCollectionBehavior(kCollection);
        made->setContentViewController(hostController);
        panel = made;
    }
    panel->setDelegate(this);
    // Escape goes through `close`, so it asks for confirmation as the close button does.
    panel->onEscape = [this, alive] {
        if (!alive.expired()) close();
    };
    place(panel);
    platform::Application::shared().activate(true);
    // The window is ordered in while fully transparent, so its toolbar can arrive unseen;
    // `revealWhenBridged` fades it in.
    panel->setAlphaValue(0);
    panel->makeKeyAndOrderFront();
    if (warm) DebugLog::write("[SHELL] warm open — the shell was built once");
    revealWhenBridged(panel, platform::Clock::shared().uptime(), 0);
}

void EditorShellWindowController::place(const std::shared_ptr<ZonePanel>& window) {
    // Measures the current host, so `hostController` must be set before this is called.
    const platform::Size fit = hostController->fittingSize();
    window->setFrame(EditorPlacement::frame(fit, 0, centred), true);
}

void EditorShellWindowController::revealWhenBridged(const std::shared_ptr<ZonePanel>& window,
                                                    double since, int tries) {
    // Ends the retries for a window that is no longer the open panel.
    if (!window || window != panel) return;
    // Checks again after each `kRevealRetry` until the toolbar is there. After `kRevealTries`
    // retries the window is shown without it, so a toolbar that does not come cannot leave the
    // window invisible.
    if (!window->toolbar() && tries < kRevealTries) {
        std::weak_ptr<bool> alive = alive_;
        // Held weakly, so a waiting retry does not keep a discarded window alive.
        std::weak_ptr<ZonePanel> weakWindow = window;
        platform::MainQueue::asyncAfter(kRevealRetry, [this, alive, weakWindow, since, tries] {
            const std::shared_ptr<ZonePanel> w = weakWindow.lock();
            if (alive.expired() || !w) return;
            revealWhenBridged(w, since, tries + 1);
        });
        return;
    }
    const bool bridged = window->toolbar() != nullptr;
    // Uptime is in seconds: a wait of 0.05 is logged as 50 ms.
    const double ms = (platform::Clock::shared().uptime() - since) * 1000;
    DebugLog::write([&] {
        char line[96];
        std::snprintf(line, sizeof line, "[SHELL] reveal after %.0f ms — toolbar %s", ms,
                      bridged ? "bridged" : "MISSING (revealed anyway)");
        return std::string(line);
    });
    PanelSlide::fade(*window, 1, kFadeIn, nullptr);
}

// --- Closing ---------------------------------------------------------------------------------

std::function<void()> EditorShellWindowController::confirmedClose() {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive] {
        if (alive.expired()) return;
        // Set before the close so that `windowShouldClose` lets it through instead of asking a
        // second time.
        closeConfirmed = true;
        if (panel) panel->close();
    };
}

void EditorShellWindowController::close() {
    if (!panel) return;
    // Closing a window from code does not ask its delegate, so the question is put here as well as
    // in `windowShouldClose`. The window stays open until the handler calls the closure it is
    // given.
    if (!closeConfirmed && handlers && handlers->confirmClose) {
        handlers->confirmClose(confirmedClose());
        return;
    }
    panel->close();
}

bool EditorShellWindowController::windowShouldClose(platform::Window&) {
    if (closeConfirmed || !handlers || !handlers->confirmClose) return true;
    // Refuses this close and leaves the real one to the closure, which may be called much later or
    // not at all.
    handlers->confirmClose(confirmedClose());
    return false;
}

void EditorShellWindowController::windowWillClose(platform::Window& window) {
    if (!panel || &window != panel.get()) return;
    // The panel and its host move to the warm slots together instead of being released. From here
    // `panel` is null, so the next `present` counts as a new opening.
    warmPanel = std::exchange(panel, nullptr);
    warmHost = std::exchange(hostController, nullptr);
    stack.clear();
    // Reset so that the next opening asks for confirmation again.
    closeConfirmed = false;
    // The handlers are moved out before `closed` runs. It may then call `present` at once, and the
    // new handlers are not cleared behind it.
    const std::optional<EditorShellHandlers> current = std::exchange(handlers, std::nullopt);
    if (current && current->closed) current->closed();
}

}  // namespace kestramond
