// Real apps read through the accessibility bus, as the menu search, the shortcut map, the
// focused-field reads and the site rings read them, checked against the bus's own client.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/actions/SiteContext.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/atspi/AtspiAx.h"
#include "Platform/x11/X11Workspace.h"
#include "tests/app/x11_atspi/AtspiAppsFixture.h"

namespace kestramond {
namespace {

using platform::AxElement;

std::vector<std::string> atspiLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The menu items with an accelerator, in the walk's order, as "path\tlabel\thotkey": the path
// joined by ">", the hotkey in the natural spelling ("ctrl+shift+s"), "-" for a key no hotkey
// names. Converted here from GTK's accelerator text, independently of the backend's reader.
constexpr const char* kMenuScript = R"(
import re
MODIFIERS = {'primary': 'ctrl', 'control': 'ctrl', 'ctrl': 'ctrl', 'shift': 'shift',
             'alt': 'alt', 'mod1': 'alt', 'super': 'cmd', 'meta': 'cmd'}
NAMES = {'delete': 'forwarddelete', 'backspace': 'delete', 'return': 'return', 'tab': 'tab',
         'escape': 'escape', 'space': 'space', 'up': 'up', 'down': 'down', 'left': 'left',
         'right': 'right', 'home': 'home', 'end': 'end', 'page_up': 'pageup', 'prior': 'pageup',
         'page_down': 'pagedown', 'next': 'pagedown', 'minus': '-', 'equal': '=',
         'bracketleft': '[', 'bracketright': ']', 'backslash': '\\', 'semicolon': ';',
         'apostrophe': "'", 'comma': ',', 'period': '.', 'slash': '/', 'grave': '`'}
def natural(accel):
    held = set(MODIFIERS.get(m.lower(), '?') for m in re.findall(r'<([^>]+)>', accel))
    key = re.sub(r'<[^>]+>', '', accel).lower()
    if len(key) == 1 and key.isalnum(): name = key
    elif re.fullmatch(r'f([1-9]|1[0-9]|20)', key): name = key
    elif key in NAMES: name = NAMES[key]
    else: return '-'
    return '+'.join([m for m in ['ctrl', 'alt', 'shift', 'cmd'] if m in held] + [name])
def find(node, depth):
    if node.getRole() == pyatspi.ROLE_MENU_BAR: return node
    if depth >= 6: return None
    for child in node:
        if child is None: continue
        found = find(child, depth + 1)
        if found: return found
    return None
bar = next(b for b in (find(f, 0) for f in app if f is not None) if b)
ITEMS = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM)
def walk(node, path):
    for child in node:
        if child is None: continue
        title = child.name.strip()
        binding = ''
        try:
            # Disabled items have no action to run but keep their shortcut.
            binding = child.queryAction().getKeyBinding(0)
        except NotImplementedError: pass
        parts = binding.split(';')
        accel = parts[2] if len(parts) >= 3 else ''
        if child.getRole() in ITEMS and accel:
            print('\t'.join(['>'.join(path + [title]), title, natural(accel)]))
        walk(child, path + [title] if title else path)
walk(bar, [])
)";

std::string atspiJoined(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ">") + part;
    return joined;
}

class AtspiAppsTest : public AtspiAppsFixture {};

// This test verifies the menu scan of a real GTK app: the same items, in the same order, with
// the same paths and shortcuts as the bus's own client reads from their key bindings; the label
// map names the chords by them; and the pill editor's menu search lists them by menu and picks
// one as the pill's hotkey.
TEST_F(AtspiAppsTest, TheMenuScanReadsTheItemsAndShortcutsTheBusClientReads) {
    auto pid = mousepad();
    ASSERT_TRUE(pid);
    std::vector<std::string> expected;
    std::set<std::string> seen;  // the scan keeps the first item of each shortcut and label
    for (const std::string& line : atspiLines(pyatspi(*pid, kMenuScript))) {
        std::istringstream fields(line);
        std::string path, label, hotkey;
        std::getline(fields, path, '\t');
        std::getline(fields, label, '\t');
        std::getline(fields, hotkey, '\t');
        if (hotkey == "-" || !seen.insert(hotkey + "|" + label).second) continue;
        expected.push_back(path + "\t" + label + "\t" + hotkey);
    }
    ASSERT_GT(expected.size(), 14u) << "mousepad's menus hold its shortcuts";

    const auto scanned = MenuBarScanner::scanMenuBar(*pid);
    std::vector<std::string> got;
    for (const auto& record : scanned)
        got.push_back(atspiJoined(record.path) + "\t" + record.label + "\t" + record.hotkeyNatural);
    EXPECT_EQ(got, expected);
    for (const auto& wanted :
         {"File>Save\tSave\tctrl+s", "File>Save As...\tSave As...\tctrl+shift+s",
          "Edit>Delete Selection\tDelete Selection\tforwarddelete",
          "Edit>Move>Line Up\tLine Up\talt+up"})
        EXPECT_NE(std::find(got.begin(), got.end(), std::string(wanted)), got.end()) << wanted;

    // The app as the workspace names it: its desktop entry.
    auto running = platform::Workspace::shared().application(*pid);
    ASSERT_TRUE(running);
    const std::string bundleId = running->bundleIdentifier.value_or("");
    EXPECT_EQ(bundleId, "org.xfce.mousepad");
    auto labels = MenuBarScanner::quickLabels(bundleId);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->at(MenuBarScanner::labelKey("ctrl+s")), "Save");
    EXPECT_EQ(labels->at(MenuBarScanner::labelKey("ctrl+shift+g")), "Find Previous");

    AddShortcutSheet::EditState state;
    AddShortcutSheet::requestMenuScan(bundleId, state);
    EXPECT_EQ(state.menuShortcuts.size(), expected.size());
    std::vector<std::string> groups, tops;
    for (const auto& group : AddShortcutSheet::menuGroups(state)) groups.push_back(group.title);
    for (const auto& line : expected) {
        const std::string top = line.substr(0, line.find('>'));
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    EXPECT_EQ(groups, tops);
    state.menuQuery = "save";
    std::vector<std::string> found;
    for (const auto& group : AddShortcutSheet::menuGroups(state))
        for (const auto& hit : group.items) found.push_back(hit.label);
    EXPECT_EQ(found, (std::vector<std::string>{"Save", "Save As..."}));
    const auto groupsNow = AddShortcutSheet::menuGroups(state);
    AddShortcutSheet::pickMenuHit(groupsNow.front().items.back(), state);
    EXPECT_EQ(state.name, "Save As...");
    EXPECT_EQ(state.hotkey, "LCTL(LSFT(KC_S))");
}

