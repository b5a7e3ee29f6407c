/*
 * Runs small view trees through presses, drags, drops, notifications and clock steps, and checks
 * the callbacks, frames and animation values that come out. Input goes in two ways: a Probe finds
 * a view and acts on it through its HostingView, while the tests with a Window post mouse events
 * at screen points. Results land in test locals that the views' closures capture by reference, so
 * those locals are declared ahead of the host that holds the closures. A local that mirrors view
 * state changes only when the body is built again, so an update has to come between an action and
 * its check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/Event.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Layouts.h"

namespace platform::ui {
namespace {

using testing::Probe;

// Lets a test write a stateful view as a closure on the spot: body() hands the build's Context to
// make, and the closure asks it for state by name. make has to be set before the view is built,
// since calling an empty std::function throws std::bad_function_call.
struct KitGesturesBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

class KitGesturesTest : public testing::PlatformFixture {};

// The row has a tap and a simultaneous drag, so the distance moved decides which of them gets the
// press. A move of 3 points leaves the drag silent and counts as a tap; a move of 20 points
// reports to the drag and leaves taps at 1.
TEST_F(KitGesturesTest, ADragStartsAtItsMinimumDistanceInItsSpaceAndTakesThePressFromTaps) {
    std::vector<DragValue> changes;
    std::optional<DragValue> ended;
    int taps = 0;
    DragGesture drag{5, "StepList", [&](const DragValue& v) { changes.push_back(v); },
                     [&](const DragValue& v) { ended = v; }};
    // The topLeading alignment keeps the stack at the host's corner, so the space named on the
    // stack has the same origin as the host, and startLocation can be compared with row.frame().
    HostingView host{VStack({Spacer(40).frame(std::nullopt, 40),
                             Text("row").frame(100, 30).contentShape(Rectangle{})
                                 .onTapGesture([&] { ++taps; })
                                 .simultaneousGesture(drag)})
                         .coordinateSpace("StepList")
                         .frame(200, 200, Alignment::topLeading())};
    Probe p(host);
    auto row = p.find(testing::text("row"));
    row.drag(3, 0, 3);
    EXPECT_TRUE(changes.empty()) << "under the minimum distance";
    EXPECT_FALSE(ended);
    EXPECT_EQ(taps, 1) << "a short move is still a tap";
    // Four steps over 20 points move 5 at a time. The first step is exactly at the minimum and
    // already reports, so the bound is inclusive.
    row.drag(0, 20, 4);
    ASSERT_TRUE(ended);
    EXPECT_EQ(taps, 1) << "the drag took the press";
    const Rect f = row.frame();
    EXPECT_NEAR(ended->startLocation.y, f.midY(), 0.01) << "in the named space";
    EXPECT_NEAR(ended->translation().height, 20, 0.01);
    EXPECT_EQ(changes.size(), 4u) << "from 5 points on: 5, 10, 15, 20";
}

// Both gestures sit on one view and the single tap does not give way to the double: two quick
// presses end at singles 2 and doubles 1.
TEST_F(KitGesturesTest, TapCountsFireOnTheirClickInARow) {
    int singles = 0, doubles = 0;
    HostingView host{Text("pill")
                         .frame(60, 30)
                         .contentShape(Rectangle{})
                         .onTapGesture(2, [&] { ++doubles; })
                         .onTapGesture([&] { ++singles; })};
    Probe p(host);
    auto pill = p.find(testing::text("pill"));
    pill.press();
    pill.press();
    EXPECT_EQ(singles, 2);
    EXPECT_EQ(doubles, 1);
    // A second's pause ends the row of clicks, so the next press counts as a first click again.
    advance(1);
    pill.press();
    EXPECT_EQ(doubles, 1) << "too late for a double click";
}

// Clicks in a row count by when the user made them, not by when a busy program got to them:
// two clicks 0.1 s apart handled 0.7 s apart are a double click; two 0.7 s apart are not, however
// soon they are handled.
TEST_F(KitGesturesTest, ClicksInARowAreTimedByTheirEventsNotByTheirHandling) {
    struct Case {
        const char* name;
        double apart;    // between the user's clicks
        double handled;  // between their handling
        int doubles;
    };
    // In the first case the second click is stamped start + 0.1 but posted when the clock is at
    // start + 0.7. In the second it is stamped start + 0.7 while the clock still reads start. A
    // count that went by the clock would get both cases wrong.
    for (const Case& c : {Case{"a double click handled late", 0.1, 0.7, 1},
                          Case{"two slow clicks handled at once", 0.7, 0, 0}}) {
        SCOPED_TRACE(c.name);
        int doubles = 0;
        Window window{{100, 100, 200, 200}, StyleMask::borderless, BackingStore::buffered, false};
        window.setContentView(std::make_shared<HostingView>(
            Text("row").frame(200, 200).contentShape(Rectangle{}).onTapGesture(2, [&] {
                ++doubles;
            })));
        window.orderFront();
        const auto screens = Screen::screens();
        ASSERT_FALSE(screens.empty());
        // Window frames count y up from the bottom of the screen, event locations count it down
        // from the top. The window spans 100 to 300 both ways, so its centre (200, 200) is posted
        // at y = maxY - 200.
        const Point at{200, screens.front().frame.maxY() - 200};
        advance(1);
        const double start = clock().uptime();
        const auto click = [&](double when) {
            for (EventType type : {EventType::leftMouseDown, EventType::leftMouseUp}) {
                Event event = sim::SimEvents::make(type);
                event.location = at;
                // Press and release carry the same given time in place of the one make() set, so
                // the gap between two clicks is exactly c.apart.
                event.timestamp = when;
                sim::SimEvents::post(event, sim::SimEvents::Target::thisApplication);
            }
        };
        click(start);
        advance(c.handled);
        click(start + c.apart);
        EXPECT_EQ(doubles, c.doubles);
    }
}

// A toolbar item drawn in a see-through title bar over full-size content (the editor's "Back",
// "Add from library") takes the click where it is drawn; the content under the bar does not.
TEST_F(KitGesturesTest, AClickOnAToolbarItemOverFullSizeContentRunsIt) {
    int done = 0, under = 0;
    Window window{{100, 100, 400, 300},
                  StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView,
                  BackingStore::buffered, false};
    auto host = hostInWindow(
        window, Text("content")
                    .frame(400, 300)
                    .contentShape(Rectangle{})
                    .onTapGesture(1, [&] { ++under; })
                    .toolbar({Button("Done", [&] { ++done; })})
                    .toolbarBackgroundHidden());
    window.orderFront();
    advance(1);
    const auto at = titleBarToolbarFrame(window);
    ASSERT_TRUE(at) << "the toolbar sits in the title bar";
    const auto screens = Screen::screens();
    ASSERT_FALSE(screens.empty());
    const double top = screens.front().frame.maxY();
    const Rect frame = window.frame();
    // Takes y down from the window's top edge. Subtracting it from frame.maxY() gives y up from
    // the bottom of the screen, and subtracting that from top gives the event's y down from the
    // top of the screen. For a window whose top edge is at 400, a y of 150 becomes 250 and is
    // posted at top - 250.
    const auto click = [&](Point inWindowFromTop) {
        for (EventType type : {EventType::leftMouseDown, EventType::leftMouseUp}) {
            Event event = sim::SimEvents::make(type);
            event.location = {frame.minX() + inWindowFromTop.x,
                              top - (frame.maxY() - inWindowFromTop.y)};
            sim::SimEvents::post(event, sim::SimEvents::Target::thisApplication);
        }
        advance(0.5);
    };
    click({at->maxX() - 20, at->midY()});
    EXPECT_EQ(done, 1) << "the toolbar's button took the click";
    EXPECT_EQ(under, 0) << "the content under the title bar took it";
    // The middle of the window is clear of the bar, so this click has to reach the content. It
    // shows that under stayed 0 before because the toolbar took the click, not because the content
    // cannot be tapped.
    click({frame.width() / 2, frame.height() / 2});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(done, 1);
}

// The list of kinds given to onDrop decides before the handler is asked: text neither sets the
// over state nor reaches the handler, and dropping it returns false. Files set the state while
// over the target, reach the handler in order, and clear the state when dropped.
TEST_F(KitGesturesTest, ADropOfTwoFileURLsReachesItsTargetAndTextGoesElsewhere) {
    std::vector<std::string> paths;
    bool targeted = false;
    HostingView host{View(KitGesturesBody{[&](Context& ctx) {
        auto over = ctx.state<bool>("over", false);
        // Copies the state as it was at this build, so the test calls updateNow() after dragOver()
        // before it reads targeted.
        targeted = over.get();
        return Text("Drop files")
            .frame(200, 100)
            .contentShape(Rectangle{})
            .onDrop({DropItem::Kind::fileURL}, over.binding(),
                    [&](const std::vector<DropItem>& items, Point) {
                        for (const auto& i : items) paths.push_back(i.path());
                        return true;
                    });
    }})};
    Probe p(host);
    auto zone = p.find(testing::text("Drop files"));
    host.dragOver(zone.center(), {DropItem::plainText("hello")});
    host.updateNow();
    EXPECT_FALSE(targeted) << "text is not for this target";
    // One item is a URL with an escape in it, the other is made from a plain path. path() has to
    // decode the first, so that A%20B.txt comes back as A B.txt.
    const std::vector<DropItem> files{DropItem{DropItem::Kind::fileURL, "file:///Users/me/A%20B.txt", {}},
                                      DropItem::file("/Users/me/c.png")};
    host.dragOver(zone.center(), files);
    host.updateNow();
    EXPECT_TRUE(targeted);
    EXPECT_TRUE(zone.drop(files));
    EXPECT_EQ(paths, (std::vector<std::string>{"/Users/me/A B.txt", "/Users/me/c.png"}));
    // No updateNow() comes before this check, so drop() itself has to leave the body rebuilt with
    // the state cleared.
    EXPECT_FALSE(targeted);
    EXPECT_FALSE(zone.drop({DropItem::plainText("x")}));
}

TEST_F(KitGesturesTest, AppearDisappearAndNotificationsRunAfterTheirUpdates) {
    std::vector<std::string> heard;
    std::function<void(bool)> show;
    HostingView host{View(KitGesturesBody{[&](Context& ctx) {
        auto shown = ctx.state<bool>("shown", true);
        // The state handle is copied into the closure because shown is local to one build, while
        // show is called after that build has returned. show is empty until the first update, so
        // it must not be called earlier.
        show = [shown](bool on) { shown.set(on); };
        return VStack({when(shown.get(),
                            [&] {
                                return Text("card")
                                    .onAppear([&] { heard.push_back("appear"); })
                                    .onDisappear([&] { heard.push_back("disappear"); });
                            }),
                       Text("clock").onReceive("KitTick", [&](const Notification& n) {
                           // A notification with no string under "at" is still heard, as "tick "
                           // with nothing after it.
                           heard.push_back("tick " + n.value<std::string>("at").value_or(""));
                       })});
    }})};
    host.updateNow();
    // A second update with nothing changed must not run onAppear again.
    host.updateNow();
    EXPECT_EQ(heard, (std::vector<std::string>{"appear"}));
    NotificationCenter::default_().post("KitTick", {{"at", std::string("1")}});
    // Lets the notification be delivered before the card is taken away, which fixes "tick 1" ahead
    // of "disappear" in the expected order.
    runUntilIdle();
    show(false);
    // Each change gets its own update so that one build happens without the card. If the state
    // went to false and back to true ahead of a single build, that build would read true and the
    // card would never have left.
    host.updateNow();
    show(true);
    host.updateNow();
    EXPECT_EQ(heard, (std::vector<std::string>{"appear", "tick 1", "disappear", "appear"}));
}

// A preference key that keeps the maximum: reduce() folds the next value into the running one, so
// 20 and 40 give 40. The default of 0 cannot win over a positive height.
struct KitTallest {
    using Value = double;
    static double defaultValue() { return 0; }
    static void reduce(double& value, double next) { value = std::max(value, next); }
};

// Gives the slot to the subview whose "face" value is 1, and keeps the other laid out under it.
struct KitSlotLayout {
    // Only the marked subview is measured, so the other one's size has no effect on the slot. With
    // no marked subview the slot is 0 x 0; with several, the last one's size is used.
    Size sizeThatFits(Proposal p, std::vector<LayoutSubview>& subviews) const {
        Size out{0, 0};
        for (auto& s : subviews)
            if (s.layoutValue("face") == 1) out = s.sizeThatFits(p);
        return out;
    }
    // Each subview gets the same origin and the same proposal whatever its size, so one taller
    // than the slot runs past it instead of pushing anything aside.
    void placeSubviews(Rect bounds, Proposal p, std::vector<LayoutSubview>& subviews) const {
        for (auto& s : subviews) s.place(bounds.origin, {0, 0}, p);
    }
};

TEST_F(KitGesturesTest, PreferencesReduceToTheLargestAndACustomLayoutGivesTheSlot) {
    std::vector<double> reported;
    HostingView host{View(KitGesturesBody{[&](Context& ctx) {
        auto tall = ctx.state<bool>("tall", false);
        // The first value is a constant. The second is a function of the view's size, so it
        // follows the layout: 40 at first, then 70 once the button sets tall, and each time it is
        // the larger of the two.
        return VStack({Text("a").frame(50, 20).preference<KitTallest>(20.0),
                       Text("b").frame(50, tall.get() ? 70 : 40).preference<KitTallest>(
                           std::function<double(Size)>([](Size s) { return s.height; })),
                       Button("grow", [tall] { tall.set(true); }),
                       CustomLayout(KitSlotLayout{},
                                    {Text("list").frame(80, 200).tag("list").layoutValue("face", 0),
                                     Text("face").frame(80, 60).tag("face").layoutValue("face", 1)})})
            .onPreferenceChange<KitTallest>([&](const double& v) { reported.push_back(v); });
    }})};
    Probe p(host);
    host.updateNow();
    EXPECT_EQ(reported, (std::vector<double>{40}));
    p.find(testing::text("grow")).press();
    host.updateNow();
    EXPECT_EQ(reported, (std::vector<double>{40, 70}));
    const Rect face = p.find(testing::tag("face")).frame();
    const Rect list = p.find(testing::tag("list")).frame();
    EXPECT_EQ(face.minY(), list.minY()) << "both in the slot";
    // Four children have three gaps of 8 between them, so the height is 20 + 70 + 60 + 24 = 174
    // plus the button's own. The list's 200 is not in the sum, because the slot layout leaves it
    // out of its size.
    EXPECT_EQ(p.find(testing::type<KitGesturesBody>()).frame().height(),
              20 + 70 + p.find(testing::text("grow")).frame().height() + 60 + 3 * 8)
        << "the slot is the face's height";
}

// Joins the lists instead of choosing one value, so the reader gets a Rect from each reporting
// view. The order of reduction is the order of the result, and the test below relies on it when it
// indexes reported.
struct KitFrames {
    using Value = std::vector<Rect>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, Value next) {
        value.insert(value.end(), next.begin(), next.end());
    }
};

// This test verifies frames reported in a named coordinate space: measured from that space's
// origin, moved by offsets around the reporting view, and from the reader's origin when no
// enclosing view has the name.
TEST_F(KitGesturesTest, FramePreferencesAreMeasuredInTheNamedSpace) {
    std::vector<Rect> reported;
    const std::function<KitFrames::Value(Rect)> report = [](Rect r) {
        return KitFrames::Value{r};
    };
    // In the inner stack, heights of 20 with gaps of 6 put the children at 0, 26 and 52. The
    // offset moves the second to 31 but not what follows it, so the third stays at 52. No view is
    // named "nowhere", so the third is measured from the reader instead, which adds the padding of
    // 10 and the red block's 30: 92.
    HostingView host{View(VStack({ColorView(Color::red).frame(100, 30),
                                  VStack({ColorView(Color::blue).frame(80, 20).preference<KitFrames>(
                                              "list", report),
                                          ColorView(Color::blue)
                                              .frame(80, 20)
                                              .preference<KitFrames>("list", report)
                                              .offset(0, 5),
                                          ColorView(Color::green).frame(80, 20).preference<KitFrames>(
                                              "nowhere", report)},
                                         6)
                                      .coordinateSpace("list")},
                                 0)
                              .padding(10)
                              .onPreferenceChange<KitFrames>(
                                  [&](const KitFrames::Value& v) { reported = v; }))};
    host.setFrame({0, 0, 200, 200});
    host.updateNow();
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], (Rect{0, 0, 80, 20}));
    EXPECT_EQ(reported[1], (Rect{0, 31, 80, 20}));
    EXPECT_EQ(reported[2].minY(), 10 + 30 + 52) << "in the reader's own frame";
}

// Only the chosen tab's label is marked as a source, under its own index, and the plate asks for
// the index held in the state. Choosing another tab therefore changes the source and the plate's
// id in the same build.
TEST_F(KitGesturesTest, AMatchedViewTakesTheSourcesFrameAndAnimatesToTheNext) {
    HostingView host{View(KitGesturesBody{[&](Context& ctx) {
        auto tab = ctx.state<int>("tab", 0);
        std::vector<View> buttons;
        for (int i = 0; i < 3; ++i) {
            View label = Text("tab " + std::to_string(i)).frame(60, 24).tag("tab " + std::to_string(i));
            if (i == tab.get()) label = label.matchedGeometryEffect(i, "plate", true);
            buttons.push_back(Button(label, [tab, i] { withAnimation(Animation::easeOut(0.2), [&] { tab.set(i); }); }));
        }
        return HStack(buttons, 10).background(
            fill(RoundedRectangle{6}, Color::accent)
                .tag("plate")
                .matchedGeometryEffect(tab.get(), "plate", false),
            Alignment::topLeading());
    }})};
    Probe p(host);
    EXPECT_EQ(p.find(testing::tag("plate")).frame(), p.find(testing::tag("tab 0")).frame());
    p.find(testing::text("tab 2")).press();
    host.updateNow();
    // The clock has not moved since the press, so the plate is still at the first tab although the
    // state already names the third.
    EXPECT_EQ(p.find(testing::tag("plate")).frame().minX(), 0) << "it starts where it was";
    advance(0.1);
    const double start = p.find(testing::tag("plate")).frame().minX();
    EXPECT_GT(start, 0) << "on its way";
    EXPECT_LT(start, p.find(testing::tag("tab 2")).frame().minX());
    // That makes 0.1 + 0.25 = 0.35 s, past the animation's 0.2 s, so the frames can be compared
    // exactly.
    advance(0.25);
    EXPECT_EQ(p.find(testing::tag("plate")).frame(), p.find(testing::tag("tab 2")).frame());
}

TEST_F(KitGesturesTest, AMoveTransitionSlidesInFromItsEdgeBySize) {
    std::function<void(bool)> open;
    HostingView host{View(KitGesturesBody{[&](Context& ctx) {
        auto shown = ctx.state<bool>("shown", false);
        open = [shown](bool on) { withAnimation(Animation::linear(1), [&] { shown.set(on); }); };
        return ZStack({ColorView(Color::clear).frame(100, 100),
                       when(shown.get(), [] {
                           return Text("form").frame(100, 40).transition(Transition::move(Edge::bottom));
                       })});
    }})};
    Probe p(host);
    // This update builds the tree without the form and makes sure open is set. The form then comes
    // in with a later build, which gives it a transition to run.
    host.updateNow();
    open(true);
    host.updateNow();
    // Searches depth first for the first transition node and returns null when there is none. It
    // is a std::function because the lambda has to call itself by name.
    std::function<const RNode*(const RNode*)> moving = [&](const RNode* n) -> const RNode* {
        if (!n) return nullptr;
        if (n->kind == NodeKind::transition) return n;
        for (const auto& c : n->children)
            if (const RNode* f = moving(c.get())) return f;
        return nullptr;
    };
    const RNode* t = moving(host.root());
    ASSERT_NE(t, nullptr);
    const auto tracks = t->tracks;
    ASSERT_TRUE(tracks);
    advance(0.5);
    // The value is a share of the form's own size, not points: 0.5 of a height of 40 is 20 points.
    // The animation is linear over 1 s, so half is left after 0.5 s, and after 0.5 + 0.6 = 1.1 s
    // it is over and the value is 0.
    EXPECT_NEAR(tracks->value(Attr::transitionMove, Clock::shared().uptime(), 0), 0.5, 0.01)
        << "half of its height below where it rests";
    advance(0.6);
    EXPECT_NEAR(tracks->value(Attr::transitionMove, Clock::shared().uptime(), 0), 0, 1e-9);
}

}  // namespace
}  // namespace platform::ui
