/*
 * Passes each element call, with the element itself as first argument, to the one installed
 * backend, and turns a missing backend into an ordinary error result. Elements hold no pointer to
 * the backend, so installing another one redirects existing elements too.
 */
#include "Platform/ax/AxElement.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<AxBackend*> installedBackend{nullptr};

}  // namespace

AxBackend* AxBackend::installed() {
    return installedBackend.load();
}

void AxBackend::install(AxBackend* backend) {
    installedBackend.store(backend);
}

AxError AxElement::setMessagingTimeout(double seconds) const {
    // Loaded once into a local, so the test and the call see the same backend even if another
    // thread installs a different one in between. The pointer is not owned: a backend has to
    // outlive the calls already running in it.
    auto* backend = AxBackend::installed();
    return backend ? backend->setMessagingTimeout(*this, seconds) : AxError::apiDisabled;
}

AxCopied AxElement::copyAttribute(const std::string& name) const {
    auto* backend = AxBackend::installed();
    return backend ? backend->copyAttribute(*this, name)
                   : AxCopied{std::nullopt, AxError::apiDisabled};
}

AxError AxElement::setAttribute(const std::string& name, const AxValue& value) const {
    auto* backend = AxBackend::installed();
    return backend ? backend->setAttribute(*this, name, value) : AxError::apiDisabled;
}

AxError AxElement::performAction(const std::string& action) const {
    auto* backend = AxBackend::installed();
    return backend ? backend->performAction(*this, action) : AxError::apiDisabled;
}

AxHit AxElement::elementAtPosition(float x, float y) const {
    auto* backend = AxBackend::installed();
    return backend ? backend->elementAtPosition(*this, x, y)
                   : AxHit{std::nullopt, AxError::apiDisabled};
}

AxError AxElement::windowNumber(std::uint32_t& number) const {
    auto* backend = AxBackend::installed();
    // With no backend `number` is left as it was, so read it only after success.
    return backend ? backend->windowNumber(*this, number) : AxError::apiDisabled;
}

std::optional<AxElement> AxElement::fromRemoteToken(const std::array<std::uint8_t, 20>& token) {
    auto* backend = AxBackend::installed();
    // There is no error code here: a missing backend and a token that names no element both give
    // none.
    return backend ? backend->fromRemoteToken(token) : std::nullopt;
}

bool AxElement::remoteTokensAvailable() {
    auto* backend = AxBackend::installed();
    return backend && backend->hasRemoteTokens();
}

}  // namespace platform
