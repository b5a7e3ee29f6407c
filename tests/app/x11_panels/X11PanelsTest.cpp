// Every panel of the program takes the hand on X11 as on the simulated desktop, driven from
// outside through XTest with openbox managing the titled windows: the status item in tint2's and
// trayer's trays (square, at least 16 pixels, drawn; its click opens the side panel and its right
// click the menu), the side panel's tabs, its wheel and "All settings…" (the panel goes, the
// settings window shows, framed by the window manager with its buttons and none of its own), the
// symbol picker kept from the click the event tap swallowed and its search field taking the
// keyboard focus from the window manager's window and giving it back, and arrange mode under the
// ring's grab: a library row dragged into an empty seat, the library's search field and the layer
// popover's name field typed into (by xdotool), the navigator's rows switching the ring, an empty
// seat opening the editor in front of the settings window with the focus, asked for at the time of
// the click's press, and the Feedback chip. Pictures: build/snapshots/x11/tray-tint2.png,
// tray-trayer.png, side-panel-tab.png, settings-frame.png, library-search.png,
// arrange-navigator.png.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "Kestramond/app/FeedbackChipController.h"
#include "Kestramond/app/FeedbackWindowController.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/SymbolPicker.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11StatusBar.h"
#include "Platform/x11/X11TitledWindows.h"
#include "tests/app/x11_panels/X11PanelsFixture.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using platform::testing::tag;
using platform::testing::text;

// The brightness of a part of a picture: the mean of its channels.
double panelsBrightness(const platform::drawing::Bitmap& picture) {
    double sum = 0;
    for (std::uint32_t p : picture.pixels)
        sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return picture.pixels.empty() ? 0 : sum / (3.0 * static_cast<double>(picture.pixels.size()));
}

// The share of pixels that differ between two pictures of one size.
double panelsChanged(const platform::drawing::Bitmap& a, const platform::drawing::Bitmap& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
    return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

// How many colours a picture holds: an icon drawn over the tray's background has more than that
// background alone.
std::size_t panelsColours(const platform::drawing::Bitmap& picture) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t p : picture.pixels) seen.insert(p & 0xFFFFFF);
    return seen.size();
}

class X11PanelsTest : public X11PanelsFixture {
protected:
    // A found view's place on the root.
    Rect rootRect(const Hit& hit) const {
        const Rect frame = hit.window->frame();
        const Point topLeft = rootOf(Point(frame.minX() + hit.frame.minX(), frame.minY() + hit.frame.maxY()));
        return Rect(topLeft.x, topLeft.y, hit.frame.width(), hit.frame.height());
    }
    platform::StatusItem& statusItem() { return *platform::StatusBar::system().items().front(); }
    // Where the status item's icon shows now: docked, viewable and square, at least 16 pixels.
    std::optional<Rect> iconPlace() {
        auto& bar = x11().statusBar();
        const auto id = bar.docked(statusItem()) ? bar.iconWindow(statusItem()) : std::nullopt;
        const auto icon = id && viewable(*id) ? placeOf(*id) : std::nullopt;
        if (icon && icon->width() >= 16 && icon->width() == icon->height()) return icon;
        return std::nullopt;
    }
    // The status item's icon once it is docked; none otherwise.
    std::optional<Rect> dockedIcon() {
        std::optional<Rect> icon;
        frames([&] { return (icon = iconPlace()).has_value(); });
        return icon;
    }
    // The icon is drawn (more than the tray's background shows there), its right click opens the
    // menu and a left click the side panel. The tray may lay its icons out again after the first
    // docking (a new icon's size settles, another icon comes): each step reads where it is now.
    void iconAnswers(const Rect& docked, const std::string& pictureName) {
        Rect icon = docked;
        // Drawn: the icon's picture, once it is in, holds the image's ink over the background.
        EXPECT_TRUE(frames([&] {
            if (const auto now = iconPlace()) icon = *now;
            const auto shot = client().capture(icon);
            return panelsColours(shot) > 4;
        })) << "the status item's icon shows nothing, at " << icon.minX() << "," << icon.minY()
            << " " << icon.width() << "x" << icon.height() << " (docked at " << docked.minX()
            << "," << docked.minY() << ")";
        picture(pictureName,
                Rect(icon.minX() - 80, icon.minY() - 8, icon.width() + 96, icon.height() + 16), 4);
        click(icon.center(), 3);
        // Open once the server shows it (its grab of the keyboard is in by then).
        EXPECT_TRUE(frames([&] {
            const auto menu = x11().statusBar().menuWindows();
            return !menu.empty() && viewable(menu.front());
        })) << "the right click opens the menu";
        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        EXPECT_TRUE(frames([&] { return x11().statusBar().menuWindows().empty(); }));
        click(icon.center(), 1);
        EXPECT_TRUE(frames([&] {
            auto& panel = SidePanelController::shared();
            const auto id = panel.panel() ? xWindowOf(*panel.panel()) : std::nullopt;
            return panel.isShowing() && id && viewable(*id);
        })) << "the click opens the side panel";
    }
};

