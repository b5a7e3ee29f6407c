#pragma once

// The Accessibility API: elements of other applications (an application by its process id, the
// elements found through it), their attributes and actions, and the per-element messaging time-out
// that bounds how long an app that does not answer can hold a call. Errors are the system's
// codes. The backend is a port; the simulated desktop's holds a tree per app. Any thread.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace platform {

enum class AxError : int {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
};

inline constexpr const char* kAxMainAttribute = "AXMain";
inline constexpr const char* kAxRaiseAction = "AXRaise";

struct AxCopied;
struct AxHit;
struct AxValue;

// A handle on one element of one app; copies name the same element.
class AxElement {
public:
    AxElement() = default;
    AxElement(pid_t pid, std::uint64_t id) : pid_(pid), id_(id) {}

    // The application element of that process.
    static AxElement application(pid_t pid) { return AxElement(pid, 0); }
    // The system-wide element: its "AXFocusedUIElement" is the focused element of the front app.
    static AxElement systemWide() { return AxElement(0, kSystemWideId); }
    bool isSystemWide() const { return pid_ == 0 && id_ == kSystemWideId; }

    pid_t pid() const { return pid_; }
    // 0 is the application element.
    std::uint64_t id() const { return id_; }

    AxError setMessagingTimeout(double seconds) const;
    AxCopied copyAttribute(const std::string& name) const;
    AxError setAttribute(const std::string& name, const AxValue& value) const;
    AxError performAction(const std::string& action) const;
    // The element of this application at a point in global display coordinates (origin at the
    // top left of the primary display).
    AxHit elementAtPosition(float x, float y) const;

    // The window server's number of a window element (the private window-number call).
    AxError windowNumber(std::uint32_t& number) const;
    // The element a 20-byte remote token names (pid, 0, 0x636F636F, element id; little-endian);
    // none when the private call is missing or names no element.
    static std::optional<AxElement> fromRemoteToken(const std::array<std::uint8_t, 20>& token);
    static bool remoteTokensAvailable();

    // The platform's equality: the same element of the same app.
    bool operator==(const AxElement&) const = default;

private:
    static constexpr std::uint64_t kSystemWideId = ~std::uint64_t{0};
    pid_t pid_ = 0;
    std::uint64_t id_ = 0;
};

// A URL attribute's value ("AXURL"), by its absolute text.
struct AxUrl {
    std::string absoluteString;
    bool operator==(const AxUrl&) const = default;
};

// An attribute's value: a Boolean, a number, a text, an element, a list of elements, a point or
// size (top-left global coordinates, as "AXPosition" and "AXSize" carry them), or a URL.
struct AxValue : std::variant<bool, double, std::string, AxElement, std::vector<AxElement>, Point,
                              Size, AxUrl> {
    using variant::variant;
    AxValue(const char* text) : variant(std::string(text)) {}
};

struct AxCopied {
    std::optional<AxValue> value;  // present exactly when `error` is success
    AxError error = AxError::success;

    template <class T>
    std::optional<T> as() const {
        if (!value || !std::holds_alternative<T>(*value)) return std::nullopt;
        return std::get<T>(*value);
    }
};

struct AxHit {
    std::optional<AxElement> element;
    AxError error = AxError::success;
};

// The port the element calls go to.
class AxBackend {
public:
    virtual ~AxBackend() = default;
    virtual AxError setMessagingTimeout(const AxElement& element, double seconds) = 0;
    virtual AxCopied copyAttribute(const AxElement& element, const std::string& name) = 0;
    virtual AxError setAttribute(const AxElement& element, const std::string& name,
                                 const AxValue& value) = 0;
    virtual AxError performAction(const AxElement& element, const std::string& action) = 0;
    virtual AxHit elementAtPosition(const AxElement& application, float x, float y) = 0;
    // The private calls; a backend without them answers as a system that lacks them.
    virtual AxError windowNumber(const AxElement&, std::uint32_t&) { return AxError::failure; }
    virtual bool hasRemoteTokens() { return false; }
    virtual std::optional<AxElement> fromRemoteToken(const std::array<std::uint8_t, 20>&) {
        return std::nullopt;
    }

    // None installed: every call fails with `apiDisabled`.
    static AxBackend* installed();
    static void install(AxBackend* backend);
};

}  // namespace platform
