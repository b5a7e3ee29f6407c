#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

using testing::Probe;

// A component whose body the test writes, holding its own state.
struct KitControlsBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

// A binding through a state value that counts the writes reaching it.
template <class T>
Binding<T> kitCounted(StateRef<T> ref, int* writes) {
    return {[ref] { return ref.get(); },
            [ref, writes](T v) {
                ++*writes;
                ref.set(std::move(v));
            }};
}

class KitControlsTest : public testing::PlatformFixture {};

TEST_F(KitControlsTest, TogglesOfEveryStyleWriteTheirBindingOnlyWhenPressed) {
    int writes = 0;
    bool last = false;
    HostingView host{View(KitControlsBody{[&](Context& ctx) {
        auto on = ctx.state<bool>("on", false);
        last = on.get();
        auto b = kitCounted(on, &writes);
        return VStack({Toggle("Checkbox", b), Toggle("Switch", b).toggleStyle(ToggleStyle::switch_),
                       Toggle("Button", b).toggleStyle(ToggleStyle::button),
                       Toggle("Off", b).disabled(true)});
    }})};
    host.setFrame({0, 0, 300, 200});
    Probe p(host);
    EXPECT_EQ(writes, 0) << "laying out and drawing writes nothing";
    host.render(1);
    EXPECT_EQ(writes, 0);
    const char* names[] = {"Checkbox", "Switch", "Button"};
    for (int i = 0; i < 3; ++i) {
        p.find(testing::text(names[i])).press();
        EXPECT_EQ(writes, i + 1) << names[i];
        EXPECT_EQ(last, i % 2 == 0) << names[i];
    }
    EXPECT_FALSE(p.find(testing::text("Off")).press()) << "a disabled toggle ignores the press";
    EXPECT_EQ(writes, 3);
    EXPECT_TRUE(p.find(testing::text("Off")).isDisabled());
    EXPECT_EQ(p.find(testing::text("Switch")).value(), "on");
}

TEST_F(KitControlsTest, ButtonsFireOnReleaseOverThemAndAnOverlayThatTakesThePressIsNamed) {
    int fired = 0;
    HostingView host{VStack({Button("Go", [&] { ++fired; }).buttonStyle(ButtonStyle::bordered),
                             Button("Covered", [&] { ++fired; })
                                 .overlay(ColorView(Color::red).onTapGesture([] {}))})};
    host.setFrame({0, 0, 200, 100});
    Probe p(host);
    auto go = p.find(testing::text("Go"));
    host.pointerDown(go.center());
    EXPECT_EQ(fired, 0) << "nothing on the press";
    host.pointerUp({go.center().x + 500, go.center().y});
    EXPECT_EQ(fired, 0) << "released outside: nothing";
    go.press();
    EXPECT_EQ(fired, 1);
    EXPECT_NONFATAL_FAILURE(p.find(testing::text("Covered")).press(), "control tap");
    EXPECT_EQ(fired, 1);
}

