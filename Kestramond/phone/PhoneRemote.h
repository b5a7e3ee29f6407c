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

#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/network/TcpListener.h"

namespace platform {
class SerialQueue;
}

namespace kestramond {

class PhoneRemote {
public:
    static constexpr std::uint16_t kPort = 47816;
    static constexpr const char* kQueueLabel = "kestramond.phone-remote";
    // The longest line a phone may send; a connection that goes past it is closed.
    static constexpr std::size_t kMaxLineBytes = 65536;
    // Peers that have not paired yet, at most at once; and how long one may stay so.
    static constexpr std::size_t kMaxUnpaired = 8;
    static constexpr double kUnpairedSeconds = 10;

    // What the phone shows: a menu by key, the compass or the dials.
    struct PhoneMenu {
        struct Compass {
            bool operator==(const Compass&) const = default;
        };
        struct Dials {
            bool operator==(const Dials&) const = default;
        };
        std::variant<Compass, MenuStoreKey, Dials> value = Compass{};
        bool operator==(const PhoneMenu&) const = default;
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
    Store store() const;
    std::filesystem::path storeURL() const;

    // Serialises the message as one line and sends it; nothing waits for the peer. Any thread.
    void send(const nlohmann::json& message, const Connection& connection);

    // On the queue.
    Connection paired() const { return paired_; }
    platform::SerialQueue& queue() { return *queue_; }
    const PhoneMenu& menu() const { return menu_; }
    std::uint16_t boundPort() const;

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
    void drop(const Connection& connection);
    void teardown();
    std::size_t unpairedCount() const;
    // Wrong codes: per address and overall.
    bool lockedOut(const std::string& address) const;
    void noteWrongCode(const std::string& address);

    // What the phone is shown and what its swipes do, until those are built.
    void pushCurrentMenu(const Connection& connection);
    void syncCompassWatch();

    mutable std::mutex storeMutex_;  // `store_` is written on the main thread, read on the queue
    Store store_;
    bool storeLoaded_ = false;
    platform::SerialQueue* queue_;
    std::uint16_t port_ = kPort;
    std::shared_ptr<platform::TcpListener> listener_;
    Connection paired_;
    std::map<const platform::TcpConnection*, Connection> connections_;
    std::map<const platform::TcpConnection*, std::string> buffers_;
    PhoneMenu menu_;
    std::vector<std::string> folderPath_;
    struct Lockout {
        int wrong = 0;
        double lockSeconds = 60;
        double until = 0;
    };
    std::map<std::string, Lockout> lockouts_;
    std::deque<double> recentWrong_;
    double everyoneLockedUntil_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
