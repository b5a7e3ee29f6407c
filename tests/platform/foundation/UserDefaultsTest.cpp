#include "Platform/foundation/UserDefaults.h"

#include <functional>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::Files;
using platform::UserDefaults;
using Strings = std::vector<std::string>;

class UserDefaultsTest : public platform::testing::PlatformFixture {
protected:
    std::filesystem::path file() { return home() / "prefs" / "com.example.test.json"; }
    std::unique_ptr<UserDefaults> open() {
        return UserDefaults::persistent("com.example.test", file());
    }
    // A domain over no file yet that then set "kept" to 1.
    std::unique_ptr<UserDefaults> openAfreshKeepingOne() {
        if (Files::exists(file())) {
            EXPECT_TRUE(Files::remove(file()));
        }
        auto defaults = open();
        defaults->set("kept", std::int64_t{1});
        return defaults;
    }
};

// Each kind of value: false, 0, "" and [] are values, not absence, in memory and after the file is
// read again by a new instance.
TEST_F(UserDefaultsTest, AbsentKeysDifferFromFalseAndZeroAndSurviveAReload) {
    auto defaults = open();
    {
        defaults->set("diagnosticLog", false);
        defaults->set("launchCount", std::int64_t{0});
        defaults->set("crashPromptAt", 0.0);
        defaults->set("scale", 2.0);
        defaults->set("ratio", 0.75);
        defaults->set("KestramondProbes", "");
        defaults->set("recents", Strings{});
        defaults->set("channels", Strings{"CHORD", "TRAIL"});
        defaults->set("removed", true);
        defaults->remove("removed");
    }
    auto reloaded = open();
    for (const UserDefaults* d : {defaults.get(), reloaded.get()}) {
        SCOPED_TRACE(d == defaults.get() ? "in memory" : "reloaded");
        EXPECT_EQ(d->boolean("diagnosticLog"), false);
        EXPECT_EQ(d->integer("launchCount"), 0);
        EXPECT_EQ(d->doubleValue("crashPromptAt"), 0.0);
        EXPECT_EQ(d->doubleValue("scale"), 2.0);
        EXPECT_EQ(d->integer("scale"), 2);
        EXPECT_EQ(d->doubleValue("ratio"), 0.75);
        EXPECT_EQ(d->integer("ratio"), std::nullopt);
        EXPECT_EQ(d->string("KestramondProbes"), "");
        EXPECT_EQ(d->stringArray("recents"), Strings{});
        EXPECT_EQ(d->stringArray("channels"), (Strings{"CHORD", "TRAIL"}));
        for (const char* absent : {"removed", "neverSet"}) {
            EXPECT_FALSE(d->contains(absent)) << absent;
            EXPECT_EQ(d->boolean(absent), std::nullopt) << absent;
            EXPECT_EQ(d->integer(absent), std::nullopt) << absent;
            EXPECT_EQ(d->string(absent), std::nullopt) << absent;
        }
    }
}

TEST_F(UserDefaultsTest, AValueOfAnotherKindReadsAsAbsent) {
    auto defaults = UserDefaults::inMemory("test");
    defaults->set("flag", std::int64_t{1});
    defaults->set("name", "Kestramond");
    EXPECT_EQ(defaults->boolean("flag"), std::nullopt);
    EXPECT_EQ(defaults->integer("name"), std::nullopt);
    EXPECT_EQ(defaults->stringArray("name"), std::nullopt);
    EXPECT_EQ(defaults->object("flag"), UserDefaults::Value(std::int64_t{1}));
}

TEST_F(UserDefaultsTest, NonFiniteDoublesAreRefused) {
    auto defaults = UserDefaults::inMemory("test");
    defaults->set("volume", 0.5);
    defaults->set("volume", std::numeric_limits<double>::quiet_NaN());
    defaults->set("volume", std::numeric_limits<double>::infinity());
    EXPECT_EQ(defaults->doubleValue("volume"), 0.5);
    defaults->set("levels", UserDefaults::Numbers{{"a", 0.5}});
    defaults->set("levels", UserDefaults::Numbers{{"a", 0.2}, {"b", -HUGE_VAL}});
    EXPECT_EQ(defaults->numbers("levels"), (UserDefaults::Numbers{{"a", 0.5}}));
}

