#include "Kestramond/strips/FolderStripController.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/cues/StripRing.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/FolderStripView.h"
#include "Kestramond/strips/StripGhost.h"
#include "Kestramond/strips/StripText.h"
#include "Kestramond/strips/StripWindowCard.h"
#include "Kestramond/strips/StripZones.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/FrameBeat.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace ui = platform::ui;

FolderStripController::Strip::Strip() : moveBeat(std::make_unique<FrameBeat>("strip move")) {}
FolderStripController::Strip::~Strip() = default;

FolderStripController::Id FolderStripController::Strip::id() const {
    return model->folder.peek().id;
}

const std::string& FolderStripController::Strip::label() const {
    return model->folder.peek().label;
}

FolderStripController& FolderStripController::shared() {
    static FolderStripController& instance = *[] {
        auto* made = new FolderStripController;  // kept for the life of the process
        platform::ResetHooks::add("FolderStripController", [made] { made->reset(); });
        return made;
    }();
    return instance;
}

FolderStripController::FolderStripController()
    : flipBeat_(std::make_unique<FrameBeat>("strip flip")), alive_(std::make_shared<int>(0)) {}

void FolderStripController::reset() {
    for (auto& [id, strip] : strips_) {
        if (strip->finishFlight) strip->finishFlight = nullptr;
        strip->moveBeat->stop();
        if (strip->panel) strip->panel->orderOut();
    }
    strips_.clear();
    order_.clear();
    for (const auto& weak : fading_)
        if (auto panel = weak.lock()) panel->orderOut();
    fading_.clear();
    displaced_.reset();
    pendingTear_.reset();
    tearHand_ = {};
    ghostRiding = false;
    if (rightClickWatch_) platform::EventMonitor::removeMonitor(*rightClickWatch_);
    rightClickWatch_.reset();
    if (menuEndWatch_) platform::NotificationCenter::default_().removeObserver(*menuEndWatch_);
    menuEndWatch_.reset();
    gripCursorShown_.reset();
    numberingSeen_.clear();
    if (sessionSave_) sessionSave_->cancel();
    sessionSave_.reset();
    placeSeen_.clear();
    flipBeat_->stop();
    perfFlipStrip_.reset();
    alive_ = std::make_shared<int>(0);  // steps of the old generation find nothing
    focused_.store(false);
}

FolderStripController::StripRef FolderStripController::strip(const Id& id) const {
    auto at = strips_.find(id);
    return at == strips_.end() ? nullptr : at->second;
}

std::vector<FolderStripController::StripRef> FolderStripController::visibleStrips() const {
    std::vector<StripRef> out;
    for (const Id& id : order_)
        if (auto s = strip(id); s && s->panel->isVisible()) out.push_back(s);
    return out;
}

void FolderStripController::forget(const Id& id) {
    strips_.erase(id);
    std::erase(order_, id);
}

bool FolderStripController::isShowing(const Id& id) const {
    const StripRef s = strip(id);
    return s && s->panel->isVisible();
}

void FolderStripController::setFrame(Strip& strip, const Rect& frame) {
    const Rect before = strip.panel->frame();
    strip.panel->setFrame(frame, true);
    strip.host->setFrame({0, 0, frame.width(), frame.height()});
    if (before != strip.panel->frame()) coverPointer(strip);
}

namespace {

std::shared_ptr<ZonePanel> folderStripPanel(Size content) {
    using namespace platform;
    auto panel = std::make_shared<ZonePanel>(Rect{{0, 0}, content}, StyleMask::nonactivatingPanel,
                                             BackingStore::buffered, false);
    panel->wantsKey = false;
    panel->wantsMain = false;
    panel->freeFrame = true;
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setHasShadow(false);
    panel->setFloatingPanel(true);
    panel->setLevel(FolderStripController::kLevelRest);
    panel->setCollectionBehavior(CollectionBehavior::canJoinAllSpaces |
                                 CollectionBehavior::fullScreenAuxiliary);
    panel->setReleasedWhenClosed(false);
    panel->setAppearance(drawing::Appearance::darkAqua());
    panel->setIdentifier("FolderStrip");
    return panel;
}

void folderStripVoice(const std::string& why) {
    if (StripRing* ring = StripRing::current()) ring->playSurfaceVoice(why);
}

}  // namespace

