#include <sys/stat.h>

#include "Kestramond/phone/PhonePairingGate.h"
#include "Platform/foundation/Files.h"
#include "Platform/network/TcpListener.h"
#include "Platform/runtime/ResetHooks.h"
#include "tests/app/phone/PhoneFixture.h"

namespace {

using kestramond::PhoneRemote;
using kestramond::testing::PhoneRemoteTest;
using nlohmann::json;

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
    remote().setCodeShowing(true);
    EXPECT_TRUE(logged("[PHONE] listening on :" + std::to_string(remote().boundPort())));

    auto stranger = phone();
    stranger->send({{"t", "swipe"}, {"deg", 90}, {"mag", 100}, {"phase", "end"}});
    stranger->send({{"t", "hello"}, {"code", "0428"}, {"name", "Eve"}});
    EXPECT_EQ(lineOf(*stranger), R"({"t":"denied"})");
    advance(0.2);
    EXPECT_TRUE(waitUntil([&] { return stranger->closed; }, 10));
    EXPECT_TRUE(logged("[PHONE] pairing denied (wrong code)"));
    // After a wrong code the next one is looked at a moment later.
    advance(kestramond::PhonePairingGate::kWrongCodeSpacingSeconds);

    auto p = phone();
    // A hello split over two sends, preceded by an empty line and a line that is not an object.
    p->sendRaw("\n[1,2]\n{\"t\":\"hel");
    p->sendRaw("lo\",\"code\":\"0427\",\"name\":\"Pix\\u0007el\"}\n");
    EXPECT_EQ(json::parse(lineOf(*p))["t"], "welcome");
    EXPECT_TRUE(logged("[PHONE] paired 'Pixel'"));

    // Two lines in one send: a swipe still moving, then the same swipe finished.
    p->sendRaw(json{{"t", "swipe"}, {"deg", 90}, {"mag", 100}, {"phase", "move"}}.dump() + "\n" +
               json{{"t", "swipe"}, {"deg", 45}, {"mag", 120}, {"phase", "end"}}.dump() + "\n");
    // Only the finished one acts: up-right on the compass is an empty seat.
    EXPECT_EQ(messageOf(*p, 2), json({{"t", "empty"}, {"slot", 1}}));
    // A mistyped direction is ignored; the next swipe's answer is the next line.
    p->send({{"t", "swipe"}, {"deg", "90"}, {"mag", 100}, {"phase", "end"}});
    EXPECT_EQ(swipe(*p, 225), json({{"t", "empty"}, {"slot", 5}}));
    EXPECT_EQ(p->lines.size(), 3u);
    EXPECT_EQ(stranger->lines.size(), 1u) << "a stranger's swipe gets nothing";
    // A pad message acts on its own fields; whatever else is nested in it, however deep, is
    // left where it is.
    const std::size_t depth = 32000;
    p->sendRaw(R"({"t":"pad","a":"tap","n":2,"x":)" + std::string(depth, '[') +
               std::string(depth, ']') + "}\n");
    EXPECT_TRUE(logged("[PAD] tap 2 finger(s)"));

    for (const std::string& line : capture->messages())
        EXPECT_EQ(line.find("0427"), std::string::npos) << line;
}

// This test verifies a second phone with the right code takes the pairing over: the first stays
// connected but is ignored, and its leaving does not unpair the second.
TEST_F(PhoneRemoteTest, ALaterPhoneTakesThePairingAndTheFirstOnesDropLeavesItPaired) {
    turnOn();
    auto first = pairedPhone("one");
    auto second = pairedPhone("two");
    first->send({{"t", "swipe"}, {"deg", 45}, {"mag", 100}, {"phase", "end"}});
    EXPECT_EQ(swipe(*second, 135), json({{"t", "empty"}, {"slot", 7}}));
    first->close();
    EXPECT_EQ(swipe(*second, 225), json({{"t", "empty"}, {"slot", 5}}));
    EXPECT_EQ(first->lines.size(), 1u) << "the first phone is no longer answered";
    EXPECT_FALSE(capture->contains("[PHONE] phone disconnected"));
    EXPECT_TRUE(remote().paired());

    second->close();
    EXPECT_TRUE(logged("[PHONE] phone disconnected"));
    EXPECT_FALSE(remote().paired());
}