// A dictionary of numbers round-trips; read from a file, values of other kinds are left out and
// the rest kept.
TEST_F(UserDefaultsTest, NumberDictionariesKeepTheirNumbers) {
    auto defaults = open();
    defaults->set("appVolumeLevels", UserDefaults::Numbers{{"com.a", 0.25}, {"com.b", 1}});
    EXPECT_EQ(open()->numbers("appVolumeLevels"),
              (UserDefaults::Numbers{{"com.a", 0.25}, {"com.b", 1}}));
    EXPECT_EQ(open()->object("appVolumeLevels"),
              UserDefaults::Value(UserDefaults::Numbers{{"com.a", 0.25}, {"com.b", 1}}));

    auto mixed = UserDefaults::inMemory(
        "test", R"({"levels": {"a": 0.5, "b": "loud", "c": null, "d": 3, "e": {"x": 1}},
                   "list": [1], "empty": {}})");
    EXPECT_EQ(mixed->numbers("levels"), (UserDefaults::Numbers{{"a", 0.5}, {"d", 3}}));
    EXPECT_EQ(mixed->object("levels"), std::nullopt);
    EXPECT_EQ(mixed->numbers("list"), std::nullopt);
    EXPECT_EQ(mixed->numbers("empty"), UserDefaults::Numbers{});
    EXPECT_EQ(mixed->numbers("absent"), std::nullopt);
}

TEST_F(UserDefaultsTest, ChangesPostANotificationNamingTheKey) {
    std::vector<std::string> keys;
    platform::NotificationCenter::default_().addObserver(
        std::string(UserDefaults::didChangeNotification), [&](const platform::Notification& n) {
            keys.push_back(n.value<std::string>("key").value_or("?"));
        });
    auto defaults = UserDefaults::inMemory("test");
    defaults->set("touchScopeOn", true);
    defaults->remove("touchScopeOn");
    defaults->remove("touchScopeOn");  // nothing to remove: no change
    EXPECT_EQ(keys, (Strings{"touchScopeOn", "touchScopeOn"}));
}

// A file that does not parse is kept beside itself before anything replaces it.
TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptBeforeItIsReplaced) {
    ASSERT_TRUE(Files::createDirectories(file().parent_path()));
    ASSERT_TRUE(Files::write(file(), "{ broken"));
    auto defaults = open();
    defaults->set("calibrationDone", true);

    auto names = Files::list(file().parent_path()).value_or(Strings{});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "com.example.test.json");
    EXPECT_EQ(names[1], "com.example.test.json.bak-decodefail-" +
                            platform::backupStamp(clock().now(), platform::TimeZone::current()));
    EXPECT_EQ(Files::read(file().parent_path() / names[1]).bytes, "{ broken");
    EXPECT_EQ(open()->boolean("calibrationDone"), true);
}

TEST_F(UserDefaultsTest, StandardDomainLivesInApplicationSupportOutsideTests) {
    // The fixture's standard domain is in memory: nothing reaches the disk.
    UserDefaults::standard().set("diagnosticLog", true);
    EXPECT_FALSE(Files::exists(platform::Paths::applicationSupport()));

    auto stored = UserDefaults::persistent("com.kestramond.app");
    stored->set("diagnosticLog", true);
    EXPECT_TRUE(Files::exists(platform::Paths::applicationSupport() / "Preferences" /
                              "com.kestramond.app.json"));
}

// This test verifies suites: another program's domain read by name with its values as stored
// (dictionaries of dictionaries), none for a name the desktop does not have.
TEST_F(UserDefaultsTest, SuitesAreReadByNameWithTheirNestedValues) {
    EXPECT_EQ(UserDefaults::suite("com.example.nothing"), nullptr);
    UserDefaults::setSuite("com.example.prefs",
                           UserDefaults::inMemory("com.example.prefs",
                                                  R"({"Keys": {"64": {"on": true, "p": [1, 2]}}})"));
    const auto suite = UserDefaults::suite("com.example.prefs");
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->json("Keys"), platform::Json::parse(R"({"64": {"on": true, "p": [1, 2]}})"));
    EXPECT_EQ(suite->json("Other"), std::nullopt);
    UserDefaults::setSuite("com.example.prefs", nullptr);
    EXPECT_EQ(UserDefaults::suite("com.example.prefs"), nullptr);
    // The simulated desktop has the system's keyboard shortcuts.
    ASSERT_NE(UserDefaults::suite("com.apple.symbolichotkeys"), nullptr);
    EXPECT_TRUE(UserDefaults::suite("com.apple.symbolichotkeys")->json("AppleSymbolicHotKeys"));
}

}  // namespace

