#include "Platform/foundation/Coding.h"

#include <gtest/gtest.h>

namespace {

using platform::DecodingError;
using platform::Json;
using platform::JsonReader;

enum class Mode { toggle, hold, smart };

struct Record {
    std::string label;
    std::optional<std::int64_t> slot;
    double scale = 1;
    bool enabled = true;
    std::vector<std::string> tags;
    Mode mode = Mode::toggle;

    static Record fromJSON(const JsonReader& r) {
        Record x;
        x.label = r.required<std::string>("label");
        x.slot = r.optional<std::int64_t>("slot");
        x.scale = r.value<double>("scale", 1);
        x.enabled = r.value<bool>("enabled", true);
        x.tags = r.value<std::vector<std::string>>("tags", {});
        x.mode = r.value<Mode>("mode", Mode::toggle);
        return x;
    }
    Json toJSON() const {
        Json j = {{"label", label}, {"scale", scale}, {"enabled", enabled},
                  {"tags", platform::toJson(tags)}, {"mode", platform::toJson(mode)}};
        if (slot) j["slot"] = *slot;
        return j;
    }
    bool operator==(const Record&) const = default;
};

}  // namespace

template <>
struct platform::EnumTable<Mode> {
    static constexpr std::array entries{std::pair{Mode::toggle, std::string_view{"toggle"}},
                                        std::pair{Mode::hold, std::string_view{"hold"}},
                                        std::pair{Mode::smart, std::string_view{"smart"}}};
};

namespace {

// A table of documents, and either the decoded record or the failing path.
TEST(Coding, DecodingRules) {
    struct Case {
        const char* name;
        const char* json;
        const char* failingPath;  // nullptr: decodes
    };
    const Case cases[] = {
        {"minimal", R"({"label":"a"})", nullptr},
        {"null optional reads as missing", R"({"label":"a","slot":null,"scale":null})", nullptr},
        {"unknown keys ignored", R"({"label":"a","future":{"x":[1,2]}})", nullptr},
        {"whole double reads as integer", R"({"label":"a","slot":2.0})", nullptr},
        {"integer reads as double", R"({"label":"a","scale":3})", nullptr},
        {"missing required key", R"({"slot":1})", "label"},
        {"null required key", R"({"label":null})", "label"},
        {"number for a string", R"({"label":5})", "label"},
        {"string for a number", R"({"label":"a","slot":"1"})", "slot"},
        {"fraction for an integer", R"({"label":"a","slot":1.5})", "slot"},
        {"number for a Boolean", R"({"label":"a","enabled":1})", "enabled"},
        {"string for a Boolean", R"({"label":"a","enabled":"true"})", "enabled"},
        {"integer past int64", R"({"label":"a","slot":9223372036854775808})", "slot"},
        {"double past int64", R"({"label":"a","slot":1e19})", "slot"},
        {"wrong element type", R"({"label":"a","tags":["x",2]})", "tags[1]"},
        {"object for an array", R"({"label":"a","tags":{}})", "tags"},
        {"unknown raw value", R"({"label":"a","mode":"sticky"})", "mode"},
        {"not an object", R"([1])", ""},
    };
    for (const auto& c : cases) {
        try {
            platform::decodeJson<Record>(c.json);
            EXPECT_EQ(c.failingPath, nullptr) << c.name << ": decoded but should fail";
        } catch (const DecodingError& e) {
            ASSERT_NE(c.failingPath, nullptr) << c.name << ": " << e.what();
            EXPECT_EQ(e.codingPath(), c.failingPath) << c.name << ": " << e.what();
        }
    }
}

TEST(Coding, IntegersAreExactAtTheEdges) {
    auto r = platform::decodeJson<Record>(R"({"label":"a","slot":9223372036854775807})");
    EXPECT_EQ(r.slot, INT64_MAX);
    r = platform::decodeJson<Record>(R"({"label":"a","slot":-9223372036854775808})");
    EXPECT_EQ(r.slot, INT64_MIN);
    Json small = Json::parse("300");
    EXPECT_THROW(JsonReader(small).decode<std::int8_t>(), DecodingError);
    Json negative = Json::parse("-1");
    EXPECT_THROW(JsonReader(negative).decode<std::uint32_t>(), DecodingError);
}

TEST(Coding, DepthCapRefusesHostileNesting) {
    std::string ok = std::string(512, '[') + std::string(512, ']');
    EXPECT_NO_THROW(platform::parseJson(ok));
    std::string deep = std::string(513, '[') + std::string(513, ']');
    EXPECT_THROW(platform::parseJson(deep), DecodingError);
    // Brackets inside strings do not count.
    std::string quoted = "[\"" + std::string(2000, '[') + "\"]";
    EXPECT_NO_THROW(platform::parseJson(quoted));
    std::string huge = std::string(100000, '{');
    EXPECT_THROW(platform::parseJson(huge), DecodingError);
}

TEST(Coding, MalformedTextIsADecodingError) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1}}", "\"\xff\""})
        EXPECT_THROW(platform::parseJson(bad), DecodingError) << bad;
}

