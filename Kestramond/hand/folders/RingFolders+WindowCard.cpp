// The controller's door to the live window preview card: whether a pill may show one, from where
// and at what size it grows, whether a shown card is taken over, carried on or sent home, what
// the trigger engine learns of the card's frame; the card following the hover, grown and shrunk
// on the frame clock, hidden with a reason and fired through; and the survey of the ring's
// windows once the ring has settled.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/actions/OpenApps.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/FaceMetrics.h"
#include "Kestramond/windows/RunningWindows.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/FaceEngine.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Applied alike to pill size, corner radius, label and icon, so the card keeps the pill's
// proportions: pill 60 gives 64.8.
constexpr double kWindowCardScale = 1.08;

}  // namespace

// Runs through the checks first, and any that fails goes to refuse. After them a card is taken
// over, carried on from its present growth, or started at 0 once the old one is sent off. rowID
// names the pill as drawn, for when pill is the alternate shown on it.
void RingFolders::presentWindowCard(const SliceConfig& pill, bool isPetal, bool byHover,
                                    const std::optional<platform::Uuid>& rowID) {
    // This reference is used only up to the send-off; after that the shared card is asked for
    // again.
    WindowPreviewCard& card = WindowPreviewCard::shared();
    // 1. A card presented for another pill releases the held swipe.
    if (windowCard_.swipeHeld && *windowCard_.swipeHeld != pill.id) windowCard_.swipeHeld.reset();
    // 11. A refusal hides an aimed card at once; a hover card shrinks back into its pill, and a
    // refused hover leaves an aimed card alone.
    const auto refuse = [&] {
        if (!byHover) {
            hideWindowCard("aim is not a window petal");
        } else if (windowCard_.byHover) {
            // The spring has to stop, or it would keep raising t while stepWindowCard lowers it.
            // The card itself goes only when t reaches 0 there.
            if (windowCard_.spring) windowCard_.spring->live = false;
            windowCard_.spring.reset();
            windowCard_.shrinking = true;
        }
    };
    // 2.
    if (ActionType::from(pill.actionType) != ActionType::focusWindow) return refuse();
    const std::optional<CensusWindow> window = WindowPicker::window(pill.id);
    if (!window) return refuse();
    // Window and card go by the pill's own id, but places on the ring are looked up by the id the
    // row is drawn under.
    const platform::Uuid drawnID = rowID.value_or(pill.id);
    const std::optional<platform::Point> centre = ringHand().pillScreenCenter(drawnID, isPetal);
    if (!centre) return refuse();
    const std::optional<platform::Point> origin = ringHand().spokeOriginScreen(isPetal);
    if (!origin) return refuse();
    std::optional<platform::Screen> screen = panel() ? panel()->screen() : std::nullopt;
    if (!screen) screen = platform::Screen::main();
    if (!screen) return refuse();
    // 3. The aim takes over the card the hover grew for this pill, where it is.
    if (!byHover && windowCard_.byHover && card.petalID() == pill.id) {
        // From here on stepWindowCard asks confirmRetracting, not shrinking, whether the card goes
        // back. The spring is restarted only if none is live, and it continues from the present t.
        windowCard_.byHover = false;
        windowCard_.shrinking = false;
        if (!windowCard_.spring || !windowCard_.spring->live) growWindowCard();
        DebugLog::write(
            logText("[WINPICK] the aim takes the lit petal's card over at %.2f", windowCard_.t));
        return;
    }
    // 4 to 6.
    const platform::Point spoke = GrammarEngine::InlineConfirm::spoke(*origin, *centre);
    double start = 0;
    platform::Point carry;
    // The same pill keeps its growth and carry, so presenting it again does not make the card
    // jump. Another pill's card is sent off to shrink by itself while the new one starts at 0.
    if (card.petalID() == pill.id) {
        start = windowCard_.t;
        carry = windowCard_.carry;
    } else if (card.petalID()) {
        WindowPreviewCard::sendOff();
    }
    // 7.
    std::optional<platform::Point> rest;
    if (isPetal) rest = ringGeometry().petalHomeScreen(drawnID);
    // The centre asked for above is where the pill is drawn, so the carry is taken off to find its
    // rest: drawn at (510, 300) with a carry of (10, 0) gives (500, 300).
    if (!rest) rest = *centre - carry;
    // 5. A pill of a page wears the page's site icon.
    std::optional<platform::drawing::Image> favicon;
    if (pill.useFavicon && pill.script) favicon = FaviconCache::shared().icon(*pill.script);
    // 8. The icon is drawn as large as the pill's own face draws it.
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    double iconSide = 0;
    if (favicon) {
        // The configured size holds only if there is no model to plan the face with. Without a
        // favicon the side stays 0.
        iconSide = look.iconSize;
        if (model()) {
            const FaceMetrics metrics = KestramondContent(model().get()).faceMetrics();
            iconSide = FaceEngine::plan(faceFacts(pill, metrics.appIconFace, std::nullopt),
                                        metrics.surface())
                           .iconSide;
        }
    }
    // 10.
    // After a send-off the shared card is a fresh one.
    WindowPreviewCard::shared().present(
        pill.id, WindowPreviewCard::Subject::forWindow(*window, pill.bundleId.value_or("")), *rest,
        spoke, look.pillSize * kWindowCardScale, look.pillCornerRadius * kWindowCardScale,
        pill.label, look.labelSize * kWindowCardScale, iconSide * kWindowCardScale, favicon,
        *screen, start, start > 0 && panel() ? panel()->alphaValue() : 0,
        WindowPick::CardGrowth::overPill);
    // t must equal the growth the card was just presented at, because growWindowCard starts its
    // spring from t.
    windowCard_.byHover = byHover;
    windowCard_.shrinking = false;
    windowCard_.t = start;
    growWindowCard();
    if (session().hotkeyManager()) {
        // The surfaces are read, changed in one field and set back whole, so what else they hold
        // is kept. A card without a live frame is told as an empty rectangle.
        HotkeyManager::Surfaces surfaces = session().hotkeyManager()->surfaces();
        surfaces.windowCardFrame =
            WindowPreviewCard::shared().liveCardFrame().value_or(platform::Rect{});
        session().hotkeyManager()->setSurfaces(surfaces);
    }
}

}  // namespace kestramond

