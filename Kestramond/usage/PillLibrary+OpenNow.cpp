// Pills for what is open right now: the app in front, the page in the front browser, a volume
// dial per app playing sound and the item selected in the Finder. The three last are read off the
// main thread, each replacing its own part of the list when it arrives, unless a newer refresh
// started meanwhile.

#include <charconv>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/SiteContext.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/model/SitePage.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/AppleScript.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr const char* kOpenFinder = "com.apple.finder";

SliceConfig openDial(const std::string& bundleId) {
    SliceConfig pill;
    pill.label = AppName::display(bundleId) + " volume";
    pill.icon = "speaker.wave.2.fill";
    pill.hotkey = "app:volumeUp";
    pill.actionType = "dial";
    pill.bundleId = bundleId;
    pill.script = "app:volumeDown";
    pill.hideLabel = true;
    return pill;
}

SliceConfig openPage(const std::string& name, const std::string& url) {
    SliceConfig pill;
    pill.label = name;
    pill.icon = "globe";
    pill.actionType = "url";
    pill.script = url;
    return pill;
}

// The last path component (trailing slashes ignored); the whole path when that is empty.
std::string openFileLabel(const std::string& path) {
    std::string_view rest = path;
    while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
    const std::string_view last = rest.substr(rest.rfind('/') + 1);
    return last.empty() ? path : std::string(last);
}

// An error value as the platform describes it: a string value stands between quotes.
std::string openUnquoted(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

std::string openFinderError(const platform::AppleScript::ErrorInfo& error) {
    long number = 0;
    if (const auto found = error.find("NSAppleScriptErrorNumber"); found != error.end())
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), number);
    const auto message = error.find("NSAppleScriptErrorMessage");
    std::string line = "[OPENSUG] Finder not readable (" + std::to_string(number) + "): " +
                       (message == error.end() ? std::string("?") : openUnquoted(message->second));
    if (number == -1743)
        line += " — Automation for Finder is OFF: System Settings › Privacy & Security › Automation";
    return line;
}

}  // namespace

const std::string& PillLibrary::finderSelectionScript() {
    static const std::string* script = new std::string(
        "tell application \"Finder\"\n"
        "    set sel to selection\n"
        "    if (count of sel) > 0 then return POSIX path of (item 1 of sel as alias)\n"
        "    if (count of Finder windows) > 0 then return POSIX path of (target of front Finder "
        "window as alias)\n"
        "    return \"\"\n"
        "end tell");
    return *script;
}

void PillLibrary::publishOpenSuggestions() {
    std::vector<SliceConfig> all = openApp_;
    all.insert(all.end(), openLink_.begin(), openLink_.end());
    all.insert(all.end(), openDials_.begin(), openDials_.end());
    all.insert(all.end(), openFile_.begin(), openFile_.end());
    setIfChanged(openSuggestions, all);
}

void PillLibrary::refreshOpenSuggestions(const std::string& frontBundleId) {
    const std::string own = platform::Bundle::main().identifier();
    openApp_.clear();
    if (!frontBundleId.empty() && frontBundleId != own && frontBundleId != kOpenFinder)
        openApp_.push_back(SliceConfig::launch(frontBundleId, false));
    // A browser's page pill stays until its new page is read.
    const bool browser = SiteContext::browsers().contains(frontBundleId);
    if (!browser) openLink_.clear();
    publishOpenSuggestions();
    const int generation = ++audioGeneration_;
    std::weak_ptr<PillLibrary> weak = weak_from_this();
    // A result applies only while its refresh is the latest.
    const auto apply = [weak, generation](auto&& change) {
        platform::MainQueue::async([weak, generation, change = std::move(change)]() mutable {
            const std::shared_ptr<PillLibrary> self = weak.lock();
            if (!self || self->audioGeneration_ != generation) return;
            change(*self);
        });
    };
    const auto queue = platform::QualityOfService::userInitiated;

    platform::GlobalQueue::async(queue, [apply, own, front = frontBundleId] {
        std::vector<AppVolume::AppPids> candidates;
        for (const platform::RunningApplication& app : platform::Workspace::shared().runningApplications()) {
            if (app.activationPolicy != platform::ActivationPolicy::regular || !app.bundleIdentifier)
                continue;
            if (*app.bundleIdentifier == own) continue;
            candidates.push_back({*app.bundleIdentifier, {app.processIdentifier}});
        }
        std::vector<std::string> playing = AppVolume::playing(candidates);
        if (playing.size() > openDialsCap) playing.resize(openDialsCap);
        apply([playing, front](PillLibrary& self) {
            self.openDials_.clear();
            for (const std::string& bid : playing) self.openDials_.push_back(openDial(bid));
            self.publishOpenSuggestions();
            DebugLog::write([&] {
                std::string audio;
                for (const std::string& bid : playing) audio += (audio.empty() ? "" : ",") + bid;
                return "[OPENSUG] app=" + (front.empty() ? std::string("-") : front) + " audio=" + audio;
            });
        });
    });

    platform::GlobalQueue::async(queue, [apply] {
        std::string path;
        std::optional<platform::AppleScript::ErrorInfo> error;
        if (!platform::Workspace::shared().runningApplications(kOpenFinder).empty())
            if (std::optional<platform::AppleScript> script =
                    platform::AppleScript::make(finderSelectionScript())) {
                platform::AppleScript::Outcome outcome = script->run();
                path = std::move(outcome.value);
                error = std::move(outcome.error);
            }
        apply([path, error](PillLibrary& self) {
            if (!path.empty() && platform::Files::exists(path)) {
                self.openFile_ = {SliceConfig::file(path, openFileLabel(path))};
                self.publishOpenSuggestions();
                DebugLog::write([&] { return "[OPENSUG] Finder → " + path; });
                return;
            }
            if (error) DebugLog::write([&] { return openFinderError(*error); });
            self.openFile_.clear();
            self.publishOpenSuggestions();
        });
    });

    if (!browser) return;
    platform::GlobalQueue::async(queue, [apply, front = frontBundleId] {
        std::optional<SliceConfig> pill;
        std::optional<SitePage::Label> name;
        if (const std::optional<SiteContext::Page> page = SiteContext::currentPage(front)) {
            name = SitePage::label(page->title, page->windowTitle, page->appName, page->url);
            if (name) pill = openPage(name->name, page->url);
        }
        apply([pill, name, front](PillLibrary& self) {
            self.openLink_.clear();
            if (pill) self.openLink_.push_back(*pill);
            self.publishOpenSuggestions();
            DebugLog::write([&] {
                return "[SITE] library row: " + front + " → " +
                       (name ? "page read, named by " + std::string(SitePage::toString(name->from))
                             : std::string("no page read"));
            });
        });
    });
}

}  // namespace kestramond
