/*
 * Keeps directory strips in step with their folders: it lists a folder, orders the entries by
 * prefs stored per folder, and builds the pill tree the strip controller shows. Shared state
 * holds, by path, the raw listing, the pill the strip was torn from, the watcher and the reads
 * under way. folder() or restore() supplies the first content, opened() starts the watch, and
 * changes then pass through refresh() and apply() until closed() forgets the path. Drops take
 * their own route: drop() decides for each item, and queued work does the copying or moving.
 */
#include "Kestramond/strips/DirectoryStrips.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/DirectoryReader.h"
#include "Kestramond/strips/DirectoryWatcher.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/FileFacts.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Url.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The constructor and destructor are defined here, where DirectoryWatcher's full type is included:
// the watchers map owns its watchers, and destroying them needs that type.
DirectoryStrips::State::State() = default;
DirectoryStrips::State::~State() = default;

// Built on first use inside a lambda, so the reset hook is registered once, together with the
// object.
DirectoryStrips::State& DirectoryStrips::state() {
    static State& made = *[] {
        auto* s = new State;  // kept for the life of the process
        // The hook empties the members but keeps the object, so references handed out by state()
        // stay valid. Clearing the map destroys the watchers, and a watcher's destructor stops its
        // watch.
        platform::ResetHooks::add("DirectoryStrips", [s] {
            s->watchers.clear();
            s->raw.clear();
            s->faces.clear();
            s->reading.clear();
            s->again.clear();
        });
        return s;
    }();
    return made;
}

// Handed out as a mutable reference: the drag side writes the path here and drop() reads it to
// recognise a file coming back to its own folder.
std::optional<std::string>& DirectoryStrips::outbound() {
    static std::optional<std::string>& path = *[] {
        auto* made = new std::optional<std::string>;  // kept for the life of the process
        platform::ResetHooks::add("DirectoryStrips.outbound", [made] { made->reset(); });
        return made;
    }();
    return path;
}

namespace {

// The last path component, used in log lines and as the label of last resort: "/a/Docs" gives
// "Docs".
std::string directoryStripsName(const std::string& path) {
    return fs::path(path).filename().string();
}

// File drops go through one serial queue because place() looks for a free name and then writes to
// it. Two drops of "a.txt" running side by side could both find "a 2.txt" free.
platform::SerialQueue& directoryStripsDropQueue() {
    static auto& queue = *new platform::SerialQueue(DirectoryStrips::kDropQueueLabel);  // kept
    return queue;
}

// The stored prefs, all or nothing: an unreadable value (or one bad member) reads as none.
std::map<std::string, DirectoryStrips::Prefs> directoryStripsStored() {
    std::map<std::string, DirectoryStrips::Prefs> out;
    const auto text = platform::UserDefaults::standard().string(DirectoryStrips::kPrefsKey);
    if (!text) return out;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so ends at the next check.
    const Json all = Json::parse(*text, nullptr, false);
    if (!all.is_object()) return {};
    for (const auto& [folder, value] : all.items()) {
        // The contains() tests must come first: indexing a const JSON object by a missing key is
        // undefined behaviour.
        if (!value.is_object() || !value.contains("sort") || !value.contains("filter") ||
            !value["sort"].is_string() || !value["filter"].is_string())
            return {};
        const auto sort = DirectoryStrip::sortKeyFromString(value["sort"].get<std::string>());
        const auto filter = DirectoryStrip::filterFromString(value["filter"].get<std::string>());
        if (!sort || !filter) return {};
        out[folder] = {*sort, *filter};
    }
    return out;
}

}  // namespace

// Gives a path only for a file pill whose script names an existing directory; every other pill
// gives none, which callers read as "no directory strip here".
std::optional<std::string> DirectoryStrips::folderPath(const SliceConfig& pill) {
    if (ActionType::from(pill.actionType) != ActionType::file || !pill.script ||
        pill.script->empty())
        return std::nullopt;
    std::string path = *pill.script;
    // Only the leading "~" is replaced: "~/Docs" keeps "/Docs" after the home path, and a bare "~"
    // adds nothing. A form such as "~name/x" is left as written.
    if (path == "~" || path.starts_with("~/"))
        path = platform::Paths::home().string() + path.substr(1);
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!fs::is_directory(path, error)) return std::nullopt;
    // A package is a directory on disk that the system presents as a single file, so it gets no
    // strip.
    if (const auto facts = platform::FileFacts::shared().facts(path); facts && facts->package)
        return std::nullopt;
    return path;
}