void FolderStripController::show(const SliceConfig& folder, Point at,
                                 const std::optional<std::string>& app, const std::string& lane,
                                 std::optional<Point> from, bool restored, bool inHand,
                                 const std::optional<std::string>& windowsOf,
                                 const std::optional<std::string>& dirOf,
                                 const std::optional<Entries>& dirEntries) {
    const FolderStrip::Metrics m = metrics();
    if (StripRef open = strip(folder.id); open && open->panel->isVisible()) {
        FolderStripModel& model = *open->model;
        if (dirEntries) model.setEntries(*dirEntries);
        model.folder = folder;
        resize(*open);
        const int n = pillCount(*open);
        const Orientation o = model.orientation.peek();
        const Rect vf = screenNearest(at).visibleFrame;
        const Size window = open->panel->frame().size;
        const Size content = m.size(n, o);
        const Point origin = FolderStrip::birthOrigin(at, window, content, n, o, m, vf);
        setFrame(*open, {{std::round(origin.x), std::round(origin.y)}, window});
        ui::withTransaction({std::nullopt, true}, [&] {
            model.inset = Size{(window.width - content.width) / 2,
                               (window.height - content.height) / 2};
        });
        model.popAll = model.popAll.peek() + 1;
        settle(*open);
        DebugLog::write(stripText("[STRIP] %s already open → brought to (%.0f,%.0f)",
                                  folder.label.c_str(), std::round(origin.x),
                                  std::round(origin.y)));
        return;
    }
    if (StripRef hidden = strip(folder.id)) forget(folder.id);  // replaced

    auto model = FolderStripModel::make(folder, app, lane);
    const int n = FolderStripModel::pillCount(folder);
    const platform::Screen screen = screenNearest(at);
    const Rect vf = screen.visibleFrame;
    const int k = std::max(n, 1);
    const Rect first = Rect{at.x - m.run(k) / 2, at.y - m.capsuleHeight() / 2, m.run(k),
                            m.capsuleHeight()};
    const Point toward{at.x >= vf.midX() ? 1.0 : -1.0, at.y >= vf.midY() ? 1.0 : -1.0};
    const FolderStrip::Hold hold = FolderStrip::hold(first, toward, vf, m, FolderStrip::Hold::free());
    const Orientation orientation = FolderStrip::shape(hold, at, vf);
    model->hold = hold;
    model->orientation = orientation;
    const Size content = m.size(n, orientation);
    const double h = m.headroom();
    const Size window{content.width + 2 * h, content.height + 2 * h};

    auto made = std::make_shared<Strip>();
    made->panel = folderStripPanel(window);
    made->model = model;
    made->app = app;
    made->hold = hold;
    made->windowsOf = windowsOf;
    made->dirOf = dirOf;
    model->hatch = from ? 0.0 : 1.0;

    const Id id = folder.id;
    std::weak_ptr<int> alive = alive_;
    FolderStripView view{model,
                         [alive, id](std::optional<int> index, PressPhase phase) {
                             if (alive.lock()) shared().press(id, index, phase);
                         },
                         [alive, id] {
                             if (alive.lock()) shared().close(id, true);
                         },
                         &StripZones::shared()};
    made->host = std::make_shared<FirstClickHostingView>(ui::View(view));
    watchRightClicks();
    made->panel->setContentView(made->host);
    made->panel->setFrame({{0, 0}, window}, false);
    made->host->setFrame({{0, 0}, window});
    model->inset = Size{h, h};
    if (dirOf) {
        model->dirPath = dirOf;
        model->setEntries(dirEntries.value_or(Entries{}));
    }
    strips_[id] = made;
    order_.push_back(id);
    if (windowsOf) {
        AppWindowStrips::opened(*windowsOf);
        model->onPillHover = [alive, id](const std::optional<Id>& pill) {
            if (alive.lock()) shared().windowPillHover(pill, id);
        };
    } else if (dirOf) {
        DirectoryStrips::opened(*dirOf);
        model->onPillHover = [alive, id](const std::optional<Id>& pill) {
            if (alive.lock()) shared().dirPillHover(pill, id);
        };
    }
    if (StripRing::current())
        if (HotkeyManager* engine = HotkeyManager::current())
            engine->onStripMove = [](Point p) { shared().pointerMoved(p); };

    if (!restored && !inHand)
        if (const std::optional<Landing> preview = birthPreview(folder, at))
            at = {preview->rect.midX(), preview->rect.midY()};
    const Point c = m.capsuleCentre(n, orientation);
    const Point origin{std::round(at.x - h - c.x), std::round(at.y - h - c.y)};
    made->panel->setFrameOrigin(origin);
    model->appearScale = restored ? 1.0 : 0.8;
    made->panel->orderFrontRegardless();
    StationarySpace::pin(made->panel.get());

    if (!from) {
        if (!restored) {
            const auto animation = platform::Workspace::shared().reduceMotion()
                                       ? ui::Animation::easeOut(0.12)
                                       : ui::Animation::spring(0.36, 0.62, 0);
            ui::withAnimation(animation, [&] { model->appearScale = 1.0; });
        }
    } else {
        model->appearScale = 1.0;
        model->arrival = Point{from->x - origin.x - h, origin.y + h + content.height - from->y};
        model->arrivalScale = m.pill / 26;
        std::weak_ptr<FolderStripModel> weak = model;
        platform::MainQueue::async([weak] {
            if (auto held = weak.lock())
                ui::withAnimation(ui::Animation::easeOut(0.16), [&] {
                    held->arrivalScale = held->arrivalScale.peek() * 1.3;
                    held->arrivalFade = 0.0;
                });
        });
        platform::MainQueue::asyncAfter(0.18, [weak] {
            if (auto held = weak.lock()) {
                held->arrival = std::nullopt;
                held->arrivalFade = 1.0;
            }
        });
        platform::MainQueue::asyncAfter(0.12, [weak] {
            if (auto held = weak.lock(); held && held->hatch.peek() < 1) held->hatch = 1.0;
        });
    }
    made->pointerInside = drawnCapsule(*made).contains(pointerNow());
    publishFocus();

    if (!inHand && !restored) {
        settle(*made);
        folderStripVoice("strip-open");
    } else if (!inHand && restored) {
        settleOnRelease(*made);
    } else if (inHand && !restored) {
        folderStripVoice("strip-open");
    }
    writeSession();
    DebugLog::write(stripText("[STRIP] open %s (%d pills) at (%.0f,%.0f) app=%s lane=%s%s",
                              folder.label.c_str(), n, origin.x, origin.y,
                              app ? app->c_str() : "front", lane.c_str(),
                              restored ? " (restored)" : ""));
}

