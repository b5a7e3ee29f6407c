// The user's icon theme on a real X server: a running settings manager names it (its settings
// read in either byte order, malformed ones refused), else the settings files do, and an app's
// icon comes from that theme before hicolor.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/x11/X11Settings.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;

// A setting as the manager writes it: its kind (0 integer, 1 string, 2 colour), name and value.
struct SettingsTestItem {
    std::uint8_t type;
    std::string name;
    std::string value;  // a string's text; the raw bytes of the others
};

std::string settingsTestBytes(const std::vector<SettingsTestItem>& items, bool big) {
    std::string out;
    auto number = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = big ? (width - 1 - i) * 8 : i * 8;
            out.push_back(static_cast<char>(value >> shift & 0xFF));
        }
    };
    auto padded = [&](const std::string& text) {
        out += text;
        out.append((4 - text.size() % 4) % 4, '\0');
    };
    out.push_back(big ? 1 : 0);
    out.append(3, '\0');
    number(7, 4);
    number(static_cast<std::uint32_t>(items.size()), 4);
    for (const auto& item : items) {
        out.push_back(static_cast<char>(item.type));
        out.push_back('\0');
        number(static_cast<std::uint32_t>(item.name.size()), 2);
        padded(item.name);
        number(3, 4);
        if (item.type == 1) {
            number(static_cast<std::uint32_t>(item.value.size()), 4);
            padded(item.value);
        } else {
            out += item.value;
        }
    }
    return out;
}

void settingsTestWrite(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(X11SettingsParse, StringsAreReadInEitherByteOrderAndMalformedListsRefused) {
    const std::vector<SettingsTestItem> items{
        {0, "Net/DoubleClickTime", std::string("\x90\x01\0\0", 4)},
        {1, "Net/IconThemeName", "Moss"},
        {2, "Gtk/Colour", std::string(8, '\x7f')},
        {1, "Gtk/FontName", "Sans 10"},
    };
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        auto settings = parseDesktopSettings(settingsTestBytes(items, big));
        ASSERT_TRUE(settings);
        EXPECT_EQ(*settings, (std::map<std::string, std::string>{
                                 {"Gtk/FontName", "Sans 10"}, {"Net/IconThemeName", "Moss"}}));
    }
    const std::string whole = settingsTestBytes(items, false);
    EXPECT_FALSE(parseDesktopSettings(whole.substr(0, whole.size() - 4))) << "cut short";
    EXPECT_FALSE(parseDesktopSettings(settingsTestBytes({{9, "X", "abcd"}}, false))) << "unknown kind";
    EXPECT_FALSE(parseDesktopSettings(""));
    std::string huge = settingsTestBytes({{1, "A", "x"}}, false);
    huge[huge.size() - 8] = '\xff';  // a string longer than the list
    huge[huge.size() - 5] = '\x7f';
    EXPECT_FALSE(parseDesktopSettings(huge));
}

class X11SettingsTest : public X11Fixture {
protected:
    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            client().raw(),
            xcb_intern_atom(client().raw(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : 0;
    }
    // Runs a settings manager naming `theme` until the test ends.
    void runManager(const std::string& theme) {
        xcb_connection_t* raw = client().raw();
        if (manager_) xcb_destroy_window(raw, manager_);
        manager_ = xcb_generate_id(raw);
        xcb_create_window(raw, XCB_COPY_FROM_PARENT, manager_, client().root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string bytes = settingsTestBytes({{1, "Net/IconThemeName", theme}}, false);
        const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, manager_, settings, settings, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
        xcb_set_selection_owner(raw, manager_, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        client().sync();
    }
    void TearDown() override {
        if (manager_) {
            xcb_destroy_window(client().raw(), manager_);
            client().sync();
        }
        X11Fixture::TearDown();
    }

private:
    xcb_window_t manager_ = 0;
};

TEST_F(X11SettingsTest, AnAppsIconComesFromTheThemeTheDesktopNames) {
    const fs::path data = home() / "data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    settingsTestWrite(data / "applications/km-themed.desktop",
                      "[Desktop Entry]\nType=Application\nName=Themed\nExec=true\nIcon=km-themed\n");
    auto png = [](const fs::path& path, std::uint32_t colour) {
        drawing::Bitmap bitmap(256, 256);
        std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), colour);
        ASSERT_TRUE(drawing::Image::fromBitmap(bitmap, 1).writePng(path));
    };
    for (const char* theme : {"Moss", "Stone"})
        settingsTestWrite(data / "icons" / theme / "index.theme",
                          "[Icon Theme]\nDirectories=256x256/apps\n[256x256/apps]\nSize=256\n");
    png(data / "icons/Moss/256x256/apps/km-themed.png", 0xFF00FF00u);
    png(data / "icons/Stone/256x256/apps/km-themed.png", 0xFF0000FFu);
    png(data / "icons/hicolor/256x256/apps/km-themed.png", 0xFFFF0000u);
    settingsTestWrite(home() / ".config/gtk-3.0/settings.ini",
                      "[Settings]\ngtk-icon-theme-name=Stone\n");
    const std::string entry = (data / "applications/km-themed.desktop").string();
    auto centre = [&] {
        auto icon = Workspace::shared().iconForFile(entry);
        return icon.bitmap ? icon.bitmap->at(icon.bitmap->width / 2, icon.bitmap->height / 2) : 0u;
    };

    EXPECT_EQ(centre(), 0xFF0000FFu) << "no manager runs: the settings file's theme";
    runManager("Moss");
    EXPECT_EQ(centre(), 0xFF00FF00u) << "the manager's theme";
    runManager("Nowhere");
    EXPECT_EQ(centre(), 0xFFFF0000u) << "a theme not installed: hicolor";
}

}  // namespace
}  // namespace platform::x11