// Fills the raw listing ahead of time, so that folder() can find it there and skip its blocking
// read. A path already listed or being read is left alone.
void DirectoryStrips::prewarm(const std::string& path) {
    State& s = state();
    if (s.raw.contains(path) || s.reading.contains(path)) return;
    s.reading.insert(path);
    DirectoryReader::read(path, [path](std::optional<Entries> entries) {
        State& now = state();
        now.reading.erase(path);
        // A failed read stores nothing, so folder() will still try for itself.
        if (entries) now.raw[path] = std::move(*entries);
    });
}

// Answers at once, reading the folder on the calling thread when no listing is held. An unreadable
// folder becomes an empty listing rather than a failure.
std::pair<SliceConfig, DirectoryStrips::Entries> DirectoryStrips::folder(const SliceConfig& tornFrom,
                                                                         const std::string& path) {
    State& s = state();
    // Kept so that apply() can rebuild the strip later with the same look.
    s.faces[path] = tornFrom;
    if (!s.raw.contains(path)) s.raw[path] = DirectoryReader::readNow(path).value_or(Entries{});
    const Prefs p = prefs(path);
    Entries ordered = DirectoryStrip::ordered(s.raw[path], p.sort, p.filter);
    // Braced initialisers are evaluated left to right, so build() has finished reading the entries
    // before they are moved out.
    return {build(path, tornFrom, ordered), std::move(ordered)};
}

// The strip copies the look of the torn pill, but its id comes from the path, so each rebuild for
// a folder carries the same id.
SliceConfig DirectoryStrips::build(const std::string& path, const SliceConfig& face,
                                   const Entries& entries) {
    SliceConfig strip = face;
    strip.id = DirectoryStrip::stripID(path);
    // The first child stands for the folder itself. Its children are cleared because it is copied
    // from the face, which may carry some of its own.
    SliceConfig own = face;
    own.id = DirectoryStrip::itemID(path);
    own.isFabricated = true;
    own.hideLabel = true;
    own.children = std::nullopt;
    std::vector<SliceConfig> children{own};
    // The limit counts files only, so a strip has at most slots + 1 children. With three entries
    // and room for them, it has four.
    for (std::size_t i = 0; i < entries.size() && i < DirectoryStrip::slots; ++i) {
        SliceConfig file = SliceConfig::file(entries[i].path, entries[i].name);
        file.id = DirectoryStrip::itemID(entries[i].path);
        file.isFabricated = true;
        file.hideLabel = true;
        children.push_back(std::move(file));
    }
    strip.children = std::move(children);
    return strip;
}

// Does nothing for a path that is already watched, so repeated calls do not stack watchers.
void DirectoryStrips::opened(const std::string& path) {
    State& s = state();
    if (s.watchers.contains(path)) return;
    if (auto watcher = DirectoryWatcher::make(path, [path] { refresh(path); }))
        s.watchers[path] = std::move(watcher);
    else
        s.watchers.erase(path);
    // The listing in hand may come from an earlier prewarm(), and changes made before the watch
    // began raise no event, so the folder is read again now.
    refresh(path);
    DebugLog::write("[DIRSTRIP] " + directoryStripsName(path) + " open — watching");
}

void DirectoryStrips::refresh(const std::string& path) {
    State& s = state();
    if (s.reading.contains(path)) {
        s.again.insert(path);
        return;
    }
    s.reading.insert(path);
    DirectoryReader::read(path, [path](std::optional<Entries> entries) {
        State& now = state();
        // Must be cleared before the nested refresh() below, which would otherwise take this read
        // as still running and only leave a note.
        now.reading.erase(path);
        // A change reported during this read may be missing from its result, so another read
        // starts; the result in hand is still used in the meantime.
        if (now.again.erase(path)) refresh(path);
        // A failed read keeps the listing already shown.
        if (!entries) return;
        // closed() removes the watcher, so a missing one means the strip went away during the
        // read. Storing the entries would bring back state that closed() has erased.
        if (!now.watchers.contains(path)) return;
        now.raw[path] = std::move(*entries);
        apply(path);
    });
}

