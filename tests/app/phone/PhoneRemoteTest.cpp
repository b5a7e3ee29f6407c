#include "Kestramond/phone/PhoneRemote.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace {

using kestramond::PhoneRemote;
using kestramond::StandInCalls;
using nlohmann::json;

// A phone on loopback: sends lines, collects the lines it is sent and whether the Mac closed.
// What it hears is kept apart, so a receive that completes after the phone is gone is harmless.
class PhoneClient {
    struct Heard {
        std::vector<std::string> lines;
        bool closed = false;
        std::string pending;
    };

public:
    PhoneClient(platform::SerialQueue& queue, std::uint16_t port) {
        std::string error;
        connection_ = platform::TcpConnection::connect("127.0.0.1", port, error);
        EXPECT_TRUE(connection_) << error;
        if (!connection_) return;
        connection_->start(queue);
        read(connection_, heard_);
    }
    ~PhoneClient() {
        if (connection_) connection_->cancel();
    }
    void sendRaw(const std::string& bytes) { connection_->send(bytes, nullptr); }
    void send(const json& message) { sendRaw(message.dump() + "\n"); }
    void close() { connection_->cancel(); }

private:
    std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();

public:
    std::vector<std::string>& lines = heard_->lines;
    bool& closed = heard_->closed;

private:
    static void read(const std::shared_ptr<platform::TcpConnection>& connection,
                     const std::shared_ptr<Heard>& heard) {
        std::weak_ptr<platform::TcpConnection> weak = connection;
        connection->receive(1, 65536, [weak, heard](std::string data, bool complete,
                                                    std::optional<std::string> error) {
            heard->pending += data;
            for (std::size_t feed; (feed = heard->pending.find('\n')) != std::string::npos;) {
                heard->lines.push_back(heard->pending.substr(0, feed));
                heard->pending.erase(0, feed + 1);
            }
            auto strong = weak.lock();
            if (complete || error || !strong)
                heard->closed = true;
            else
                read(strong, heard);
        });
    }
    std::shared_ptr<platform::TcpConnection> connection_;
};

class PhoneRemoteTest : public platform::testing::PlatformFixture {
protected:
    PhoneRemote& remote() { return PhoneRemote::shared(); }
    std::string code() { return remote().store().code; }
    void turnOn() {
        remote().setPortForTesting(0);
        remote().setEnabled(true);
        ASSERT_NE(remote().boundPort(), 0);
    }
    std::unique_ptr<PhoneClient> phone() {
        return std::make_unique<PhoneClient>(queue, remote().boundPort());
    }
    // Waits for the phone's `count`-th line and returns it.
    std::string lineOf(PhoneClient& p, std::size_t count = 1) {
        EXPECT_TRUE(waitUntil([&] { return p.lines.size() >= count; }, 10));
        return p.lines.size() >= count ? p.lines[count - 1] : "";
    }
    std::unique_ptr<PhoneClient> pairedPhone(const std::string& name = "Pixel") {
        auto p = phone();
        p->send({{"t", "hello"}, {"code", code()}, {"name", name}});
        EXPECT_EQ(json::parse(lineOf(*p))["t"], "welcome");
        return p;
    }
    // Whether the log has the line, once the queues have run.
    bool logged(const std::string& line) {
        return waitUntil([&] { return capture->contains(line); }, 10);
    }
    void SetUp() override {
        PlatformFixture::SetUp();
        capture.emplace();
    }
    void TearDown() override {
        capture.reset();
        PlatformFixture::TearDown();
    }
    platform::SerialQueue queue{"phone-test-client"};
    std::optional<kestramond::testing::LogCapture> capture;
};

