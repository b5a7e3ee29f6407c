#pragma once

// One floating strip: the capsule holding its pill run (a folder's or an app's pills, or a
// directory's head pill and scrolling files), the grip at its leading end, the room for the name
// bubble, its context menu, its press reports and, for a directory strip, its drop target. It
// reads the strip's model at every redraw and reports presses and "Remove Strip" to its owner.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripZones.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FolderStripView {
    using PressPhase = FolderStripController::PressPhase;

    std::shared_ptr<FolderStripModel> model;
    std::function<void(std::optional<int>, PressPhase)> onPress;
    std::function<void()> onClose;
    StripZones* zones = nullptr;

    platform::ui::View body(platform::ui::Context& ctx) const;

    // The pill a press `along` the capsule (from its leading end) lands on: none on the grip, in
    // a gap or past the last pill. A directory strip answers 0 for its head pill and k + 1 for
    // entry k, its entries shifted by the head and the scroll.
    static std::optional<int> pressIndex(double along, const FolderStrip::Metrics& metrics,
                                         int pillCount,
                                         const std::optional<int>& directoryCount,
                                         double scrollOffset);
    // The context menu: a directory strip's sort and filter choices and "Open in Finder", then
    // "Remove Strip" for every strip.
    static std::vector<platform::ui::MenuItem> menu(const FolderStripModel& model,
                                                    std::function<void()> onClose);
    // Whether files dragged over a directory strip draw its drop ring: not when they come from
    // the strip's own folder.
    static bool dropRing(const std::optional<std::string>& outbound,
                         const std::optional<std::string>& dirPath);
    // The hover of a pill or file: none while the strip is carried; the hover cue on entering a
    // pill other than the hovered one.
    static void hover(FolderStripModel& model, bool hovering, const platform::Uuid& id);

private:
    struct Look;
    platform::ui::View capsule(platform::ui::Context& ctx, const Look& look) const;
    platform::ui::View pillsRun(const Look& look) const;
    platform::ui::View folderRun(const Look& look) const;
    platform::ui::View folderWash(double radius) const;
    platform::ui::View directoryRun(const Look& look,
                                    const std::vector<DirectoryStrip::Entry>& entries) const;
    platform::ui::View directoryFade(const Look& look, int count, double room, double len) const;
};

}  // namespace kestramond
