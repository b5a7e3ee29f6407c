#include "Kestramond/phone/PhoneRemote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/phone/PhoneDisplayStream.h"
#include "Kestramond/phone/PhoneLogText.h"
#include "Kestramond/phone/PhoneTrackpad.h"
#include "Platform/foundation/Files.h"
#include "Platform/network/ServiceAdvertiser.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {
namespace {

using json = nlohmann::json;

constexpr int kPhoneWrongCodesBeforeLock = 5;
constexpr std::size_t kPhoneWrongCodesPerMinute = 20;

// Drawn from the system's random source, uniform over 0000…9999.
std::string phoneFreshCode() {
    std::random_device source;
    char text[8];
    std::snprintf(text, sizeof text, "%04d", std::uniform_int_distribution<int>(0, 9999)(source));
    return text;
}

// Takes as long for every code of the stored length.
bool phoneCodesEqual(const std::string& given, const std::string& stored) {
    if (given.size() != stored.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < stored.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ stored[i]);
    return difference == 0;
}

std::optional<double> phoneNumber(const json& message, const char* key) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

}  // namespace

json PhoneRemote::Store::toJSON() const {
    return json{{"enabled", enabled}, {"code", code}, {"minTravel", minTravel}};
}

std::optional<PhoneRemote::Store> PhoneRemote::Store::fromJSON(const json& value) {
    if (!value.is_object()) return std::nullopt;
    auto enabled = value.find("enabled");
    auto code = value.find("code");
    auto minTravel = value.find("minTravel");
    if (enabled == value.end() || !enabled->is_boolean() || code == value.end() ||
        !code->is_string() || minTravel == value.end() || !minTravel->is_number())
        return std::nullopt;
    return Store{enabled->get<bool>(), code->get<std::string>(), minTravel->get<double>()};
}

PhoneRemote& PhoneRemote::shared() {
    static PhoneRemote& instance = *[] {
        auto* made = new PhoneRemote;
        platform::ResetHooks::add("PhoneRemote", [made] { made->resetForTest(); });
        return made;
    }();
    // After a reset the state file is read again on the next use, not during the reset.
    if (!instance.storeLoaded_) {
        instance.loadStore();
        instance.observe();
    }
    return instance;
}

PhoneRemote::PhoneRemote() : queue_(new platform::SerialQueue(kQueueLabel)) {}

std::filesystem::path PhoneRemote::storeURL() const {
    return AppPaths::configDir() / "phone-remote.json";
}

void PhoneRemote::loadStore() {
    storeLoaded_ = true;
    Store loaded;
    platform::FileContents contents = platform::Files::read(storeURL());
    if (contents.ok()) {
        // The code is a secret: a file that others could read is tightened.
        ::chmod(storeURL().c_str(), 0600);
        json parsed = json::parse(contents.bytes, nullptr, false);
        if (auto store = Store::fromJSON(parsed)) loaded = *store;
    }
    {
        std::lock_guard lock(storeMutex_);
        store_ = loaded;
    }
    if (loaded.code.size() != 4) {
        {
            std::lock_guard lock(storeMutex_);
            store_.code = phoneFreshCode();
        }
        save();
    }
}

void PhoneRemote::resetForTest() {
    if (listener_) listener_->cancel();
    listener_.reset();
    for (auto& entry : connections_) entry.second->cancel();
    connections_.clear();
    buffers_.clear();
    setPaired(nullptr);
    menu_ = {};
    folderPath_.clear();
    lastCompassTarget_.reset();
    compassWatch_.invalidate();
    compassWatch_ = {};
    rosettePNG_.reset();
    appMarkPNG_.reset();
    appIconCache_.clear();
    if (configObserver_) platform::NotificationCenter::default_().removeObserver(*configObserver_);
    configObserver_.reset();
    lockouts_.clear();
    recentWrong_.clear();
    everyoneLockedUntil_ = 0;
    // The advertiser of the run that made it is gone with it.
    advert_.reset();
    port_ = kPort;
    storeLoaded_ = false;
}

