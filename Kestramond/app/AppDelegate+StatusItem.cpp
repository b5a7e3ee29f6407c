// The status item, the app menu it opens and the main menu.
#include <algorithm>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/diagnostics/GuideBench.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/settings/PartsPanel.h"
#include "Kestramond/strips/StripZones.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/tours/TimingGuide.h"
#include "Kestramond/triggers/TouchScope.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/view/RingEntrance.h"
#include "KestramondCore/guides/Discover.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

namespace {

using platform::Menu;
using platform::MenuItem;
namespace drawing = platform::drawing;

constexpr double kMarkSize = 18;
constexpr double kMarkPadding = 1;
constexpr double kMarkScale = 4;
constexpr double kIconSide = 20;
constexpr const char* kFallbackSymbol = "circle.grid.cross";
constexpr const char* kEntranceTitles[] = {"Entrance: Goo (test)", "Entrance: Static (test)",
                                           "Entrance: Crisp (test)"};

}  // namespace

void AppDelegate::setupMainMenu() {
    auto editMenu = std::make_shared<Menu>("Edit");
    auto add = [&](const char* title, const char* selector, const char* key) {
        // No explicit target: the responder chain's first answer (the key window's text) takes it.
        editMenu->addItem(title, MenuItem::Action{selector, {}}, key);
    };
    add("Undo", "undo:", "z");
    add("Redo", "redo:", "Z");
    editMenu->addSeparator();
    add("Cut", "cut:", "x");
    add("Copy", "copy:", "c");
    add("Paste", "paste:", "v");
    add("Select All", "selectAll:", "a");

    auto mainMenu = std::make_shared<Menu>();
    mainMenu->addItem("Edit").setSubmenu(std::move(editMenu));
    platform::Application::shared().setMainMenu(std::move(mainMenu));
}

void AppDelegate::setupStatusItem() {
    auto item = platform::StatusBar::system().statusItem(platform::StatusItem::squareLength);
    auto* button = item->button();
    if (button) {
        if (auto image = KestramondMark{kMarkSize}.rendered(kMarkPadding, kMarkScale)) {
            image->isTemplate = true;
            image->size = {kIconSide, kIconSide};
            button->setImage(AppPaths::isDevBuild() ? devBadged(*image) : *image);
        } else {
            button->setImage(drawing::Image::systemSymbol(kFallbackSymbol,
                                                          std::string(BuildInfo::kEditionName)));
        }
    }

    statusMenu = std::make_shared<Menu>();
    statusMenu->setDelegate(this);

    if (button) {
        std::weak_ptr<AppDelegate*> weak = alive_;
        button->setTarget(this);
        button->setAction("statusItemClicked:", [weak](platform::StatusBarButton* sender) {
            if (auto self = weak.lock()) (*self)->statusItemClicked(sender);
        });
        button->sendActionOn(platform::eventMaskFor(platform::EventType::leftMouseUp) |
                             platform::eventMaskFor(platform::EventType::rightMouseUp));
    }
    statusItem = std::move(item);
}

void AppDelegate::syncMenuBarIcon(bool show) {
    if (show) {
        if (!statusItem) setupStatusItem();
        return;
    }
    if (!statusItem) return;
    platform::StatusBar::system().removeStatusItem(*statusItem);
    statusItem.reset();
}

void AppDelegate::statusItemClicked(platform::StatusBarButton*) {
    // Held here: an action chosen from the menu may hide the item.
    std::shared_ptr<platform::StatusItem> item = statusItem;
    if (!item) return;
    const auto& event = platform::Application::shared().currentEvent();
    if (event && event->type == platform::EventType::rightMouseUp && statusMenu) {
        item->setMenu(statusMenu);
        if (auto* button = item->button()) button->performClick();
        item->setMenu(nullptr);
        return;
    }
    toggleSidePanel();
}

void AppDelegate::toggleSidePanel() {
    auto& panel = SidePanelController::shared();
    if (panel.isShowing())
        panel.hide();
    else
        panel.show();
}

platform::drawing::Image AppDelegate::devBadged(const drawing::Image& image) {
    const auto font = drawing::Font::system(7, drawing::FontWeight::heavy);
    const platform::Size text = font.measure("DEV");
    const platform::Rect textRect{(image.size.width - text.width) * 0.5, 0, text.width,
                                  text.height};
    drawing::Image badged = drawing::Image::blank(image.size, image.description + " DEV");
    badged.scale = image.scale;
    badged.draw(image, {0, 0, image.size.width, image.size.height});
    badged.clear(
        {textRect.minX() - 2, textRect.minY() - 0.5, textRect.width() + 4, textRect.height() + 1});
    badged.drawText("DEV", textRect, font);
    badged.isTemplate = true;
    return badged;
}

MenuItem::Action AppDelegate::menuAction(std::string selector, void (AppDelegate::*method)()) {
    std::weak_ptr<AppDelegate*> weak = alive_;
    return {std::move(selector), [weak, method](MenuItem&) {
                if (auto self = weak.lock()) ((*self)->*method)();
            }};
}

MenuItem& AppDelegate::addAimedItem(Menu& menu, std::string title, std::string selector,
                                    void (AppDelegate::*method)()) {
    MenuItem& item = menu.addItem(std::move(title), menuAction(std::move(selector), method));
    item.setTarget(this);
    return item;
}

