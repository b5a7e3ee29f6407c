#pragma once

// A platform fixture for fires: a running Safari behind the front TextEdit, an installed (closed)
// Notes, the live configuration's universal ring set by the test, the diagnostic log collected,
// and a timeline that stamps every effect (stand-in calls, journal entries, toasts) with the
// seconds since the fire.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

// SetUp does not launch this app, it only activates it where it finds it among the running ones,
// so the base desktop has to bring it.
inline constexpr const char* kFront = "com.apple.TextEdit";
inline constexpr const char* kBehind = "com.apple.Safari";
inline constexpr const char* kClosed = "com.apple.Notes";

// A pill of a kind with a label and a script.
inline SliceConfig pill(const std::string& label, const std::string& kind,
                        const std::string& script = {}) {
    // An empty script leaves the field unset rather than set to an empty string. The id is the one
    // the new SliceConfig comes with.
    SliceConfig p;
    p.label = label;
    p.actionType = kind;
    if (!script.empty()) p.script = script;
    return p;
}

// "Keys cmd+v": the key-down the key sender posts for a hotkey string.
inline std::string keysFor(const std::string& hotkey) {
    // A hotkey that does not parse gives a text no event matches, so the comparison fails and
    // shows the faulty string.
    auto parsed = KeyCodeMap::parse(hotkey);
    if (!parsed) return "unparsable " + hotkey;
    return "Keys " + KeyCodeMap::chord(parsed->keyCode, parsed->modifiers).value_or("?");
}

class DispatchFixture : public platform::testing::PlatformFixture {
protected:
    // The base comes first, because the desktop, clock and journal used here belong to it. The log
    // callback is set before the configuration loads, and the lines collected up to then are
    // dropped when startTimeline() clears them.
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
        safariPid_ = desktop()
                         .launch({0, kBehind, "Safari", "/Applications/Safari.app",
                                  "/Applications/Safari.app/Contents/MacOS/Safari"})
                         .pid;
        desktop().installedApps[kClosed] = {0, kClosed, "Notes", "/System/Applications/Notes.app",
                                            "/System/Applications/Notes.app/Contents/MacOS/Notes"};
        desktop().installedApps[kBehind] = {0, kBehind, "Safari", "/Applications/Safari.app",
                                            "/Applications/Safari.app/Contents/MacOS/Safari"};
        // Activated after Safari was launched, so that TextEdit ends up in front and a condition
        // such as "front:com.apple.Safari" fails by default.
        for (const auto& app : desktop().runningApps())
            if (app.bundleIdentifier == kFront) desktop().activate(app.pid);
        ConfigManager::shared().load();
        runUntilIdle();
        startTimeline();
    }
    // The shared pointer is cleared before the controller it points to is destroyed, and the log
    // callback, which captures this fixture, is removed before the base shuts down.
    void TearDown() override {
        RadialMenuController::setShared(nullptr);
        controller_.reset();
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }

    // The universal ring's first layer holds these pills.
    void setUniversal(std::vector<SliceConfig> pills) {
        // Edits a copy and saves it, so pills are looked up in the live configuration as after a
        // real change. Only the slices of the first layer are replaced; at(0) throws if the menu
        // has no layer. The ids travel with the pills, so a test can still use its own copies to
        // find them.
        RadialConfig copy = ConfigManager::shared().config();
        copy.menus["universal"].layers.at(0).slices = std::move(pills);
        ConfigManager::shared().save(copy);
        runUntilIdle();
    }

    void makeSharedController() {
        // The fixture owns the controller and only lends its address to setShared(). Tests that
        // skip this call run without a shared controller.
        controller_ = std::make_unique<RadialMenuController>();
        RadialMenuController::setShared(controller_.get());
    }

    // ---- The timeline ----
    // From now on effects are stamped with the seconds since this moment.
    void startTimeline() {
        // Work still queued is run first, so its effects count as before the new zero. May be
        // called again within a test to begin a fresh list.
        runUntilIdle();
        t0_ = clock().uptime();
        events_.clear();
        callsSeen_ = StandInCalls::all().size();
        journalSeen_ = journal().entries().size();
        toastsSeen_ = FiredToast::shownInfos().size();
        consoleSeen_ = consoleLines().size();
        lines_.clear();
    }
    // The console lines written since the timeline started.
    std::vector<std::string> console() const {
        auto all = consoleLines();
        // The cursor is capped at the current size, so a console list that has become shorter
        // gives an empty result instead of an iterator past the end.
        return std::vector<std::string>(
            all.begin() + static_cast<long>(std::min(consoleSeen_, all.size())), all.end());
    }
    // Moves the clock by `seconds`, stamping each effect at the time its timer fired.
    void play(double seconds) {
        double target = clock().uptime() + seconds;
        collect();
        while (auto next = platform::RunLoop::main().nextTimerUptime()) {
            if (*next > target) break;
            clock().setUptime(*next);
            collect();
        }
        clock().setUptime(target);
        collect();
    }
    // "0.250 Keys h", in order; fire counts left out. Within one turn of the
    // loop, stand-in calls come before journal entries and toasts.
    const std::vector<std::string>& events() {
        // Collects first, so effects that need no waiting show up without a play(). The reference
        // is to the live list, which later calls extend and startTimeline() clears.
        collect();
        return events_;
    }
    // The log's messages since the timeline started.
    std::vector<std::string> logLines() {
        // Messages begin at the sixteenth character of a line, so the first 15 are cut; a line of
        // 15 or fewer is kept whole.
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& line : lines_) out.push_back(line.size() > 15 ? line.substr(15) : line);
        return out;
    }
    // Compares the whole message; a part of one does not count as a match.
    bool logged(const std::string& message) {
        auto all = logLines();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    std::vector<std::string> logStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& line : logLines())
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }

    pid_t safariPid() const { return safariPid_; }