TEST(Coding, PrettyWriterIsSortedIndentedAndStable) {
    Record r{"Copy — ✓", 3, 0.7 * 0.75, false, {"b", "a"}, Mode::smart};
    std::string text = platform::writeJsonPretty(r.toJSON());
    EXPECT_EQ(text,
              "{\n"
              "  \"enabled\": false,\n"
              "  \"label\": \"Copy — ✓\",\n"
              "  \"mode\": \"smart\",\n"
              "  \"scale\": 0.5249999999999999,\n"
              "  \"slot\": 3,\n"
              "  \"tags\": [\n"
              "    \"b\",\n"
              "    \"a\"\n"
              "  ]\n"
              "}");
    Record back = platform::decodeJson<Record>(text);
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.scale, 0.7 * 0.75);  // exactly, not approximately
    EXPECT_EQ(platform::writeJsonPretty(back.toJSON()), text);
    EXPECT_EQ(platform::writeJsonCompact(Json::parse(text)),
              R"({"enabled":false,"label":"Copy — ✓","mode":"smart","scale":0.5249999999999999,"slot":3,"tags":["b","a"]})");
    EXPECT_EQ(platform::writeJsonPretty(Json::object()), "{}");
    EXPECT_EQ(platform::writeJsonPretty(Json::array()), "[]");
}

TEST(Coding, DoublesRoundTripExactly) {
    const double values[] = {0.1, 1.0 / 3, 2.0, -0.0, 1e-300, 1.7976931348623157e308, 123456.789,
                             5e-324, 9007199254740993.0, -2.5};
    for (double v : values) {
        std::string text = platform::formatJsonDouble(v);
        Json back = platform::parseJson(text);
        EXPECT_EQ(JsonReader(back).decode<double>(), v) << text;
    }
    EXPECT_EQ(platform::formatJsonDouble(2.0), "2");
    EXPECT_EQ(platform::formatJsonDouble(0.5), "0.5");
    EXPECT_EQ(platform::formatJsonDouble(std::nan("")), "null");
}

TEST(Coding, ControlCharactersAreEscaped) {
    Json s = std::string("a\"b\\c\n\t\x01");
    EXPECT_EQ(platform::writeJsonCompact(s), R"("a\"b\\c\n\t\u0001")");
    // Invalid UTF-8 (a stray byte, an overlong form, a surrogate) is replaced, so output reads back.
    Json bad = std::string("x\xff\xC0\xAF\xED\xA0\x80✓");
    std::string text = platform::writeJsonCompact(bad);
    EXPECT_EQ(platform::parseJson(text).get<std::string>(), "x\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD✓");
}

}  // namespace

namespace platform {
namespace {

TEST(Coding, Iso8601DatesAreWholeSecondsInUtc) {
    const Date at{1797452030};  // 2026-12-16T20:13:50Z
    EXPECT_EQ(encodeIso8601Date(at), Json("2026-12-16T20:13:50Z"));
    EXPECT_EQ(encodeIso8601Date(at.adding(0.75)), Json("2026-12-16T20:13:50Z"));
    const auto read = [](const Json& value) { return decodeIso8601Date(JsonReader(value, "savedAt")); };
    EXPECT_EQ(read(Json("2026-12-16T20:13:50Z")), at);
    EXPECT_EQ(read(Json("2026-12-16T22:13:50+02:00")), at);
    for (const Json& bad : {Json("2026-12-16T20:13:50.500Z"), Json("2026-12-16"), Json(1797452030),
                            Json(nullptr), Json(""), Json("9999-12-31T23:00:00-02:00"),
                            Json("0001-01-01T00:30:00+01:00")}) {
        try {
            read(bad);
            ADD_FAILURE() << bad.dump();
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.codingPath(), "savedAt") << bad.dump();
        }
    }
}

}  // namespace
}  // namespace platform
