/*
 * Reads a folder's contents and turns each visible item into a strip entry. readNow does the whole
 * job on the calling thread; read runs it on a serial queue, so listings go one after another, and
 * passes the result to the main queue.
 */
#include "Kestramond/strips/DirectoryReader.h"

#include "Platform/foundation/Paths.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

platform::SerialQueue& directoryReaderQueue() {
    static auto& queue = *new platform::SerialQueue(DirectoryReader::kQueueLabel);  // kept
    return queue;
}

}  // namespace

std::string DirectoryReader::expanded(const std::string& path) {
    // "~/Pictures" keeps "/Pictures" after the home path; a name such as "~other" is left as it
    // is.
    if (path == "~" || path.starts_with("~/")) return platform::Paths::home().string() + path.substr(1);
    return path;
}

DirectoryStrip::Kind DirectoryReader::kind(const std::optional<platform::ContentType>& type,
                                           bool isFolder) {
    using Kind = DirectoryStrip::Kind;
    // Tested first, so a folder's content type is not looked at. An item without a type counts as
    // other.
    if (isFolder) return Kind::folder;
    if (!type) return Kind::other;
    if (type->image) return Kind::image;
    if (type->movie || type->audiovisual) return Kind::movie;
    if (type->pdf) return Kind::pdf;
    return Kind::other;
}

std::optional<DirectoryReader::Entries> DirectoryReader::readNow(const std::string& path) {
    const std::optional<std::vector<platform::FileFact>> items =
        platform::FileFacts::shared().contents(expanded(path));
    if (!items) return std::nullopt;
    Entries entries;
    entries.reserve(items->size());
    for (const platform::FileFact& item : *items) {
        if (item.hidden) continue;
        // A package is a directory on disk but gets its kind from its content type, like a file.
        const bool isFolder = item.directory && !item.package;
        DirectoryStrip::Entry entry;
        entry.path = item.path.string();
        entry.name = item.path.filename().string();
        entry.kind = kind(item.contentType, isFolder);
        entry.kindName = item.typeDescription;
        entry.added = item.added;
        // A missing date becomes the distant past and a missing size 0, so neither keeps an item
        // off the list.
        entry.modified = item.modified.value_or(platform::Date::distantPast());
        entry.created = item.created;
        entry.size = item.size.value_or(0);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void DirectoryReader::read(const std::string& path,
                           std::function<void(std::optional<Entries>)> then) {
    // The lambda is mutable so the callback can be moved on to the main queue instead of copied.
    directoryReaderQueue().async([path, then = std::move(then)]() mutable {
        std::optional<Entries> entries = readNow(path);
        platform::MainQueue::async(
            [then = std::move(then), entries = std::move(entries)]() mutable {
                // Also called when the listing failed, then with nullopt.
                then(std::move(entries));
            });
    });
}

}  // namespace kestramond