// This test verifies the guards on peers: a line past the cap closes its connection, and a peer
// that never says hello is closed after its grace.
TEST_F(PhoneRemoteTest, OverlongLinesAndIdlePeersAreShutOut) {
    turnOn();
    auto flood = phone();
    flood->sendRaw(std::string(PhoneRemote::kMaxLineBytes + 10, 'x'));
    EXPECT_TRUE(waitUntil([&] { return flood->closed; }, 10));

    auto idle = phone();
    EXPECT_FALSE(waitUntil([&] { return idle->closed; }, 0.1));
    advance(PhoneRemote::kUnpairedSeconds);
    EXPECT_TRUE(waitUntil([&] { return idle->closed; }, 10));
}

// This test verifies switching off closes the phone's connection and forgets the pairing,
// switching on again keeps the code, and switching on twice keeps one listener.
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
    // A second switch-on while listening keeps the one listener.
    const std::uint16_t port = remote().boundPort();
    remote().setEnabled(true);
    EXPECT_EQ(remote().boundPort(), port);
    remote().setEnabled(false);
    // The log is written in order: once the second stop is in, so is every earlier line.
    EXPECT_TRUE(waitUntil(
        [&] { return capture->startingWith("[PHONE] listener stopped").size() == 2; }, 10));
    EXPECT_EQ(capture->startingWith("[PHONE] listening on :").size(), 2u);
    EXPECT_TRUE(capture->startingWith("[PHONE] listener start failed").empty());
}

// This test verifies the service is advertised under the computer's name while the remote is
// on, and that a machine that cannot advertise it keeps the listener, reachable by address.
TEST_F(PhoneRemoteTest, TheServiceIsAdvertisedWhileOnAndItsRefusalKeepsTheListener) {
    turnOn();
    const std::vector<platform::ServiceAdvert> expected{
        {"Kestramond DEV @ Studio", "_kestramond-remote._tcp", remote().boundPort()}};
    EXPECT_TRUE(waitUntil([&] { return advertiser.live() == expected; }, 10));
    remote().setEnabled(false);
    EXPECT_TRUE(waitUntil([&] { return advertiser.live().empty(); }, 10));

    advertiser.refuseWith("the daemon is not running");
    advertiser.setComputerName(std::nullopt);
    turnOn();
    EXPECT_TRUE(logged("[PHONE] service not advertised: the daemon is not running"));
    pairedPhone();
    advertiser.refuseWith(std::nullopt);
    remote().setEnabled(false);
    turnOn();
    ASSERT_TRUE(waitUntil([&] { return !advertiser.live().empty(); }, 10));
    EXPECT_EQ(advertiser.live()[0].name, "Kestramond DEV @ Mac");
}

// This test verifies a slow network daemon holds nothing up: while the advert waits for its
// answer a phone pairs and is answered, and the advert follows once the daemon answers.
TEST_F(PhoneRemoteTest, ASlowAdvertHoldsUpNoPhoneMessage) {
    advertiser.holdAdverts(true);
    turnOn();
    EXPECT_TRUE(waitUntil([&] { return advertiser.heldCalls() == 1; }, 10));
    auto p = pairedPhone();
    EXPECT_EQ(swipe(*p, 45), json({{"t", "empty"}, {"slot", 1}}));
    EXPECT_TRUE(advertiser.live().empty());
    advertiser.holdAdverts(false);
    EXPECT_TRUE(waitUntil([&] { return advertiser.live().size() == 1; }, 10));
    remote().setEnabled(false);
    EXPECT_TRUE(waitUntil([&] { return advertiser.live().empty(); }, 10));
}

// This test verifies switching on, off and on again on one fixed port keeps listening there:
// the first listener is gone before the second binds, and a second switch-on binds nothing.
TEST_F(PhoneRemoteTest, OnOffOnListensOnTheSamePortAgain) {
    std::string error;
    auto probe = platform::TcpListener::create(0, error);
    ASSERT_TRUE(probe) << error;
    const std::uint16_t port = probe->port();
    probe->cancel();
    probe.reset();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        remote().setPortForTesting(port);
        remote().setEnabled(true);
        remote().setEnabled(true);
        EXPECT_EQ(remote().boundPort(), port);
        pairedPhone();
        remote().setEnabled(false);
    }
    EXPECT_TRUE(waitUntil(
        [&] { return capture->startingWith("[PHONE] listener stopped").size() == 3; }, 10));
    EXPECT_EQ(capture->startingWith("[PHONE] listening on :").size(), 3u);
    EXPECT_TRUE(capture->startingWith("[PHONE] listener start failed").empty());
}

}  // namespace