void AppDelegate::menuNeedsUpdate(Menu& menu) {
    if (&menu != statusMenu.get()) return;
    menu.removeAllItems();
    buildStatusMenu(menu);
}

std::set<std::string> AppDelegate::doneTours() {
    return DiscoverProgress::done();
}

void AppDelegate::buildStatusMenu(Menu& menu) {
    const RadialConfig& config = ConfigManager::shared().config();
    const bool dev = AppPaths::isDevBuild();
    // Rows with an action up to "Arrange Menus..." are aimed at this delegate; the last rows
    // reach it through the responder chain.
    auto aimed = [&](std::string title, std::string selector,
                     void (AppDelegate::*method)()) -> MenuItem& {
        return addAimedItem(menu, std::move(title), std::move(selector), method);
    };

    menu.addItem(std::string(BuildInfo::kEditionName) + " " + UpdaterManager::currentVersion());
    menu.addItem("Trigger: " + HotkeyDisplay::named(config.trigger));
    menu.addSeparator();
    if (dev)
        menu.addItem("Updates off (DEV build)");
    else
        aimed("Check for Updates...", "checkForUpdatesFromMenu",
              &AppDelegate::checkForUpdatesFromMenu);
    aimed("Report a Bug...", "openBugReporter", &AppDelegate::openBugReporter);
    aimed("Setup & Shortcuts...", "openOnboarding", &AppDelegate::openOnboarding);
    menu.addItem("Discover").setSubmenu(discoverMenu());
    aimed("Shortcut Map...", "openShortcutMap", &AppDelegate::openShortcutMap);
    if (dev) {
        aimed("Simulate 20 min Idle", "simulateIdle", &AppDelegate::simulateIdle);
        aimed("Trackpad Scope", "toggleTouchScope", &AppDelegate::toggleTouchScope)
            .setChecked(TouchScope::enabled());
        aimed("Strip Zones", "toggleStripZones", &AppDelegate::toggleStripZones)
            .setChecked(StripZones::shared().isShowing());
        // A mode stored by hand below 0 shows as the first one, as the toggle treats it.
        int mode = std::clamp(RingEntrance::entranceMode(), 0, 2);
        aimed(kEntranceTitles[mode], "toggleStaticEntrance", &AppDelegate::toggleStaticEntrance);
    }
    menu.addSeparator();
    aimed("Repair Trackpad Gestures", "repairTrackpad", &AppDelegate::repairTrackpad);
    if (dev) {
        MenuItem& tuner =
            aimed("Blur Sliders in Arrange Mode", "toggleVeilTuner", &AppDelegate::toggleVeilTuner);
        tuner.setChecked(config.appearance.veilTunerInArrange);
        tuner.setEnabled(config.appearance.backdropEnabled && config.appearance.backdropSpotlight);
        aimed("Frame Rate", "toggleFPS", &AppDelegate::toggleFPS).setChecked(config.showFPS);
    }
    aimed("Parts", "toggleParts", &AppDelegate::toggleParts)
        .setChecked(PartsPanel::shared().isShown());
    menu.addSeparator();
    aimed("Arrange Menus...", "arrangeMenus", &AppDelegate::arrangeMenus);
    menu.addItem("Settings...", menuAction("openSettings", &AppDelegate::openSettings), ",");
    menu.addItem("Advanced...", menuAction("openFullSettings", &AppDelegate::openFullSettings));
    MenuItem& json =
        menu.addItem("Edit JSON...", menuAction("editConfig", &AppDelegate::editConfig), ",");
    json.setKeyEquivalentModifierMask(platform::KeyModifiers::option |
                                      platform::KeyModifiers::command);
    json.setAlternate(true);
    menu.addSeparator();
    menu.addItem("Quit " + std::string(BuildInfo::kProductName),
                 menuAction("quit", &AppDelegate::quit), "q");
}

std::shared_ptr<Menu> AppDelegate::discoverMenu() {
    auto menu = std::make_shared<Menu>("Discover");
    const bool dev = AppPaths::isDevBuild();
    auto aimed = [&](std::string title, std::string selector,
                     void (AppDelegate::*method)()) -> MenuItem& {
        return addAimedItem(*menu, std::move(title), std::move(selector), method);
    };

    if (auto tour = Discover::next(doneTours()))
        aimed("Take the next tour: " + tour->title, "openNextTour", &AppDelegate::openNextTour);
    else
        menu->addItem("All tours done");
    aimed("All tours in Settings...", "openDiscoverCard", &AppDelegate::openDiscoverCard);
    menu->addSeparator();
    aimed("Reminders", "toggleReminders", &AppDelegate::toggleReminders)
        .setChecked(NudgeCenter::enabled());
    aimed("Timing guide", "toggleTimingGuide", &AppDelegate::toggleTimingGuide)
        .setChecked(TimingGuide::enabled());
    if (dev) {
        aimed("Show a reminder now (DEV)", "showReminderNow", &AppDelegate::showReminderNow);
        aimed("Test bench (DEV)", "toggleGuideBench", &AppDelegate::toggleGuideBench)
            .setChecked(platform::UserDefaults::standard()
                            .boolean(GuideBench::kDefaultsKey)
                            .value_or(false));
    }
    menu->addSeparator();
    aimed("Reset tours", "resetTours", &AppDelegate::resetTours);
    aimed("Reset reminders", "resetReminders", &AppDelegate::resetReminders);
    return menu;
}

}  // namespace kestramond
