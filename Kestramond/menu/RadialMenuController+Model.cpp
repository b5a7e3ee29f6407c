// The controller's view model: creation, the ghost picture's model, the petal seat table and the
// recorded stand-ins of the hover, sound and arrange handlers.

#include <mutex>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

std::string modelCallIndex(std::optional<int> index) {
    return index ? std::to_string(*index) : std::string("nil");
}

}  // namespace

KestramondModel& RadialMenuController::ensureModel() {
    if (model) return *model;
    model = std::make_shared<KestramondModel>();
    model->appearance = ConfigManager::shared().config().appearance;
    std::weak_ptr<bool> alive = alive_;
    model->onHoveredSliceChange = [this, alive](std::optional<int> index) {
        if (alive.expired()) return;
        hoverSliceSounds(index);
        handleHoverChange(index);
    };
    model->onBackStateChange = [this, alive](bool on) {
        if (alive.expired() || !on) return;
        cancelSubmenuHoverTimer();
    };
    handleHoverChange(model->hoveredSlice.peek());
    if (model->isBackState.peek()) cancelSubmenuHoverTimer();
    return *model;
}

void RadialMenuController::hoverSliceSounds(std::optional<int> index) {
    StandInCalls::record("RadialMenuController.hoverSliceSounds " + modelCallIndex(index));
}

void RadialMenuController::handleHoverChange(std::optional<int> index) {
    StandInCalls::record("RadialMenuController.handleHoverChange " + modelCallIndex(index));
}

void RadialMenuController::arrangeModeChanged(bool on) {
    StandInCalls::record(std::string("RadialMenuController.arrangeModeChanged ") +
                         (on ? "true" : "false"));
}

std::vector<int> RadialMenuController::satSeatTable(const std::vector<SliceConfig>& pills) {
    constexpr int kSeats = 7;
    static std::mutex lock;
    static std::vector<std::optional<int>> lastSlots;
    static std::vector<int> lastSeats;
    static bool hasLast = false;

    std::vector<std::optional<int>> slots;
    slots.reserve(pills.size());
    for (const SliceConfig& pill : pills) slots.push_back(pill.slot);
    std::lock_guard guard(lock);
    if (hasLast && slots == lastSlots) return lastSeats;

    std::vector<int> seats(pills.size(), -1);
    std::vector<bool> taken(kSeats, false);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& slot = slots[i];
        if (slot && *slot >= 0 && *slot < kSeats && !taken[*slot]) {
            seats[i] = *slot;
            taken[*slot] = true;
        }
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (seats[i] >= 0) continue;
        const int start = slots[i] && *slots[i] >= 0 ? *slots[i] % kSeats : 0;
        for (int step = 0; step < kSeats; ++step) {
            const int seat = (start + step) % kSeats;
            if (!taken[seat]) {
                seats[i] = seat;
                taken[seat] = true;
                break;
            }
        }
        // More pills than seats: the rest keep their own index.
        if (seats[i] < 0) seats[i] = static_cast<int>(i);
    }
    lastSlots = std::move(slots);
    lastSeats = seats;
    hasLast = true;
    return seats;
}

}  // namespace kestramond
