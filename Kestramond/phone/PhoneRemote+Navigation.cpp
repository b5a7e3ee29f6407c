// What the phone's swipes do: choose a compass lane or the dials, drill into folders and back up,
// or run a pill directly, without the ring's confirmations and undo window.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/session/PillDispatch.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {
namespace {

using json = nlohmann::json;

// Says the swipe came to nothing; the callers send it without touching menu_ or folderPath_, so
// the phone stays where it was.
json phoneEmpty(int seat) {
    return {{"t", "empty"}, {"slot", seat}};
}

}  // namespace

// Queued onto the main thread by handle() when a paired phone's swipe ends. On the compass a swipe
// picks a lane, elsewhere it picks a pill, and a short lift counts as a tap on the hub.
void PhoneRemote::handleLift(double deg, double mag, const Connection& connection) {
    // A lift of exactly minTravel is already a swipe. This branch returns even when no seat is
    // found, so a long lift cannot fall through and be taken for a hub tap.
    if (mag >= store().minTravel) {
        // A direction that names no seat (not finite) is a swipe to nowhere.
        const std::optional<int> seat = GrammarEngine::remoteSlot(deg);
        if (!seat) return;
        if (menu_.isCompass())
            navigate(*seat, connection);
        else
            fire(*seat, connection);
        return;
    }
    // One tap undoes one step: with two folders open in Dials, two taps close them and a third
    // shows the compass. A tap on the compass itself sends nothing.
    if (!folderPath_.empty()) {
        folderPath_.pop_back();
        DebugLog::write("[PHONE] hub tap — up one folder level");
        pushCurrentMenu(connection);
    } else if (!menu_.isCompass()) {
        menu_ = PhoneMenu::compass();
        DebugLog::write("[PHONE] hub tap — back to Compass");
        pushCurrentMenu(connection);
    }
}

void PhoneRemote::navigate(int seat, const Connection& connection) {
    const RadialConfig& config = ConfigManager::shared().config();
    // Tested before the lanes, because 3 is odd and would be refused below.
    if (seat == 3) {
        if (dialSlices(config).empty()) {
            DebugLog::write("[PHONE] compass → dials — none configured, inert");
            reply(phoneEmpty(3), connection);
            return;
        }
        menu_ = PhoneMenu::dials();
        folderPath_.clear();
        DebugLog::write("[PHONE] compass → Dials");
        pushCurrentMenu(connection);
        return;
    }
    // Lanes sit on even seats, as compassLayout() places them: seat 4 is lane 2. Seat 5 would also
    // divide to 2, hence the test for odd seats.
    const std::size_t lane = static_cast<std::size_t>(seat / 2);
    if (seat % 2 != 0 || lane >= config.compassOrder.size()) {
        reply(phoneEmpty(seat), connection);
        return;
    }
    const std::string& name = config.compassOrder[lane];
    // Stays empty when the lane cannot open now or its name matches no branch; both end in the
    // inert reply.
    std::optional<std::string> key;
    if (name == "main") {
        key = std::string(MenuStoreKey::universal);
    } else if (name == "window") {
        if (appUnderCursor()) key = std::string(MenuStoreKey::window);
    } else if (name == "switcher") {
        if (!config.startSlices(std::string(MenuStoreKey::apps)).empty())
            key = std::string(MenuStoreKey::apps);
    } else if (name == "context") {
        // The cursor is asked again here, so the answer follows the app under it now, not the one
        // the phone was last shown.
        if (auto app = appUnderCursor()) {
            std::string context = MenuStoreKey::context(*app);
            if (!config.startSlices(context).empty()) key = std::move(context);
        }
    }
    if (!key) {
        DebugLog::write("[PHONE] compass → '" + name + "' unavailable — inert");
        reply(phoneEmpty(seat), connection);
        return;
    }
    menu_ = PhoneMenu::menu(*key);
    // Cleared before the name is logged and the menu pushed, since both look folderPath_ up in
    // menu_.
    folderPath_.clear();
    DebugLog::write("[PHONE] compass → " + menuName(menu_));
    pushCurrentMenu(connection);
}

void PhoneRemote::fire(int seat, const Connection& connection) {
    // A copy of our own, which `pill` points into, so the pointer holds while the pill runs and
    // the menu changes.
    const std::vector<SliceConfig> pills = currentSlices();
    // The same table layoutSnapshot() sends, so the seat swiped is the seat the phone drew.
    const std::vector<int> seats = DualList::slotTable(pills, kSeats);
    const SliceConfig* pill = nullptr;
    for (std::size_t i = 0; i < pills.size() && !pill; ++i)
        if (seats[i] == seat) pill = &pills[i];
    if (!pill) {
        DebugLog::write("[PHONE] slot " + std::to_string(seat) + " empty — inert");
        reply(phoneEmpty(seat), connection);
        return;
    }
    if (pill->actionType.value_or("") == "submenu") {
        if (pill->children && !pill->children->empty()) {
            // The path holds ids, which are looked up in the current configuration each time the
            // pills are needed.
            folderPath_.push_back(pill->id);
            DebugLog::write("[PHONE] drill → '" + pill->label + "'");
            pushCurrentMenu(connection);
        } else {
            DebugLog::write("[PHONE] folder '" + pill->label + "' empty — inert");
            reply(phoneEmpty(seat), connection);
        }
        return;
    }
    std::optional<std::string> target;
    if (const std::string* key = menu_.key()) target = MenuStoreKey::bundleId(*key);
    DebugLog::write("[PHONE] [" + menuName(menu_) + "] slot " + std::to_string(seat) + " → '" +
                    pill->label + "' — firing");
    PillDispatch::executeSlice(*pill, target, std::nullopt, {}, std::nullopt, false);
    reply({{"t", "fired"}, {"slot", seat}, {"label", pill->label}}, connection);
    // A pill ends the visit: the phone gets "fired", then the compass, in that order because both
    // go through the remote's queue.
    menu_ = PhoneMenu::compass();
    folderPath_.clear();
    pushCurrentMenu(connection);
}

}  // namespace kestramond
