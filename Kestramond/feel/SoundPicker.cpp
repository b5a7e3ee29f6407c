/*
 * Lets the user choose one cue's sound. `aim` loads the stored pick and the folds into the model,
 * `sections` turns cue, search and folds into rows, and a click on a row comes back through `play`
 * or `keep`. A missing stored value stands for the cue's default all the way through. Only `keep`
 * writes the configuration. `show` aims the model before it builds or reuses the window, so the
 * view finds the new cue in place.
 */
#include "Kestramond/feel/SoundPicker.h"

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace {

constexpr double kSoundPickerWidth = 460;
constexpr double kSoundPickerHeight = 560;
constexpr double kSoundPickerSnapshotHeight = 1100;

}  // namespace

// ---- The model ---------------------------------------------------------------------------------

std::string SoundPickerModel::kitTitle(std::string_view name) {
    // "soft/deep_tap-2" becomes "Deep tap 2". The first character may take several bytes, so the
    // rest is cut at `first.size()` and not at 1.
    const auto slash = name.rfind('/');
    std::string last(slash == std::string_view::npos ? name : name.substr(slash + 1));
    std::replace(last.begin(), last.end(), '-', ' ');
    std::replace(last.begin(), last.end(), '_', ' ');
    const std::string first = platform::text::prefixCharacters(last, 1);
    return platform::text::uppercased(first) + last.substr(first.size());
}

void SoundPickerModel::aim(SoundCue target, OnPick callback) {
    cue = target;
    onPick = std::move(callback);
    // A query left from the previous cue would filter the new cue's rows and hide its Default row.
    search = std::string();
    const auto& voices = ConfigManager::shared().config().soundCueVoice;
    std::optional<std::string> value;
    if (auto it = voices.find(std::string(target.id())); it != voices.end()) value = it->second;
    // Rows mark the pick by comparing stored values, so a short kit name has to become the full
    // one to match its row. The configuration keeps the short name until `keep` runs, and a name
    // that cannot be resolved stays as it is.
    if (auto name = target.kitPick(value ? std::optional<std::string_view>(*value) : std::nullopt))
        if (auto full = NavThud::canonicalKitName(*name)) value = SoundCue::kitPickValue(*full);
    picked = value;
    std::optional<std::string> pickFolder;
    if (auto name =
            SoundCue::kitPick(value ? std::optional<std::string_view>(*value) : std::nullopt)) {
        const auto slash = name->rfind('/');
        // The part before the last slash is the title of the group to leave open: "soft/tap" gives
        // "soft", and a name without a slash gives an empty title.
        pickFolder = std::string(slash == std::string_view::npos ? std::string_view{}
                                                                 : name->substr(0, slash));
    }
    std::set<std::string> folded;
    // With a built-in voice or the default picked, `pickFolder` holds nothing and differs from
    // each title, so only the user's own group stays open among the kit groups.
    for (const auto& group : NavThud::kitGroups())
        if (group.title != kMySounds && group.title != pickFolder) folded.insert(group.title);
    collapsed = folded;
}

std::vector<SoundPickerSection> SoundPickerModel::sections() const {
    const std::string query =
        platform::text::lowercased(platform::text::trimSpacesAndTabs(search()));
    // A query of blanks alone trims to nothing and counts as no search.
    const bool searching = !query.empty();
    auto matches = [&](const SoundPickerEntry& e) {
        return !searching || platform::text::lowercased(e.title).find(query) != std::string::npos;
    };
    std::vector<SoundPickerSection> out;
    if (!searching) out.push_back({"", 1, false, true, {{"default", "Default", std::nullopt}}});
    // Filtering comes before the count, and a section left without rows is dropped. A search opens
    // folded sections without touching the folds: a folded group of 12 with 3 matches shows those
    // 3 and the total 3, then folds again at 12 once the search is cleared.
    auto addSection = [&](const std::string& title, std::vector<SoundPickerEntry> entries) {
        std::erase_if(entries, [&](const SoundPickerEntry& e) { return !matches(e); });
        if (entries.empty()) return;
        const bool open = searching || !collapsed().contains(title);
        SoundPickerSection section{title, static_cast<int>(entries.size()), true, open, {}};
        if (open) section.entries = std::move(entries);
        out.push_back(std::move(section));
    };
    std::vector<SoundPickerEntry> voices;
    for (SoundVoice v : cue().voices())
        voices.push_back(
            {std::string(v.rawValue()), std::string(v.title()), std::string(v.rawValue())});
    addSection(kBuiltIn, std::move(voices));
    for (const auto& group : NavThud::kitGroups()) {
        std::vector<SoundPickerEntry> sounds;
        for (const std::string& name : group.sounds) {
            const std::string value = SoundCue::kitPickValue(name);
            sounds.push_back({value, kitTitle(name), value});
        }
        addSection(group.title, std::move(sounds));
    }
    return out;
}

