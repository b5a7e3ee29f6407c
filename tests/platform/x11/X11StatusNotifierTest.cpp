// The status item on the session bus: on a private bus of the test's own, with a minimal watcher,
// the item registers, answers for its properties and its icon (ARGB32, network byte order),
// exports its menu (rows, separators, checks, submenus), runs a row the panel clicks (and no row
// it names wrongly), tells the panel when the menu changes (a new layout, or a row's new
// properties), and opens its popup where the panel activates it. Without a watcher the item goes
// to the XEmbed tray path; a watcher that starts later takes it from the tray, and the tray takes
// it back when the watcher goes away.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/appkit/Menu.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/x11/X11StatusBar.h"
#include "tests/platform/x11/PrivateBus.h"
#include "tests/platform/x11/StatusBarTrayHost.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;

// One row of a menu layout as the panel reads it; properties as text.
struct NotifierRow {
    // Row ids are how the panel names rows back to the item: `click` sends one, and property
    // updates are keyed by it.
    int id = 0;
    // Strings stand as they are, booleans as "true" or "false", 32-bit integers in decimal. A
    // value of another type leaves its key with an empty text.
    std::map<std::string, std::string> properties;
    std::vector<NotifierRow> children;

    // Looks at direct children only, so "Inner" is found from the "More" row and not from the
    // root. The pointer leads into `children` and dies when this tree is reassigned or destroyed;
    // it is null when no label matches.
    const NotifierRow* labelled(const std::string& label) const {
        for (const auto& child : children) {
            // A row may carry no label, so the key is looked up rather than assumed.
            auto found = child.properties.find("label");
            if (found != child.properties.end() && found->second == label) return &child;
        }
        return nullptr;
    }
};

// A row's properties (a{sv}), as text.
int notifierReadProperties(sd_bus_message* m, std::map<std::string, std::string>& properties) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // Entering an entry gives 1, the end of the array 0 and an error a negative number, so after
    // the loop `r` tells a finished array from a broken one.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        char type = 0;
        const char* contents = nullptr;
        // Peeking at the variant yields the signature of what it holds, such as "b" for a flag,
        // which is needed to enter it and then picks the branch below.
        if ((r = sd_bus_message_read(m, "s", &key)) < 0 ||
            (r = sd_bus_message_peek_type(m, &type, &contents)) < 0 ||
            (r = sd_bus_message_enter_container(m, 'v', contents)) < 0)
            return r;
        std::string text;
        if (contents[0] == 's') {
            const char* s = nullptr;
            r = sd_bus_message_read(m, "s", &s);
            text = s ? s : "";
        } else if (contents[0] == 'b') {
            // sd-bus writes a boolean as a full int, so the target must be an int and not a C++
            // bool.
            int b = 0;
            r = sd_bus_message_read(m, "b", &b);
            text = b ? "true" : "false";
        } else if (contents[0] == 'i') {
            std::int32_t i = 0;
            r = sd_bus_message_read(m, "i", &i);
            text = std::to_string(i);
        } else {
            // The value still has to be consumed, or leaving the variant would fail with unread
            // data. The whole signature is skipped, not just its first letter.
            r = sd_bus_message_skip(m, contents);
        }
        // Two levels were entered, the variant and the dictionary entry around it, and both must
        // be left before the next entry can be entered.
        if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0 ||
            (r = sd_bus_message_exit_container(m)) < 0)
            return r;
        // Assigning lets a later value replace an earlier one when the caller passes a map that
        // already has entries; keys that are not in this message stay.
        properties[key] = text;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// Reads one row of the layout, (ia{sv}av): its id, its properties, then its children, each a row
// of the same shape wrapped in a variant and read by recursion. A negative result is the first
// sd-bus error, and `row` then holds only what was read before it.
int notifierReadRow(sd_bus_message* m, NotifierRow& row) {
    int r = sd_bus_message_enter_container(m, 'r', "ia{sv}av");
    if (r < 0 || (r = sd_bus_message_read(m, "i", &row.id)) < 0) return r;
    if ((r = notifierReadProperties(m, row.properties)) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "v")) < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'v', "(ia{sv}av)")) > 0) {
        NotifierRow child;
        // The child is read to its end before its variant is left; only a complete child joins the
        // row.
        if ((r = notifierReadRow(m, child)) < 0 || (r = sd_bus_message_exit_container(m)) < 0)
            return r;
        row.children.push_back(std::move(child));
    }
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    return sd_bus_message_exit_container(m);
}

