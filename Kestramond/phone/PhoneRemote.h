#pragma once

// The Mac end of the phone companion's control channel: a TCP service that one phone pairs with
// by its four-digit code, then exchanges newline-delimited JSON with.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/phone/PhonePairingGate.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/network/TcpListener.h"
#include "Platform/runtime/Timer.h"

namespace platform {
class SerialQueue;
namespace ui {
class View;
}
}  // namespace platform

namespace kestramond {

struct RadialConfig;

class PhoneRemote {
public:
    static constexpr std::uint16_t kPort = 47816;
    static constexpr const char* kQueueLabel = "kestramond.phone-remote";
    static constexpr const char* kAdvertQueueLabel = "kestramond.phone-remote.advert";
    // How the service is advertised on the local network: the name ends with the computer's.
    static constexpr const char* kServiceType = "_kestramond-remote._tcp";
    static constexpr const char* kServiceNamePrefix = "Kestramond DEV @ ";
    // The longest line a phone may send; a connection that goes past it is closed.
    static constexpr std::size_t kMaxLineBytes = 65536;
    // Peers that have not paired yet: at most this many at once and this many from one address;
    // and how long one that has not said hello may stay.
    static constexpr std::size_t kMaxUnpaired = 16;
    static constexpr std::size_t kMaxUnpairedPerAddress = 2;
    static constexpr double kUnpairedSeconds = 10;
    // Posted on the main queue when wrong codes replaced the pairing code.
    static constexpr const char* kCodeChangedNotification = "KestramondPhoneCodeDidChange";
    // The seats of the phone's ring, 0 at the top, clockwise.
    static constexpr int kSeats = 8;

    // What the phone shows: a menu by key, the compass or the dials.
    struct PhoneMenu {
        struct Compass {
            bool operator==(const Compass&) const = default;
        };
        struct Menu {
            std::string key;  // a key of the configuration's menus
            bool operator==(const Menu&) const = default;
        };
        struct Dials {
            bool operator==(const Dials&) const = default;
        };
        std::variant<Compass, Menu, Dials> value = Compass{};
        bool operator==(const PhoneMenu&) const = default;

        static PhoneMenu compass() { return {}; }
        static PhoneMenu menu(std::string key) { return {Menu{std::move(key)}}; }
        static PhoneMenu dials() { return {Dials{}}; }
        bool isCompass() const { return std::holds_alternative<Compass>(value); }
        bool isDials() const { return std::holds_alternative<Dials>(value); }
        // The menu key, or null on the compass and the dials.
        const std::string* key() const {
            const Menu* menu = std::get_if<Menu>(&value);
            return menu ? &menu->key : nullptr;
        }
    };

    // The state kept in "phone-remote.json".
    struct Store {
        bool enabled = false;
        std::string code;
        double minTravel = 60;
        bool operator==(const Store&) const = default;
        nlohmann::json toJSON() const;
        // All three keys with their types, or nothing.
        static std::optional<Store> fromJSON(const nlohmann::json& json);
    };

    using Connection = std::shared_ptr<platform::TcpConnection>;

    static PhoneRemote& shared();

    // Main thread.
    void startIfEnabled();
    void setEnabled(bool on);
    bool enabled() const { return store().enabled; }
    // Pairing is accepted only while the user has the code on screen; the side panel's code row
    // says when it shows. Any thread.
    void setCodeShowing(bool showing) { gate_.setCodeShowing(showing); }
    bool codeShowing() const { return gate_.codeShowing(); }
    Store store() const;
    std::filesystem::path storeURL() const;

    // Serialises the message as one line and sends it; nothing waits for the peer. Any thread.
    void send(const nlohmann::json& message, const Connection& connection);

    // The paired phone's connection, if any. Any thread.
    Connection paired() const;
    platform::SerialQueue& queue() { return *queue_; }
    std::uint16_t boundPort() const;

