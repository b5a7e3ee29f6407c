#include "Kestramond/usage/PillLibrary.h"

#include <algorithm>

#include "Platform/runtime/Clock.h"

namespace kestramond {

PublishCount& PillLibrary::publishCount() {
    if (!publishCount_) publishCount_ = std::make_unique<PublishCount>(*this);
    return *publishCount_;
}

std::string PillLibrary::titleFor(const SliceConfig& pill, const std::optional<std::string>& title) {
    if (title && !title->empty()) return *title;
    if (pill.name && !pill.name->empty()) return *pill.name;
    if (!pill.label.empty()) return pill.label;
    return "Untitled pill";
}

// --- Saved pills, history and drafts ------------------------------------------------------------

void PillLibrary::add(const SliceConfig& pill, const std::optional<std::string>& title) {
    const Entry entry{platform::Uuid::random(), platform::Clock::shared().now(), pill,
                      titleFor(pill, title)};
    entries.modify([&](std::vector<Entry>& list) { list.insert(list.begin(), entry); });
    write(entries(), url_);
}

void PillLibrary::addDraft(const SliceConfig& pill, const std::string& title) {
    const Entry entry{platform::Uuid::random(), platform::Clock::shared().now(), pill, title};
    drafts.modify([&](std::vector<Entry>& list) { list.insert(list.begin(), entry); });
    write(drafts(), draftsURL_);
}

void PillLibrary::record(const SliceConfig& pill, const std::optional<std::string>& title) {
    if (!history().empty() && history().front().slice == pill) return;
    const Entry entry{platform::Uuid::random(), platform::Clock::shared().now(), pill,
                      titleFor(pill, title)};
    history.modify([&](std::vector<Entry>& list) {
        list.insert(list.begin(), entry);
        if (list.size() > historyCap) list.resize(historyCap);
    });
    write(history(), historyURL_);
}

void PillLibrary::remove(const platform::Uuid& entryId) {
    entries.modify([&](std::vector<Entry>& list) {
        std::erase_if(list, [&](const Entry& e) { return e.id == entryId; });
    });
    write(entries(), url_);
}

void PillLibrary::removeHistory(const platform::Uuid& entryId) {
    history.modify([&](std::vector<Entry>& list) {
        std::erase_if(list, [&](const Entry& e) { return e.id == entryId; });
    });
    write(history(), historyURL_);
}

void PillLibrary::removeDraft(const platform::Uuid& entryId) {
    drafts.modify([&](std::vector<Entry>& list) {
        std::erase_if(list, [&](const Entry& e) { return e.id == entryId; });
    });
    write(drafts(), draftsURL_);
}

SliceConfig PillLibrary::reidentified(const SliceConfig& pill) {
    SliceConfig copy = pill;
    copy.id = platform::Uuid::random();
    if (copy.children)
        for (SliceConfig& child : *copy.children) child = reidentified(child);
    if (copy.altActionBox && !copy.altActionBox->empty())
        copy.altActionBox = std::vector<SliceConfig>{reidentified(copy.altActionBox->front())};
    if (copy.thenSteps)
        for (SliceConfig& step : *copy.thenSteps) step = reidentified(step);
    return copy;
}

// --- The tray -----------------------------------------------------------------------------------

void PillLibrary::addToTray(const SliceConfig& pill) {
    const SliceConfig copy = reidentified(pill);
    tray.modify([&](std::vector<SliceConfig>& list) {
        list.insert(list.begin(), copy);
        if (list.size() > trayCap) list.resize(trayCap);
    });
    saveTray();
}

void PillLibrary::clearTray() {
    tray = std::vector<SliceConfig>{};
    saveTray();
}

void PillLibrary::removeFromTray(const platform::Uuid& pillId) {
    tray.modify([&](std::vector<SliceConfig>& list) {
        std::erase_if(list, [&](const SliceConfig& p) { return p.id == pillId; });
    });
    saveTray();
}

// --- Clipboard pills ----------------------------------------------------------------------------

void PillLibrary::noteClipRecent(const SliceConfig& pill) {
    clipRecents.modify([&](std::vector<SliceConfig>& list) {
        std::erase_if(list, [&](const SliceConfig& p) {
            return p.script == pill.script && p.label == pill.label;
        });
        list.insert(list.begin(), pill);
    });
    if (pill.script) {
        const platform::Date now = platform::Clock::shared().now();
        clipRecentWhen.modify(
            [&](std::map<std::string, platform::Date>& when) { when[*pill.script] = now; });
    }
    if (clipRecents().size() > clipRecentsKept)
        clipRecents.modify([](std::vector<SliceConfig>& list) { list.resize(clipRecentsKept); });
}

// --- Suggestion lists ---------------------------------------------------------------------------

bool PillLibrary::sameContent(const SliceConfig& a, const SliceConfig& b) {
    return a.actionType == b.actionType && a.label == b.label && a.icon == b.icon &&
           a.hotkey == b.hotkey && a.bundleId == b.bundleId && a.script == b.script &&
           a.hideLabel == b.hideLabel && a.stepsIdentity() == b.stepsIdentity();
}

void PillLibrary::setIfChanged(platform::ui::Published<std::vector<SliceConfig>>& field,
                               const std::vector<SliceConfig>& fresh) {
    const std::vector<SliceConfig>& current = field();
    std::vector<SliceConfig> mapped;
    mapped.reserve(fresh.size());
    for (const SliceConfig& pill : fresh) {
        const auto kept = std::find_if(current.begin(), current.end(),
                                       [&](const SliceConfig& old) { return sameContent(old, pill); });
        mapped.push_back(kept == current.end() ? pill : *kept);
    }
    if (mapped != current) field = std::move(mapped);
}

}  // namespace kestramond
