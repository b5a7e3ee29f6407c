#include "Platform/drawing/BackdropLayer.h"

namespace platform::drawing {

namespace {
thread_local const BackdropSource* gBackdropSource = nullptr;
}  // namespace

LayerValue BackdropLayer::subclassValue(std::string_view keyPath) const {
    if (keyPath == "scale") return scale();
    if (keyPath == "frost") return frost();
    return std::monostate{};
}

bool BackdropLayer::setSubclassValue(double value, std::string_view keyPath) {
    if (keyPath == "scale") {
        scale = value;
        return true;
    }
    if (keyPath == "frost") {
        frost = value;
        return true;
    }
    return false;
}

void BackdropLayer::copyValuesInto(Layer& copy) const {
    Layer::copyValuesInto(copy);
    raw(static_cast<BackdropLayer&>(copy).scale) = scale();
    raw(static_cast<BackdropLayer&>(copy).frost) = frost();
}

BackdropScope::BackdropScope(BackdropSource source)
    : source_(std::move(source)), outer_(gBackdropSource) {
    gBackdropSource = &source_;
}

BackdropScope::~BackdropScope() {
    gBackdropSource = outer_;
}

const BackdropSource* BackdropScope::current() {
    return gBackdropSource;
}

}  // namespace platform::drawing