    // ---- What the phone is shown (main thread) ----
    const PhoneMenu& menu() const { return menu_; }
    const std::vector<platform::Uuid>& folderPath() const { return folderPath_; }
    // Builds the "welcome" of what the phone shows now and sends it on the queue.
    void pushCurrentMenu(const Connection& connection);
    nlohmann::json welcomeMessage();
    nlohmann::json layoutSnapshot();
    nlohmann::json compassLayout() const;
    static nlohmann::json appearanceSnapshot();
    nlohmann::json hubSnapshot();
    std::string menuName(const PhoneMenu& menu) const;
    // The pills the phone shows now: the start layer of the menu, or the dials, walked down the
    // folder path as far as it matches.
    std::vector<SliceConfig> currentSlices() const;
    std::optional<SliceConfig> currentFolder() const;
    // Every dial pill of the main and window menus, once per label, hotkey and script.
    static std::vector<SliceConfig> dialSlices(const RadialConfig& config);
    // Pictures as base64 PNG text.
    std::optional<std::string> iconPNGBase64(const SliceConfig& pill);
    std::optional<std::string> appIconPNG(const std::string& bundleId);
    static std::optional<std::string> markPNG(const platform::ui::View& view);
    // The bundle id of the app whose window is under the pointer.
    static std::optional<std::string> appUnderCursor();
    // Runs the compass watch while a phone is paired and shows the compass.
    void syncCompassWatch();
    bool compassWatchRunning() const { return compassWatch_.isValid(); }

    // ---- Swipes (main thread) ----
    void handleLift(double deg, double mag, const Connection& connection);
    void navigate(int compassSlot, const Connection& connection);
    void fire(int slot, const Connection& connection);

    // For tests: the port the next start listens on (0: any free one), and a code of one's own.
    void setPortForTesting(std::uint16_t port) { port_ = port; }
    void setCodeForTesting(std::string code);

private:
    PhoneRemote();
    void loadStore();
    void save();
    void resetForTest();

    void accept(const Connection& connection);
    void receiveLoop(const Connection& connection);
    void ingest(const std::string& data, const Connection& connection);
    void handle(const std::string& line, const Connection& connection);
    void handleHello(const nlohmann::json& message, const Connection& connection);
    void handleDisplay(const nlohmann::json& message, const Connection& connection);
    // Hands the screen stream the paired phone's address and the way to send it control messages.
    void installStreamControl(const std::string& address);
    void drop(const Connection& connection);
    void teardown();
    std::size_t unpairedCount() const;
    std::size_t unpairedFrom(const std::string& address) const;
    // Makes room for a newcomer from `newcomer` when every unpaired slot is taken. False when
    // nobody may be put out.
    bool makeRoom(const std::string& newcomer);
    // Looks at the hellos whose turn has come, and arms the next look.
    void checkHellos();
    void deny(const Connection& connection, const std::string& why);
    void pair(const Connection& connection, const std::string& name);
    // Wrong codes from these addresses: the code is replaced and the user told.
    void replaceCode(const std::vector<std::string>& from);

    // Sends on the queue, after whatever was queued before.
    void reply(nlohmann::json message, const Connection& connection);
    void setPaired(Connection connection);
    void observe();
    void configChanged();
    void appActivated();
    void compassWatchTick();

    mutable std::mutex storeMutex_;  // `store_` is written on the main thread, read on the queue
    Store store_;
    bool storeLoaded_ = false;
    platform::SerialQueue* queue_;
    std::uint16_t port_ = kPort;
    std::shared_ptr<platform::TcpListener> listener_;
    mutable std::mutex pairedMutex_;  // `paired_` is written on the queue, read on both
    Connection paired_;
    std::map<const platform::TcpConnection*, Connection> connections_;
    std::map<const platform::TcpConnection*, std::string> buffers_;
    // Main thread.
    PhoneMenu menu_;
    std::vector<platform::Uuid> folderPath_;
    std::optional<std::string> lastCompassTarget_;
    platform::Timer compassWatch_;
    std::optional<std::string> rosettePNG_;
    std::optional<std::string> appMarkPNG_;
    std::map<std::string, std::string> appIconCache_;
    std::optional<platform::NotificationCenter::Token> configObserver_;
    platform::SerialQueue* advertQueue_;
    std::optional<std::uint64_t> advert_;  // on the advert queue
    // On the queue: the order connections came in, the pairing gate, and whether a look at the
    // waiting hellos is armed.
    std::map<const platform::TcpConnection*, std::uint64_t> acceptOrder_;
    std::uint64_t accepted_ = 0;
    PhonePairingGate gate_;
    bool checkArmed_ = false;
    double closedLoggedAt_ = -1e9;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