void FolderStripController::close(const Id& id, bool voiced) {
    const StripRef s = strip(id);
    if (!s) return;
    forget(id);
    if (s->dragging && StripGhost::shared().panel() && StripGhost::shared().panel()->isVisible())
        StripGhost::shared().hide();
    undoSwap(id);
    if (displaced_ && displaced_->id == id) displaced_.reset();
    if (s->windowsOf) AppWindowStrips::closed(*s->windowsOf);
    if (s->dirOf) DirectoryStrips::closed(*s->dirOf);
    if (s->windowsOf || s->dirOf) StripWindowCard::hide("strip closed");
    saveSession();
    if (strips_.empty())
        if (HotkeyManager* engine = HotkeyManager::current()) engine->onStripMove = nullptr;
    s->moveBeat->stop();
    if (s->panel->isVisible()) {
        if (voiced) folderStripVoice("strip-close");
        std::shared_ptr<ZonePanel> panel = s->panel;
        std::erase_if(fading_, [](const auto& weak) { return weak.expired(); });
        fading_.push_back(panel);
        panel->animateAlpha(0, kCloseFade, platform::CubicBezier{0, 0, 0.58, 1}, [panel] {
            panel->orderOut();
            panel->setAlphaValue(1);
        });
        arrange();
        DebugLog::write(stripText("[STRIP] close %s (%s)", s->label().c_str(),
                                  voiced ? "by the user" : "folder gone"));
    }
    publishFocus();
}

void FolderStripController::refresh() {
    if (strips_.empty()) return;
    const std::vector<PillWithHome> pills = pillsWithHomes(ConfigManager::shared().config());
    const std::vector<Id> ids = order_;
    for (const Id& id : ids) {
        const StripRef s = strip(id);
        if (!s) continue;
        s->model->folder.touch();
        if (s->windowsOf || s->dirOf) continue;
        const auto found = std::find_if(pills.begin(), pills.end(),
                                        [&](const PillWithHome& p) { return p.slice.id == id; });
        if (found != pills.end() && found->slice.children) {
            if (!(found->slice == s->model->folder.peek())) changeContent(*s, found->slice);
        } else {
            close(id, false);
        }
    }
}

