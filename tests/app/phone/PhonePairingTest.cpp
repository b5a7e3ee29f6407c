// Pairing against guessing and against strangers who would keep the user's phone out, over
// loopback as peers on the network would reach it (each from an address of its own).

#include <algorithm>
#include <string>
#include <vector>

#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/phone/PhonePairingGate.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "tests/app/phone/PhoneFixture.h"

namespace {

using kestramond::FiredToast;
using kestramond::PhonePairingGate;
using kestramond::PhoneRemote;
using kestramond::testing::PhoneClient;
using kestramond::testing::PhoneRemoteTest;
using nlohmann::json;

constexpr double kSpacing = PhonePairingGate::kWrongCodeSpacingSeconds;

class PhonePairingTest : public PhoneRemoteTest {
protected:
    // Says hello with the code from the address; the phone stays to be read.
    std::unique_ptr<PhoneClient> hello(const std::string& attempt, const std::string& from,
                                       const std::string& name = "phone") {
        auto p = phone(from);
        p->send({{"t", "hello"}, {"code", attempt}, {"name", name}});
        return p;
    }
    // The kind of the phone's first answer ("welcome", "denied").
    std::string answer(PhoneClient& p) {
        const json reply = json::parse(lineOf(p), nullptr, false);
        return reply.is_object() && reply.contains("t") ? reply["t"].get<std::string>() : "";
    }
    // Whether the phone has been answered at all, once the queues have run.
    bool answered(PhoneClient& p) {
        return waitUntil([&] { return !p.lines.empty(); }, 0.1);
    }
    std::string wrongCode() { return code() == "0000" ? "1111" : "0000"; }
    std::string savedCode() {
        return json::parse(platform::Files::read(remote().storeURL()).bytes, nullptr, false)["code"]
            .get<std::string>();
    }
};

// This test verifies pairing is accepted only while the code is on screen: a phone with the right
// code is denied while it is not, knocks then are answered at once and cost the code nothing, and
// a phone pairs the moment the user shows the code; hiding it again refuses the next phone and
// keeps the paired one.
TEST_F(PhonePairingTest, PairingIsAcceptedOnlyWhileTheCodeShows) {
    turnOn();
    const std::string stored = code();
    auto early = hello(stored, "127.0.0.2");
    EXPECT_EQ(answer(*early), "denied");
    EXPECT_TRUE(logged("[PHONE] pairing denied (pairing not open)"));
    for (int i = 0; i < 2 * PhonePairingGate::kWrongCodesBeforeNewCode; ++i) {
        auto knock = hello(wrongCode(), "127.0.0." + std::to_string(10 + i));
        EXPECT_EQ(answer(*knock), "denied") << "answered at once, without waiting its turn";
    }
    EXPECT_EQ(code(), stored) << "nothing was looked at, so the code stands";

    remote().setCodeShowing(true);
    auto p = hello(stored, "127.0.0.3", "Pixel");
    EXPECT_EQ(answer(*p), "welcome");
    EXPECT_TRUE(logged("[PHONE] paired 'Pixel'"));

    remote().setCodeShowing(false);
    auto late = hello(stored, "127.0.0.4");
    EXPECT_EQ(answer(*late), "denied");
    EXPECT_TRUE(remote().paired());
    EXPECT_EQ(swipe(*p, 45), json({{"t", "empty"}, {"slot", 1}})) << "the paired phone stays";
}

// This test verifies guessing: wrong codes count across every sender, one is looked at per
// spacing whoever sends it, and the third in a row replaces the code (saved at once), tells the
// user where the tries came from and rebuilds what shows it; the old code is then wrong and the
// new one pairs. No code reaches the log.
TEST_F(PhonePairingTest, WrongCodesFromAnySendersReplaceTheCodeAndTellWhereTheyCameFrom) {
    remote().setCodeForTesting("0427");
    turnOn();
    remote().setCodeShowing(true);
    int codeChanges = 0;
    auto token = platform::NotificationCenter::default_().addObserver(
        PhoneRemote::kCodeChangedNotification, [&](const platform::Notification&) { ++codeChanges; });

    auto first = hello("1111", "127.0.0.2");
    EXPECT_EQ(answer(*first), "denied");
    auto second = hello("2222", "127.0.0.3");
    EXPECT_FALSE(answered(*second)) << "the next code waits for the spacing";
    advance(kSpacing - 0.5);
    EXPECT_FALSE(answered(*second));
    advance(0.5);
    EXPECT_EQ(answer(*second), "denied");
    auto third = hello("3333", "127.0.0.4");
    advance(kSpacing);
    EXPECT_EQ(answer(*third), "denied");

    EXPECT_TRUE(logged("[PHONE] new pairing code after 3 wrong codes from 127.0.0.2, 127.0.0.3, "
                       "127.0.0.4"));
    const std::string fresh = code();
    EXPECT_NE(fresh, "0427");
    EXPECT_TRUE(waitUntil([&] { return savedCode() == fresh; }, 10));
    EXPECT_TRUE(waitUntil([&] { return codeChanges == 1; }, 10));
    EXPECT_TRUE(waitUntil(
        [&] {
            return FiredToast::capsuleText() ==
                   "3 wrong phone pairing codes from 127.0.0.2, 127.0.0.3, 127.0.0.4 — the code "
                   "was replaced";
        },
        10));

    advance(kSpacing);
    auto stale = hello("0427", "127.0.0.5");
    EXPECT_EQ(answer(*stale), "denied") << "the replaced code no longer pairs";
    advance(kSpacing);
    auto phone = hello(fresh, "127.0.0.5", "Pixel");
    EXPECT_EQ(answer(*phone), "welcome");

    platform::NotificationCenter::default_().removeObserver(token);
    for (const std::string& line : capture->messages()) {
        EXPECT_EQ(line.find("0427"), std::string::npos) << line;
        EXPECT_EQ(line.find(fresh), std::string::npos) << line;
    }
}

// This test verifies strangers cannot keep the user's phone out: one address holds at most two
// unpaired seats; with every seat taken, the phone puts out the oldest idle peer of whoever holds
// the most; and wrong codes from many addresses at once lock nobody out: the phone waits only
// behind the hellos that came before it from addresses that had guessed nothing, its hello keeps
// the code that showed when it came though guesses replace it meanwhile, and guessers trying
// again wait behind it.
TEST_F(PhonePairingTest, StrangersCannotKeepTheUsersPhoneFromPairing) {
    turnOn();
    remote().setCodeShowing(true);
    const std::size_t addresses = PhoneRemote::kMaxUnpaired / PhoneRemote::kMaxUnpairedPerAddress;
    std::vector<std::unique_ptr<PhoneClient>> idle;
    for (std::size_t a = 0; a < addresses; ++a)
        for (int i = 0; i < 8; ++i) idle.push_back(phone("127.0.0." + std::to_string(a + 2)));
    auto countClosed = [&] {
        return std::size_t(std::count_if(idle.begin(), idle.end(), [](auto& p) { return p->closed; }));
    };
    EXPECT_TRUE(waitUntil([&] { return countClosed() == addresses * 6; }, 10))
        << "two seats per address";
    auto first = hello(code(), "127.0.0.99", "Pixel");
    EXPECT_EQ(answer(*first), "welcome") << "a newcomer finds a seat though all were taken";
    EXPECT_TRUE(waitUntil([&] { return idle[0]->closed; }, 10)) << "the oldest idle peer went";
    EXPECT_EQ(countClosed(), addresses * 6 + 1);
    first->close();
    EXPECT_TRUE(waitUntil([&] { return !remote().paired(); }, 10));
    idle.clear();
    advance(PhoneRemote::kUnpairedSeconds);

    // Twenty-one wrong codes from twenty-one addresses, each sent as soon as the last is
    // answered: they take their turns, and lock nobody out.
    for (int i = 1; i <= 21; ++i) {
        auto guesser = hello(wrongCode(), "127.0.1." + std::to_string(i));
        EXPECT_EQ(answer(*guesser), "denied") << i;
        if (i < 21) advance(kSpacing);
    }
    // A guesser tries again before the phone says hello: the phone, which guessed nothing, has
    // the next turn.
    auto again = hello(wrongCode(), "127.0.1.1");
    EXPECT_FALSE(answered(*again)) << "the spacing after the last wrong code";
    auto p = hello(code(), "127.0.0.99", "Pixel");
    int turns = 0;
    for (; turns < 3 && !answered(*p); ++turns) advance(kSpacing);
    EXPECT_EQ(answer(*p), "welcome") << "no lockout keeps the phone out";
    EXPECT_LE(turns, 1);
    // The guesser's second try is looked at after the phone's hello, not before.
    EXPECT_EQ(answer(*again), "denied");
    const std::vector<std::string> lines = capture->messages();
    const auto paired = std::find(lines.rbegin(), lines.rend(), "[PHONE] paired 'Pixel'");
    ASSERT_NE(paired, lines.rend());
    EXPECT_EQ(std::count(lines.begin(), paired.base(), "[PHONE] pairing denied (wrong code)"), 21);
    EXPECT_TRUE(logged("[PHONE] paired 'Pixel'"));
    EXPECT_NE(capture->startingWith("[PHONE] new pairing code after 3 wrong codes").size(), 0u);
    advance(PhoneRemote::kUnpairedSeconds);
    EXPECT_TRUE(remote().paired());
    EXPECT_EQ(swipe(*p, 45), json({{"t", "empty"}, {"slot", 1}}));
}

}  // namespace