TEST_F(X11PanelsTest, TheTrayIconThePanelsTabsWheelSearchFieldAndAllSettingsTakeTheHand) {
    ASSERT_TRUE(startTray({"tint2"}));
    launch();
    ASSERT_FALSE(platform::StatusBar::system().items().empty());
    const auto tint2Icon = dockedIcon();
    ASSERT_TRUE(tint2Icon) << "the status item never docked in tint2's tray at 16 pixels or more";
    iconAnswers(*tint2Icon, "tray-tint2");

    // The second tab, as the picture shows it: its capsule lights up and the first one's goes.
    auto& side = SidePanelController::shared();
    ASSERT_TRUE(side.panel());
    const Rect panelRoot = Rect(side.panel()->frame().minX(), 0, side.panel()->frame().width(), 1080);
    ASSERT_TRUE(settled(panelRoot)) << "the side panel never stood still";
    // It stands above tint2's strip, leaving the tray icon that hides it in reach.
    EXPECT_LE(1080 - side.panel()->frame().minY(), tint2Icon->minY())
        << "the side panel covers the tray along the bottom edge";
    const auto first = waitFor(tag("tab open"), side.panel());
    const auto second = waitFor(tag("tab use"), side.panel());
    ASSERT_TRUE(first && second);
    const double firstBefore = panelsBrightness(client().capture(rootRect(*first)));
    const double secondBefore = panelsBrightness(client().capture(rootRect(*second)));
    click(rootOf(*second));
    EXPECT_TRUE(frames([&] {
        const auto shot = client().capture();
        return panelsBrightness(platform::x11::testing::crop(shot, rootRect(*second))) > secondBefore + 4 &&
               panelsBrightness(platform::x11::testing::crop(shot, rootRect(*first))) < firstBefore - 4;
    })) << "the second tab never showed as chosen";
    picture("side-panel-tab", panelRoot);

    // The wheel scrolls the column under the pointer.
    const Rect column(panelRoot.minX() + 20, 200, panelRoot.width() - 40, 600);
    const auto before = client().capture(column);
    client().moveTo(static_cast<int>(column.midX()), static_cast<int>(column.midY()));
    for (int notch = 0; notch < 3; ++notch) {
        client().button(5, true);
        client().button(5, false);
    }
    EXPECT_TRUE(frames([&] {
        return panelsChanged(before, client().capture(column)) > 0.2;
    })) << "the wheel did not scroll the side panel";

    // The Look tab's hub icon opens the symbol picker; its search field takes the keyboard from
    // the window the window manager focused, filters the symbols as the keys come, and gives the
    // focus back when the picker goes.
    const auto look = waitFor(tag("tab look"), side.panel());
    ASSERT_TRUE(look);
    click(rootOf(*look));
    const auto hubIcon = waitFor(tag("hub icon"), side.panel());
    ASSERT_TRUE(hubIcon);
    click(rootOf(*hubIcon));
    auto& pickerWindows = platform::Application::shared();
    platform::Window* picker = nullptr;
    ASSERT_TRUE(frames([&] {
        picker = nullptr;
        for (platform::Window* w : pickerWindows.windows())
            if (w->isVisible() && find(tag("symbolSearch"), w)) picker = w;
        return picker != nullptr;
    })) << "the symbol picker never opened";
    const auto search = waitFor(tag("symbolSearch"), picker);
    ASSERT_TRUE(search);
    const std::size_t symbolsBefore = search->probe->findAll(platform::testing::Selector{
        [](const platform::ui::RNode& n) {
            return n.kind == platform::ui::NodeKind::tag && n.node->text.rfind("symbol:", 0) == 0;
        },
        "a symbol"}).size();
    std::optional<xcb_window_t> pickerId;
    ASSERT_TRUE(frames([&] {
        pickerId = xWindowOf(*picker);
        return pickerId && viewable(*pickerId);
    })) << "the symbol picker never showed on the server";
    // Another program's window has the focus, as the window manager gave it.
    platform::x11::testing::PlainWindow other(display(), 40, 40, 200, 120);
    ASSERT_TRUE(frames([&] { return serverFocus() == other.id(); }))
        << "the window manager never focused another program's window";
    const xcb_window_t focusBefore = serverFocus();
    // The first click, outside the unpinned side panel, closes it: the event tap swallows it, and
    // so it lands in no window of the program's though the server handed it to the picker (the
    // tap comes first, as on the simulated desktop).
    const std::uint64_t swallowedBefore = x11().panelInput().swallowed();
    click(rootOf(*search));
    EXPECT_TRUE(frames([&] {
        return !side.isShowing() && x11().panelInput().swallowed() >= swallowedBefore + 2;
    })) << "the click that closed the side panel was not kept from the picker";
    EXPECT_FALSE(x11().panelInput().focusGiven())
        << "the click the tap swallowed started editing the picker's search";
    ASSERT_TRUE(picker->isVisible());
    // The next one starts editing.
    click(rootOf(*search));
    EXPECT_TRUE(frames([&] {
        return x11().panelInput().focusGiven() == pickerId && serverFocus() == *pickerId;
    })) << "the picker editing its search never got the keyboard";
    type("lock");
    std::size_t symbolsAfter = symbolsBefore;
    EXPECT_TRUE(frames([&] {
        const auto field = find(tag("symbolSearch"), picker);
        if (!field) return false;
        symbolsAfter = field->probe->findAll(platform::testing::Selector{
            [](const platform::ui::RNode& n) {
            return n.kind == platform::ui::NodeKind::tag && n.node->text.rfind("symbol:", 0) == 0;
        },
            "a symbol"}).size();
        return field->probe->find(tag("symbolSearch")).value() == "lock";
    })) << "the keys never reached the search field";
    EXPECT_LT(symbolsAfter, symbolsBefore) << "the typed search filtered no symbol";
    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    EXPECT_TRUE(frames([&] {
        return !picker->isVisible() && !x11().panelInput().focusGiven() &&
               serverFocus() == focusBefore;
    })) << "the keyboard focus did not go back where it was";

    // "All settings…", at the column's foot: the panel goes and the settings window shows,
    // framed by the window manager, in front with the focus. (The click outside the unpinned
    // panel closed it: the status item opens it again.)
    click(tint2Icon->center(), 1);
    ASSERT_TRUE(frames([&] { return side.isShowing(); }));
    ASSERT_TRUE(settled(panelRoot));
    const auto toFoot = waitFor(tag("tab open"), side.panel());
    ASSERT_TRUE(toFoot);
    click(rootOf(*toFoot));
    ASSERT_TRUE(settled(panelRoot));
    std::optional<Hit> foot;
    for (int notch = 0; notch < 40; ++notch) {
        foot = waitFor(tag("foot"), side.panel());
        ASSERT_TRUE(foot);
        const Rect at = rootRect(*foot);
        if (at.minY() >= 0 && at.maxY() <= 1040) break;
        client().moveTo(static_cast<int>(column.midX()), static_cast<int>(column.midY()));
        client().button(5, true);
        client().button(5, false);
        const double until = platform::Clock::shared().uptime() + 0.2;
        frames([&] { return platform::Clock::shared().uptime() >= until; });
    }
    ASSERT_TRUE(foot);
    ASSERT_TRUE(settled(panelRoot));
    foot = waitFor(tag("foot"), side.panel());
    ASSERT_TRUE(foot);
    click(rootOf(*foot));
    auto& settings = SettingsWindowController::shared();
    std::optional<xcb_window_t> settingsId;
    EXPECT_TRUE(frames([&] {
        const auto sideId = xWindowOf(*side.panel());
        settingsId = settings.window() ? xWindowOf(*settings.window()) : std::nullopt;
        return !side.isShowing() && sideId && !viewable(*sideId) && settingsId &&
               viewable(*settingsId) && activeWindow() == *settingsId;
    })) << "All settings… did not hide the panel and bring the settings window up";
    const auto titles = listedTitles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), SettingsWindowController::kTitle), titles.end());
    // One set of window buttons: the window manager's.
    ASSERT_TRUE(settings.window());
    EXPECT_EQ(settings.window()->standardWindowButton(platform::WindowButton::close), nullptr);
    EXPECT_EQ(settings.window()->standardWindowButton(platform::WindowButton::zoom), nullptr);
    if (settingsId) {
        const auto at = placeOf(*settingsId);
        ASSERT_TRUE(at);
        const auto extents = platform::x11::testing::runXTool(
            {"xprop", "-id", std::to_string(*settingsId), "_NET_FRAME_EXTENTS"}, display());
        int left = 0, right = 0, top = 0, bottom = 0;
        if (extents)
            std::sscanf(extents->c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                        &right, &top, &bottom);
        EXPECT_GT(top, 0) << "the window manager frames the settings window";
        frames([&] { return x11().titledWindows().copies() > 0; });
        picture("settings-frame", Rect(at->minX() - left, at->minY() - top, at->width() + left + right,
                                       at->height() + top + bottom));
    }

    // trayer, which sizes an icon by what it asks, in place of tint2.
    stopTray();
    ASSERT_TRUE(startTray({"trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                           "request", "--height", "26"}));
    const auto trayerIcon = dockedIcon();
    ASSERT_TRUE(trayerIcon) << "the status item never docked in trayer's tray at 16 pixels or more";
    iconAnswers(*trayerIcon, "tray-trayer");
}

TEST_F(X11PanelsTest, ArrangeModesColumnsDragsNavigatorEditorAndFeedbackChipTakeTheHand) {
    launch();
    // The settings window open in front: the editor opened from arrange mode comes over it.
    auto& settings = SettingsWindowController::shared();
    settings.show();
    std::optional<xcb_window_t> settingsId;
    ASSERT_TRUE(frames([&] {
        settingsId = settings.window() ? xWindowOf(*settings.window()) : std::nullopt;
        return settingsId && viewable(*settingsId) && activeWindow() == *settingsId;
    })) << "the settings window never came up";

    // The ring, then arrange mode by a right click on its hub.
    client().moveTo(900, 520);
    client().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_Tab});
    ASSERT_TRUE(frames([&] { return ring().isVisible() && ring().model(); }));
    const Rect panel = ring().panel()->frame();
    click(rootOf(Point(panel.midX(), panel.midY())), 3);
    ASSERT_TRUE(frames([&] { return ring().model()->editArrangeMode.peek(); }))
        << "a right click on the hub did not open arrange mode";

    // A library row dragged into an empty seat lands there: the configuration file says so.
    const auto capsule = waitFor(tag("librarySearchCapsule"));
    ASSERT_TRUE(capsule);
    // The columns in (a click before they show is one outside the ring, which closes it).
    ASSERT_TRUE(frames([&] { return capsule->window->alphaValue() >= 1; }));
    ASSERT_TRUE(settled(Rect(0, 0, 1920, 1080))) << "arrange mode never stood still";
    const auto row = waitFor(text("Mute"), capsule->window);
    ASSERT_TRUE(row);
    const auto seat = ring().arrangeMode().slotScreenPoint(6);
    ASSERT_TRUE(seat);
    drag(rootOf(*row), rootOf(*seat));
    const auto seatLabel = [](int seat) -> std::string {
        const auto read = platform::Files::read(ConfigManager::shared().configFile());
        const platform::Json json = platform::Json::parse(read.bytes, nullptr, false);
        if (json.is_discarded()) return {};
        const auto& slices = json["menus"]["universal"]["layers"][0]["slices"];
        if (!slices.is_array() || static_cast<int>(slices.size()) <= seat) return {};
        return slices[static_cast<std::size_t>(seat)].value("label", "");
    };
    EXPECT_TRUE(frames([&] { return seatLabel(6) == "Mute"; }))
        << "the dragged row is not in seat 6 of the configuration";

    // The library's search field takes the keys: a click on the capsule opens the list, one in
    // the field makes the column key (its field needs the keys), and what is typed, let go by the
    // ring's tap, filters the rows. The arrange key "f" (folder mode) typed meanwhile is the
    // field's, whose column has the keys, and so is Backspace.
    platform::Window* column = capsule->window;
    const auto rowsIn = [&] {
        const auto shown = find(tag("librarySearchCapsule"), column);
        return shown ? shown->probe->findAll(platform::testing::Selector{
                                                 [](const platform::ui::RNode& n) {
                                                     return n.kind == platform::ui::NodeKind::tag &&
                                                            n.node->text.rfind("row ", 0) == 0;
                                                 },
                                                 "a library row"})
                           .size()
                     : 0;
    };
    const auto query = [&] {
        const auto field = find(tag("librarySearch"), column);
        return field ? field->probe->find(tag("librarySearch")).value() : std::string("-");
    };
    click(rootOf(*capsule));
    ASSERT_TRUE(waitFor(tag("librarySearch"), column)) << "the capsule did not open the list";
    ASSERT_TRUE(settled(Rect(0, 0, 1920, 1080))) << "the list never stood still";
    const std::size_t rowsBefore = rowsIn();
    const auto field = waitFor(tag("librarySearch"), column);
    ASSERT_TRUE(field);
    click(rootOf(*field));
    EXPECT_TRUE(frames([&] { return column->isKeyWindow(); }))
        << "a click in the search field did not make the column key";
    const bool folderMode = ring().model()->arrangeFolderMode.peek();
    // Typed by xdotool, as another program's hands.
    ASSERT_TRUE(platform::x11::testing::runXTool({"xdotool", "type", "muf"}, display()));
    EXPECT_TRUE(frames([&] { return query() == "muf"; })) << "typed into the search: " << query();
    EXPECT_EQ(ring().model()->arrangeFolderMode.peek(), folderMode)
        << "the f went to arrange mode, not to the field with the keys";
    ASSERT_TRUE(platform::x11::testing::runXTool({"xdotool", "key", "BackSpace"}, display()));
    EXPECT_TRUE(frames([&] { return query() == "mu" && find(text("Mute"), column); }))
        << "after Backspace the search reads " << query();
    EXPECT_LT(rowsIn(), rowsBefore) << "the typed search filtered no row";
    EXPECT_TRUE(settled(Rect(0, 0, 1920, 1080)));
    const Rect columnAt = column->frame();
    picture("library-search",
            Rect(columnAt.minX(), 1080 - columnAt.maxY(), columnAt.width(), columnAt.height()));
    const auto cancel = waitFor(tag("libraryCancel"), column);
    ASSERT_TRUE(cancel);
    click(rootOf(*cancel));
    ASSERT_TRUE(frames([&] { return !find(tag("librarySearch"), column); }));

    // The layer popover's name field takes typing as well: the popover is a titled window the
    // window manager focuses, and the keys the ring's tap lets go reach its field; Escape closes
    // it (keeping the name typed) and gives the keys back to the ring.
    const auto& faces = ring().model()->arrangeLayerRowStore.layerFaces();
    ASSERT_FALSE(faces.empty());
    ring().arrangeMode().openLayerPopover(faces.front().id);
    auto& popover = LayerPopoverController::shared();
    ASSERT_TRUE(frames([&] {
        const auto id = popover.panel ? xWindowOf(*popover.panel) : std::nullopt;
        return id && viewable(*id) && popover.panel->isKeyWindow() && activeWindow() == *id;
    })) << "the layer popover never came up with the focus";
    const auto nameField =
        waitFor(platform::testing::control(platform::ui::ControlInfo::Kind::textField, "Name"),
                popover.panel.get());
    ASSERT_TRUE(nameField);
    click(rootOf(*nameField));
    const std::string nameBefore = popover.model.nameDraft.get();
    type("q2");
    EXPECT_TRUE(frames([&] { return popover.model.nameDraft.get() == nameBefore + "q2"; }))
        << "the layer's name field reads " << popover.model.nameDraft.get();
    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    EXPECT_TRUE(frames([&] {
        return !popover.panel && ring().isVisible() && ring().model()->editArrangeMode.peek() &&
               ring().panel()->isKeyWindow();
    })) << "Escape did not close the layer popover back to arrange mode";

    // A row of the navigator switches the ring.
    const auto launcher = waitFor(tag("nav App Launcher"));
    ASSERT_TRUE(launcher);
    click(rootOf(*launcher));
    // The launcher holds this desktop's own default apps: the ring shows those, and the
    // universal menu's pills no more.
    std::set<std::string> launcherApps;
    for (const SliceConfig& pill : ConfigManager::shared().config().startSlices("apps"))
        if (pill.bundleId) launcherApps.insert(*pill.bundleId);
    EXPECT_TRUE(frames([&] {
        const auto& slices = ring().model()->slices.peek();
        std::set<std::string> shown;
        for (const SliceConfig& s : slices)
            if (s.bundleId) shown.insert(*s.bundleId);
        return shown == launcherApps &&
               std::none_of(slices.begin(), slices.end(),
                            [](const SliceConfig& s) { return s.label == "Copy"; });
    })) << "the navigator's App Launcher row did not switch the ring";
    EXPECT_TRUE(settled(Rect(0, 0, 1920, 1080)));
    picture("arrange-navigator", Rect(0, 0, 1920, 1080));
    const auto universal = waitFor(tag("nav Universal Menu"));
    ASSERT_TRUE(universal);
    click(rootOf(*universal));
    ASSERT_TRUE(frames([&] {
        const auto& slices = ring().model()->slices.peek();
        return ring().model()->editArrangeMode.peek() &&
               std::any_of(slices.begin(), slices.end(),
                           [](const SliceConfig& s) { return s.label == "Copy"; });
    })) << "the navigator's Universal Menu row did not switch the ring back";

    // The Feedback chip opens its window.
    auto& chip = FeedbackChipController::shared();
    ASSERT_TRUE(frames([&] { return chip.panel() && chip.panel()->isVisible(); }));
    const Rect chipFrame = chip.panel()->frame();
    click(rootOf(Point(chipFrame.midX(), chipFrame.midY())));
    EXPECT_TRUE(frames([&] {
        const auto& window = FeedbackWindowController::shared().window();
        const auto id = window ? xWindowOf(*window) : std::nullopt;
        const auto titles = listedTitles();
        return id && viewable(*id) &&
               std::find(titles.begin(), titles.end(), window->title()) != titles.end();
    })) << "the Feedback chip did not open its window";

    // An empty seat opens the editor, in front of the settings window with the focus.
    ASSERT_TRUE(frames([&] { return ring().isVisible() && ring().model()->editArrangeMode.peek(); }))
        << "arrange mode went with the feedback window";
    const auto empty = ring().arrangeMode().slotScreenPoint(7);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(settled(Rect(0, 0, 1920, 1080)));
    const std::size_t pressesBefore = pressTimes().size();
    click(rootOf(*empty));
    std::optional<xcb_window_t> editorId;
    EXPECT_TRUE(frames([&] {
        editorId.reset();
        for (platform::Window* w : platform::Application::shared().windows())
            if (w->isVisible() && platform::x11::TitledWindows::shows(*w) &&
                w != settings.window() && w != FeedbackWindowController::shared().window().get())
                editorId = xWindowOf(*w);
        if (!editorId || !viewable(*editorId) || activeWindow() != *editorId) return false;
        const auto order = stacking();
        const auto editorAt = std::find(order.begin(), order.end(), *editorId);
        const auto settingsAt = std::find(order.begin(), order.end(), *settingsId);
        return editorAt != order.end() && settingsAt != order.end() && editorAt > settingsAt;
    })) << "the editor opened from arrange mode is not in front of the settings window with the focus";
    // It asked for that at the time of the click that opened it, as an application does (the
    // window manager may then refuse a window asking with a time older than the user's last
    // doing elsewhere), and mapped with that time as its user time.
    ASSERT_TRUE(editorId);
    const auto presses = pressTimes();
    ASSERT_EQ(presses.size(), pressesBefore + 1) << "the server made no press, or more";
    std::optional<Activation> asked;
    for (const Activation& a : activations())
        if (a.window == *editorId && !asked) asked = a;
    ASSERT_TRUE(asked) << "the editor's window was never asked to be activated";
    EXPECT_EQ(asked->source, 1u) << "asked as an application";
    EXPECT_EQ(asked->time, presses.back()) << "asked at another time than the click's press";
    EXPECT_EQ(userTimeOf(*editorId), asked->time) << "mapped with another user time";
}

}  // namespace
}  // namespace kestramond
