// HEVC through libx265.

#include <algorithm>
#include <cmath>

#include <x265.h>

#include <memory>
#include <string>

#include "Platform/display/VideoEncoder+Codec.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform::videoencoding {
namespace {

// libx265 (15 MB of code), opened when the first HEVC stream starts: its table of functions, or
// null when the library is missing or of another build than the one compiled against.
const x265_api* x265Api() {
    static std::unique_ptr<SharedLibrary> library;
    static const x265_api* api = []() -> const x265_api* {
        const std::string build = std::to_string(X265_BUILD);
        std::string why;
        library = SharedLibrary::open("libx265.so." + build, why);
        using Get = const x265_api*(int);
        Get* get = nullptr;
        if (!library || !library->bind(get, ("x265_api_get_" + build).c_str(), why))
            return nullptr;
        const x265_api* found = get(0);
        if (!found || found->api_build_number != X265_BUILD ||
            found->sizeof_param != static_cast<int>(sizeof(x265_param)) ||
            found->sizeof_picture != static_cast<int>(sizeof(x265_picture)))
            return nullptr;
        return found;
    }();
    return api;
}

constexpr int kX265Vps = 32;
constexpr int kX265Sps = 33;
constexpr int kX265Pps = 34;
constexpr int kX265Aud = 35;

int x265UnitType(const std::vector<std::uint8_t>& nal) {
    return nal.empty() ? -1 : (nal[0] >> 1) & 0x3F;
}

// x265 writes each unit's 4-byte length ahead of it (no start codes).
std::vector<std::uint8_t> x265Unit(const x265_nal& nal) {
    if (nal.sizeBytes <= 4) return {};
    return std::vector<std::uint8_t>(nal.payload + 4, nal.payload + nal.sizeBytes);
}

void x265ApplyRate(x265_param& param, const Settings& settings) {
    RateKbps rate = rateKbps(settings);
    param.rc.rateControlMode = X265_RC_ABR;
    param.rc.bitrate = rate.average;
    param.rc.vbvMaxBitrate = rate.maxRate;
    param.rc.vbvBufferSize = rate.bufferSize;
}

class X265Codec : public Codec {
public:
    X265Codec(const x265_api& api, x265_param* param, x265_encoder* encoder)
        : api_(api), param_(param), encoder_(encoder) {
        picture_ = api_.picture_alloc();
        api_.picture_init(param_, picture_);
    }
    ~X265Codec() override {
        // Drains the encoder first: closing it with pictures inside leaks them.
        x265_nal* nals = nullptr;
        std::uint32_t count = 0;
        while (api_.encoder_encode(encoder_, &nals, &count, nullptr, nullptr) > 0) {
        }
        api_.picture_free(picture_);
        api_.encoder_close(encoder_);
        api_.param_free(param_);
    }

    std::vector<std::vector<std::uint8_t>> parameterSets() override {
        x265_nal* nals = nullptr;
        std::uint32_t count = 0;
        std::vector<std::vector<std::uint8_t>> sets(3);
        if (api_.encoder_headers(encoder_, &nals, &count) < 0) return {};
        for (std::uint32_t i = 0; i < count; ++i) {
            auto unit = x265Unit(nals[i]);
            int type = x265UnitType(unit);
            if (type >= kX265Vps && type <= kX265Pps) sets[type - kX265Vps] = std::move(unit);
        }
        // All three or none.
        for (const auto& set : sets)
            if (set.empty()) return {};
        return sets;
    }

    // libx265 takes new rates without complaint but keeps coding at the old ones: a new rate
    // opens a new encoder, whose first picture is a keyframe.
    bool reconfigureRate(const Settings&) override { return false; }