// Plays the panel against a real status item. `host_` is the panel's own connection to a private
// bus, while the item under test connects by way of the DBUS_SESSION_BUS_ADDRESS that SetUp sets.
// Each test makes its watcher or tray and its item after that, and the helpers call the item over
// `host_` and decode its replies.
class X11StatusNotifierTest : public X11Fixture {
protected:
    void SetUp() override {
        X11Fixture::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before more is built on it.
        if (HasFatalFailure() || IsSkipped()) return;
        const auto daemon = privateBusDaemon();
        if (!daemon) GTEST_SKIP() << "dbus-daemon is not installed: the session-bus status item is not tested";
        std::string error;
        const auto address = privateBusStart(*daemon, "session", daemon_, error);
        ASSERT_TRUE(address) << "the bus did not start: " << error;
        address_ = *address;
        // Set before a test makes its item, so that a lookup of the session bus finds this one and
        // not the desktop's.
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        host_ = privateBusConnect(address_);
        ASSERT_NE(host_, nullptr) << "cannot reach the test's bus at " << address_;
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when there may be no connection.
        if (host_) sd_bus_flush_close_unref(host_);
        host_ = nullptr;
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        X11Fixture::TearDown();
        // The daemon goes last, after the panel's connection is closed and the base fixture is
        // torn down, so the bus is still there while both sides finish.
        daemon_.reset();
    }

    X11StatusBar& bar() { return x11().statusBar(); }

    // Builds five top-level rows: Open Settings at index 0, the separator at 1, Launch at Login at
    // 2, Not_Now at 3 and More at 4. Tests change rows through `menu_` by these indices and count
    // on the five, so a new row here shifts them.
    std::shared_ptr<StatusItem> makeItem() {
        auto item = templateStatusItem();
        menu_ = std::make_shared<Menu>();
        menu_->addItem("Open Settings", MenuItem::Action{"openSettings", [this](MenuItem&) { ++settings_; }});
        menu_->addSeparator();
        menu_->addItem("Launch at Login", MenuItem::Action{"toggleLogin", [](MenuItem&) {}})
            .setChecked(true);
        // The underscore is deliberate: on the bus the label must come out as "Not__Now". The
        // action counts its runs so that a test can show the disabled row never ran.
        menu_->addItem("Not_Now", MenuItem::Action{"never", [this](MenuItem&) { ++never_; }})
            .setEnabled(false);
        auto more = std::make_shared<Menu>();
        more->addItem("Inner", MenuItem::Action{"inner", [this](MenuItem&) { ++inner_; }});
        menu_->addItem("More").setSubmenu(more);
        item->setMenu(menu_);
        return item;
    }