// Works from the kept raw listing without reading the folder again, which is why a new sort or
// filter can show at once.
void DirectoryStrips::apply(const std::string& path) {
    State& s = state();
    const Prefs p = prefs(path);
    const auto raw = s.raw.find(path);
    const Entries ordered =
        DirectoryStrip::ordered(raw == s.raw.end() ? Entries{} : raw->second, p.sort, p.filter);
    const auto face = s.faces.find(path);
    const SliceConfig pill = face == s.faces.end() ? restoredFace(path) : face->second;
    FolderStripController::shared().replaceContent(build(path, pill, ordered), ordered);
}

DirectoryStrips::Prefs DirectoryStrips::prefs(const std::string& path) {
    const auto stored = directoryStripsStored();
    const auto at = stored.find(path);
    return at == stored.end() ? Prefs{} : at->second;
}

// The whole map is written back, so the other folders' prefs survive. If the stored value was
// unreadable it counts as empty, and only this folder is written.
void DirectoryStrips::setPrefs(const Prefs& prefs, const std::string& path) {
    auto stored = directoryStripsStored();
    stored[path] = prefs;
    Json all = Json::object();
    for (const auto& [folder, p] : stored)
        all[folder] = {{"sort", std::string(DirectoryStrip::toString(p.sort))},
                       {"filter", std::string(DirectoryStrip::toString(p.filter))}};
    // Must be stored before apply(), which reads the prefs back from there.
    platform::UserDefaults::standard().set(kPrefsKey, all.dump());
    DebugLog::write("[DIRSTRIP] " + directoryStripsName(path) + ": sort " +
                    std::string(DirectoryStrip::toString(prefs.sort)) + ", show " +
                    std::string(DirectoryStrip::toString(prefs.filter)));
    apply(path);
}

// Finds the look for a strip whose torn pill is not at hand. The first matching pill in the walk
// wins, and a plain file pill serves when none matches.
SliceConfig DirectoryStrips::restoredFace(const std::string& path) {
    std::optional<SliceConfig> found;
    forEachPillWithHome(ConfigManager::shared().config(),
                        [&](const SliceConfig& pill, const PillHome&) {
                            // folderPath() expands the home folder, so a pill stored as "~/Docs"
                            // matches its absolute path; a pill without a folder gives none and
                            // equals no path.
                            if (!found && folderPath(pill) == path) found = pill;
                        });
    return found.value_or(SliceConfig::file(path, directoryStripsName(path)));
}

// Calls show only when the folder could be read. The callback holds copies of the face and of
// show, as it may run after this call has returned.
void DirectoryStrips::restore(const std::string& path,
                              std::function<void(const SliceConfig&, const Entries&)> show) {
    const SliceConfig face = restoredFace(path);
    state().faces[path] = face;
    DirectoryReader::read(path, [path, face, show](std::optional<Entries> entries) {
        if (!entries) {
            DebugLog::write("[DIRSTRIP] restore: folder unreadable — not shown");
            return;
        }
        // Copied rather than moved, because the same entries are ordered just below.
        state().raw[path] = *entries;
        const Prefs p = prefs(path);
        const Entries ordered = DirectoryStrip::ordered(*entries, p.sort, p.filter);
        show(build(path, face, ordered), ordered);
    });
}

// Removing the watcher also makes refresh() discard a read that is still under way. With the raw
// listing gone, the next folder() reads the disk afresh.
void DirectoryStrips::closed(const std::string& path) {
    State& s = state();
    if (const auto at = s.watchers.find(path); at != s.watchers.end()) {
        if (at->second) at->second->stop();
        s.watchers.erase(at);
    }
    s.raw.erase(path);
    s.faces.erase(path);
}

void DirectoryStrips::open(const DirectoryStrip::Entry& entry) {
    platform::Workspace::shared().open(
        platform::url::fileURL(entry.path, entry.kind == DirectoryStrip::Kind::folder), true, {});
    DebugLog::write("[DIRSTRIP] open " + std::string(DirectoryStrip::toString(entry.kind)));
}

// ---- Drops ----