// ---- The hover card: following the hover, growing, shrinking, hiding, firing ----

namespace kestramond {

namespace {

// The longest time one frame may count for, so a stalled frame does not finish the shrink in a
// single jump.
constexpr double kWindowCardStepCap = 0.05;
// Growth lost per unit of time at speed factor 1: a full card is gone after 1 / 6.5, about 0.15.
constexpr double kWindowCardShrinkRate = 6.5;
// How far the body's progress may be from 1 and still count as arrived.
constexpr double kWindowSurveySettled = 0.01;
// How little it must have moved since the step before, so that a body merely passing through 1
// does not count as settled.
constexpr double kWindowSurveySteady = 0.004;

// The index of the first pill whose id, or whose alternative's id, is `id`.
std::optional<int> windowCardIndex(const std::vector<SliceConfig>& pills,
                                   const platform::Uuid& id) {
    for (std::size_t i = 0; i < pills.size(); ++i) {
        const SliceConfig& p = pills[i];
        if (p.id == id ||
            (p.altActionBox && !p.altActionBox->empty() && p.altActionBox->front().id == id))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

// Finds the lit window pill, lets WindowPick::hoverCard choose a step from the state of hover,
// card and confirm, and carries that step out. stepWindowSurvey calls it again after publishing,
// so a pill already lit can get its card without a new hover.
void RingFolders::windowCardFollowsHover() {
    if (!model()) return;
    // 1. The lit window pill.
    std::optional<SliceConfig> lit;
    bool isPetal = false;
    std::optional<platform::Uuid> rowID;
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    const std::vector<SliceConfig>& roots = model()->slices.peek();
    // A hovered petal goes before a hovered root pill. An index outside the present petals counts
    // as no petal, and the root is tried.
    if (const auto n = model()->satelliteHovered.peek();
        n && *n >= 0 && *n < static_cast<int>(petals.size())) {
        lit = petals[static_cast<std::size_t>(*n)];
        isPetal = true;
    } else if (const auto h = model()->hoveredSlice.peek();
               h && *h >= 0 && *h < static_cast<int>(roots.size())) {
        const SliceConfig& p = roots[static_cast<std::size_t>(*h)];
        // The face that would fire may be the alternate, with an id of its own, so the root's id
        // is kept in rowID to find where it is drawn.
        if (std::optional<SliceConfig> face = ringFiring().faceFiring(p)) {
            lit = std::move(*face);
            rowID = p.id;
        } else {
            lit = p;
        }
    }
    // A lit pill without a known window counts as no hover at all, and the step below then decides
    // what becomes of a shown card.
    if (lit && (ActionType::from(lit->actionType) != ActionType::focusWindow ||
                !WindowPicker::window(lit->id)))
        lit.reset();
    // 2, 3.
    const std::optional<platform::Uuid>& shown = WindowPreviewCard::shared().petalID();
    // lit is tested before its id is read. The present case dereferences lit, so hoverCard must
    // return present only when the first argument is true.
    const WindowPick::HoverCardStep step = WindowPick::hoverCard(
        lit.has_value(), lit && shown == lit->id, shown.has_value(), windowCard_.byHover,
        model()->confirmFlankPillID.peek().has_value(), ringFiring().confirmRetracting());
    // 4.
    switch (step) {
        case WindowPick::HoverCardStep::present:
            presentWindowCard(*lit, isPetal, true, isPetal ? std::nullopt : rowID);
            break;
        case WindowPick::HoverCardStep::grow:
            // Cleared before the spring starts, or stepWindowCard would go on shrinking the card
            // and stop the new spring.
            windowCard_.shrinking = false;
            growWindowCard();
            break;
        case WindowPick::HoverCardStep::retract:
            if (windowCard_.spring) windowCard_.spring->live = false;
            windowCard_.spring.reset();
            windowCard_.shrinking = true;
            break;
        case WindowPick::HoverCardStep::keep:
            break;
    }
}

// Moves only the number t towards 1; the card takes its size from it when stepWindowCard applies
// t. The alive token guards both callbacks, as the spring can outlive this object.
void RingFolders::growWindowCard() {
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().startProgressSpring(
        windowCard_.spring, 1, [this, alive] { return alive.expired() ? 0.0 : windowCard_.t; },
        [this, alive](double value) {
            if (!alive.expired()) windowCard_.t = value;
        },
        nullptr);
}

// The frame step: a leaving card first, then the shared card's shrink, then its size, the trigger
// engine's frame and the model. Growth comes from the spring, while shrinking is done here by
// hand.
void RingFolders::stepWindowCard(double now) {
    WindowPreviewCard& card = WindowPreviewCard::shared();
    // 1, 5.
    if ((!card.petalID() && !WindowPreviewCard::leavingT()) || !model()) {
        // 0 stands for no earlier tick, so the first step of the next card has a dt of 0 and not
        // the whole time since the last card.
        windowCard_.lastTick = 0;
        // Only when some card state is left in the model is it published once more to clear it, so
        // idle frames write nothing.
        if (model() &&
            (!model()->emergence.cardFaces().empty() || !model()->emergence.cardCarry().empty() ||
             !model()->emergence.cardRootCarry().empty()))
            publishCardState();
        return;
    }
    // 2.
    const double dt =
        windowCard_.lastTick == 0 ? 0 : std::min(now - windowCard_.lastTick, kWindowCardStepCap);
    windowCard_.lastTick = now;
    const double ringAlpha = panel() ? panel()->alphaValue() : 0;
    // With dt at its cap of 0.05 and speed factor 1 this is 0.325, so even the longest frame takes
    // away less than a third of a full card.
    const double s = dt * AnimSpeed::factor() * kWindowCardShrinkRate;
    // 3.
    WindowPreviewCard::stepLeaving(s, ringAlpha);
    // 4.
    if (!card.petalID()) {
        publishCardState();
        return;
    }
    // A hover card follows its own flag, while an aimed card shrinks for as long as the confirm is
    // retracting.
    const bool shrinks =
        windowCard_.byHover ? windowCard_.shrinking : ringFiring().confirmRetracting();
    if (shrinks) {
        if (windowCard_.spring) windowCard_.spring->live = false;
        windowCard_.spring.reset();
        windowCard_.t = std::max(windowCard_.t - s, 0.0);
        if (windowCard_.t <= 0) {
            // Hiding resets the card state, empties the engine's frame and publishes, so the rest
            // of the step must not run and apply a card that has gone.
            hideWindowCard(windowCard_.byHover ? "hover left its petal" : "the aim backed out");
            return;
        }
    }
    WindowPreviewCard::shared().apply(windowCard_.t, ringAlpha);
    if (session().hotkeyManager()) {
        const platform::Rect live =
            WindowPreviewCard::shared().liveCardFrame().value_or(platform::Rect{});
        HotkeyManager::Surfaces surfaces = session().hotkeyManager()->surfaces();
        // Compared first, so a card standing still does not set the surfaces again on each frame.
        if (surfaces.windowCardFrame != live) {
            surfaces.windowCardFrame = live;
            session().hotkeyManager()->setSurfaces(surfaces);
        }
    }
    publishCardState();
}

// The reason is more than log text: exactly "ring closed" or "fired" also hides a card still
// leaving, while after any other reason that card finishes its own shrink.
void RingFolders::hideWindowCard(const std::string& why) {
    WindowPreviewCard::shared().hide(why);
    if ((why == "ring closed" || why == "fired") && WindowPreviewCard::leavingT()) {
        WindowPreviewCard::other().hide(why);
        WindowPreviewCard::leavingT().reset();
    }
    if (session().hotkeyManager()) {
        HotkeyManager::Surfaces surfaces = session().hotkeyManager()->surfaces();
        if (surfaces.windowCardFrame != platform::Rect{}) {
            surfaces.windowCardFrame = platform::Rect{};
            session().hotkeyManager()->setSurfaces(surfaces);
        }
    }
    windowCard_.carry = {};
    windowCard_.byHover = false;
    windowCard_.swipeHeld.reset();
    // Stopped before t is set to 0, or a live spring would write its own value over it.
    if (windowCard_.spring) windowCard_.spring->live = false;
    windowCard_.spring.reset();
    windowCard_.shrinking = false;
    windowCard_.t = 0;
    // Comes last: the carry is zero by now, so both carry maps in the model are emptied.
    publishCardState();
}

// Builds the whole card state from scratch on each call, so entries for a card that has gone drop
// out without being removed one by one.
void RingFolders::publishCardState() {
    if (!model()) return;
    std::unordered_map<platform::Uuid, platform::Point> carry, rootCarry;
    const std::optional<platform::Uuid>& shown = WindowPreviewCard::shared().petalID();
    if (shown && windowCard_.carry != platform::Point{}) {
        // The carry is kept in screen points, where y grows downward, and the model wants
        // ring-view points: (12, 30) is published as (12, −30).
        const platform::Point entry{windowCard_.carry.x, -windowCard_.carry.y};
        // Copied so the closing petals can be appended. The live ones come first and win a match,
        // and the roots are searched only if neither list has the pill. The key is the row's own
        // id, even when the card shows its alternate.
        std::vector<SliceConfig> petals = model()->satelliteSlices.peek();
        const std::vector<SliceConfig>& closing = model()->satCloseSlices.peek();
        petals.insert(petals.end(), closing.begin(), closing.end());
        if (const auto i = windowCardIndex(petals, *shown))
            carry[petals[static_cast<std::size_t>(*i)].id] = entry;
        else if (const auto r = windowCardIndex(model()->slices.peek(), *shown))
            rootCarry[model()->slices.peek()[static_cast<std::size_t>(*r)].id] = entry;
    }
    // Holds up to two ids, the shown card's and that of a card still leaving.
    std::set<platform::Uuid> faces;
    if (shown) faces.insert(*shown);
    if (WindowPreviewCard::leavingT())
        if (const auto& leaving = WindowPreviewCard::other().petalID()) faces.insert(*leaving);
    EmergenceClock& clock = model()->emergence;
    // Each value is set only when it differs, since stepWindowCard comes here on every frame with
    // a card.
    if (clock.cardFaces() != faces) clock.cardFaces = faces;
    if (clock.cardCarry() != carry) clock.cardCarry = carry;
    if (clock.cardRootCarry() != rootCarry) clock.cardRootCarry = rootCarry;
}

// Answers whether something was fired. An aimed card, a card without a live frame or a pill no
// longer on the ring gives false. Petals are searched before root pills, and the pill's index goes
// to the same click path as a click on the pill itself.
bool RingFolders::fireHoverCard(const std::string& source) {
    const WindowPreviewCard& card = WindowPreviewCard::shared();
    if (!model() || !card.petalID() || !windowCard_.byHover || !card.liveCardFrame()) return false;
    const platform::Uuid id = *card.petalID();
    if (const auto i = windowCardIndex(model()->satelliteSlices.peek(), id)) {
        DebugLog::write("[WINPICK] " + source + " on the hover card → fire petal " +
                        std::to_string(*i));
        ringFiring().satelliteClicked(*i, true);
        return true;
    }
    if (const auto i = windowCardIndex(model()->slices.peek(), id)) {
        DebugLog::write("[WINPICK] " + source + " on the hover card → fire pill " +
                        std::to_string(*i));
        ringHand().sliceClicked(*i, true);
        return true;
    }
    return false;
}

void RingFolders::stepWindowSurvey() {
    // 1.
    if (!model()) {
        windowCard_.surveyArmed = false;
        windowCard_.surveyClock.reset();
        return;
    }
    // 2, 3.
    const bool ready = panel() && panel()->alphaValue() >= 1 && !session().revealHeld();
    const bool presented = model()->isPresented.peek();
    bool settled = false;
    if (presented && ready) {
        const double e = model()->emergence.bodyT();
        settled = !layerChange_.flipRamp && std::abs(e - 1) <= kWindowSurveySettled &&
                  windowCard_.surveyClock &&
                  std::abs(e - *windowCard_.surveyClock) < kWindowSurveySteady;
        // Stored after the comparison; stored before it, the change would always be 0 and the
        // first step would pass as steady.
        windowCard_.surveyClock = e;
    } else {
        // A sample from before the interruption must not pair with one from after it, so the two
        // steps start over.
        windowCard_.surveyClock.reset();
    }
    // 4.
    if (!session().isVisible()) {
        windowCard_.surveyArmed = false;
        windowCard_.surveyClock.reset();
        return;
    }
    // 5, 6.
    if (!(presented && ready && settled)) return;
    // Both are cleared before the survey is asked for, because its answer arrives later and the
    // wait is already over.
    windowCard_.surveyArmed = false;
    windowCard_.surveyClock.reset();
    // Remembered now so that an answer belonging to an older generation can be told apart and
    // dropped.
    const int generation = WindowPicker::generation();
    std::weak_ptr<bool> alive = weakSelf();
    WindowPicker::survey([this, alive, generation](const std::map<std::string, int>& counts) {
        // The token is tested first, since session() may be reached only while this object lives.
        // The same three checks are made again after the trip through the queues, because the ring
        // may have closed meanwhile.
        if (alive.expired() || !session().isVisible() || WindowPicker::generation() != generation)
            return;
        platform::GlobalQueue::async(
            platform::QualityOfService::userInitiated, [this, alive, generation, counts] {
                // Gathered on the global queue to keep this work off the main one. Nothing of this
                // object is touched here; the results go back to the main queue as copies.
                std::set<std::string> dock = OpenApps::dockApps();
                platform::MainQueue::async([this, alive, generation, counts, dock] {
                    if (alive.expired() || !session().isVisible() ||
                        WindowPicker::generation() != generation)
                        return;
                    // Published before the hover is looked at again, so that the card decision
                    // comes after the new counts are in place.
                    RunningWindows::shared().publish(counts, dock);
                    windowCardFollowsHover();
                });
            });
    });
}

}  // namespace kestramond
