/*
 * Carries out the window commands and answers which window lies under a point. A command name is
 * resolved on the calling thread into a snapshot of screens, hover target and chosen app, and the
 * Accessibility queue then reads the window's frame, computes a new one and writes it. Geometry is
 * worked out in AppKit coordinates, with y growing upwards, while Accessibility and the window
 * list use a top-left origin, so frames are flipped by the primary screen's height on the way in
 * and out. Point lookups go through a briefly cached window list; element lookups match by frame
 * or by window number.
 */
#include <cstdio>
#include <map>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowHandles.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

using platform::AxElement;
using platform::Point;
using platform::Rect;
using platform::Size;

// Both rectangles are in AppKit coordinates: the screen whose frame holds the window's centre is
// its current one, and the visible part is what new frames are computed from.
struct WindowCommandScreen {
    Rect frame;
    Rect visible;
};

// The frame before the last command other than restore, per process (top-left coordinates).
// Touched on the Accessibility queue only.
std::map<pid_t, Rect>& windowManagerRestoreFrames() {
    // Allocated once and never deleted, so work still running on a queue at exit cannot meet a
    // destroyed map.
    static auto& frames = *new std::map<pid_t, Rect>;
    return frames;
}

struct WindowListCache {
    double at = 0;
    std::vector<platform::WindowInfo> list;
};

// Empty until the first read and again after a test reset, which forces the next lookup to fetch a
// fresh list.
std::optional<WindowListCache>& windowManagerListCache() {
    static auto& cache = *new std::optional<WindowListCache>;
    return cache;
}

// Returns a reference into the cache, which a later call may overwrite when it refreshes the list,
// so callers must not hold it across another lookup. No lock is taken, so the lookups have to stay
// on one thread.
const std::vector<platform::WindowInfo>& windowManagerOnScreen() {
    double now = platform::Clock::shared().uptime();
    auto& cache = windowManagerListCache();
    if (!cache || now - cache->at >= WindowManager::kWindowListCacheSeconds)
        cache = WindowListCache{now, platform::WindowList::onScreen()};
    return cache->list;
}

// y' = H − y − h: the same conversion both ways between AppKit and top-left coordinates.
Rect windowManagerFlip(const Rect& r, double h) {
    // With h = 900, a rectangle at y = 100 and 300 high lands at 900 - 100 - 300 = 500; flipping
    // that again gives 900 - 500 - 300 = 100.
    return {r.minX(), h - r.minY() - r.height(), r.width(), r.height()};
}

// An attribute that is missing or of another type reads as zero, so a failed read looks like an
// empty frame at the origin. Callers that must tell the difference test the size, as the move
// between displays does.
std::pair<Point, Size> windowManagerReadFrame(const AxElement& window) {
    auto position = window.copyAttribute("AXPosition").as<Point>().value_or(Point{});
    auto size = window.copyAttribute("AXSize").as<Size>().value_or(Size{});
    return {position, size};
}

// Process-lifetime memory back to its first-use state between tests.
const bool windowManagerResetRegistered = [] {
    // The constant exists only so that its initialiser registers this hook during static
    // initialisation, before any test can ask for a reset.
    platform::ResetHooks::add("WindowManager.commands", [] {
        windowManagerRestoreFrames().clear();
        windowManagerListCache().reset();
        WindowManager::hoverTarget().reset();
        WindowManager::desktopTarget().reset();
        WindowManager::fallbackTarget().reset();
    });
    return true;
}();

// The cast cuts towards zero instead of rounding, so 799.6 is logged as 799.
std::string windowManagerInt(double value) {
    return std::to_string(static_cast<long long>(value));
}

// Everything a command needs from the calling thread, copied by value so that the Accessibility
// queue never reads the shared targets while they change. The primary index must be valid for the
// screen list, which therefore may not be empty.
struct WindowCommandRun {
    WindowCommand command;
    std::vector<WindowCommandScreen> screens;
    std::size_t primary = 0;
    std::optional<WindowManager::HoverTarget> hover;
    std::optional<std::string> hoveredBundleId;
    std::optional<pid_t> chosenPid;
    std::optional<std::string> chosenBundleId;
};