namespace {

// Two processes of this user share one file (a newer copy starting while the older one quits):
// neither writes back a stale copy of the other's keys, and a removal removes only its own key.
TEST_F(UserDefaultsTest, EachChangeIsMergedIntoWhatAnotherProcessWrote) {
    auto older = open();
    auto newer = open();
    older->set("stripSession", "two strips");
    older->set("gone", 1.0);
    newer->set("touchScopeOn", true);
    older->remove("gone");

    auto reread = open();
    EXPECT_EQ(reread->string("stripSession"), "two strips");
    EXPECT_EQ(reread->boolean("touchScopeOn"), true);
    EXPECT_FALSE(reread->contains("gone"));
}

// The values stay in memory between changes; what another writer did to the file since this
// domain last wrote it is read before the next change goes in: a file put in its place, one
// rewritten in place, one removed.
TEST_F(UserDefaultsTest, AChangeTakesInWhatAnotherWriterDidToTheFileSince) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> meanwhile;
        std::optional<std::int64_t> kept, theirs;
    };
    const Case cases[] = {
        {"untouched", [](const auto&) {}, 1, std::nullopt},
        {"replaced",
         [](const auto& f) { ASSERT_TRUE(Files::writeAtomically(f, R"({"theirs": 3})")); },
         std::nullopt, 3},
        {"rewritten in place",
         [](const auto& f) { ASSERT_TRUE(Files::write(f, R"({"kept": 5, "theirs": 3})")); }, 5, 3},
        {"removed", [](const auto& f) { ASSERT_TRUE(Files::remove(f)); }, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ours = openAfreshKeepingOne();
        c.meanwhile(file());
        ours->set("mine", std::int64_t{2});
        auto reread = open();
        for (const UserDefaults* d : {ours.get(), reread.get()}) {
            EXPECT_EQ(d->integer("kept"), c.kept);
            EXPECT_EQ(d->integer("theirs"), c.theirs);
            EXPECT_EQ(d->integer("mine"), 2);
        }
    }
}

// A change set for later is read at once but reaches the file only when its delay is over, with
// the next plain change, or as the instance goes, merged like any change with what another writer
// put in the file meanwhile; a removal before then stays removed.
TEST_F(UserDefaultsTest, AChangeSetForLaterReachesTheFileWhenItsDelayIsOver) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<UserDefaults>&)> then;
        std::optional<std::int64_t> opens;
    };
    const Case cases[] = {
        {"its delay over", [this](auto&) { advance(2); }, 7},
        {"a plain change", [](auto& d) { d->set("other", true); }, 7},
        {"the instance gone", [](auto& d) { d.reset(); }, 7},
        {"written out at the quit", [](auto& d) { d->writeWaiting(); }, 7},
        {"removed meanwhile", [this](auto& d) { d->remove("opens"); advance(2); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ours = openAfreshKeepingOne();
        ours->setLater("opens", std::int64_t{7}, 2);
        EXPECT_EQ(ours->integer("opens"), 7);
        ASSERT_TRUE(Files::writeAtomically(file(), R"({"kept": 1, "theirs": 3})"));
        advance(1.5);
        EXPECT_FALSE(open()->contains("opens")) << "written before its delay";
        c.then(ours);
        auto reread = open();
        EXPECT_EQ(reread->integer("opens"), c.opens);
        EXPECT_EQ(reread->integer("theirs"), 3);
        if (ours) {
            EXPECT_EQ(ours->integer("opens"), c.opens);
        }
    }
}

// The file reader on its own: what a domain file's bytes hold, or nothing.
TEST_F(UserDefaultsTest, TheFileReaderTakesOneObjectAndNothingElse) {
    auto read = UserDefaults::inMemory("com.example.test", R"({"count": 3, "name": "Play"})");
    EXPECT_EQ(read->integer("count"), 3);
    EXPECT_EQ(read->string("name"), "Play");
    for (const char* bytes : {"[1, 2]", "\"text\"", "{\"count\": 3", ""}) {
        auto none = UserDefaults::inMemory("com.example.test", bytes);
        EXPECT_FALSE(none->contains("count")) << bytes;
        none->set("count", std::int64_t{1});  // still an ordinary in-memory domain
        EXPECT_EQ(none->integer("count"), 1);
    }
    EXPECT_FALSE(Files::exists(file())) << "nothing is written";
}

}  // namespace