PhoneRemote::Store PhoneRemote::store() const {
    std::lock_guard lock(storeMutex_);
    return store_;
}

void PhoneRemote::setCodeForTesting(std::string code) {
    std::lock_guard lock(storeMutex_);
    store_.code = std::move(code);
}

std::uint16_t PhoneRemote::boundPort() const {
    return listener_ ? listener_->port() : 0;
}

void PhoneRemote::save() {
    const std::string bytes = store().toJSON().dump();
    const std::filesystem::path path = storeURL();
    platform::Files::createDirectories(path.parent_path());
    // The code is a secret: the file is made readable by its owner alone before anything is
    // written into it (a replaced file keeps these bits).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    platform::Files::writeAtomically(path, bytes);
}

PhoneRemote::Connection PhoneRemote::paired() const {
    std::lock_guard lock(pairedMutex_);
    return paired_;
}

void PhoneRemote::setPaired(Connection connection) {
    std::lock_guard lock(pairedMutex_);
    paired_ = std::move(connection);
}

void PhoneRemote::startIfEnabled() {
    // One listener at a time: a second start while one runs would fail to bind the port.
    if (!store().enabled || listener_) return;
    std::string error;
    auto listener = platform::TcpListener::create(port_, error);
    if (!listener) {
        DebugLog::write("[PHONE] listener start failed: " + error);
        return;
    }
    listener->setNewConnectionHandler([this](Connection connection) { accept(connection); });
    listener->setStateHandler([](platform::TcpListener::State state, const std::string& failure) {
        if (state == platform::TcpListener::State::failed)
            DebugLog::write("[PHONE] listener failed: " + failure);
    });
    listener->start(*queue_);
    listener_ = listener;
    DebugLog::write("[PHONE] listening on :" + std::to_string(listener->port()));
    // Asking the network's daemon may take a moment: it is done on the queue, and a machine
    // without one keeps the listener, reachable by address.
    const platform::ServiceAdvert advert{
        std::string(kServiceNamePrefix) +
            platform::ServiceAdvertiser::shared().computerName().value_or("Mac"),
        kServiceType, listener->port()};
    queue_->async([this, advert] {
        std::string error;
        advert_ = platform::ServiceAdvertiser::shared().advertise(advert, error);
        if (!advert_) DebugLog::write("[PHONE] service not advertised: " + error);
    });
    const std::string code = store().code;
    platform::MainQueue::async(
        [code] { FiredToast::showInfo("Phone remote on — code " + code, 1.6, false); });
}

void PhoneRemote::setEnabled(bool on) {
    {
        std::lock_guard lock(storeMutex_);
        store_.enabled = on;
    }
    save();
    if (on) {
        startIfEnabled();
        return;
    }
    if (listener_) listener_->cancel();
    listener_.reset();
    // The connections belong to the queue: they are closed there.
    queue_->async([this] { teardown(); });
    DebugLog::write("[PHONE] listener stopped (toggle off)");
}

void PhoneRemote::teardown() {
    if (advert_) platform::ServiceAdvertiser::shared().withdraw(*advert_);
    advert_.reset();
    auto closing = std::move(connections_);
    connections_.clear();
    buffers_.clear();
    const bool hadPhone = paired_ != nullptr;
    setPaired(nullptr);
    for (auto& entry : closing) entry.second->cancel();
    if (hadPhone) {
        platform::MainQueue::async([this] {
            syncCompassWatch();
            PhoneDisplayStream::shared().stop();
        });
    }
}

std::size_t PhoneRemote::unpairedCount() const {
    return connections_.size() - (paired_ && connections_.count(paired_.get()) ? 1 : 0);
}