// Runs on the Accessibility queue. It picks the target, reads its frame, computes the new frame in
// AppKit coordinates, remembers the old one and writes the result; each early return leaves both
// the window and the remembered frame untouched.
void windowManagerPerform(const WindowCommandRun& run) {
    const std::string& name = WindowCommands::rawValue(run.command);
    std::optional<AxElement> target;
    pid_t pid = 0;
    std::string who;
    if (run.hover) {
        // The hovered window comes first. If no element matches its recorded frame, the target
        // stays empty and the focused window of the chosen app is tried below.
        if ((target = WindowManager::axWindow(run.hover->pid, run.hover->frameCG))) {
            pid = run.hover->pid;
            who = run.hoveredBundleId.value_or("pid " + std::to_string(pid));
            DebugLog::write([&] { return "[WINDOW] target = hovered window of " + who; });
        }
    }
    if (!target) {
        const std::string own = platform::Bundle::main().identifier();
        // The program's own windows are refused as a focused target. An empty own identifier skips
        // that comparison, while a chosen app without a bundle identifier is refused as well.
        if (!run.chosenPid || !run.chosenBundleId || (!own.empty() && *run.chosenBundleId == own)) {
            DebugLog::write([] { return std::string("[WINDOW] no valid target app — skipped"); });
            return;
        }
        auto app = AxElement::application(*run.chosenPid);
        app.setMessagingTimeout(WindowManager::kAxTimeout);
        target = app.copyAttribute("AXFocusedWindow").as<AxElement>();
        if (!target) {
            DebugLog::write([&] {
                return "[WINDOW] " + name + ": no focused AX window for " + *run.chosenBundleId;
            });
            return;
        }
        pid = *run.chosenPid;
        who = *run.chosenBundleId;
    }

    auto [p, s] = windowManagerReadFrame(*target);
    // The flip uses the primary screen's height whichever screen the window is on, because the
    // top-left origin belongs to the primary. With h = 900, a window at y = 100 and 300 high gets
    // an AppKit y of 500.
    const double h = run.screens[run.primary].frame.height();
    const Rect f(p.x, h - p.y - s.height, s.width, s.height);
    // The window's centre decides its screen, so a window straddling two displays belongs to one.
    // A centre outside every screen leaves the primary as the current one.
    std::size_t current = run.primary;
    for (std::size_t i = 0; i < run.screens.size(); ++i)
        if (run.screens[i].frame.contains(f.center())) {
            current = i;
            break;
        }
    const Rect v = run.screens[current].visible;
    Rect n;
    bool store = true;
    using C = WindowCommand;
    // Commands that stand for a fraction of the screen are computed from the visible area alone;
    // those without one depend on the window's present frame and go through the switch.
    if (auto frac = WindowCommands::frac(run.command)) {
        n = frac->on(v);
    } else {
        switch (run.command) {
            case C::maximizeHeight:
                n = {f.minX(), v.minY(), f.width(), v.height()};
                break;
            case C::makeSmaller:
            case C::makeLarger: {
                // The width changes by 60 points and the height in proportion: 600x400 enlarged
                // becomes 660 wide and 400 + 60 * (400 / 600) = 440 high. The divisor is at least
                // 1, so a zero width cannot divide by zero.
                double d = run.command == C::makeSmaller ? -60 : 60;
                double w = f.width() + d;
                // The minimum is applied before the screen limit, so on a visible area narrower
                // than 300 the screen wins. Clamping each side separately can change the
                // proportions: 320x240 made smaller gives 260x195, which becomes 300x200.
                if (w <= 300) w = 300;
                if (v.width() < w) w = v.width();
                double hh = f.height() + d * (f.height() / std::max(f.width(), 1.0));
                if (hh <= 200) hh = 200;
                if (v.height() < hh) hh = v.height();
                // Built around the old centre, so the window grows or shrinks evenly on all sides.
                // Near a screen edge the result may reach past the visible area, since only the
                // size is limited.
                n = {f.midX() - w / 2, f.midY() - hh / 2, w, hh};
                break;
            }
            case C::center:
                n = {v.midX() - f.width() / 2, v.midY() - f.height() / 2, f.width(), f.height()};
                break;
            case C::moveLeft:
                n = {v.minX(), f.minY(), f.width(), f.height()};
                break;
            case C::moveRight:
                n = {v.maxX() - f.width(), f.minY(), f.width(), f.height()};
                break;
            case C::moveUp:
                // In AppKit coordinates the top edge is the largest y, so moving up subtracts the
                // window's height from it, and moving down uses the smallest y directly.
                n = {f.minX(), v.maxY() - f.height(), f.width(), f.height()};
                break;
            case C::moveDown:
                n = {f.minX(), v.minY(), f.width(), f.height()};
                break;
            case C::nextDisplay:
            case C::prevDisplay: {
                std::size_t count = run.screens.size();
                if (count < 2) return;
                // Both directions wrap around. The count is added before subtracting because the
                // index is unsigned: from screen 0 of 3, the previous one is (0 + 3 - 1) % 3 = 2.
                std::size_t to = run.command == C::nextDisplay ? (current + 1) % count
                                                               : (current + count - 1) % count;
                n = ScreenMove::proportional(f, v, run.screens[to].visible);
                break;
            }
            case C::restore: {
                auto& frames = windowManagerRestoreFrames();
                auto found = frames.find(pid);
                if (found == frames.end()) {
                    DebugLog::write([&] {
                        return "[WINDOW] restore: nothing stored for pid " + std::to_string(pid);
                    });
                    return;
                }
                // The stored frame is in top-left coordinates, so it is flipped here to pass
                // through the same final flip as the other results. The two flips use the same
                // height and cancel out.
                n = windowManagerFlip(found->second, h);
                // Restoring does not record the frame it replaces and keeps the stored entry, so a
                // second restore leads to the same frame instead of toggling.
                store = false;
                break;
            }
            default:
                return;
        }
    }
    // Keyed by process, not by window, and overwritten each time: after two commands, restore
    // returns to the frame between them. It is saved in the top-left form it was read in, before
    // the window is moved.
    if (store) windowManagerRestoreFrames()[pid] = Rect(p.x, p.y, s.width, s.height);
    Rect topLeft = windowManagerFlip(n, h);
    WindowManager::setFrame(*target, topLeft.origin, {n.width(), n.height()});
    DebugLog::write([&] {
        return "[WINDOW] " + name + " → " + who + " " + windowManagerInt(n.width()) + "x" +
               windowManagerInt(n.height());
    });
}

}  // namespace

