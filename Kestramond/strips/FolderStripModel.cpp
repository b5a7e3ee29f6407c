/*
 * Decides which children of a folder count as pills, runs the delayed name bubble under the
 * pointer, and requests thumbnails for a directory strip. Entering a pill cancels the pending
 * bubble and, where the pill may have one, queues a main queue task that checks the hover again
 * before showing it; leaving cancels that task and fades the bubble out. New entries lead to
 * prepareThumbs, which works from firstVisible, so that index must be right before the call.
 */
#include "Kestramond/strips/FolderStripModel.h"

#include <algorithm>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/DirectoryThumbs.h"
#include "Kestramond/config/ConfigManager.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// An absent child list and an empty one count the same. One filled field among those tested is
// enough to keep the pill.
bool folderStripModelBlank(const SliceConfig& pill) {
    const bool noChildren = !pill.children || pill.children->empty();
    return pill.label.empty() && pill.icon.empty() && pill.hotkey.empty() && !pill.actionType &&
           noChildren;
}

}  // namespace

std::shared_ptr<FolderStripModel> FolderStripModel::make(const SliceConfig& folder,
                                                         const std::optional<std::string>& app,
                                                         const std::string& lane) {
    auto model = std::make_shared<FolderStripModel>(folder);
    model->lane = lane;
    if (app) model->appIcon = AppIconCache::icon(*app);
    return model;
}

std::vector<SliceConfig> FolderStripModel::pills(const SliceConfig& folder) {
    std::vector<SliceConfig> kept;
    if (!folder.children) return kept;
    for (const SliceConfig& child : *folder.children)
        if (!folderStripModelBlank(child)) kept.push_back(child);
    return kept;
}

// Has to apply the same test as pills, or lengths worked out from the count would not fit the
// pills drawn.
int FolderStripModel::pillCount(const SliceConfig& folder) {
    if (!folder.children) return 0;
    return static_cast<int>(std::count_if(folder.children->begin(), folder.children->end(),
                                          [](const SliceConfig& c) { return !folderStripModelBlank(c); }));
}

double FolderStripModel::stripPill() {
    return FolderStrip::stripPill(ConfigManager::shared().config().appearance.pillSize);
}

void FolderStripModel::hideBubble() {
    platform::ui::withAnimation(platform::ui::Animation::easeOut(kBubbleFade),
                                [this] { bubble = std::nullopt; });
}

void FolderStripModel::hoverEntered(const Id& id) {
    hovered = id;
    if (bubbleTask) bubbleTask->cancel();
    bubbleTask.reset();
    // Entering another pill drops the old bubble at once, while re-entering the pill whose bubble
    // is up leaves it standing.
    if (bubble.peek() != id) hideBubble();
    if (onPillHover) onPillHover(id);
    for (const SliceConfig& pill : pills(folder.peek()))
        if (pill.id == id &&
            ActionType::from(pill.actionType) == ActionType::focusWindow)
            return;  // window pills get no name bubble
    if (dirEntries.peek()) return;  // nor do file pills
    // Held weakly, so a waiting bubble does not keep a closed strip's model alive for the rest of
    // the delay.
    std::weak_ptr<FolderStripModel> weak = weak_from_this();
    bubbleTask = platform::MainQueue::asyncAfter(kBubbleWait, [weak, id] {
        const std::shared_ptr<FolderStripModel> model = weak.lock();
        if (!model || model->hovered.peek() != id) return;
        model->bubbleTask.reset();
        platform::ui::withAnimation(platform::ui::Animation::easeOut(kBubbleFade),
                                    [&model, &id] { model->bubble = id; });
    });
}

void FolderStripModel::hoverLeft(const Id& id) {
    // If another pill has been entered meanwhile, hovered already names it, and a late leave must
    // not clear its state.
    if (hovered.peek() != id) return;
    hovered = std::nullopt;
    if (onPillHover) onPillHover(std::nullopt);
    if (bubbleTask) bubbleTask->cancel();
    bubbleTask.reset();
    hideBubble();
}

void FolderStripModel::prepareThumbs() {
    const auto& entries = dirEntries.peek();
    if (!entries || entries->empty()) return;
    const DirectoryStrip::Range range =
        DirectoryStrip::ready(firstVisible.peek(), static_cast<int>(entries->size()),
                              DirectoryStrip::slots, DirectoryStrip::preload);
    // Without a main screen the thumbnails are prepared at scale 2.
    const std::optional<platform::Screen> screen = platform::Screen::main();
    const double scale = screen ? screen->backingScaleFactor : 2;
    DirectoryThumbs::shared().prepare(*entries, range, stripPill(), scale);
}

void FolderStripModel::setEntries(std::vector<DirectoryStrip::Entry> entries) {
    // Counted before the move, which gives the list away.
    const int count = static_cast<int>(entries.size());
    dirEntries = std::move(entries);
    // Keeps the index inside a shorter list: 7 with five new entries becomes 4, and with none it
    // becomes 0.
    if (firstVisible.peek() >= count) firstVisible = std::max(count - 1, 0);
    prepareThumbs();
}

}  // namespace kestramond