// This test verifies pressing through the bus: a top-level menu opens on its press and closes
// on its cancel (as the deep scan pokes each), and a pressed item runs its command.
TEST_F(AtspiAppsTest, PressingOpensAndClosesAMenuAndRunsAnItem) {
    auto pid = mousepad();
    ASSERT_TRUE(pid);
    bringForward(*pid);
    auto bar = AxElement::application(*pid).copyAttribute("AXMenuBar").as<AxElement>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->copyAttribute("AXRole").as<std::string>(), "AXMenuBar");
    auto menus = bar->copyAttribute("AXChildren")
                     .as<std::vector<AxElement>>()
                     .value_or(std::vector<AxElement>{});
    ASSERT_FALSE(menus.empty());
    const AxElement file = menus.front();
    EXPECT_EQ(file.copyAttribute("AXTitle").as<std::string>(), "File");
    EXPECT_EQ(file.copyAttribute("AXRole").as<std::string>(), "AXMenuBarItem");
    const std::string shown =
        "def bar_of(node, depth):\n"
        "    if node.getRole() == pyatspi.ROLE_MENU_BAR: return node\n"
        "    for child in (node if depth < 6 else []):\n"
        "        found = child is not None and bar_of(child, depth + 1)\n"
        "        if found: return found\n"
        "    return None\n"
        "menu = next(b for b in (bar_of(f, 0) for f in app if f is not None) if b)[0]\n"
        "print('open' if menu[0].getState().contains(pyatspi.STATE_SHOWING) else 'closed')\n";
    ASSERT_EQ(file.performAction("AXPress"), platform::AxError::success);
    EXPECT_EQ(pyatspiUntil(*pid, shown, "open\n"), "open\n");
    ASSERT_EQ(file.performAction("AXCancel"), platform::AxError::success);
    EXPECT_EQ(pyatspiUntil(*pid, shown, "closed\n"), "closed\n");

    // File ▸ New opens a second tab, as the bus's client counts them.
    auto items = file.copyAttribute("AXChildren")
                     .as<std::vector<AxElement>>()
                     .value_or(std::vector<AxElement>{});
    auto item = std::find_if(items.begin(), items.end(), [](const AxElement& e) {
        return e.copyAttribute("AXTitle").as<std::string>() == "New";
    });
    ASSERT_NE(item, items.end());
    EXPECT_EQ(item->copyAttribute("AXRole").as<std::string>(), "AXMenuItem");
    ASSERT_EQ(item->performAction("AXPress"), platform::AxError::success);
    const std::string tabs =
        "def tabs(node, depth):\n"
        "    if node.getRole() == pyatspi.ROLE_PAGE_TAB_LIST: return node.childCount\n"
        "    for child in (node if depth < 6 else []):\n"
        "        n = child is not None and tabs(child, depth + 1)\n"
        "        if n: return n\n"
        "    return 0\n"
        "print(max(tabs(f, 0) for f in app if f is not None))\n";
    EXPECT_EQ(pyatspiUntil(*pid, tabs, "2\n"), "2\n");
}

