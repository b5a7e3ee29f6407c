/*
 * Keeps the saved cards in one in-memory list and mirrors that list to a JSON file. The first use
 * loads the file and then tries to move older menu scopes to layer scopes. From then on a change
 * goes through `setAll`, which announces it and then swaps the list, and through `persist`, which
 * writes the whole list again. `unreadable_` links loading to saving: it is set when an existing
 * file cannot be read or decoded, and makes the next write copy that file aside first.
 */
#include "Kestramond/config/PillLayouts.h"

#include <algorithm>
#include <exception>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/model/LayoutScope.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Hands out the pointer itself by reference, so `shared()` can fill it and the reset can clear it.
PillLayouts*& layoutsInstance() {
    static PillLayouts* shared = nullptr;
    return shared;
}

std::filesystem::path layoutsFile() {
    return AppPaths::configDir() / PillLayouts::kFileName;
}

// A seat is blank only when all six parts are missing: an icon alone makes it a pill. An empty
// child list counts the same as no child list.
bool isBlank(const SliceConfig& pill) {
    return pill.label.empty() && pill.icon.empty() && pill.hotkey.empty() && !pill.actionType &&
           (!pill.children || pill.children->empty()) && !pill.altAction();
}

}  // namespace

// After a reset the next `shared()` builds a new store and reads the file again. References taken
// from the old store must not be used any more.
struct PillLayoutsReset {
    static void run() {
        delete layoutsInstance();
        layoutsInstance() = nullptr;
    }
};

// --- MenuLayout ---------------------------------------------------------------------------------

int MenuLayout::pillCount() const {
    return static_cast<int>(std::count_if(slices.begin(), slices.end(),
                                          [](const SliceConfig& p) { return !isBlank(p); }));
}

// --- WillChange and PublishCount ----------------------------------------------------------------

