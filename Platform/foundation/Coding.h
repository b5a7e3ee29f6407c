#pragma once

// The JSON rules every stored record follows, over nlohmann::json:
// - a missing key and a key holding null read alike (`optional`), a required key that is
//   missing fails with its coding path;
// - strict types: a string for a number, a number for a Boolean, 1.5 for an integer fail;
//   integers are exact 64-bit and range-checked; a whole double such as 2.0 reads as an integer;
// - nesting deeper than `kMaxDepth` fails cleanly;
// - one writer for every file: sorted keys, two-space indent, shortest round-trip doubles,
//   whole numbers without ".0". The same value always gives the same bytes.

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/foundation/Date.h"
#include "Platform/foundation/Json.h"
#include "Platform/foundation/Uuid.h"

namespace platform {

using Json = nlohmann::json;

inline constexpr int kMaxJsonDepth = 512;

// A decoding failure. `codingPath` reads like "menus.universal.layers[0].slices[2].label".
class DecodingError : public std::runtime_error {
public:
    DecodingError(std::string codingPath, std::string description);
    const std::string& codingPath() const { return codingPath_; }
    const std::string& description() const { return description_; }

private:
    std::string codingPath_;
    std::string description_;
};

// Parses text into a JSON value; refuses malformed text, invalid UTF-8 and nesting past the cap.
Json parseJson(std::string_view text);

// Pretty form: sorted keys, two-space indent, "key": value, no trailing newline.
std::string writeJsonPretty(const Json& value);
// Compact form: no white space at all.
std::string writeJsonCompact(const Json& value);
// Shortest text that reads back to the same double; whole values print without ".0".
std::string formatJsonDouble(double value);

// An enum with raw strings gets its table by specializing this:
//   template <> struct platform::EnumTable<Mode> {
//       static constexpr std::array entries{std::pair{Mode::a, std::string_view{"a"}}, ...};
//   };
template <class E>
struct EnumTable;

template <class E>
concept TabledEnum = std::is_enum_v<E> && requires { EnumTable<E>::entries; };

template <TabledEnum E>
constexpr std::string_view enumName(E value) {
    for (const auto& [e, name] : EnumTable<E>::entries)
        if (e == value) return name;
    return {};
}

template <TabledEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    for (const auto& [e, n] : EnumTable<E>::entries)
        if (n == name) return e;
    return std::nullopt;
}

class JsonReader;

template <class T>
concept JsonDecodable = requires(const JsonReader& r) {
    { T::fromJSON(r) } -> std::convertible_to<T>;
};

template <class T>
concept JsonEncodable = requires(const T& v) {
    { v.toJSON() } -> std::convertible_to<Json>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

// A read-only view of one JSON value and where it sits in the document.
class JsonReader {
public:
    explicit JsonReader(const Json& value, std::string path = {})
        : value_(&value), path_(std::move(path)) {}

    const Json& json() const { return *value_; }
    const std::string& codingPath() const { return path_; }

    bool isNull() const { return value_->is_null(); }
    bool isObject() const { return value_->is_object(); }
    bool isArray() const { return value_->is_array(); }

    // The key is there, even holding null.
    bool hasKey(std::string_view key) const;
    // The key is there and not null.
    bool contains(std::string_view key) const;
    // The keys of an object, sorted.
    std::vector<std::string> keys() const;

    // The value under `key`; a missing key reads as null. Fails when this is not an object.
    JsonReader operator[](std::string_view key) const;
    // Element `index` of an array. Fails when this is not an array or the index is past its end.
    JsonReader at(std::size_t index) const;
    // Element count of an array. Fails when this is not an array.
    std::size_t size() const;

    // Decodes this value as T.
    template <class T>
    T decode() const;

    // A required key: missing or null fails.
    template <class T>
    T required(std::string_view key) const {
        JsonReader child = (*this)[key];
        if (!hasKey(key)) child.fail("No value associated with key \"" + std::string(key) + "\".");
        if (child.isNull() && !IsOptional<T>::value)
            child.fail("Expected " + std::string(typeName<T>()) + " value but found null instead.");
        return child.template decode<T>();
    }

    // An optional key: missing and null both give nothing; a present value of the wrong type fails.
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        JsonReader child = (*this)[key];
        if (child.isNull()) return std::nullopt;
        return child.template decode<T>();
    }

    // An optional key with its default.
    template <class T>
    T value(std::string_view key, T fallback) const {
        auto v = optional<T>(key);
        return v ? std::move(*v) : std::move(fallback);
    }

    // Fails with this reader's coding path.
    [[noreturn]] void fail(const std::string& description) const;
    [[noreturn]] void typeMismatch(std::string_view expected) const;

    template <class T>
    static constexpr std::string_view typeName() {
        if constexpr (std::is_same_v<T, bool>) return "Bool";
        else if constexpr (std::is_integral_v<T>) return "Int";
        else if constexpr (std::is_floating_point_v<T>) return "Double";
        else if constexpr (std::is_same_v<T, std::string>) return "String";
        else if constexpr (IsVector<T>::value) return "Array";
        else if constexpr (IsStringMap<T>::value) return "Dictionary";
        else return "value";
    }

private:
    static const Json& nullValue();
    std::int64_t integer(std::int64_t lo, std::int64_t hi, std::string_view name) const;
    std::uint64_t unsignedInteger(std::uint64_t hi) const;
    double floating() const;
    const std::string& string() const;
    bool boolean() const;

    const Json* value_;
    std::string path_;
};