    // A call from the panel's side, answered while the main loop turns; the reply, or none with
    // the error's name in `error`.
    sd_bus_message* ask(const std::string& to, const char* path, const char* interface,
                        const char* member, const std::function<void(sd_bus_message*)>& fill,
                        std::string* error = nullptr) {
        // The reply belongs to the caller, who must unref it. Text read from it points into the
        // message, so it has to be copied or compared before that.
        const BusAnswer answer =
            privateBusAsk(host_, to, path, interface, member, fill, kDeadline);
        using Outcome = BusAnswer::Outcome;
        if (answer.outcome == Outcome::noCall || answer.outcome == Outcome::notSent) return nullptr;
        EXPECT_TRUE(answer.outcome == Outcome::answered) << member << " was not answered";
        if (error) *error = answer.error;
        return answer.reply;
    }
    // Reads one text property of the item through Properties.Get, whose answer is a variant.
    // Nothing comes back when there is no reply or it cannot be read, which then compares unequal
    // to the expected text.
    std::optional<std::string> stringProperty(const std::string& to, const char* name) {
        sd_bus_message* reply = ask(to, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                    [&](sd_bus_message* m) {
                                        sd_bus_message_append(m, "ss", "org.kde.StatusNotifierItem", name);
                                    });
        if (!reply) return std::nullopt;
        const char* s = nullptr;
        char type = 0;
        const char* contents = nullptr;
        std::optional<std::string> value;
        // The type to read is taken from the variant itself, so a string and an object path both
        // come out as text.
        if (sd_bus_message_peek_type(reply, &type, &contents) >= 0 &&
            sd_bus_message_enter_container(reply, 'v', contents) >= 0 &&
            sd_bus_message_read_basic(reply, contents[0], &s) >= 0 && s)
            value = s;
        // `value` has its own copy by now; `s` points into the reply and is gone after this.
        sd_bus_message_unref(reply);
        return value;
    }
    // The menu as the panel reads it, and its revision.
    NotifierRow layout(const std::string& to, std::uint32_t* revision = nullptr) {
        // With no reply the caller gets this bare row: id 0, no properties and no children.
        NotifierRow root;
        // Parent 0 is the root, depth -1 asks for the whole tree, and the last 0 is the length of
        // the list of property names, where an empty list asks for all properties.
        sd_bus_message* reply =
            ask(to, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                [](sd_bus_message* m) { sd_bus_message_append(m, "iias", 0, -1, 0); });
        if (!reply) return root;
        std::uint32_t r = 0;
        EXPECT_GE(sd_bus_message_read(reply, "u", &r), 0);
        EXPECT_GE(notifierReadRow(reply, root), 0) << "a well-formed layout";
        if (revision) *revision = r;
        sd_bus_message_unref(reply);
        return root;
    }
    void activate(const std::string& to, int x, int y) {
        // Only the call matters here, so the reply is dropped at once; sd_bus_message_unref
        // accepts null when there was none.
        sd_bus_message_unref(
            ask(to, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                [x, y](sd_bus_message* m) { sd_bus_message_append(m, "ii", x, y); }));
    }
    // Reads what came to the panel's side of the bus; true once `done` holds.
    bool heard(const std::function<bool()>& done) {
        return waitUntil(
            [&] {
                // One call handles at most one message and runs the matches it fits, so it is
                // repeated until nothing is left; only then is `done` asked, with all that has
                // arrived counted.
                while (sd_bus_process(host_, nullptr) > 0) {
                }
                return done();
            },
            kDeadline);
    }
    // The icon's window shows nowhere on the screen.
    bool iconHidden(const StatusItem& item) {
        // An icon window the item still has but that is not mapped counts as hidden. The item must
        // have an icon window, since the optional is dereferenced.
        for (const auto& w : client().mappedWindows())
            if (w.id == *bar().iconWindow(item)) return false;
        return true;
    }
    std::string click(const std::string& to, int id) {
        std::string error;
        sd_bus_message* reply =
            ask(to, "/MenuBar", "com.canonical.dbusmenu", "Event",
                [id](sd_bus_message* m) {
                    // The variant takes two arguments, its signature "s" and then its value; the
                    // final 0 is the event's timestamp.
                    sd_bus_message_append(m, "isvu", id, "clicked", "s", "", 0u);
                },
                &error);
        sd_bus_message_unref(reply);
        // An empty text means the item accepted the event, not that an action ran: a click on a
        // disabled row is accepted too.
        return error;
    }

    // Owns the bus process, which must outlive `host_`.
    std::unique_ptr<platform::testing::ChildProgram> daemon_;
    std::string address_;
    sd_bus* host_ = nullptr;
    // The menu of the item made last, shared with it so that a test can change rows while the item
    // is on the bus.
    std::shared_ptr<Menu> menu_;
    int settings_ = 0, inner_ = 0, never_ = 0;
};