TEST_F(KitControlsTest, TypingEditsByGraphemeAndEachKeyReachesTheBinding) {
    int writes = 0, submits = 0;
    std::string text;
    HostingView host{View(KitControlsBody{[&](Context& ctx) {
        auto value = ctx.state<std::string>("text", "");
        text = value.get();
        return TextField("Name", kitCounted(value, &writes))
            .onSubmit([&] { ++submits; })
            .frame(200, std::nullopt);
    }})};
    Probe p(host);
    auto field = p.find(testing::control(ControlInfo::Kind::textField));
    field.type("ab");
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(writes, 2) << "each character at once";
    EXPECT_TRUE(field.isFocused());
    // An accented letter made of two code points and a family emoji: one cluster each.
    field.type("e\xCC\x81");
    field.type("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    p.key(keys::deleteBackward);
    EXPECT_EQ(text, "abe\xCC\x81");
    p.key(keys::deleteBackward);
    EXPECT_EQ(text, "ab");
    p.key(keys::leftArrow);
    field.type("X");
    EXPECT_EQ(text, "aXb");
    const int before = writes;
    p.key(keys::leftArrow);
    EXPECT_EQ(writes, before) << "moving the caret writes nothing";
    p.key(keys::returnKey);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(field.value(), "aXb");
}

// Shift moves the caret alone, so the selection grows or shrinks from where it began: by
// character, to either end with Home and End (and Up and Down in a one-line field); without
// Shift the caret goes there and a selection collapses to its side. What is typed next replaces
// the selection.
TEST_F(KitControlsTest, ShiftWithTheCaretKeysSelectsFromWhereTheSelectionBegan) {
    struct Key {
        std::uint16_t code;
        unsigned modifiers = 0;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;  // after "hello" is typed, the caret at its end
        const char* typed;      // once "Z" is typed
    } cases[] = {
        {"Shift+Home", {{keys::home, shiftKey}}, "Z"},
        {"Shift+Up", {{keys::upArrow, shiftKey}}, "Z"},
        {"Home, Shift+End", {{keys::home}, {keys::end, shiftKey}}, "Z"},
        {"Home, Shift+Down", {{keys::home}, {keys::downArrow, shiftKey}}, "Z"},
        {"Shift+Left twice", {{keys::leftArrow, shiftKey}, {keys::leftArrow, shiftKey}}, "helZ"},
        {"Home, Shift+Right twice",
         {{keys::home}, {keys::rightArrow, shiftKey}, {keys::rightArrow, shiftKey}},
         "Zllo"},
        {"Shift+Left twice, Shift+Right: shrunk",
         {{keys::leftArrow, shiftKey}, {keys::leftArrow, shiftKey}, {keys::rightArrow, shiftKey}},
         "hellZ"},
        {"Shift+Left twice, Left: at its start",
         {{keys::leftArrow, shiftKey}, {keys::leftArrow, shiftKey}, {keys::leftArrow}},
         "helZlo"},
        {"Home, Shift+Right twice, Right: at its end",
         {{keys::home},
          {keys::rightArrow, shiftKey},
          {keys::rightArrow, shiftKey},
          {keys::rightArrow}},
         "heZllo"},
        {"Shift+Home, End: nothing selected", {{keys::home, shiftKey}, {keys::end}}, "helloZ"},
    };
    for (const auto& c : cases) {
        std::string text;
        HostingView host{View(KitControlsBody{[&](Context& ctx) {
            auto value = ctx.state<std::string>("text", "");
            text = value.get();
            return TextField("Name", value.binding()).frame(200, std::nullopt);
        }})};
        Probe p(host);
        auto field = p.find(testing::control(ControlInfo::Kind::textField));
        field.type("hello");
        for (const Key& key : c.keys) EXPECT_TRUE(p.key(key.code, key.modifiers)) << c.name;
        host.keyDown({0, "Z", 0});
        p.refresh();
        EXPECT_EQ(text, c.typed) << c.name;
    }
}

TEST_F(KitControlsTest, FocusMovesWithTabInOrderAndFollowsItsBinding) {
    bool secondFocused = false;
    std::string a, b, c;
    HostingView host{View(KitControlsBody{[&](Context& ctx) {
        auto first = ctx.state<std::string>("a", "");
        auto second = ctx.state<std::string>("b", "hello");
        auto third = ctx.state<std::string>("c", "");
        auto focus = ctx.state<bool>("focus", false);
        secondFocused = focus.get();
        a = first.get();
        b = second.get();
        c = third.get();
        return VStack({TextField("A", first.binding()),
                       Toggle("Not in the loop", Binding<bool>::constant(false)),
                       TextField("B", second.binding()).focused(focus.binding()).selectsAllOnFocus(),
                       TextField("C", third.binding()),
                       Button("Focus B", [focus] { focus.set(true); })})
            .frame(220, std::nullopt);
    }})};
    Probe p(host);
    auto fields = p.findAll(testing::control(ControlInfo::Kind::textField));
    ASSERT_EQ(fields.size(), 3u);
    p.key(keys::tab);
    EXPECT_TRUE(p.find(testing::control(ControlInfo::Kind::textField, "A")).isFocused());
    p.key(keys::tab);
    EXPECT_TRUE(p.find(testing::control(ControlInfo::Kind::textField, "B")).isFocused());
    EXPECT_TRUE(secondFocused) << "focus coming sets the binding";
    p.key(keys::tab);
    EXPECT_TRUE(p.find(testing::control(ControlInfo::Kind::textField, "C")).isFocused());
    EXPECT_FALSE(secondFocused) << "and going clears it";
    p.key(keys::tab);
    EXPECT_TRUE(p.find(testing::control(ControlInfo::Kind::textField, "A")).isFocused())
        << "the order wraps";
    p.key(keys::tab, shiftKey);
    EXPECT_TRUE(p.find(testing::control(ControlInfo::Kind::textField, "C")).isFocused());

    // The binding brings focus; the field selects all of its text, so typing replaces it.
    p.find(testing::text("Focus B")).press();
    EXPECT_TRUE(p.find(testing::control(ControlInfo::Kind::textField, "B")).isFocused());
    host.keyDown({0, "x", 0});
    host.updateNow();
    EXPECT_EQ(b, "x");
}

TEST_F(KitControlsTest, KeyPressHandlersSeeArrowsReturnAndEscapeFirst) {
    std::vector<std::uint16_t> heard;
    std::string text;
    HostingView host{View(KitControlsBody{[&](Context& ctx) {
        auto value = ctx.state<std::string>("text", "");
        text = value.get();
        return TextField("Search", value.binding())
            .onKeyPress([&](const KeyPress& k) {
                if (k.keyCode == keys::downArrow || k.keyCode == keys::escape) {
                    heard.push_back(k.keyCode);
                    return KeyPressResult::handled;
                }
                return KeyPressResult::ignored;
            })
            .frame(200, std::nullopt);
    }})};
    Probe p(host);
    p.find(testing::control(ControlInfo::Kind::textField)).type("q");
    p.key(keys::downArrow);
    p.key(keys::escape);
    EXPECT_EQ(heard, (std::vector<std::uint16_t>{keys::downArrow, keys::escape}));
    EXPECT_EQ(text, "q");
}

TEST_F(KitControlsTest, ASliderFollowsTheDragAndSavesOnceOnRelease) {
    double value = 0;
    int writes = 0, saves = 0;
    std::vector<bool> editing;
    HostingView host{View(KitControlsBody{[&](Context& ctx) {
        auto v = ctx.state<double>("v", 20);
        value = v.get();
        SliderOptions o{0, 100, 10, [&](bool on) {
                            editing.push_back(on);
                            if (!on) ++saves;
                        }};
        return Slider(kitCounted(v, &writes), o).frame(220, std::nullopt);
    }})};
    Probe p(host);
    auto slider = p.find(testing::control(ControlInfo::Kind::slider));
    slider.setValue(80);
    EXPECT_DOUBLE_EQ(value, 80);
    EXPECT_EQ(saves, 1) << "one save, on release";
    EXPECT_EQ(editing, (std::vector<bool>{true, false}));
    EXPECT_GE(writes, 2) << "the value follows the drag";
    EXPECT_LE(writes, 4) << "values the step rounds to the same are not written again";
    EXPECT_EQ(slider.value(), "80");
}

TEST_F(KitControlsTest, PickersOfBothStylesPickByTagAndWriteOnlyChanges) {
    struct Case {
        PickerStyle style;
        const char* name;
    };
    for (const Case& c : {Case{PickerStyle::segmented, "segmented"}, Case{PickerStyle::menu, "menu"}}) {
        SCOPED_TRACE(c.name);
        std::string picked;
        int writes = 0;
        HostingView host{View(KitControlsBody{[&, style = c.style](Context& ctx) {
            auto v = ctx.state<std::string>("v", "auto");
            picked = v.get();
            return Picker<std::string>("Open", kitCounted(v, &writes),
                                       {{"auto", {"On hover", "auto", {}, {}}},
                                        {"manual", {"On click only", "manual", {}, {}}}})
                .pickerStyle(style)
                .frame(260, std::nullopt);
        }})};
        host.setFrame({0, 0, 300, 200});
        Probe p(host);
        auto target = p.find(c.style == PickerStyle::segmented
                                 ? testing::control(ControlInfo::Kind::focusable)
                                 : testing::control(ControlInfo::Kind::picker));
        target.select("manual");
        EXPECT_EQ(picked, "manual");
        EXPECT_EQ(writes, 1);
        EXPECT_FALSE(host.isMenuOpen());
        p.find(c.style == PickerStyle::segmented ? testing::control(ControlInfo::Kind::focusable)
                                                 : testing::control(ControlInfo::Kind::picker))
            .select("manual");
        EXPECT_EQ(writes, 1) << "picking the current value writes nothing";
    }
}

TEST_F(KitControlsTest, MenusOpenOnPressRunAnItemAndCloseOnEscapeOrOutside) {
    std::vector<std::string> ran;
    HostingView host{VStack({Menu("Actions", {MenuItem::button("Rename…", [&] { ran.push_back("rename"); }),
                                              MenuItem::divider(),
                                              MenuItem::button("Delete", [&] { ran.push_back("delete"); },
                                                               ButtonRole::destructive)}),
                             Text("Row").contextMenu({MenuItem::button("Copy", [&] { ran.push_back("copy"); })}),
                             Spacer()})};
    host.setFrame({0, 0, 300, 300});
    Probe p(host);
    p.find(testing::text("Actions")).press();
    ASSERT_TRUE(host.isMenuOpen());
    p.find(testing::tag("menu Delete")).press();
    EXPECT_EQ(ran, (std::vector<std::string>{"delete"}));
    EXPECT_FALSE(host.isMenuOpen());

    p.find(testing::text("Actions")).press();
    EXPECT_TRUE(p.key(keys::escape));
    EXPECT_FALSE(host.isMenuOpen());

    p.find(testing::text("Row")).contextClick();
    ASSERT_TRUE(host.isMenuOpen());
    host.pointerDown({290, 290});
    host.pointerUp({290, 290});
    EXPECT_FALSE(host.isMenuOpen()) << "a click outside closes it";
    p.find(testing::text("Row")).contextClick();
    p.find(testing::tag("menu Copy")).press();
    EXPECT_EQ(ran, (std::vector<std::string>{"delete", "copy"}));
}

// The window's press and release, as a real desktop delivers a click: the release on the
// control leaves its menu open (it once pressed again where it landed: an item drawn over the
// control ran, or the ground around the menu closed it); a press dragged onto an item picks it.
TEST_F(KitControlsTest, AClickOnAMenusControlLeavesItOpenAndAPressDraggedOntoAnItemPicksIt) {
    struct Case {
        const char* name;
        double hostHeight;  // short: the menu is pushed up over its control
    };
    for (const Case& c : {Case{"room below", 300}, Case{"menu over the control", 60}}) {
        SCOPED_TRACE(c.name);
        std::string picked;
        int writes = 0;
        auto shared = std::make_shared<HostingView>(View(KitControlsBody{[&](Context& ctx) {
            auto v = ctx.state<std::string>("v", "ring");
            picked = v.get();
            return VStack({Picker<std::string>("Opens", kitCounted(v, &writes),
                                               {{"off", {"Off", "off", {}, {}}},
                                                {"ring", {"Ring", "ring", {}, {}}},
                                                {"window", {"Window menu", "window", {}, {}}}})
                               .pickerStyle(PickerStyle::menu)
                               .frame(200, std::nullopt),
                           Spacer()});
        }}));
        HostingView& host = *shared;  // its events keep it alive through a shared pointer
        host.setFrame({0, 0, 300, c.hostHeight});
        Probe p(host);
        const auto window = [&](Point local) { return Point{local.x, c.hostHeight - local.y}; };
        const Point face = window(p.find(testing::control(ControlInfo::Kind::picker)).center());
        host.mouseDown(face);
        ASSERT_TRUE(host.isMenuOpen());
        host.mouseUp(face);
        p.refresh();
        EXPECT_TRUE(host.isMenuOpen()) << "the release on the control closed the menu";
        EXPECT_EQ(writes, 0) << "the release on the control picked " << picked;
        p.find(testing::tag("menu Off")).press();
        EXPECT_EQ(picked, "off");
        EXPECT_FALSE(host.isMenuOpen());

        const Point from = window(p.find(testing::control(ControlInfo::Kind::picker)).center());
        host.mouseDown(from);
        ASSERT_TRUE(host.isMenuOpen());
        p.refresh();
        const Point item = window(p.find(testing::tag("menu Window menu")).center());
        host.mouseDragged(item);
        host.mouseUp(item);
        p.refresh();
        EXPECT_EQ(picked, "window") << "the press dragged onto an item did not pick it";
        EXPECT_FALSE(host.isMenuOpen());
        EXPECT_EQ(writes, 2);
    }
}

// This test verifies a submenu: its children show beside it once the pointer rests on it (or it
// is clicked), a plain row hovered puts them away, and a child chosen runs and closes the menu.
TEST_F(KitControlsTest, ASubmenuOpensBesideItsRow) {
    std::vector<std::string> ran;
    HostingView host{VStack({Text("Row").contextMenu(
                                 {MenuItem::submenu("Sort By",
                                                    {MenuItem::button("Name", [&] { ran.push_back("name"); }),
                                                     MenuItem::button("Size", [&] { ran.push_back("size"); })}),
                                  MenuItem::button("Open", [&] { ran.push_back("open"); })}),
                             Spacer()})};
    host.setFrame({0, 0, 400, 300});
    Probe p(host);
    p.find(testing::text("Row")).contextClick();
    ASSERT_TRUE(host.isMenuOpen());
    EXPECT_FALSE(p.exists(testing::tag("menu Name")));
    p.find(testing::tag("menu Sort By")).hover();
    ASSERT_TRUE(p.exists(testing::tag("menu Name")));
    EXPECT_GT(p.find(testing::tag("menu Name")).frame().minX(),
              p.find(testing::tag("menu Sort By")).frame().maxX())
        << "beside its row";
    // Look at it: build/snapshots/ui/submenu.png.
    EXPECT_TRUE(host.render(2).writePng(testing::snapshotPath("submenu", "ui")));
    p.find(testing::tag("menu Open")).hover();
    EXPECT_FALSE(p.exists(testing::tag("menu Name")));
    p.find(testing::tag("menu Sort By")).press();
    p.find(testing::tag("menu Size")).press();
    EXPECT_EQ(ran, std::vector<std::string>{"size"});
    EXPECT_FALSE(host.isMenuOpen());
}

TEST_F(KitControlsTest, AColorWellWritesWhatTheColourPanelPicks) {
    Color picked = Color::white(1);
    HostingView host{View(KitControlsBody{[&](Context& ctx) {
        auto c = ctx.state<Color>("c", Color::white(1));
        picked = c.get();
        return ColorWell(c.binding(), false);
    }})};
    Probe p(host);
    EXPECT_FALSE(ColorPanel::isVisible());
    p.find(testing::control(ControlInfo::Kind::colorWell)).press();
    ASSERT_TRUE(ColorPanel::isVisible());
    ColorPanel::pick(Color::rgb(1, 0, 0, 0.5));
    host.updateNow();
    EXPECT_EQ(picked, Color::rgb(1, 0, 0, 1)) << "a well without opacity keeps colours opaque";
    ColorPanel::close();
}

}  // namespace
}  // namespace platform::ui