void SoundPickerModel::toggle(const std::string& title) {
    // `erase` returns 0 when the title was not folded, and only then is it inserted.
    collapsed.modify([&](auto& folds) {
        if (!folds.erase(title)) folds.insert(title);
    });
}

void SoundPickerModel::play(const std::optional<std::string>& stored) {
    const SoundCue target = cue();
    DebugLog::write([&] {
        return "[SOUND] picker play " + stored.value_or("default") + " for " +
               std::string(target.id());
    });
    NavThud::preview(target, stored ? std::optional<std::string_view>(*stored) : std::nullopt);
}

void SoundPickerModel::keep(const std::optional<std::string>& stored) {
    const SoundCue target = cue();
    picked = stored;
    // The whole configuration is copied, changed in one entry and saved, so the other settings
    // survive. The default is stored by having no entry.
    RadialConfig copy = ConfigManager::shared().config();
    if (stored)
        copy.soundCueVoice[std::string(target.id())] = *stored;
    else
        copy.soundCueVoice.erase(std::string(target.id()));
    ConfigManager::shared().save(std::move(copy));
    // The callback and the audition come after the save, because the audition plays what the
    // configuration now holds. `target` was read at the top, so a callback that aims the model
    // elsewhere does not change which cue is heard.
    if (onPick) onPick(stored);
    NavThud::audition(target, false);
}

// ---- The window --------------------------------------------------------------------------------

SoundPicker& SoundPicker::shared() {
    return platform::SharedInstance<SoundPicker>::get("SoundPicker",
                                                      [] { return new SoundPicker; });
}

void SoundPicker::show(SoundCue cue, SoundPickerModel::OnPick onPick) {
    model_.aim(cue, std::move(onPick));
    if (!window_) {
        window_ = std::make_shared<platform::Window>(
            platform::Rect(0, 0, kSoundPickerWidth, kSoundPickerHeight),
            platform::StyleMask::titled | platform::StyleMask::closable |
                platform::StyleMask::resizable | platform::StyleMask::fullSizeContentView,
            platform::BackingStore::buffered, false);
        // The root view keeps a plain pointer to `model_`, so the picker has to outlive the
        // hosting view.
        host_ = std::make_shared<platform::ui::HostingView>(SoundPickerRoot{&model_});
        window_->setContentView(host_);
        host_->setFrame({0, 0, kSoundPickerWidth, kSoundPickerHeight});
        window_->setDelegate(this);
        window_->center();
    }
    // The window is reused for each cue, so its title is set on each call, while size and centring
    // belong to the first call alone.
    window_->setTitle("Sound for \u201c" + std::string(cue.title()) + "\u201d");
    platform::Application::shared().activate(true);
    window_->makeKeyAndOrderFront();
    host_->updateNow();
}

void SoundPicker::observeSnapshotProbe() {
    FeelSnapshot::observe(kSnapshotNotification, [] { writeSnapshot(); });
}

std::optional<std::filesystem::path> SoundPicker::writeSnapshot() {
    // A model of its own: the live picker is left as it is.
    auto model = std::make_shared<SoundPickerModel>();
    model->aim(SoundCue::openMenu, nullptr);
    // `aim` leaves these two sections open, so they are folded by hand here.
    model->collapsed.modify([](auto& folds) {
        folds.insert(SoundPickerModel::kBuiltIn);
        folds.insert(SoundPickerModel::kMySounds);
    });
    // The root holds a plain pointer, so `model` must live until the write returns.
    return FeelSnapshot::write(SoundPickerRoot{model.get()},
                               {kSoundPickerWidth, kSoundPickerSnapshotHeight}, "feel-picker.png",
                               "[FEELSTUDIO] picker snapshot");
}

}  // namespace kestramond
