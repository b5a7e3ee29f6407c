#pragma once

// The screen stream's fixture: the simulated virtual displays, display arrangement and display
// streams installed, screen recording allowed, the video listener on a free port; and a phone's
// video client on loopback that cuts what it hears into framed messages.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/phone/PhoneDisplayStream.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimDisplayConfiguration.h"
#include "Platform/sim/SimDisplayStreams.h"
#include "Platform/sim/SimVirtualDisplays.h"
#include "tests/app/phone/PhoneFixture.h"

namespace kestramond::testing {

// One message of the frame channel.
struct FrameMessage {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

// The frame channel's messages in `bytes`, as far as they are whole; what is left stays.
inline std::vector<FrameMessage> cutFrames(std::string& bytes) {
    std::vector<FrameMessage> out;
    for (;;) {
        if (bytes.size() < 5) return out;
        const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const std::uint32_t length = (std::uint32_t(b[1]) << 24) | (std::uint32_t(b[2]) << 16) |
                                     (std::uint32_t(b[3]) << 8) | b[4];
        if (bytes.size() < 5 + std::size_t(length)) return out;
        out.push_back({b[0], std::vector<std::uint8_t>(b + 5, b + 5 + length)});
        bytes.erase(0, 5 + std::size_t(length));
    }
}

// The entries of a parameter-set payload: each a 2-byte big-endian length and its bytes; none
// when the payload does not cut into whole entries.
inline std::optional<std::vector<std::vector<std::uint8_t>>> parameterEntries(
    const std::vector<std::uint8_t>& payload) {
    std::vector<std::vector<std::uint8_t>> entries;
    std::size_t at = 0;
    while (at < payload.size()) {
        if (at + 2 > payload.size()) return std::nullopt;
        const std::size_t length = (std::size_t(payload[at]) << 8) | payload[at + 1];
        if (at + 2 + length > payload.size()) return std::nullopt;
        entries.emplace_back(payload.begin() + at + 2, payload.begin() + at + 2 + length);
        at += 2 + length;
    }
    return entries;
}

// A phone's video connection: it never sends; it keeps the bytes it hears and whether the Mac
// closed.
class VideoClient {
    struct Heard {
        std::string bytes;
        std::vector<FrameMessage> messages;
        bool closed = false;
    };

public:
    VideoClient(platform::SerialQueue& queue, std::uint16_t port)
        : connection_(loopbackConnection(queue, port)) {
        if (!connection_) return;
        auto heard = heard_;
        keepReading(
            connection_,
            [heard](const std::string& data) {
                heard->bytes += data;
                for (auto& message : cutFrames(heard->bytes))
                    heard->messages.push_back(std::move(message));
            },
            [heard] { heard->closed = true; });
    }
    ~VideoClient() {
        if (connection_) connection_->cancel();
    }
    const std::vector<FrameMessage>& messages() const { return heard_->messages; }
    bool closed() const { return heard_->closed; }

private:
    std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
    std::shared_ptr<platform::TcpConnection> connection_;
};

class PhoneStreamTest : public PhoneRemoteTest {
protected:
    PhoneDisplayStream& stream() { return PhoneDisplayStream::shared(); }
    void SetUp() override {
        PhoneRemoteTest::SetUp();
        configuration.emplace(desktop());
        virtualDisplays.emplace(desktop(), &*configuration);
        platform::VirtualDisplays::install(&*virtualDisplays);
        platform::DisplayConfiguration::install(&*configuration);
        platform::DisplayStreams::install(&displayStreams);
        desktop().screenCaptureAllowed = true;
        stream().setPortForTesting(0);
    }
    void TearDown() override {
        PhoneRemoteTest::TearDown();
        platform::DisplayStreams::install(nullptr);
        platform::DisplayConfiguration::install(nullptr);
        platform::VirtualDisplays::install(nullptr);
        virtualDisplays.reset();
        configuration.reset();
    }
    // The stream's own messages, in order.
    std::vector<std::string> displayLines() { return capture->startingWith("[DISPLAY]"); }
    std::size_t countLines(const std::string& prefix) {
        return capture->startingWith(prefix).size();
    }
    // Starts the stream for a phone at the loopback address.
    void startStream(std::int64_t w = 1179, std::int64_t h = 2556) {
        stream().setPeerAddress("127.0.0.1");
        ASSERT_TRUE(stream().start(w, h));
        settle();
    }
    std::unique_ptr<VideoClient> videoClient() {
        auto client = std::make_unique<VideoClient>(queue, stream().boundPort());
        EXPECT_TRUE(waitUntil([this] { return stream().countersForTesting().hasConnection; }, 10));
        return client;
    }

    // Made once the desktop is there.
    std::optional<platform::sim::SimDisplayConfiguration> configuration;
    std::optional<platform::sim::SimVirtualDisplays> virtualDisplays;
    platform::sim::SimDisplayStreams displayStreams;
};

}  // namespace kestramond::testing
