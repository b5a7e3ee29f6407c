// Stand-ins until the Open, Feel, More, Developer and Debug tabs are built: each shows nothing.

#include "Kestramond/settings/SettingsView.h"

namespace kestramond {

platform::ui::View SettingsView::triggerContent() {
    return {};
}
platform::ui::View SettingsView::behaviorContent() {
    return {};
}
platform::ui::View SettingsView::moreContent() {
    return {};
}
platform::ui::View SettingsView::developerContent() {
    return {};
}
platform::ui::View SettingsView::debugContent() {
    return {};
}

}  // namespace kestramond