// The height that every flip depends on. Without a designated primary screen the first one stands
// in, and with no screens at all the result is 0.
double WindowManager::primaryHeight() {
    if (auto primary = platform::Screen::primary()) return primary->frame.height();
    auto screens = platform::Screen::screens();
    return screens.empty() ? 0 : screens.front().frame.height();
}

// Handed out by reference so that callers can set or clear it. Applying a command copies the value
// at that moment, so later changes do not affect a command already queued.
std::optional<WindowManager::HoverTarget>& WindowManager::hoverTarget() {
    static auto& target = *new std::optional<HoverTarget>;
    return target;
}

std::optional<pid_t>& WindowManager::desktopTarget() {
    static auto& target = *new std::optional<pid_t>;
    return target;
}

std::optional<platform::RunningApplication>& WindowManager::fallbackTarget() {
    static auto& target = *new std::optional<platform::RunningApplication>;
    return target;
}

const std::vector<platform::WindowInfo>& WindowManager::onScreenWindows() {
    return windowManagerOnScreen();
}

// Takes an AppKit point and flips it, since window bounds have a top-left origin. The first match
// in list order is returned, so the answer is the topmost window only as long as the list runs
// from front to back.
std::optional<WindowManager::HoverTarget> WindowManager::windowUnder(Point point) {
    const double h = WindowManager::primaryHeight();
    const Point cg(point.x, h - point.y);
    const auto& list = windowManagerOnScreen();
    const pid_t own = platform::ProcessTable::shared().currentProcessId();
    for (const auto& window : list) {
        if (window.layer != 0 || window.ownerPid == own) continue;
        // The window server's hit test: edges on the far side count as outside.
        if (window.bounds.contains(cg)) return HoverTarget{window.ownerPid, window.bounds};
    }
    // Diagnostics for a miss, built only when this probe channel is on. Only the first 40 list
    // entries are examined, so the logged layer count covers those alone, and at most 8 of them
    // are printed.
    if (DebugLog::probeChannels().count("NOWIN")) {
        std::vector<std::string> described;
        for (std::size_t i = 0; i < list.size() && i < 40; ++i) {
            const auto& w = list[i];
            if (w.layer != 0) continue;
            char text[256];
            std::snprintf(text, sizeof text, "%s(%d)@%.0f,%.0f %.0fx%.0f",
                          w.ownerName.empty() ? "?" : w.ownerName.c_str(), w.ownerPid,
                          w.bounds.minX(), w.bounds.minY(), w.bounds.width(), w.bounds.height());
            described.emplace_back(text);
        }
        char head[160];
        std::snprintf(head, sizeof head,
                      "[NOWIN] ns=(%.0f,%.0f) cg=(%.0f,%.0f) primaryH=%.0f layer0=%d | ", point.x,
                      point.y, cg.x, cg.y, h, static_cast<int>(described.size()));
        std::string line = head;
        for (std::size_t i = 0; i < described.size() && i < 8; ++i)
            line += (i ? " · " : "") + described[i];
        DebugLog::write([&] { return line; });
    }
    return std::nullopt;
}