void PhoneRemote::accept(const Connection& connection) {
    if (unpairedCount() >= kMaxUnpaired) {
        connection->cancel();
        return;
    }
    connections_[connection.get()] = connection;
    buffers_[connection.get()] = {};
    std::weak_ptr<platform::TcpConnection> weak = connection;
    connection->setStateHandler(
        [this, weak](platform::TcpConnection::State state, const std::string&) {
            if (state != platform::TcpConnection::State::failed &&
                state != platform::TcpConnection::State::cancelled)
                return;
            if (auto strong = weak.lock()) drop(strong);
        });
    connection->start(*queue_);
    queue_->asyncAfter(kUnpairedSeconds, [this, weak] {
        auto strong = weak.lock();
        if (strong && connections_.count(strong.get()) && paired_ != strong) strong->cancel();
    });
    receiveLoop(connection);
}

void PhoneRemote::receiveLoop(const Connection& connection) {
    std::weak_ptr<platform::TcpConnection> weak = connection;
    connection->receive(
        1, 65536, [this, weak](std::string data, bool complete, std::optional<std::string> error) {
            auto strong = weak.lock();
            if (!strong || !connections_.count(strong.get())) return;
            if (!data.empty()) ingest(data, strong);
            if (complete || error) {
                strong->cancel();
            } else if (connections_.count(strong.get())) {
                receiveLoop(strong);
            }
        });
}

void PhoneRemote::ingest(const std::string& data, const Connection& connection) {
    buffers_[connection.get()] += data;
    for (;;) {
        auto buffer = buffers_.find(connection.get());
        if (buffer == buffers_.end()) return;
        const std::size_t feed = buffer->second.find('\n');
        if (feed == std::string::npos) {
            // A peer that never ends its line is not buffered without end.
            if (buffer->second.size() > kMaxLineBytes) {
                buffers_.erase(buffer);
                connection->cancel();
            }
            return;
        }
        if (feed > kMaxLineBytes) {
            buffers_.erase(buffer);
            connection->cancel();
            return;
        }
        std::string line = buffer->second.substr(0, feed);
        buffer->second.erase(0, feed + 1);
        handle(line, connection);
    }
}

void PhoneRemote::handle(const std::string& line, const Connection& connection) {
    json message = json::parse(line, nullptr, false);
    if (!message.is_object()) return;
    auto kind = message.find("t");
    if (kind == message.end() || !kind->is_string()) return;
    const std::string& t = kind->get_ref<const std::string&>();
    if (t == "hello") {
        handleHello(message, connection);
        return;
    }
    if (paired_ != connection) return;
    if (t == "swipe") {
        auto phase = message.find("phase");
        auto deg = phoneNumber(message, "deg");
        auto mag = phoneNumber(message, "mag");
        if (phase == message.end() || *phase != "end" || !deg || !mag) return;
        const double degrees = *deg, magnitude = *mag;
        platform::MainQueue::async(
            [this, degrees, magnitude, connection] { handleLift(degrees, magnitude, connection); });
    } else if (t == "pad") {
        // Only the fields the trackpad reads, and only plain values: copying whatever else the
        // phone nested into the message could run the stack out.
        json pad = json::object();
        for (const char* key : {"a", "dx", "dy", "n", "dir"})
            if (auto found = message.find(key); found != message.end() && found->is_primitive())
                pad[key] = *found;
        platform::MainQueue::async([pad] { PhoneTrackpad::shared().handle(pad); });
    } else if (t == "display") {
        handleDisplay(message, connection);
    }
}

void PhoneRemote::handleHello(const json& message, const Connection& connection) {
    auto codeField = message.find("code");
    const std::string code =
        codeField != message.end() && codeField->is_string() ? codeField->get<std::string>() : "";
    auto nameField = message.find("name");
    const std::string name = nameField != message.end() && nameField->is_string()
                                 ? nameField->get<std::string>()
                                 : "phone";
    const std::string address = connection->remoteAddress();
    // A locked-out peer is refused before its code is looked at.
    const bool locked = lockedOut(address);
    if (locked || !phoneCodesEqual(code, store().code)) {
        if (!locked) noteWrongCode(address);
        DebugLog::write("[PHONE] pairing denied (wrong code)");
        send(json{{"t", "denied"}}, connection);
        std::weak_ptr<platform::TcpConnection> weak = connection;
        queue_->asyncAfter(0.2, [weak] {
            if (auto strong = weak.lock()) strong->cancel();
        });
        return;
    }
    lockouts_.erase(address);
    setPaired(connection);
    DebugLog::write("[PHONE] paired '" + phoneLoggable(name) + "'");
    platform::MainQueue::async([this, connection] {
        installStreamControl(connection->remoteAddress());
        menu_ = PhoneMenu::compass();
        folderPath_.clear();
        pushCurrentMenu(connection);
    });
}