template <class T>
T JsonReader::decode() const {
    if constexpr (IsOptional<T>::value) {
        if (isNull()) return std::nullopt;
        return decode<typename T::value_type>();
    } else if constexpr (std::is_same_v<T, bool>) {
        return boolean();
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return static_cast<T>(integer(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                      typeName<T>()));
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(unsignedInteger(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(floating());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return string();
    } else if constexpr (std::is_same_v<T, Uuid>) {
        auto u = Uuid::parse(string());
        if (!u) fail("Attempted to decode UUID from invalid UUID string.");
        return *u;
    } else if constexpr (TabledEnum<T>) {
        const std::string& raw = string();
        auto e = enumFromName<T>(raw);
        if (!e) fail("Cannot initialize from invalid String value " + raw);
        return *e;
    } else if constexpr (IsVector<T>::value) {
        std::size_t n = size();
        T out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(at(i).template decode<typename T::value_type>());
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        if (!isObject()) typeMismatch("Dictionary");
        T out;
        for (const auto& [k, v] : value_->items())
            out.emplace(k, (*this)[k].template decode<typename T::mapped_type>());
        return out;
    } else if constexpr (JsonDecodable<T>) {
        return T::fromJSON(*this);
    } else {
        static_assert(JsonDecodable<T>, "no JSON decoding for this type");
    }
}

// Encodes a value the way `JsonReader::decode` reads it back.
template <class T>
Json toJson(const T& v) {
    if constexpr (IsOptional<T>::value) {
        return v ? toJson(*v) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                         std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, Uuid>) {
        return Json(v.toString());
    } else if constexpr (TabledEnum<T>) {
        return Json(std::string(enumName(v)));
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(toJson(e));
        return a;
    } else if constexpr (IsStringMap<T>::value) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = toJson(e);
        return o;
    } else if constexpr (JsonEncodable<T>) {
        return v.toJSON();
    } else {
        static_assert(JsonEncodable<T>, "no JSON encoding for this type");
    }
}

// A date as the platform's ISO 8601 date strategy codes it: a string in UTC with whole seconds
// ("2026-12-16T20:13:50Z"). Reading also takes an offset such as "+02:00" in place of the Z, and
// refuses fractional seconds and every other form.
Json encodeIso8601Date(Date date);
Date decodeIso8601Date(const JsonReader& reader);

// Decodes a whole document: parse, then T::fromJSON at the root.
template <class T>
T decodeJson(std::string_view text) {
    Json doc = parseJson(text);
    return JsonReader(doc).decode<T>();
}

}  // namespace platform