TEST_F(X11StatusNotifierTest, TheItemRegistersAndItsMenuRunsWhatThePanelClicks) {
    // The watcher is up before the item is made, so the item registers with it straight away and
    // its bus name can be read below without waiting.
    NotifierWatcher watcher(address_);
    ASSERT_TRUE(watcher.ready()) << "the watcher's name is taken";
    auto item = makeItem();
    const auto name = bar().busName(*item);
    ASSERT_TRUE(name.has_value()) << "the item is on the bus";
    EXPECT_EQ(watcher.registered(), std::vector<std::string>{*name});
    EXPECT_FALSE(bar().docked(*item));
    runUntilIdle();
    const auto lines = consoleLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("No system tray") != std::string::npos; }),
              0)
        << "a watcher is a place to show the item";

    EXPECT_EQ(stringProperty(*name, "Category"), "ApplicationStatus");
    EXPECT_EQ(stringProperty(*name, "Id"), "kestramond");
    EXPECT_EQ(stringProperty(*name, "Title"), "Kestramond");
    EXPECT_EQ(stringProperty(*name, "Status"), "Active");
    EXPECT_EQ(stringProperty(*name, "Menu"), "/MenuBar");
    // The tooltip is a struct of icon name, pixmaps, title and text, so `stringProperty` cannot
    // read it and it is unpacked by hand.
    sd_bus_message* tip =
        ask(*name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
            [](sd_bus_message* m) {
                sd_bus_message_append(m, "ss", "org.kde.StatusNotifierItem", "ToolTip");
            });
    ASSERT_NE(tip, nullptr);
    const char* tipIcon = nullptr;
    const char* tipTitle = nullptr;
    const char* tipText = nullptr;
    ASSERT_GE(sd_bus_message_enter_container(tip, 'v', "(sa(iiay)ss)"), 0);
    ASSERT_GE(sd_bus_message_enter_container(tip, 'r', "sa(iiay)ss"), 0);
    ASSERT_GE(sd_bus_message_read(tip, "s", &tipIcon), 0);
    // The pixmaps lie between the icon name and the title and must be passed over to reach the
    // texts.
    ASSERT_GE(sd_bus_message_skip(tip, "a(iiay)"), 0);
    ASSERT_GE(sd_bus_message_read(tip, "ss", &tipTitle, &tipText), 0);
    // Compared before the unref, as the title points into the message.
    EXPECT_STREQ(tipTitle, "Kestramond") << "the tooltip names the program";
    sd_bus_message_unref(tip);

    // The icon: the template inked dark on the light desktop, each pixel A, R, G, B.
    sd_bus_message* icon = ask(*name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                               [](sd_bus_message* m) {
                                   sd_bus_message_append(m, "ss", "org.kde.StatusNotifierItem",
                                                         "IconPixmap");
                               });
    ASSERT_NE(icon, nullptr);
    ASSERT_GE(sd_bus_message_enter_container(icon, 'v', "a(iiay)"), 0);
    ASSERT_GE(sd_bus_message_enter_container(icon, 'a', "(iiay)"), 0);
    std::vector<int> sides;
    while (sd_bus_message_enter_container(icon, 'r', "iiay") > 0) {
        std::int32_t w = 0, h = 0;
        const void* bytes = nullptr;
        std::size_t size = 0;
        ASSERT_GE(sd_bus_message_read(icon, "ii", &w, &h), 0);
        ASSERT_GE(sd_bus_message_read_array(icon, 'y', &bytes, &size), 0);
        // Four bytes a pixel with no padding between rows; the offsets below rely on this.
        ASSERT_EQ(size, static_cast<std::size_t>(w) * h * 4);
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        // Byte offset of the middle pixel: for a 22 by 22 icon, (11 * 22 + 11) * 4 = 1012.
        const std::size_t middle = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
        EXPECT_EQ(p[middle], 0xFF) << "opaque in the middle, alpha first";
        // The three colour channels together stay under 120, an average below 40 each.
        EXPECT_LT(p[middle + 1] + p[middle + 2] + p[middle + 3], 3 * 40) << "dark ink";
        EXPECT_EQ(p[0], 0) << "clear in the corner";
        sides.push_back(w);
        sd_bus_message_exit_container(icon);
    }
    sd_bus_message_unref(icon);
    // One picture at 22 pixels and one at twice that, in this order.
    EXPECT_EQ(sides, (std::vector<int>{22, 44}));

    std::uint32_t revision = 0;
    NotifierRow root = layout(*name, &revision);
    // Fatal, because the next line indexes into the children.
    ASSERT_EQ(root.children.size(), 5u);
    EXPECT_EQ(root.children[1].properties["type"], "separator");
    const NotifierRow* login = root.labelled("Launch at Login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->properties.at("toggle-type"), "checkmark");
    EXPECT_EQ(login->properties.at("toggle-state"), "1");
    // A single underscore in a dbusmenu label marks an access key, so a literal one is sent
    // doubled: "Not_Now" arrives as "Not__Now".
    const NotifierRow* never = root.labelled("Not__Now");
    ASSERT_NE(never, nullptr) << "a title's underscore is no mnemonic";
    EXPECT_EQ(never->properties.at("enabled"), "false");
    const NotifierRow* more = root.labelled("More");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->properties.at("children-display"), "submenu");
    ASSERT_EQ(more->children.size(), 1u);
    EXPECT_EQ(more->children[0].properties.at("label"), "Inner");

    // A click runs the row; a disabled row runs nothing, an id not in the menu is refused.
    EXPECT_EQ(click(*name, more->children[0].id), "");
    // Waited for, since the answer to the click does not promise that the action has already run.
    EXPECT_TRUE(waitUntil([&] { return inner_ == 1; }, kDeadline)) << "the clicked row ran";
    EXPECT_EQ(click(*name, never->id), "");
    EXPECT_EQ(click(*name, 99999), "org.freedesktop.DBus.Error.InvalidArgs");
    // Gives an action queued by mistake the chance to run before the counters are expected to be
    // zero.
    runUntilIdle();
    EXPECT_EQ(never_, 0);
    EXPECT_EQ(settings_, 0);

    // A change to the menu is told, and the next layout has it under a later revision.
    int updates = 0;
    // No slot is kept, so the match lasts as long as `host_`, and `updates` must be alive whenever
    // `host_` is processed. It is placed before the menu changes so that the signal cannot be
    // missed.
    ASSERT_GE(sd_bus_match_signal(
                  host_, nullptr, name->c_str(), "/MenuBar", "com.canonical.dbusmenu",
                  "LayoutUpdated",
                  [](sd_bus_message*, void* count, sd_bus_error*) {
                      ++*static_cast<int*>(count);
                      return 0;
                  },
                  &updates),
              0);
    std::string error;
    sd_bus_message* shown = ask(*name, "/MenuBar", "com.canonical.dbusmenu", "AboutToShow",
                                [](sd_bus_message* m) { sd_bus_message_append(m, "i", 0); }, &error);
    ASSERT_NE(shown, nullptr) << error;
    // Starts at 1 so that a failed read cannot pass for the expected false.
    int changed = 1;
    EXPECT_GE(sd_bus_message_read(shown, "b", &changed), 0);
    EXPECT_FALSE(changed) << "nothing changed before it opened";
    sd_bus_message_unref(shown);
    menu_->addItem("Quit", MenuItem::Action{"quit", [](MenuItem&) {}});
    EXPECT_TRUE(waitUntil(
        [&] {
            while (sd_bus_process(host_, nullptr) > 0) {
            }
            return updates > 0;
        },
        kDeadline))
        << "LayoutUpdated";
    std::uint32_t later = 0;
    // Replacing the tree ends the life of the rows that `login`, `never` and `more` point to; they
    // must not be used from here on.
    root = layout(*name, &later);
    EXPECT_GT(later, revision);
    EXPECT_NE(root.labelled("Quit"), nullptr);

    // The panel's activation opens the popup menu where it says.
    activate(*name, 300, 200);
    ASSERT_TRUE(waitUntil([&] { return !bar().menuWindows().empty(); }, kDeadline));
    std::optional<Rect> at;
    // The popup can be listed by the status bar before the server shows it as mapped, so its place
    // is looked up until it is found.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& w : client().mappedWindows())
                if (w.id == bar().menuWindows().front()) at = w.root;
            return at.has_value();
        },
        kDeadline));
    EXPECT_EQ(at->origin, Point(300, 200));
    bar().closeMenu();
    StatusBar::system().removeStatusItem(*item);
}