WillChange::Token WillChange::add(std::function<void()> observer) {
    // Tokens count up from 1 and the map is ordered by them, so observers run in the order they
    // were added.
    Token token = next_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void WillChange::remove(Token token) {
    observers_.erase(token);
}

void WillChange::send() const {
    // The loop stands on the map's iterator, so an observer must not remove itself while it is
    // being called.
    for (const auto& [token, observer] : observers_) observer();
}

// The observer holds `this`, so the counter cannot be copied and has to be removed from the source
// before it dies. The source must outlive it: in `PillLayouts`, `willChange_` is declared before
// `publishCount_` and is therefore destroyed after it.
PublishCount::PublishCount(WillChange& source)
    : source_(&source), tap_(source.add([this] { ++value_; })) {}

// `source_` stays null here, so the destructor has no tap to remove.
PublishCount::PublishCount(platform::ui::ObservableObject& source)
    : subscription_(source.subscribe([this] { ++value_; })) {}

PublishCount::~PublishCount() {
    if (source_) source_->remove(tap_);
}

// --- PillLayouts --------------------------------------------------------------------------------

PillLayouts& PillLayouts::shared() {
    PillLayouts*& shared = layoutsInstance();
    if (shared) return *shared;
    platform::ResetHooks::add("PillLayouts", [] { PillLayoutsReset::run(); });
    shared = new PillLayouts;  // kept for the life of the process

    platform::FileContents bytes = platform::Files::read(layoutsFile());
    // With no file at all the store starts empty and `unreadable_` stays false, so the first save
    // simply creates the file.
    if (!bytes.ok()) {
        // A file that is there but cannot be read must not be replaced unseen by the next save.
        shared->unreadable_ = platform::Files::exists(layoutsFile());
        return *shared;
    }
    try {
        // Loading is all or nothing: the list is assigned only after every card has decoded, so
        // one bad card leaves it empty.
        shared->all_ = platform::decodeJson<std::vector<MenuLayout>>(bytes.bytes);
    } catch (const std::exception&) {
        shared->unreadable_ = true;
        return *shared;
    }
    // The adoption reads the configuration store, which may ask for `shared()` again: the
    // instance is in place by now.
    shared->adoptLayerScopes(std::move(bytes.bytes));
    return *shared;
}

PublishCount& PillLayouts::publishCount() {
    // The counter is built on first request and starts at 0, so it does not include changes
    // announced earlier.
    if (!publishCount_) publishCount_ = std::make_unique<PublishCount>(willChange_);
    return *publishCount_;
}

std::vector<MenuLayout> PillLayouts::layouts(const std::string& scope) const {
    std::vector<MenuLayout> cards;
    std::copy_if(all_.begin(), all_.end(), std::back_inserter(cards),
                 [&](const MenuLayout& card) { return card.scope == scope; });
    std::stable_sort(cards.begin(), cards.end(), [](const MenuLayout& a, const MenuLayout& b) {
        return a.savedAt > b.savedAt;
    });
    return cards;
}

std::optional<MenuLayout> PillLayouts::layout(const platform::Uuid& id) const {
    auto it = std::find_if(all_.begin(), all_.end(),
                           [&](const MenuLayout& card) { return card.id == id; });
    if (it == all_.end()) return std::nullopt;
    return *it;
}

MenuLayout PillLayouts::save(const std::string& name, const std::string& scope,
                             std::vector<SliceConfig> slices) {
    MenuLayout card{platform::Uuid::random(), name, scope, platform::Clock::shared().now(),
                    std::move(slices)};
    // The new list is built on a copy, so observers called by `setAll` still find the old list
    // whole.
    std::vector<MenuLayout> cards = all_;
    cards.push_back(card);
    setAll(std::move(cards));
    persist();
    DebugLog::write([&] {
        return "[LAYOUTS] saved '" + name + "' scope=" + scope +
               " pills=" + std::to_string(card.slices.size());
    });
    return card;
}

void PillLayouts::setAll(std::vector<MenuLayout> cards) {
    // Observers run before the swap: one that reads `all()` here gets the old cards.
    willChange_.send();
    all_ = std::move(cards);
}

bool PillLayouts::backUpUnreadable() {
    // A stamped name that is already taken gets a counter, so no earlier copy is overwritten.
    const std::string base = std::string(kFileName) + ".bak-decodefail-" +
                             ConfigManager::backupStamp(platform::Clock::shared().now());
    platform::FileResult copied;
    std::string name;
    // The names tried are the stamped name, then the same with "-2", "-3" and so on up to "-100".
    for (int attempt = 1; attempt <= 100; ++attempt) {
        name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        copied = platform::Files::copy(layoutsFile(), AppPaths::configDir() / name);
        // Only a taken name leads to another try; any other error ends the loop and is reported
        // below, as is a hundredth taken name.
        if (copied.ok() || copied.error != EEXIST) break;
    }
    if (!copied.ok()) {
        DebugLog::write([&] {
            return "[LAYOUTS] menu-layouts.json could not be read and could not be kept aside (" +
                   copied.message() + ") — the cards stay in memory only";
        });
        return false;
    }
    DebugLog::write([&] {
        return "[LAYOUTS] menu-layouts.json could not be read — kept as " + name +
               " before it is replaced";
    });
    unreadable_ = false;
    return true;
}

void PillLayouts::persist() {
    // The copy is needed only while the unreadable file is still there. If it fails, the file and
    // the flag stay as they are, so the next change tries again.
    if (unreadable_ && platform::Files::exists(layoutsFile()) && !backUpUnreadable()) return;
    unreadable_ = false;
    std::string bytes;
    // The text is complete before the file is touched, so a failed encoding leaves the stored file
    // as it was.
    try {
        bytes = platform::writeJsonCompact(platform::toJson(all_));
    } catch (const std::exception&) {
        return;  // the change stays in memory
    }
    platform::Files::writeAtomically(layoutsFile(), bytes);
}

void PillLayouts::adoptLayerScopes(const std::optional<std::string>& original) {
    std::vector<std::size_t> waiting;
    for (std::size_t i = 0; i < all_.size(); ++i)
        if (!LayoutScope::isLayerScope(all_[i].scope)) waiting.push_back(i);
    // Without a menu-level scope there is nothing to rewrite, so no backup and no write happen.
    if (waiting.empty()) return;

    const ConfigManager& store = ConfigManager::shared();
    if (!store.hasLoadedConfig() || store.saveLatchedOff()) {
        DebugLog::write([&] {
            return "[LAYOUTS] " + std::to_string(waiting.size()) +
                   " card(s) still carry a menu scope — waiting for the menus to load";
        });
        return;
    }

    // The scopes are changed on a copy, so the early returns below leave the store untouched.
    std::vector<MenuLayout> cards = all_;
    int adopted = 0;
    for (std::size_t i : waiting) {
        MenuLayout& card = cards[i];
        if (auto scope = LayoutScope::migrate(card.scope, store.config().menus)) {
            DebugLog::write(
                [&] { return "[LAYOUTS] '" + card.name + "' " + card.scope + " → " + *scope; });
            card.scope = *scope;
            ++adopted;
        } else {
            DebugLog::write([&] {
                return "[LAYOUTS] '" + card.name + "' " + card.scope +
                       " — its menu is gone; the card is kept as it is";
            });
        }
    }
    if (adopted == 0) return;

    // The backup comes before the swap: if it cannot be written, memory and file both keep the old
    // scopes.
    if (original) {
        const std::string name = std::string(kFileName) + ".bak-layers-" +
                                 ConfigManager::backupStamp(platform::Clock::shared().now());
        platform::FileResult written =
            platform::Files::createExclusive(AppPaths::configDir() / name, *original);
        if (!written.ok()) {
            DebugLog::write([&] {
                return "[LAYOUTS] backup FAILED (" + written.message() +
                       ") — the cards keep their old scopes";
            });
            return;
        }
    }
    setAll(std::move(cards));
    persist();
    DebugLog::write([&] {
        return "[LAYOUTS] " + std::to_string(adopted) + " card scope(s) now name their layer";
    });
}

}  // namespace kestramond
