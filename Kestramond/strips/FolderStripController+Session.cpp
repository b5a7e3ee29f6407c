// The strip session: one record per visible strip under "stripSession" (compact JSON, capsule
// centres unrounded, optional members left out), written at once when a strip opens and at quit,
// 0.4 s after the last of a burst of closes and moves, and read once at launch.

#include <nlohmann/json.hpp>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

using Json = nlohmann::json;

std::string FolderStripController::encodeSession(const std::vector<SavedStrip>& strips) {
    Json all = Json::array();
    for (const SavedStrip& s : strips) {
        Json one = {{"id", s.id.toString()}, {"x", s.x}, {"y", s.y}, {"lane", s.lane}};
        if (s.app) one["app"] = *s.app;
        if (s.windowsOf) one["windowsOf"] = *s.windowsOf;
        if (s.dirOf) one["dirOf"] = *s.dirOf;
        all.push_back(std::move(one));
    }
    return all.dump();
}

std::optional<std::vector<FolderStripController::SavedStrip>> FolderStripController::decodeSession(
    const std::string& text) {
    const Json all = Json::parse(text, nullptr, false);
    if (!all.is_array()) return std::nullopt;
    std::vector<SavedStrip> out;
    for (const Json& one : all) {
        if (!one.is_object()) return std::nullopt;
        const auto id = one.find("id");
        const auto x = one.find("x");
        const auto y = one.find("y");
        const auto lane = one.find("lane");
        if (id == one.end() || !id->is_string() || x == one.end() || !x->is_number() ||
            y == one.end() || !y->is_number() || lane == one.end() || !lane->is_string())
            return std::nullopt;
        const std::optional<platform::Uuid> uuid = platform::Uuid::parse(id->get<std::string>());
        if (!uuid) return std::nullopt;
        SavedStrip saved{*uuid, x->get<double>(), y->get<double>(), {}, lane->get<std::string>(),
                         {}, {}};
        const auto optional = [&one](const char* key, std::optional<std::string>& into) {
            const auto at = one.find(key);
            if (at == one.end()) return true;
            if (!at->is_string()) return false;
            into = at->get<std::string>();
            return true;
        };
        if (!optional("app", saved.app) || !optional("windowsOf", saved.windowsOf) ||
            !optional("dirOf", saved.dirOf))
            return std::nullopt;
        out.push_back(std::move(saved));
    }
    return out;
}

void FolderStripController::writeSession() {
    if (sessionSave_) sessionSave_->cancel();
    sessionSave_.reset();
    std::vector<SavedStrip> saved;
    for (const StripRef& s : visibleStrips()) {
        const platform::Point c = capsuleOnScreen(*s);
        saved.push_back({s->id(), c.x, c.y, s->app, s->model->lane, s->windowsOf, s->dirOf});
    }
    platform::UserDefaults::standard().set(kSessionKey, encodeSession(saved));
}

void FolderStripController::saveSession() {
    if (sessionSave_) sessionSave_->cancel();
    std::weak_ptr<int> alive = alive_;
    sessionSave_ = platform::MainQueue::asyncAfter(kSessionDelay, [alive] {
        if (alive.lock()) shared().writeSession();
    });
}

void FolderStripController::restoreSession() {
    const std::optional<std::string> text = platform::UserDefaults::standard().string(kSessionKey);
    if (!text) return;
    const std::optional<std::vector<SavedStrip>> saved = decodeSession(*text);
    if (!saved || saved->empty()) return;
    const std::vector<PillWithHome> pills = pillsWithHomes(ConfigManager::shared().config());
    std::weak_ptr<int> alive = alive_;
    for (const SavedStrip& s : *saved) {
        const platform::Point at{s.x, s.y};
        if (s.dirOf) {
            const std::string path = *s.dirOf;
            DirectoryStrips::restore(path, [alive, at, s, path](const SliceConfig& face,
                                                                const Entries& entries) {
                if (alive.lock())
                    shared().show(face, at, s.app, s.lane, std::nullopt, true, false, std::nullopt,
                                  path, entries);
            });
        } else if (s.windowsOf) {
            const std::string bundle = *s.windowsOf;
            AppWindowStrips::restoredFolder(bundle);
            AppWindowStrips::restore(bundle, [alive, at, s, bundle](const SliceConfig& folder) {
                if (alive.lock())
                    shared().show(folder, at, s.app, s.lane, std::nullopt, true, false, bundle);
            });
        } else {
            for (const PillWithHome& p : pills)
                if (p.slice.id == s.id) {
                    if (p.slice.children)
                        show(p.slice, at, s.app, s.lane, std::nullopt, true, false);
                    break;
                }
        }
    }
    DebugLog::write("[STRIP] session restored — " + std::to_string(saved->size()) + " strip(s)");
}

}  // namespace kestramond