bool FolderStripController::replaceContent(const SliceConfig& folder,
                                           const std::optional<Entries>& entries) {
    const StripRef s = strip(folder.id);
    if (!s || !s->panel->isVisible() || (!s->windowsOf && !s->dirOf)) return false;
    if (entries && s->model->dirEntries.peek() != entries) s->model->setEntries(*entries);
    if (folder == s->model->folder.peek()) return false;
    changeContent(*s, folder);
    return true;
}

void FolderStripController::screensChanged() {
    const std::vector<platform::Screen> screens = platform::Screen::screens();
    for (const StripRef& s : visibleStrips()) {
        const Point p = capsuleOnScreen(*s);
        const platform::Screen near = screenNearest(p);
        const bool onSome = std::any_of(screens.begin(), screens.end(), [&](const auto& screen) {
            return screen.frame.contains(p);
        });
        if (near.frame.contains(p) && onSome) continue;
        const Rect vf = near.visibleFrame;
        show(s->model->folder.peek(), {vf.midX(), vf.midY()}, s->app, s->model->lane,
             std::nullopt, false, false, s->windowsOf, s->dirOf, s->model->dirEntries.peek());
    }
    arrange();
}

void FolderStripController::prewarm() {
    StripGhost::shared().prewarm();
    if (!strips_.empty()) return;
    SliceConfig folder;
    folder.id = platform::Uuid::random();
    folder.icon = "folder";
    std::vector<SliceConfig> pills(3);
    for (SliceConfig& pill : pills) {
        pill.id = platform::Uuid::random();
        pill.icon = "app.fill";
    }
    folder.children = pills;
    auto model = FolderStripModel::make(folder, std::nullopt, "main");
    const FolderStrip::Metrics m = metrics();
    const Size content = m.size(3, Orientation::horizontal);
    const double h = m.headroom();
    const Size window{content.width + 2 * h, content.height + 2 * h};
    auto panel = folderStripPanel(window);
    auto host = std::make_shared<FirstClickHostingView>(
        ui::View(FolderStripView{model, [](std::optional<int>, PressPhase) {}, [] {},
                                 &StripZones::shared()}));
    panel->setContentView(host);
    model->inset = Size{h, h};
    const platform::Screen main = platform::Screen::main().value_or(screenNearest({0, 0}));
    panel->setFrame({{main.frame.maxX() + window.width, main.frame.minY()}, window}, false);
    host->setFrame({{0, 0}, window});
    panel->setAlphaValue(0);
    panel->orderFrontRegardless();
    host->updateNow();
    platform::MainQueue::async([panel, host, model] {
        panel->orderOut();
        DebugLog::write("[STRIP] prewarmed (built + rendered once, parked out)");
    });
}

void FolderStripController::settle(Strip& strip) {
    if (strip.panel->level() == kLevelCarried) strip.panel->setLevel(kLevelRest);
    arrange();
    DebugLog::write(stripText("[STRIPLAND] %s arrived %s", strip.label().c_str(),
                              stripRect(drawnCapsule(strip)).c_str()));
}

void FolderStripController::settleOnRelease(Strip& strip) {
    if (!strip.panel->isVisible()) return;
    const std::optional<Landing> landing = predictedLanding(strip, strip.model->orientation.peek());
    if (!landing) return;
    const FolderStrip::Metrics m = metrics();
    const int n = pillCount(strip);
    const Orientation o = strip.model->orientation.peek();
    const double h = m.headroom();
    const Size content = m.size(n, o);
    const Size window{content.width + 2 * h, content.height + 2 * h};
    const Point c = m.capsuleCentre(n, o);
    setFrame(strip, {{std::round(landing->rect.midX() - h - c.x),
                      std::round(landing->rect.midY() - h - c.y)},
                     window});
    ui::withTransaction({std::nullopt, true}, [&] { strip.model->inset = Size{h, h}; });
    checkOnScreen(strip, screenNearest(capsuleOnScreen(strip)).visibleFrame, "settle on release");
    settle(strip);
}

}  // namespace kestramond
