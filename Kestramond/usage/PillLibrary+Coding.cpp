// The two records the library's files hold. Every key is required: a missing key, a null or a
// value of another type fails the record, and with it the whole file.

#include "Kestramond/usage/PillLibrary.h"

namespace kestramond {

namespace {

platform::JsonReader libraryRequiredKey(const platform::JsonReader& reader, std::string_view key) {
    if (!reader.isObject()) reader.typeMismatch("Dictionary");
    platform::JsonReader child = reader[key];
    if (!reader.hasKey(key))
        child.fail("No value associated with key \"" + std::string(key) + "\".");
    return child;
}

}  // namespace

PillLibrary::Entry PillLibrary::Entry::fromJSON(const platform::JsonReader& reader) {
    Entry entry;
    entry.id = reader.required<platform::Uuid>("id");
    entry.savedAt = platform::decodeIso8601Date(libraryRequiredKey(reader, "savedAt"));
    entry.slice = reader.required<SliceConfig>("slice");
    entry.title = reader.required<std::string>("title");
    return entry;
}

platform::Json PillLibrary::Entry::toJSON() const {
    platform::Json out = platform::Json::object();
    out["id"] = platform::toJson(id);
    out["savedAt"] = platform::encodeIso8601Date(savedAt);
    out["slice"] = slice.toJSON();
    out["title"] = title;
    return out;
}

PillLibrary::DeletedEntry PillLibrary::DeletedEntry::fromJSON(const platform::JsonReader& reader) {
    DeletedEntry entry;
    entry.id = reader.required<platform::Uuid>("id");
    entry.deletedAt = platform::decodeIso8601Date(libraryRequiredKey(reader, "deletedAt"));
    entry.sourceMenu = reader.required<std::string>("sourceMenu");
    entry.slice = reader.required<SliceConfig>("slice");
    return entry;
}

platform::Json PillLibrary::DeletedEntry::toJSON() const {
    platform::Json out = platform::Json::object();
    out["id"] = platform::toJson(id);
    out["deletedAt"] = platform::encodeIso8601Date(deletedAt);
    out["sourceMenu"] = sourceMenu;
    out["slice"] = slice.toJSON();
    return out;
}

}  // namespace kestramond
