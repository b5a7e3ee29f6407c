#pragma once

// The chooser strip: a small floating strip of five lane pills, opened at the centre of the screen
// under the pointer by a long hold of a modifier key, that lets the user choose which menu the key
// (or the four-finger tap) opens. A click runs the pill's chooser script, which stores and saves
// the choice; the strip stays until the same hold again, a click elsewhere or a trigger going down
// takes it away. Main thread only.

#include <memory>
#include <optional>

#include "Kestramond/menu/ModifierChooserModel.h"
#include "KestramondCore/input/ModifierChooser.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

class FirstClickHostingView;

class ModifierChooserPanel {
public:
    static constexpr double kPickGuard = 0.16;
    static constexpr double kVeilSlideOut = 440;
    static constexpr platform::WindowLevel kLevel = 102;

    static ModifierChooserPanel& shared();

    // The same target while shown closes the strip quietly; anything else shows it.
    void toggle(const ModifierChooser::Target& target);
    void show(const ModifierChooser::Target& target);
    // `voiced`: the user's doing (a click elsewhere), with the close sound.
    void close(bool voiced);

    bool isVisible() const { return panel && panel->isVisible(); }

    std::shared_ptr<platform::Panel> panel;
    std::shared_ptr<ModifierChooserModel> model = std::make_shared<ModifierChooserModel>();
    std::optional<platform::EventMonitor::Token> outsideClick;
    // The veil's clicks close the strip (while the strip holds the veil it raised).
    bool veilClicks = false;
    ModifierChooser::Target target = ModifierChooser::Target::modifier("control");
    bool picking = false;

    ~ModifierChooserPanel();

private:
    ModifierChooserPanel() = default;
    void ensurePanel();
    void pick(const ModifierChooserModel::Item& item);
    std::vector<ModifierChooserModel::Item> buildItems() const;

    std::shared_ptr<FirstClickHostingView> host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
