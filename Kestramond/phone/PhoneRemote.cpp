#include "Kestramond/phone/PhoneRemote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <tuple>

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

// The addresses named when the user is told of wrong codes; the rest are counted.
constexpr std::size_t kPhoneAddressesNamed = 4;

// Drawn from the system's random source, uniform over 0000…9999; never `unlike` when given.
std::string phoneFreshCode(const std::string& unlike = {}) {
    std::random_device source;
    for (;;) {
        char text[8];
        std::snprintf(text, sizeof text, "%04d",
                      std::uniform_int_distribution<int>(0, 9999)(source));
        if (text != unlike) return text;
    }
}

// "127.0.0.2, 127.0.0.3 and 2 more".
std::string phoneAddressList(const std::vector<std::string>& addresses) {
    std::string out;
    for (std::size_t i = 0; i < addresses.size() && i < kPhoneAddressesNamed; ++i)
        out += (i ? ", " : "") + phoneLoggable(addresses[i]);
    if (addresses.size() > kPhoneAddressesNamed)
        out += " and " + std::to_string(addresses.size() - kPhoneAddressesNamed) + " more";
    return out;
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

PhoneRemote::PhoneRemote()
    : queue_(new platform::SerialQueue(kQueueLabel)),
      advertQueue_(new platform::SerialQueue(kAdvertQueueLabel)) {}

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
    acceptOrder_.clear();
    accepted_ = 0;
    gate_.reset();
    gate_.setCodeShowing(false);
    checkArmed_ = false;
    closedLoggedAt_ = -1e9;
    // The advertiser of the run that made it is gone with it; nothing may still be asking it.
    advertQueue_->sync([this] { advert_.reset(); });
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
    // Asking the network's daemon may take a moment: it is done on a queue of its own, so the
    // phones' messages never wait for it, and a machine without one keeps the listener,
    // reachable by address.
    const std::uint16_t port = listener->port();
    // It may wait out the daemon's time-out: always on a thread of its own, even where the other
    // queues are run by hand, so that nothing that runs them waits with it.
    advertQueue_->setMode(platform::SerialQueue::Mode::thread);
    advertQueue_->async([this, port] {
        const platform::ServiceAdvert advert{
            std::string(kServiceNamePrefix) +
                platform::ServiceAdvertiser::shared().computerName().value_or("Mac"),
            kServiceType, port};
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
    // Withdrawn from here, so it comes after this run's advert and before the next one's.
    advertQueue_->async([this] {
        if (advert_) platform::ServiceAdvertiser::shared().withdraw(*advert_);
        advert_.reset();
    });
    // The connections belong to the queue: they are closed there.
    queue_->async([this] { teardown(); });
    DebugLog::write("[PHONE] listener stopped (toggle off)");
}

void PhoneRemote::teardown() {
    auto closing = std::move(connections_);
    connections_.clear();
    buffers_.clear();
    acceptOrder_.clear();
    gate_.reset();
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

std::size_t PhoneRemote::unpairedFrom(const std::string& address) const {
    std::size_t count = 0;
    for (const auto& entry : connections_)
        if (entry.second != paired_ && entry.second->remoteAddress() == address) ++count;
    return count;
}

bool PhoneRemote::makeRoom(const std::string& newcomer) {
    std::map<std::string, std::size_t> held;
    for (const auto& entry : connections_)
        if (entry.second != paired_) ++held[entry.second->remoteAddress()];
    // Idle before waiting; then whoever guessed wrong most, holds the most, came first.
    auto rank = [&](const Connection& c) {
        const std::string& address = c->remoteAddress();
        return std::make_tuple(gate_.waits(c.get()), -gate_.wrongFrom(address),
                               -static_cast<long long>(held[address]), acceptOrder_[c.get()]);
    };
    Connection victim;
    for (const auto& entry : connections_) {
        if (entry.second == paired_) continue;
        if (!victim || rank(entry.second) < rank(victim)) victim = entry.second;
    }
    if (!victim) return false;
    // A waiting hello is put out only for a newcomer with fewer wrong codes, or where its
    // address keeps another one in the line.
    const std::string& address = victim->remoteAddress();
    if (gate_.waits(victim.get()) && held[address] < 2 &&
        gate_.wrongFrom(address) <= gate_.wrongFrom(newcomer))
        return false;
    drop(victim);
    victim->cancel();
    return true;
}

void PhoneRemote::accept(const Connection& connection) {
    // Strangers cannot hold every seat: a few per address, and a newcomer puts out an idle peer
    // of whoever holds the most, or the hello of someone who guessed wrong more often.
    if (unpairedFrom(connection->remoteAddress()) >= kMaxUnpairedPerAddress ||
        (unpairedCount() >= kMaxUnpaired && !makeRoom(connection->remoteAddress()))) {
        connection->cancel();
        return;
    }
    connections_[connection.get()] = connection;
    buffers_[connection.get()] = {};
    acceptOrder_[connection.get()] = ++accepted_;
    std::weak_ptr<platform::TcpConnection> weak = connection;
    connection->setStateHandler(
        [this, weak](platform::TcpConnection::State state, const std::string&) {
            if (state != platform::TcpConnection::State::failed &&
                state != platform::TcpConnection::State::cancelled)
                return;
            if (auto strong = weak.lock()) drop(strong);
        });
    connection->start(*queue_);
    // A peer that never says hello goes after its grace; one whose hello waits for its turn
    // is answered first.
    queue_->asyncAfter(kUnpairedSeconds, [this, weak] {
        auto strong = weak.lock();
        if (strong && connections_.count(strong.get()) && paired_ != strong &&
            !gate_.waits(strong.get()))
            strong->cancel();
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
    // The paired phone saying hello again is shown its ring again.
    if (connection == paired_) {
        pair(connection, name);
        return;
    }
    // While the code is not on screen nothing is looked at, so nothing can be learnt.
    if (!gate_.codeShowing()) {
        deny(connection, "pairing not open");
        return;
    }
    if (!gate_.offer({connection.get(), connection->remoteAddress(), code, name, store().code}))
        return;
    checkHellos();
}

void PhoneRemote::checkHellos() {
    const double now = platform::Clock::shared().uptime();
    while (auto hello = gate_.next(now)) {
        auto found = connections_.find(static_cast<const platform::TcpConnection*>(hello->peer));
        if (found == connections_.end()) continue;
        const Connection connection = found->second;
        if (!gate_.codeShowing()) {
            deny(connection, "pairing not open");
            continue;
        }
        if (phoneCodesEqual(hello->code, hello->expected)) {
            gate_.notePaired();
            pair(connection, hello->name);
            continue;
        }
        deny(connection, "wrong code");
        if (auto from = gate_.noteWrong(hello->address, now)) replaceCode(*from);
    }
    const std::optional<double> at = gate_.nextCheckAt(now);
    if (!at || checkArmed_) return;
    checkArmed_ = true;
    std::weak_ptr<bool> alive = alive_;
    queue_->asyncAfter(*at - now, [this, alive] {
        if (!alive.lock()) return;
        checkArmed_ = false;
        checkHellos();
    });
}

void PhoneRemote::deny(const Connection& connection, const std::string& why) {
    // A stranger knocking while pairing is closed is logged now and then, not per knock.
    const double now = platform::Clock::shared().uptime();
    if (why != "pairing not open" || now - closedLoggedAt_ >= kUnpairedSeconds) {
        if (why == "pairing not open") closedLoggedAt_ = now;
        DebugLog::write("[PHONE] pairing denied (" + why + ")");
    }
    send(json{{"t", "denied"}}, connection);
    std::weak_ptr<platform::TcpConnection> weak = connection;
    queue_->asyncAfter(0.2, [weak] {
        if (auto strong = weak.lock()) strong->cancel();
    });
}

void PhoneRemote::pair(const Connection& connection, const std::string& name) {
    setPaired(connection);
    DebugLog::write("[PHONE] paired '" + phoneLoggable(name) + "'");
    platform::MainQueue::async([this, connection] {
        installStreamControl(connection->remoteAddress());
        menu_ = PhoneMenu::compass();
        folderPath_.clear();
        pushCurrentMenu(connection);
    });
}

void PhoneRemote::replaceCode(const std::vector<std::string>& from) {
    // The old code stops at once, here on the queue; the file and the user follow on the main
    // thread.
    {
        std::lock_guard lock(storeMutex_);
        store_.code = phoneFreshCode(store_.code);
    }
    const std::string where = phoneAddressList(from);
    const std::string count = std::to_string(PhonePairingGate::kWrongCodesBeforeNewCode);
    DebugLog::write("[PHONE] new pairing code after " + count + " wrong codes from " + where);
    platform::MainQueue::async([this, where, count] {
        save();
        FiredToast::showInfo(
            count + " wrong phone pairing codes from " + where + " — the code was replaced", 4,
            false);
        platform::NotificationCenter::default_().post(kCodeChangedNotification);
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
    acceptOrder_.erase(connection.get());
    gate_.forget(connection.get());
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