// This test verifies the focused field: the system-wide focused element is the front app's
// text field, with the role, value and window the bus's client and the window list give it,
// and a value written through it is what the client then reads.
TEST_F(AtspiAppsTest, TheFocusedFieldItsValueAndItsWindow) {
    auto pid = zenityEntry();
    ASSERT_TRUE(pid);
    bringForward(*pid);
    const std::string focusedScript =
        "def focused(node):\n"
        "    if node.getState().contains(pyatspi.STATE_FOCUSED): return node\n"
        "    for child in node:\n"
        "        found = child is not None and focused(child)\n"
        "        if found: return found\n"
        "    return None\n"
        "field = next(f for f in (focused(w) for w in app if w is not None) if f)\n"
        "print(field.getRoleName())\n"
        "print(field.queryText().getText(0, -1))\n";
    EXPECT_EQ(pyatspi(*pid, focusedScript), "text\nhello world\n");

    auto focused = AxElement::systemWide().copyAttribute("AXFocusedUIElement");
    ASSERT_EQ(focused.error, platform::AxError::success);
    auto field = focused.as<AxElement>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->pid(), *pid);
    EXPECT_EQ(field->copyAttribute("AXRole").as<std::string>(), "AXTextField");
    EXPECT_EQ(field->copyAttribute("AXValue").as<std::string>(), "hello world");
    EXPECT_EQ(field->copyAttribute("AXFocused").as<bool>(), true);
    EXPECT_EQ(AxElement::application(*pid).copyAttribute("AXFocusedUIElement").as<AxElement>(),
              field);

    // Its window is the window list's window of the dialog.
    auto window = field->copyAttribute("AXWindow").as<AxElement>();
    ASSERT_TRUE(window);
    EXPECT_FALSE(platform::atspi::AtspiAx::isInner(*window));
    std::uint32_t number = 0;
    ASSERT_EQ(window->windowNumber(number), platform::AxError::success);
    bool listed = false;
    for (const auto& info : x11().workspace().foreignWindows())
        listed = listed || (info.number == static_cast<int>(number) && info.ownerPid == *pid &&
                            info.name == "Bookmark");
    EXPECT_TRUE(listed) << "window " << number;
    EXPECT_EQ(window->copyAttribute("AXTitle").as<std::string>(), "Bookmark");
    // The window's children lead down to the field, and the field's parents up to the window.
    AxElement up = *field;
    for (int i = 0; i < 20; ++i) {
        auto parent = up.copyAttribute("AXParent").as<AxElement>();
        ASSERT_TRUE(parent);
        up = *parent;
        if (!platform::atspi::AtspiAx::isInner(up)) break;
    }
    EXPECT_EQ(up, *window);
    EXPECT_FALSE(window->copyAttribute("AXChildren")
                     .as<std::vector<AxElement>>()
                     .value_or(std::vector<AxElement>{})
                     .empty());

    ASSERT_EQ(field->setAttribute("AXValue", std::string("Kestrel sightings")),
              platform::AxError::success);
    EXPECT_EQ(pyatspi(*pid, focusedScript), "text\nKestrel sightings\n");
    EXPECT_EQ(field->copyAttribute("AXValue").as<std::string>(), "Kestrel sightings");
}

// This test verifies the site ring's read of a real browser: the front tab's page address and
// title from the browser's accessible tree, as the bus's client reads its document.
TEST_F(AtspiAppsTest, TheSiteContextReadsTheBrowsersPage) {
    auto pid = chromium();
    ASSERT_TRUE(pid);
    bringForward(*pid);
    const std::string documentScript =
        "def document(node, depth):\n"
        "    if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB and node.name: return node\n"
        "    for child in (node if depth < 30 else []):\n"
        "        found = child is not None and document(child, depth + 1)\n"
        "        if found: return found\n"
        "    return None\n"
        "found = next((d for d in (document(f, 0) for f in app if f is not None) if d), None)\n"
        "attributes = dict(a.split(':', 1) for a in found.queryDocument().getAttributes())\n"
        "print(attributes.get('URI') or attributes.get('DocURL'))\n"
        "print(found.name)\n";
    EXPECT_EQ(pyatspiUntil(*pid, documentScript, pageUrl() + "\n" + kPageTitle + "\n"),
              pageUrl() + "\n" + kPageTitle + "\n");

    auto running = platform::Workspace::shared().application(*pid);
    ASSERT_TRUE(running);
    const std::string bundleId = running->bundleIdentifier.value_or("");
    EXPECT_EQ(bundleId, "chromium");
    ASSERT_TRUE(SiteContext::browsers().contains(bundleId));
    std::optional<SiteContext::Page> page;
    // The site ring's own budget holds on a quiet machine; the first reads of a fresh tree may
    // take longer, so the test reads again (each answer is kept two seconds).
    waitUntil(
        [&] {
            advance(SiteContext::kFreshFor);
            page = SiteContext::currentPage(bundleId);
            return page.has_value();
        },
        kDeadline);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, pageUrl());
    EXPECT_EQ(page->title, kPageTitle);
    EXPECT_EQ(page->domain, "127.0.0.1");
    EXPECT_EQ(page->appName, running->localizedName.value_or(""));
}

}  // namespace
}  // namespace kestramond