// Unlike the lookup above, this one expects a point already in top-left coordinates. Windows above
// layer 0 are ignored, an ordinary window at the point means the desktop is covered, and a window
// below layer 0 counts only if Finder owns it; otherwise the search goes on.
std::optional<pid_t> WindowManager::desktopOwner(Point pointCG) {
    const auto& list = windowManagerOnScreen();
    const pid_t own = platform::ProcessTable::shared().currentProcessId();
    for (const auto& window : list) {
        if (window.layer > 0 || window.ownerPid == own) continue;
        if (!window.bounds.contains(pointCG)) continue;
        if (window.layer == 0) return std::nullopt;
        auto app = platform::Workspace::shared().application(window.ownerPid);
        if (app && app->bundleIdentifier == std::string("com.apple.finder")) return window.ownerPid;
    }
    return std::nullopt;
}

// Finds the element whose frame scores lowest against the wanted one; windows without a score are
// not candidates, and on a tie the earlier window stays. The wanted frame must be in top-left
// coordinates, like the frames read here.
std::optional<AxElement> WindowManager::axWindow(pid_t pid, const Rect& near) {
    auto app = AxElement::application(pid);
    app.setMessagingTimeout(kAxTimeout);
    auto windows = app.copyAttribute("AXWindows").as<std::vector<AxElement>>();
    if (!windows || windows->empty()) return std::nullopt;
    std::optional<AxElement> best;
    double bestScore = 0;
    for (const auto& window : *windows) {
        auto [p, s] = windowManagerReadFrame(window);
        auto score = WindowPick::frameMatch(Rect(p, s), near);
        if (score && (!best || *score < bestScore)) {
            best = window;
            bestScore = *score;
        }
    }
    if (!best) {
        DebugLog::write([&] {
            return "[WINDOW] no AX window at the hovered frame (" + windowManagerInt(near.midX()) +
                   "," + windowManagerInt(near.midY()) + " " + windowManagerInt(near.width()) +
                   "x" + windowManagerInt(near.height()) + ") among " +
                   std::to_string(windows->size()) + " — falling back to the focused window";
        });
    }
    return best;
}