fs::path DirectoryStrips::freeURL(const std::string& name, const fs::path& folder) {
    const fs::path first = folder / name;
    // The link test counts a symlink whose target is gone as taken; a check that follows links
    // would call that name free.
    if (!platform::Files::exists(first) && !fs::is_symlink(first)) return first;
    // The extension is what follows the last dot, unless that dot leads the name.
    const std::size_t dot = name.rfind('.');
    // "photo.png" becomes "photo 2.png" and "a.tar.gz" becomes "a.tar 2.gz", while ".profile" has
    // no extension here and becomes ".profile 2".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    for (int n = 2;; ++n) {
        const fs::path candidate = folder / (stem + " " + std::to_string(n) + extension);
        if (!platform::Files::exists(candidate) && !fs::is_symlink(candidate)) return candidate;
    }
}

bool DirectoryStrips::sameVolume(const fs::path& a, const fs::path& b) {
    const auto fa = platform::FileFacts::shared().facts(a);
    const auto fb = platform::FileFacts::shared().facts(b);
    // Missing facts or a volume of 0 count as different volumes; without the zero test, two
    // unknown volumes would compare equal.
    return fa && fb && fa->volume != 0 && fa->volume == fb->volume;
}

void DirectoryStrips::place(const fs::path& file, const fs::path& folder, bool move) {
    // The name is chosen when the queued work runs, not at the drop, so files placed by earlier
    // work on the queue are already seen.
    const fs::path target = freeURL(file.filename().string(), folder);
    const platform::FileResult result =
        move ? platform::Files::moveWithoutReplacing(file, target) : platform::Files::copy(file, target);
    if (result)
        DebugLog::write(std::string("[DIRSTRIP] file dropped in (") + (move ? "moved" : "copied") +
                        ")");
    else
        DebugLog::write("[DIRSTRIP] drop failed: " + result.message());
}

// Returns whether an item was of a kind it accepts, not whether it arrived: the file work runs
// later, and its outcome goes only to the log.
bool DirectoryStrips::drop(const std::vector<platform::ui::DropItem>& items,
                           const std::string& folder) {
    std::optional<std::string> source;
    if (const std::optional<std::string>& out = outbound())
        source = fs::path(*out).parent_path().string();
    if (DirectoryStrip::dropIsCancel(source, folder, platform::Paths::home().string())) {
        DebugLog::write("[DIRSTRIP] its own file dropped back on its folder — nothing happens");
        return false;
    }
    constexpr std::uint64_t kOption = 0x80000;
    // Read once before the loop, so one drop treats its items alike even if the key is released
    // midway.
    const bool option = (HotkeyManager::liveModifierRaws.load() & kOption) != 0;
    const fs::path into = folder;
    bool taken = false;
    for (const platform::ui::DropItem& item : items) {
        using Kind = platform::ui::DropItem::Kind;
        if (item.kind == Kind::fileURL) {
            taken = true;
            const fs::path file = item.path();
            if (file.empty()) continue;
            // Checked again per file, since a file from another source may already lie in this
            // folder.
            if (DirectoryStrip::dropIsCancel(file.parent_path().string(), folder,
                                             platform::Paths::home().string())) continue;
            const bool move = DirectoryStrip::dropMoves(option, sameVolume(file, into));
            directoryStripsDropQueue().async([file, into, move] { place(file, into, move); });
        } else if (item.kind == Kind::image) {
            // Pictures are always copied; neither the option key nor the volume matters.
            taken = true;
            const fs::path file = item.path();
            const std::string suggested = item.suggestedName;
            // The picture arrives as a file of its own; it is copied where it was handed over.
            platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [file, suggested, into] {
                if (file.empty()) return;
                const std::string extension = file.extension().string();
                std::string name = file.filename().string();
                if (!suggested.empty()) {
                    // With extension ".png", "Sunset" becomes "Sunset.png" and "Sunset.png" stays
                    // as it is. The size test keeps the subtraction from wrapping on a shorter
                    // name.
                    const bool ends = !extension.empty() && suggested.size() >= extension.size() &&
                                      suggested.compare(suggested.size() - extension.size(),
                                                        extension.size(), extension) == 0;
                    name = ends || extension.empty() ? suggested : suggested + extension;
                }
                const platform::FileResult result = platform::Files::copy(file, freeURL(name, into));
                if (result)
                    DebugLog::write("[DIRSTRIP] picture dropped in · types [\"public.image\"]");
                else
                    DebugLog::write("[DIRSTRIP] picture drop failed: " + result.message());
            });
        }
    }
    return taken;
}

}  // namespace kestramond