TEST_F(X11StatusNotifierTest, WithoutAWatcherTheItemGoesToTheTray) {
    // Neither a watcher nor a tray runs in this test. The console line about the missing tray is
    // therefore the proof that the item took the tray path.
    auto item = makeItem();
    EXPECT_FALSE(bar().busName(*item).has_value());
    runUntilIdle();
    const auto lines = consoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Kestramond: No system tray on this display; the status item is not "
                         "shown until one starts."),
              1);
    StatusBar::system().removeStatusItem(*item);
}

// The panel hears of a row whose label, check or enabled state alone changed as that row's new
// properties (a check taken off loses its properties), and the layout keeps its revision.
struct NotifierPropertiesHeard {
    // Counts LayoutUpdated signals, which are heard by a match of their own.
    int layouts = 0;
    // Row id to the properties sent for it, gathered over all signals since the last clear.
    std::map<int, std::map<std::string, std::string>> updated;
    // Row id to the names of the properties taken away, in the order they were sent.
    std::map<int, std::vector<std::string>> removed;
};

// Appends an array of strings to `out`. The strings are copied, because `s` points into the
// message; on an error those already read stay in `out`.
int notifierReadStrings(sd_bus_message* m, std::vector<std::string>& out) {
    int r = sd_bus_message_enter_container(m, 'a', "s");
    if (r < 0) return r;
    const char* s = nullptr;
    while ((r = sd_bus_message_read_basic(m, 's', &s)) > 0) out.emplace_back(s);
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// Match handler for ItemsPropertiesUpdated, whose body is two arrays: rows with their new values,
// a(ia{sv}), then rows with the names of removed properties, a(ias). `data` is the test's
// NotifierPropertiesHeard. A message that cannot be read ends the handler quietly with what was
// gathered so far, so a malformed signal shows up as a wait that runs out.
int notifierOnProperties(sd_bus_message* m, void* data, sd_bus_error*) {
    auto& heard = *static_cast<NotifierPropertiesHeard*>(data);
    if (sd_bus_message_enter_container(m, 'a', "(ia{sv})") < 0) return 0;
    while (sd_bus_message_enter_container(m, 'r', "ia{sv}") > 0) {
        std::int32_t id = 0;
        // Indexing by id makes an entry even for a row sent with no properties, so the size of
        // `updated` is the number of rows told about.
        if (sd_bus_message_read(m, "i", &id) < 0 ||
            notifierReadProperties(m, heard.updated[id]) < 0 ||
            sd_bus_message_exit_container(m) < 0)
            return 0;
    }
    if (sd_bus_message_exit_container(m) < 0 || sd_bus_message_enter_container(m, 'a', "(ias)") < 0)
        return 0;
    while (sd_bus_message_enter_container(m, 'r', "ias") > 0) {
        std::int32_t id = 0;
        std::vector<std::string> names;
        if (sd_bus_message_read(m, "i", &id) < 0 || notifierReadStrings(m, names) < 0 ||
            sd_bus_message_exit_container(m) < 0)
            return 0;
        auto& into = heard.removed[id];
        into.insert(into.end(), names.begin(), names.end());
    }
    return 0;
}

TEST_F(X11StatusNotifierTest, ARowsNewLabelCheckOrStateIsToldAsItsPropertiesUnderTheSameRevision) {
    NotifierWatcher watcher(address_);
    ASSERT_TRUE(watcher.ready());
    auto item = makeItem();
    const auto name = bar().busName(*item);
    ASSERT_TRUE(name.has_value());
    std::uint32_t revision = 0;
    const NotifierRow before = layout(*name, &revision);
    // Ids are copied out as plain numbers, to be compared with those of the later layout.
    const int settings = before.labelled("Open Settings")->id;
    const int login = before.labelled("Launch at Login")->id;
    const int notNow = before.labelled("Not__Now")->id;
    NotifierPropertiesHeard told;
    // Both matches are in place before the first change below, and both write into `told`, which
    // must outlive the processing of `host_`.
    ASSERT_GE(
        sd_bus_match_signal(host_, nullptr, name->c_str(), "/MenuBar", "com.canonical.dbusmenu",
                            "ItemsPropertiesUpdated", notifierOnProperties, &told),
        0);
    ASSERT_GE(
        sd_bus_match_signal(
            host_, nullptr, name->c_str(), "/MenuBar", "com.canonical.dbusmenu", "LayoutUpdated",
            [](sd_bus_message*, void* count, sd_bus_error*) {
                ++*static_cast<int*>(count);
                return 0;
            },
            &told.layouts),
        0);
    // Index 1 is the separator, so the three changes fall on Open Settings, Launch at Login and
    // Not_Now.
    menu_->items()[0]->setTitle("Settings_2");
    menu_->items()[2]->setChecked(false);
    menu_->items()[3]->setEnabled(true);
    // Results add up over signals, so this holds whether the changes come in one signal or
    // several. Three rows have updates, and only the unchecked one also has removals.
    ASSERT_TRUE(heard([&] { return told.updated.size() == 3 && told.removed.size() == 1; }))
        << told.updated.size() << " rows told";
    EXPECT_EQ(told.updated[settings]["label"], "Settings__2");
    // Counted rather than indexed, since indexing would add the very key that must be absent.
    EXPECT_EQ(told.updated[login].count("toggle-state"), 0u);
    EXPECT_EQ(told.updated[notNow]["enabled"], "true");
    EXPECT_EQ(told.removed[login], (std::vector<std::string>{"toggle-type", "toggle-state"}));
    EXPECT_EQ(told.layouts, 0) << "no row came or went";

    std::uint32_t now = 0;
    const NotifierRow after = layout(*name, &now);
    // The revision stands for the set of rows; new properties on existing rows leave it alone.
    EXPECT_EQ(now, revision);
    ASSERT_NE(after.labelled("Settings__2"), nullptr);
    EXPECT_EQ(after.labelled("Settings__2")->id, settings) << "a row keeps its id";
    EXPECT_EQ(after.labelled("Launch at Login")->properties.count("toggle-type"), 0u);

    // Put back on: told again, with the check and nothing removed.
    told.updated.clear();
    told.removed.clear();
    menu_->items()[2]->setChecked(true);
    ASSERT_TRUE(heard([&] { return told.updated.count(login) == 1; }));
    EXPECT_EQ(told.updated[login]["toggle-state"], "1");
    EXPECT_TRUE(told.removed.empty());
    StatusBar::system().removeStatusItem(*item);
}

TEST_F(X11StatusNotifierTest, AWatcherThatComesLaterTakesTheItemAndTheTrayTakesItBackWhenItGoes) {
    StatusBarTrayHost tray(display());
    auto item = makeItem();
    ASSERT_TRUE(
        waitUntil([&] { return !tray.docked().empty() && bar().docked(*item); }, kDeadline));
    EXPECT_FALSE(bar().busName(*item).has_value()) << "no watcher yet";

    // A panel's watcher starts: the item registers with it and leaves the tray.
    auto watcher = std::make_unique<NotifierWatcher>(address_);
    ASSERT_TRUE(watcher->ready());
    ASSERT_TRUE(waitUntil([&] { return bar().busName(*item).has_value(); }, kDeadline));
    // A copy, because the item has no bus name while the watcher is gone and the name is compared
    // again at the end.
    const std::string name = *bar().busName(*item);
    EXPECT_EQ(watcher->registered(), std::vector<std::string>{name});
    // Both are asked: the status bar no longer counts the item as docked, and the server no longer
    // shows its window.
    EXPECT_TRUE(waitUntil([&] { return !bar().docked(*item) && iconHidden(*item); }, kDeadline))
        << "not in the tray as well";
    EXPECT_EQ(stringProperty(name, "Title"), "Kestramond");

    // The watcher goes away with the panel's menu open: the menu closes, the tray takes the item
    // back, and the console says so once.
    activate(name, 300, 200);
    ASSERT_TRUE(waitUntil([&] { return !bar().menuWindows().empty(); }, kDeadline));
    // Done while the popup is open, so that one event has to close the menu and move the item.
    watcher.reset();
    EXPECT_TRUE(waitUntil([&] { return bar().menuWindows().empty(); }, kDeadline));
    // There is only one item, so a size of 2 counts two dockings: the first at the start of the
    // test and the return now.
    EXPECT_TRUE(
        waitUntil([&] { return tray.docked().size() == 2 && bar().docked(*item); }, kDeadline))
        << "back in the tray";
    EXPECT_FALSE(bar().busName(*item).has_value());
    runUntilIdle();
    const auto lines = consoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Kestramond: The status notifier watcher went away; the status item goes "
                         "to the system tray."),
              1);

    // The panel starts again: the item registers again, under the name it had.
    NotifierWatcher again(address_);
    ASSERT_TRUE(again.ready());
    // Exactly one registration, and under the earlier name, so the item neither registers twice
    // nor comes back as a new one.
    EXPECT_TRUE(
        waitUntil([&] { return again.registered() == std::vector<std::string>{name}; }, kDeadline));
    EXPECT_TRUE(
        waitUntil([&] { return !bar().docked(*item) && bar().busName(*item) == name; }, kDeadline));
    StatusBar::system().removeStatusItem(*item);
}

}  // namespace
}  // namespace platform::x11