std::optional<AxElement> WindowManager::axWindow(pid_t pid, std::uint32_t windowID, bool deep) {
    auto app = AxElement::application(pid);
    app.setMessagingTimeout(kAxTimeout);
    std::optional<AxElement> result;
    auto windows = app.copyAttribute("AXWindows").as<std::vector<AxElement>>();
    for (const auto& window : windows.value_or(std::vector<AxElement>{})) {
        std::uint32_t number = 0;
        if (window.windowNumber(number) != platform::AxError::success) continue;
        // The loop does not stop at the wanted window: each window with a readable number is
        // recorded, so one resolution also fills the handle store for its siblings.
        WindowHandles::shared().keep(number, pid, window);
        if (number == windowID) result = window;
    }
    if (result || !deep) return result;
    // Reached only when the app's own window list lacks the number and the caller accepts a slower
    // search. The callback runs before the scan returns, so capturing the local result by
    // reference is valid.
    remoteTokenScan(pid, {windowID}, WindowPick::idScanCap,
                    [&](std::uint32_t number, const AxElement& element) {
                        WindowHandles::shared().keep(number, pid, element);
                        if (number == windowID) result = element;
                    });
    return result;
}

// Looks for windows by building element tokens for one process and counting through element ids.
// It ends when all targets are found, the id limit is reached or the time is up. The target set is
// a copy, so crossing off numbers does not touch the caller's set.
void WindowManager::remoteTokenScan(
    pid_t pid, std::set<std::uint32_t> targets, double cap,
    const std::function<void(std::uint32_t, const AxElement&)>& found) {
    if (!AxElement::remoteTokensAvailable() || targets.empty()) return;
    const double start = platform::Clock::shared().uptime();
    std::array<std::uint8_t, 20> token{};
    // Writes the value lowest byte first: 0x1234 in four bytes becomes 34 12 00 00. The process id
    // fills bytes 0 to 3, bytes 4 to 7 stay zero, and the element id takes the last eight.
    auto put = [&](std::size_t at, std::uint64_t value, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) token[at + i] = (value >> (8 * i)) & 0xFF;
    };
    put(0, static_cast<std::uint32_t>(pid), 4);
    put(8, 0x636F636F, 4);
    for (std::uint64_t id = 0; id < static_cast<std::uint64_t>(WindowPick::idScanElements); ++id) {
        // The clock is checked between ids, so a slow element can carry the scan past the cap; the
        // short messaging timeout below limits each wait.
        if (targets.empty() || platform::Clock::shared().uptime() - start > cap) break;
        put(12, id, 8);
        auto element = AxElement::fromRemoteToken(token);
        if (!element) continue;
        element->setMessagingTimeout(0.1);
        std::uint32_t number = 0;
        if (element->windowNumber(number) != platform::AxError::success || !targets.count(number))
            continue;
        auto role = element->copyAttribute("AXRole").as<std::string>();
        auto subrole = element->copyAttribute("AXSubrole").as<std::string>();
        // An element can report a wanted number without passing as the window itself. Its number
        // then stays in the set, so a later id can still supply the right element.
        if (!WindowPick::scanFindsWindow(role, subrole)) continue;
        targets.erase(number);
        found(number, *element);
    }
}

// Prefers the focused window and otherwise takes the first the app lists; none means the app
// reported neither within the timeout.
std::optional<AxElement> WindowManager::primaryWindow(pid_t pid) {
    auto app = AxElement::application(pid);
    app.setMessagingTimeout(kAxTimeout);
    if (auto focused = app.copyAttribute("AXFocusedWindow").as<AxElement>()) return focused;
    auto windows = app.copyAttribute("AXWindows").as<std::vector<AxElement>>();
    if (windows && !windows->empty()) return windows->front();
    return std::nullopt;
}