    std::optional<CodecOutput> encode(const Picture& picture, std::int64_t frameNumber,
                                      bool keyframe) override {
        picture_->planes[0] = const_cast<std::uint8_t*>(picture.y.data());
        picture_->planes[1] = const_cast<std::uint8_t*>(picture.cb.data());
        picture_->planes[2] = const_cast<std::uint8_t*>(picture.cr.data());
        picture_->stride[0] = picture.width;
        picture_->stride[1] = picture.width / 2;
        picture_->stride[2] = picture.width / 2;
        picture_->colorSpace = X265_CSP_I420;
        picture_->bitDepth = 8;
        picture_->pts = frameNumber;
        picture_->sliceType = keyframe ? X265_TYPE_IDR : X265_TYPE_AUTO;
        x265_nal* nals = nullptr;
        std::uint32_t count = 0;
        if (api_.encoder_encode(encoder_, &nals, &count, picture_, nullptr) < 0)
            return std::nullopt;
        CodecOutput out;
        for (std::uint32_t i = 0; i < count; ++i) {
            auto unit = x265Unit(nals[i]);
            int type = x265UnitType(unit);
            // Random-access pictures: BLA, IDR and CRA.
            if (type >= 16 && type <= 21) out.keyframe = true;
            out.nals.push_back(std::move(unit));
        }
        return out;
    }

    bool isHeaderUnit(const std::vector<std::uint8_t>& nal) const override {
        int type = x265UnitType(nal);
        return type >= kX265Vps && type <= kX265Aud;
    }

private:
    const x265_api& api_;
    x265_param* param_;
    x265_encoder* encoder_;
    x265_picture* picture_ = nullptr;
};

}  // namespace

std::unique_ptr<Codec> openX265(int width, int height, const Settings& settings) {
    const x265_api* found = x265Api();
    if (!found) return nullptr;
    const x265_api& api = *found;
    x265_param* param = api.param_alloc();
    if (!param) return nullptr;
    // The fastest preset for a live picture; every setting that holds frames back (lookahead,
    // frame threads, B-frames) off, so each picture comes out as it goes in.
    if (api.param_default_preset(param, settings.realTime ? "ultrafast" : "superfast",
                                 "zerolatency") < 0) {
        api.param_free(param);
        return nullptr;
    }
    param->logLevel = X265_LOG_NONE;
    param->sourceWidth = width;
    param->sourceHeight = height;
    param->internalCsp = X265_CSP_I420;
    param->fpsNum = static_cast<std::uint32_t>(std::lround(settings.expectedFrameRate * 1000));
    param->fpsDenom = 1000;
    param->bframes = 0;
    param->lookaheadDepth = 0;
    param->frameNumThreads = 1;
    // Rows coded in parallel need a second thread to gain anything. Without a pool no thread of
    // the encoder is moved to other CPUs: a process held to one CPU codes on that one.
    static constexpr const char* kPoolSizes[] = {"none", "2", "3", "4", "5", "6", "7", "8"};
    // libx265's own pool takes every CPU of the machine and moves its threads onto all of them,
    // whatever the process was held to: it gets the CPUs this process may run on, at most eight.
    const int threads = std::clamp(allowedCpus(), 1, 8);
    param->numaPools = kPoolSizes[threads - 1];
    param->bEnableWavefront = threads > 1;
    param->keyframeMax = settings.maxKeyFrameInterval;
    param->keyframeMin = 1;
    param->bOpenGOP = 0;
    param->bRepeatHeaders = 0;
    param->bAnnexB = 0;
    param->bEmitInfoSEI = 0;
    param->vui.bEnableVideoSignalTypePresentFlag = 1;
    param->vui.bEnableColorDescriptionPresentFlag = 1;
    param->vui.colorPrimaries = 1;
    param->vui.transferCharacteristics = 1;
    param->vui.matrixCoeffs = 1;
    param->vui.bEnableVideoFullRangeFlag = 0;
    x265ApplyRate(*param, settings);
    if (api.param_apply_profile(param, "main") < 0) {
        api.param_free(param);
        return nullptr;
    }
    x265_encoder* encoder = api.encoder_open(param);
    if (!encoder) {
        api.param_free(param);
        return nullptr;
    }
    return std::make_unique<X265Codec>(api, param, encoder);
}

}  // namespace platform::videoencoding
