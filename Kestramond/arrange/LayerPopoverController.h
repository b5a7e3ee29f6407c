#pragma once

// The layer popover: a small floating panel that edits one layer of the menu being arranged (its
// name, layer key, modifier key, whether the menu opens on it, and its deletion). One shared
// controller owns the panel, kept only while it is open, and a model that outlives it; every
// change goes through the ring controller's arranged-menu gate, so it is saved, undoable and on
// the ring at once. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Kestramond/arrange/LayerPopoverModel.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/model/LayerEditing.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class LayerPopoverController;

// What the popover asks of the menu being arranged (arrange mode answers): each change goes
// through its arranged-menu gate. `popoverHostAlive` expires with the host.
class LayerPopoverHost {
public:
    virtual void arrangeRenameLayer(const platform::Uuid& id, const std::string& name) = 0;
    virtual LayerKeyVerdict arrangeSetLayerKey(const platform::Uuid& id,
                                               const std::string& key) = 0;
    virtual void arrangeSetLayerFocusKey(const platform::Uuid& id, const std::string& key) = 0;
    virtual void arrangeMakeStartLayer(const platform::Uuid& id) = 0;
    virtual void arrangeDeleteLayer(const platform::Uuid& id) = 0;
    // The ring's panel takes the keyboard back when it is on screen.
    virtual void refocusRing() = 0;
    virtual std::weak_ptr<bool> popoverHostAlive() const = 0;

protected:
    ~LayerPopoverHost() = default;
};

// How the view reaches the controller; nothing happens once the controller is gone.
struct LayerPopoverActions {
    LayerPopoverController* owner() const { return alive.expired() ? nullptr : controller; }

    LayerPopoverController* controller = nullptr;
    std::weak_ptr<bool> alive;
};

class LayerPopoverController : public platform::WindowDelegate {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 430;
    static constexpr platform::WindowLevel kLevel = 102;
    // Kept between the panel and the visible frame's edges.
    static constexpr double kMargin = 8;

    static LayerPopoverController& shared();

    // Opens the popover on that layer, or retargets the open one: the name typed for another
    // layer is saved first; the same layer again drops an unsaved name. A layer or menu that is
    // gone closes the popover instead.
    void present(const platform::Uuid& layerID, const std::string& menuKey, platform::Point anchor,
                 const std::optional<platform::Screen>& screen, LayerPopoverHost& arranged);
    // Saves the typed name, stops a key field that is recording and closes.
    void close();
    // Forgets the panel when it closes by itself; the typed name is not saved.
    void windowWillClose(platform::Window& window) override;

    // The view's actions.
    void commitNameDraft();
    void setKey(const std::string& key);
    // The key field's refusal hook: a key another layer of the menu holds is refused with a note.
    std::optional<std::string> refuseKey(const std::string& key);
    void setFocusKey(const std::string& key);
    void makeStart();
    void askDelete();
    void confirmDelete();

    static std::string duplicateNote(int other, const std::string& token);

    LayerPopoverActions actions() { return {this, alive_}; }

    // Present while the popover is open.
    std::shared_ptr<ZonePanel> panel;
    std::shared_ptr<platform::ui::HostingView> host;
    LayerPopoverModel model;

private:
    // The anchor is the middle of the panel's bottom edge (screen points, y up); the panel stays
    // `kMargin` inside the screen's visible frame, the right and top margins winning when the
    // frame is too small.
    static void place(ZonePanel& panel, platform::Point anchor,
                      const std::optional<platform::Screen>& screen);
    // The arranged menu that presented the popover, while it lives.
    LayerPopoverHost* ring() const;

    LayerPopoverHost* ring_ = nullptr;
    std::weak_ptr<bool> ringAlive_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