private:
    // Rounds to whole milliseconds before printing. Adding 0.0 turns a negative zero into a plain
    // one: a time 0.0002 s before the start rounds to -0 and would otherwise print as "-0.000".
    std::string stamp(double uptime) const {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", std::round((uptime - t0_) * 1000) / 1000 + 0.0);
        return text;
    }
    // Gives the timeline text of a journal entry. An empty text means the entry is left out, which
    // is how kinds without a branch here stay out of events().
    std::string describe(const platform::sim::Effect& effect) const {
        using namespace platform::sim;
        auto home = this->home().string();
        // Replaces each occurrence of the test's home directory with "~", so expected texts do not
        // depend on where it lies.
        auto tidy = [&](std::string text) {
            for (std::size_t at; (at = text.find(home)) != std::string::npos;)
                text.replace(at, home.size(), "~");
            return text;
        };
        if (auto* e = std::get_if<AppActivated>(&effect))
            return "AppActivated " + e->bundleIdentifier;
        if (auto* e = std::get_if<AppLaunched>(&effect))
            return "AppLaunched " + e->bundleIdentifier;
        if (auto* e = std::get_if<URLOpened>(&effect))
            return tidy("URLOpened " + e->url + (e->activates ? "" : " (behind)"));
        if (auto* e = std::get_if<ProcessRan>(&effect)) {
            std::string text = "ProcessRan " + e->executable;
            for (const auto& a : e->arguments) text += " " + a;
            return tidy(text);
        }
        if (auto* e = std::get_if<PasteboardWritten>(&effect))
            return e->text.empty() ? "Pasteboard cleared" : "Pasteboard " + e->text;
        if (auto* e = std::get_if<AppleScriptRan>(&effect)) return "AppleScriptRan " + e->source;
        if (auto* e = std::get_if<FilesRevealed>(&effect)) {
            std::string text = "FilesRevealed";
            for (const auto& p : e->paths) text += " " + p;
            return tidy(text);
        }
        if (auto* e = std::get_if<EventPosted>(&effect)) {
            // Only events with 0xA in bits 8 to 15 of data1 are listed, with the bits above 15 as
            // the key number: 0x70A00 gives "MediaKey 7". Other states give an empty text, so a
            // press and its release do not make two lines.
            if (e->event.type == platform::EventType::systemDefined)
                return (e->event.data1 & 0xFF00) == 0xA00
                           ? "MediaKey " + std::to_string(e->event.data1 >> 16)
                           : std::string();
            // Key-ups are dropped, so one stroke is one line. An event that carries text is shown
            // by that text, in quotes, and its key code is ignored.
            if (e->event.type != platform::EventType::keyDown) return {};
            if (e->event.textLength > 0)
                return "Keys '" + platform::text::utf8(e->event.unicodeString()) + "'";
            // The bits 0x800000 and 0x200000 are cleared before the chord is named, so an event
            // that carries them reads the same as one without and can match keysFor().
            return "Keys " +
                   KeyCodeMap::chord(e->event.keyCode, e->event.flags & ~0xA00000ull).value_or("?");
        }
        if (auto* e = std::get_if<AxActionPerformed>(&effect))
            return "AxAction " + e->action + " " + e->role + " '" + e->title + "'";
        if (auto* e = std::get_if<AxAttributeSet>(&effect))
            return "AxSet " + e->attribute + "=" + e->value + " " + e->role + " '" + e->title + "'";
        return {};
    }
    void collect() {
        runUntilIdle();
        auto calls = StandInCalls::all();
        for (; callsSeen_ < calls.size(); ++callsSeen_) {
            const auto& call = calls[callsSeen_];
            events_.push_back(stamp(clock().uptime()) + " " + call);
        }
        auto entries = journal().entries();
        // The cursor also passes entries without a text, so they are not looked at again.
        for (; journalSeen_ < entries.size(); ++journalSeen_) {
            auto text = describe(entries[journalSeen_].effect);
            if (!text.empty()) events_.push_back(stamp(entries[journalSeen_].uptime) + " " + text);
        }
        auto toasts = FiredToast::shownInfos();
        for (; toastsSeen_ < toasts.size(); ++toastsSeen_) {
            char hold[16];
            // %g drops trailing zeros: a hold of 1.6 prints as "1.6s".
            std::snprintf(hold, sizeof hold, "%g", toasts[toastsSeen_].hold);
            events_.push_back(stamp(clock().uptime()) + " Toast '" + toasts[toastsSeen_].text +
                              "' " + hold + "s");
        }
    }

    std::vector<std::string> lines_;
    std::unique_ptr<RadialMenuController> controller_;
    pid_t safariPid_ = 0;
    // The uptime that stamps count from, set by startTimeline().
    double t0_ = 0;
    std::vector<std::string> events_;
    // The number of entries of each source already taken into events_; for the console, the number
    // written before the timeline started.
    std::size_t callsSeen_ = 0;
    std::size_t journalSeen_ = 0;
    std::size_t toastsSeen_ = 0;
    std::size_t consoleSeen_ = 0;
};

}  // namespace kestramond::testing