// This test verifies the state file decodes as a whole or not at all, keeps a stored four-digit
// code, writes a fresh one at once otherwise, and is readable by its owner alone.
TEST_F(PhoneRemoteTest, TheStateFileDecodesWholeOrFallsBackWithAFreshCodeSavedAtOnce) {
    struct Case {
        const char* file;
        bool enabled;
        const char* keptCode;  // null: a fresh code
        double minTravel;
    } cases[] = {
        {R"({"enabled":true,"code":"0042","minTravel":80})", true, "0042", 80},
        {R"({"enabled":true,"code":"0042"})", false, nullptr, 60},
        {R"({"enabled":true,"code":"123","minTravel":80})", true, nullptr, 80},
        {R"({"enabled":true,"code":"12345","minTravel":80})", true, nullptr, 80},
        {R"({"enabled":"yes","code":"0042","minTravel":80})", false, nullptr, 60},
        {"not json", false, nullptr, 60},
        {nullptr, false, nullptr, 60},
    };
    for (const Case& c : cases) {
        const auto path = remote().storeURL();
        std::filesystem::remove(path);
        if (c.file) platform::Files::write(path, c.file);
        platform::ResetHooks::runAll();
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        const PhoneRemote::Store store = remote().store();
        EXPECT_EQ(store.enabled, c.enabled);
        EXPECT_EQ(store.minTravel, c.minTravel);
        if (c.keptCode)
            EXPECT_EQ(store.code, c.keptCode);
        else
            EXPECT_TRUE(store.code.size() == 4 &&
                        store.code.find_first_not_of("0123456789") == std::string::npos)
                << store.code;
        const json saved = json::parse(platform::Files::read(path).bytes, nullptr, false);
        EXPECT_EQ(saved, store.toJSON());
        struct stat facts {};
        ASSERT_EQ(::stat(path.c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 0777, 0600u);
    }
}

// This test verifies pairing over loopback: a wrong code is denied and closed, only the paired
// phone's messages act, lines are cut at line feeds across receives, and the code never reaches
// the log.
TEST_F(PhoneRemoteTest, APhonePairsAndOnlyItsFinishedSwipesAct) {
    remote().setCodeForTesting("0427");
    turnOn();
    EXPECT_TRUE(logged("[PHONE] listening on :" + std::to_string(remote().boundPort())));

    auto stranger = phone();
    stranger->send({{"t", "swipe"}, {"deg", 90}, {"mag", 100}, {"phase", "end"}});
    stranger->send({{"t", "hello"}, {"code", "0428"}, {"name", "Eve"}});
    EXPECT_EQ(lineOf(*stranger), R"({"t":"denied"})");
    advance(0.2);
    EXPECT_TRUE(waitUntil([&] { return stranger->closed; }, 10));
    EXPECT_TRUE(logged("[PHONE] pairing denied (wrong code)"));

    auto p = phone();
    // A hello split over two sends, preceded by an empty line and a line that is not an object.
    p->sendRaw("\n[1,2]\n{\"t\":\"hel");
    p->sendRaw("lo\",\"code\":\"0427\",\"name\":\"Pix\\u0007el\"}\n");
    EXPECT_EQ(json::parse(lineOf(*p))["t"], "welcome");
    EXPECT_TRUE(logged("[PHONE] paired 'Pixel'"));

    // Two lines in one send: a swipe still moving, then the same swipe finished.
    p->sendRaw(json{{"t", "swipe"}, {"deg", 90}, {"mag", 100}, {"phase", "move"}}.dump() + "\n" +
               json{{"t", "swipe"}, {"deg", 45}, {"mag", 120}, {"phase", "end"}}.dump() + "\n");
    EXPECT_TRUE(waitUntil([] { return StandInCalls::contains("PhoneRemote.handleLift 45 120"); }, 10));
    EXPECT_EQ(StandInCalls::count("PhoneRemote.handleLift 90 100"), 0u);
    p->send({{"t", "swipe"}, {"deg", "90"}, {"mag", 100}, {"phase", "end"}});
    p->send({{"t", "pad"}, {"a", "tap"}});
    EXPECT_TRUE(waitUntil([] { return StandInCalls::contains("PhoneTrackpad.handle tap"); }, 10));
    EXPECT_EQ(StandInCalls::count("PhoneRemote.handleLift 90 100"), 0u);

    for (const std::string& line : capture->messages())
        EXPECT_EQ(line.find("0427"), std::string::npos) << line;
}

// This test verifies a second phone with the right code takes the pairing over: the first stays
// connected but is ignored, and its leaving does not unpair the second.
TEST_F(PhoneRemoteTest, ALaterPhoneTakesThePairingAndTheFirstOnesDropLeavesItPaired) {
    turnOn();
    auto first = pairedPhone("one");
    auto second = pairedPhone("two");
    first->send({{"t", "swipe"}, {"deg", 10}, {"mag", 100}, {"phase", "end"}});
    first->close();
    second->send({{"t", "swipe"}, {"deg", 20}, {"mag", 100}, {"phase", "end"}});
    EXPECT_TRUE(waitUntil([] { return StandInCalls::contains("PhoneRemote.handleLift 20 100"); }, 10));
    EXPECT_EQ(StandInCalls::count("PhoneRemote.handleLift 10 100"), 0u);
    EXPECT_FALSE(capture->contains("[PHONE] phone disconnected"));
    EXPECT_TRUE(remote().paired());

    second->close();
    EXPECT_TRUE(logged("[PHONE] phone disconnected"));
    EXPECT_FALSE(remote().paired());
}

// This test verifies the guards on peers: a line past the cap closes its connection, a peer that
// never pairs is closed after its grace, and wrong codes lock an address out, longer each time.
TEST_F(PhoneRemoteTest, OverlongLinesIdlePeersAndRepeatedWrongCodesAreShutOut) {
    turnOn();
    auto flood = phone();
    flood->sendRaw(std::string(PhoneRemote::kMaxLineBytes + 10, 'x'));
    EXPECT_TRUE(waitUntil([&] { return flood->closed; }, 10));

    auto idle = phone();
    EXPECT_FALSE(waitUntil([&] { return idle->closed; }, 0.1));
    advance(PhoneRemote::kUnpairedSeconds);
    EXPECT_TRUE(waitUntil([&] { return idle->closed; }, 10));

    auto tryCode = [&](const std::string& attempt) {
        auto p = phone();
        p->send({{"t", "hello"}, {"code", attempt}});
        const std::string reply = lineOf(*p);
        advance(0.2);
        return json::parse(reply)["t"].get<std::string>();
    };
    const std::string wrong = code() == "0000" ? "1111" : "0000";
    for (double lock : {60.0, 120.0}) {
        SCOPED_TRACE(lock);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(tryCode(wrong), "denied");
        EXPECT_EQ(tryCode(code()), "denied") << "locked out";
        advance(lock - 1);
        EXPECT_EQ(tryCode(code()), "denied") << "still locked out";
        advance(1);
        if (lock == 120.0) {
            EXPECT_EQ(tryCode(code()), "welcome");
        }
    }
}

// This test verifies switching off closes the phone's connection and forgets the pairing, and
// switching on again keeps the code.
TEST_F(PhoneRemoteTest, SwitchingOffClosesThePhoneAndOnAgainKeepsTheCode) {
    turnOn();
    const std::string before = code();
    auto p = pairedPhone();
    remote().setEnabled(false);
    EXPECT_TRUE(logged("[PHONE] listener stopped (toggle off)"));
    EXPECT_TRUE(waitUntil([&] { return p->closed; }, 10));
    EXPECT_FALSE(remote().paired());
    EXPECT_EQ(remote().boundPort(), 0);
    turnOn();
    EXPECT_EQ(code(), before);
    EXPECT_EQ(json::parse(platform::Files::read(remote().storeURL()).bytes)["enabled"], true);
}

}  // namespace