void PhoneRemote::handleDisplay(const json& message, const Connection& connection) {
    auto on = message.find("on");
    const bool wantOn = on != message.end() && on->is_boolean() && on->get<bool>();
    auto integer = [&message](const char* key, long long fallback) {
        auto found = message.find(key);
        return found != message.end() && found->is_number_integer() ? found->get<long long>()
                                                                    : fallback;
    };
    const long long width = integer("w", 1179), height = integer("h", 2556);
    std::weak_ptr<platform::TcpConnection> weak = connection;
    platform::MainQueue::async([this, wantOn, width, height, weak] {
        auto& stream = PhoneDisplayStream::shared();
        if (!wantOn) {
            stream.stop();
            return;
        }
        if (stream.hasVirtualDisplay() && stream.hasListener() &&
            stream.targetW() == PhoneDisplayStream::clampSide(width) &&
            stream.targetH() == PhoneDisplayStream::clampSide(height))
            return;
        if (stream.start(width, height)) return;
        if (auto strong = weak.lock())
            reply(json{{"type", "display"},
                       {"on", false},
                       {"reason",
                        "Allow Screen Recording for " + std::string(BuildInfo::kProductName) +
                            " in System Settings › Privacy & Security to mirror this Mac"}},
                  strong);
    });
}

void PhoneRemote::installStreamControl(const std::string& address) {
    auto& stream = PhoneDisplayStream::shared();
    // Video connections are taken only from the phone that paired.
    stream.setPeerAddress(address);
    std::weak_ptr<bool> alive = alive_;
    stream.sendControl = [this, alive](const json& message) {
        if (!alive.lock()) return;
        queue_->async([this, alive, message] {
            if (alive.lock() && paired_) send(message, paired_);
        });
    };
}

bool PhoneRemote::lockedOut(const std::string& address) const {
    const double now = platform::Clock::shared().uptime();
    if (now < everyoneLockedUntil_) return true;
    auto found = lockouts_.find(address);
    return found != lockouts_.end() && now < found->second.until;
}

void PhoneRemote::noteWrongCode(const std::string& address) {
    const double now = platform::Clock::shared().uptime();
    Lockout& lockout = lockouts_[address];
    if (++lockout.wrong >= kPhoneWrongCodesBeforeLock) {
        lockout.until = now + lockout.lockSeconds;
        lockout.lockSeconds *= 2;
        lockout.wrong = 0;
    }
    recentWrong_.push_back(now);
    while (!recentWrong_.empty() && recentWrong_.front() <= now - 60) recentWrong_.pop_front();
    if (recentWrong_.size() > kPhoneWrongCodesPerMinute) {
        everyoneLockedUntil_ = now + 60;
        recentWrong_.clear();
    }
}

void PhoneRemote::send(const json& message, const Connection& connection) {
    if (!connection) return;
    std::string line;
    try {
        line = message.dump();
    } catch (const json::exception&) {
        return;
    }
    line.push_back('\n');
    connection->send(std::move(line), [](std::optional<std::string>) {});
}

void PhoneRemote::drop(const Connection& connection) {
    connections_.erase(connection.get());
    buffers_.erase(connection.get());
    if (paired_ != connection) return;
    setPaired(nullptr);
    DebugLog::write("[PHONE] phone disconnected");
    platform::MainQueue::async([this] {
        syncCompassWatch();
        PhoneDisplayStream::shared().stop();
    });
}

void PhoneRemote::reply(json message, const Connection& connection) {
    queue_->async([this, message = std::move(message), connection] { send(message, connection); });
}

}  // namespace kestramond
