#include "Platform/windows/WindowServerPrivate.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

std::atomic<WindowServerPrivate*> installedWindowServerPrivate{nullptr};

class MissingWindowServerPrivate final : public WindowServerPrivate {
public:
    bool hasDarkThemeSetter() override { return false; }
    std::optional<bool> darkTheme() override { return std::nullopt; }
    bool setDarkTheme(bool) override { return false; }
    std::optional<std::int32_t> processForPid(pid_t, ProcessSerialNumber&) override {
        return std::nullopt;
    }
    std::optional<std::int32_t> setFrontProcess(const ProcessSerialNumber&, std::uint32_t,
                                                std::uint32_t) override {
        return std::nullopt;
    }
    bool hasPostEventRecord() override { return false; }
    void postEventRecord(const ProcessSerialNumber&, const EventRecord&) override {}
};

void windowServerPutLittleEndian(EventRecord& record, std::size_t at, std::uint64_t value,
                                 std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) record[at + i] = (value >> (8 * i)) & 0xFF;
}

}  // namespace

WindowServerPrivate& WindowServerPrivate::shared() {
    if (auto* server = installedWindowServerPrivate.load()) return *server;
    return missing();
}

WindowServerPrivate* WindowServerPrivate::installed() { return installedWindowServerPrivate.load(); }

WindowServerPrivate& WindowServerPrivate::missing() {
    static MissingWindowServerPrivate& none = *new MissingWindowServerPrivate;
    return none;
}

void WindowServerPrivate::install(WindowServerPrivate* server) {
    installedWindowServerPrivate.store(server);
}

EventRecord WindowServerPrivate::windowActivationRecord(std::uint32_t windowNumber) {
    EventRecord record{};
    record[0x04] = 0xF8;
    record[0x08] = 0x01;
    const double stamp = 300000.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &stamp, sizeof bits);
    windowServerPutLittleEndian(record, 0x20, bits, 8);
    windowServerPutLittleEndian(record, 0x28, bits, 8);
    record[0x3A] = 0x10;
    windowServerPutLittleEndian(record, 0x3C, windowNumber, 4);
    return record;
}

}  // namespace platform