// Gathers screens, hover target and chosen app on the calling thread, then leaves the slow
// Accessibility calls to the queue, so it returns before the window has moved. Unknown names are
// logged and dropped.
void WindowManager::apply(const std::string& commandName) {
    auto command = WindowCommands::fromRawValue(commandName);
    if (!command) {
        DebugLog::write([&] { return "[WINDOW] unknown command '" + commandName + "'"; });
        return;
    }
    WindowCommandRun run{*command, {}, 0, hoverTarget(), {}, {}, {}};
    for (const auto& screen : platform::Screen::screens())
        run.screens.push_back({screen.frame, screen.visibleFrame});
    if (run.screens.empty()) return;
    // In AppKit coordinates the primary screen has its origin at (0, 0). If none does, index 0
    // stays in use.
    for (std::size_t i = 0; i < run.screens.size(); ++i)
        if (run.screens[i].frame.origin == Point(0, 0)) {
            run.primary = i;
            break;
        }
    auto chosen = platform::Workspace::shared().frontmostApplication();
    const std::string own = platform::Bundle::main().identifier();
    // When this program is itself frontmost, the remembered fallback app takes its place. That may
    // be empty too, and the command can then act only on a hovered window.
    if (chosen && chosen->bundleIdentifier.value_or("") == own) {
        chosen = fallbackTarget();
        DebugLog::write([&] {
            return "[WINDOW] frontmost is US → falling back to " +
                   (chosen ? chosen->bundleIdentifier.value_or("nil") : std::string("nil"));
        });
    }
    if (chosen) {
        run.chosenPid = chosen->processIdentifier;
        run.chosenBundleId = chosen->bundleIdentifier;
    }
    if (run.hover) {
        if (auto hovered = platform::Workspace::shared().application(run.hover->pid))
            run.hoveredBundleId = hovered->bundleIdentifier;
    }
    axAsync([run] { windowManagerPerform(run); });
}

// The frame is computed before queueing, so a screen change in between is not noticed. With h =
// 900, a result at y = 0 and 875 high goes to a top-left y of 25.
void WindowManager::place(const AxElement& window, const UnitRect& place,
                          const platform::Screen& screen) {
    const double h = WindowManager::primaryHeight();
    Rect r = place.on(screen.visibleFrame);
    Point position(r.minX(), h - r.minY() - r.height());
    Size size(r.width(), r.height());
    axAsync([window, position, size] { setFrame(window, position, size); });
}

// Moves a window to the given display, keeping its relative place, unless it is already there or
// its centre is on no display. The completion, if given, runs on the main queue in all of these
// cases.
void WindowManager::move(const AxElement& window, const platform::Screen& screen,
                         const std::string& why, std::function<void()> done) {
    const double h = WindowManager::primaryHeight();
    std::vector<Rect> frames, visibles;
    for (const auto& s : platform::Screen::screens()) {
        frames.push_back(s.frame);
        visibles.push_back(s.visibleFrame);
    }
    axAsync([=] {
        // Named, not a structured binding: clang 14 cannot capture a binding in a lambda.
        const auto frame = windowManagerReadFrame(window);
        const auto& p = frame.first;
        const auto& s = frame.second;
        // A zero size is what a failed read gives, so nothing is moved on the strength of it.
        if (s.width > 0 && s.height > 0) {
            Rect f(p.x, h - p.y - s.height, s.width, s.height);
            auto i = ScreenMove::indexOfDisplayHolding(f, frames);
            if (!i) {
                DebugLog::write([&] {
                    return "[LAUNCH] " + why +
                           ": the window's centre is on no display — left alone";
                });
            } else if (frames[static_cast<std::size_t>(*i)] == screen.frame) {
                DebugLog::write([&] {
                    return "[LAUNCH] " + why +
                           ": already on the pill's display — left where the app put it";
                });
            } else {
                Rect n = ScreenMove::proportional(f, visibles[static_cast<std::size_t>(*i)],
                                                  screen.visibleFrame);
                setFrame(window, {n.minX(), h - n.minY() - n.height()}, {n.width(), n.height()});
                DebugLog::write([&] {
                    return "[LAUNCH] " + why + ": moved " + windowManagerInt(s.width) + "x" +
                           windowManagerInt(s.height) + " from display " + std::to_string(*i) +
                           " → the pill's display @" + windowManagerInt(n.minX()) + "," +
                           windowManagerInt(n.minY());
                });
            }
        }
        if (done) platform::MainQueue::async(done);
    });
}

// The size is set twice because an app or the system may limit it to what fits at the old
// position; once the window has moved, the second request can take full effect. The results are
// not checked, so a refusal goes unnoticed.
void WindowManager::setFrame(const AxElement& window, Point position, Size size) {
    window.setAttribute("AXSize", size);
    window.setAttribute("AXPosition", position);
    window.setAttribute("AXSize", size);
}

}  // namespace kestramond
