// H.264 through libx264.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>

#include <x264.h>

#include <memory>
#include <string>

#include "Platform/display/VideoEncoder+Codec.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform::videoencoding {
namespace {

// libx264, opened when the first H.264 stream starts.
struct X264Library {
    // Keeps the library loaded; the pointers below are valid only as long as it is.
    std::unique_ptr<SharedLibrary> library;
    decltype(::x264_param_default_preset)* paramDefaultPreset = nullptr;
    decltype(::x264_param_apply_profile)* paramApplyProfile = nullptr;
    decltype(::x264_encoder_open)* encoderOpen = nullptr;
    decltype(::x264_encoder_close)* encoderClose = nullptr;
    decltype(::x264_encoder_headers)* encoderHeaders = nullptr;
    decltype(::x264_encoder_parameters)* encoderParameters = nullptr;
    decltype(::x264_encoder_reconfig)* encoderReconfig = nullptr;
    decltype(::x264_encoder_encode)* encoderEncode = nullptr;
    decltype(::x264_picture_init)* pictureInit = nullptr;

    // Null when the library is missing or lacks a function of the build compiled against.
    static const X264Library* shared() {
        // Runs once, even with several threads calling. A failure is remembered as well, so a
        // library installed later is not noticed until the process restarts.
        static const X264Library* found = [] {
            static X264Library x;
            const std::string build = std::to_string(X264_BUILD);
            std::string why;
            // The build number is part of the file name because the layout of `x264_param_t` and
            // the other structs belongs to one build; another build could read them wrongly.
            auto opened = SharedLibrary::open("libx264.so." + build, why);
            if (!opened) return static_cast<const X264Library*>(nullptr);
            const SharedLibrary& l = *opened;
            const bool bound =
                l.bind(x.paramDefaultPreset, "x264_param_default_preset", why) &&
                l.bind(x.paramApplyProfile, "x264_param_apply_profile", why) &&
                l.bind(x.encoderOpen, ("x264_encoder_open_" + build).c_str(), why) &&
                l.bind(x.encoderClose, "x264_encoder_close", why) &&
                l.bind(x.encoderHeaders, "x264_encoder_headers", why) &&
                l.bind(x.encoderParameters, "x264_encoder_parameters", why) &&
                l.bind(x.encoderReconfig, "x264_encoder_reconfig", why) &&
                l.bind(x.encoderEncode, "x264_encoder_encode", why) &&
                l.bind(x.pictureInit, "x264_picture_init", why);
            if (!bound) return static_cast<const X264Library*>(nullptr);
            x.library = std::move(opened);
            return static_cast<const X264Library*>(&x);
        }();
        return found;
    }
};

// `parameterSets` relies on these first two being consecutive.
constexpr int kX264Sps = 7;
constexpr int kX264Pps = 8;
constexpr int kX264Aud = 9;

int x264UnitType(const std::vector<std::uint8_t>& nal) {
    // The type is the low five bits of the first byte: 0x67 gives 7. An empty unit gives -1, which
    // matches none of the types.
    return nal.empty() ? -1 : nal[0] & 0x1F;
}

// x264 writes each unit's 4-byte length ahead of it (no start codes).
std::vector<std::uint8_t> x264Unit(const x264_nal_t& nal) {
    if (nal.i_payload <= 4) return {};
    // Copied because the payload belongs to the encoder, which reuses the memory for later
    // pictures.
    return std::vector<std::uint8_t>(nal.p_payload + 4, nal.p_payload + nal.i_payload);
}

// Shared by opening and reconfiguring, so both derive the same numbers. A `maxRate` and
// `bufferSize` of 0 leave the stream without a cap.
void x264ApplyRate(x264_param_t& param, const Settings& settings) {
    RateKbps rate = rateKbps(settings);
    param.rc.i_rc_method = X264_RC_ABR;
    param.rc.i_bitrate = rate.average;
    param.rc.i_vbv_max_bitrate = rate.maxRate;
    param.rc.i_vbv_buffer_size = rate.bufferSize;
}

class X264Codec : public Codec {
public:
    // Takes over `encoder` and closes it in the destructor.
    X264Codec(const X264Library& x264, const x264_param_t& param, x264_t* encoder)
        : x264_(x264), param_(param), encoder_(encoder) {
        x264_.pictureInit(&picture_);
    }
    ~X264Codec() override { x264_.encoderClose(encoder_); }

    std::vector<std::vector<std::uint8_t>> parameterSets() override {
        x264_nal_t* nals = nullptr;
        int count = 0;
        if (x264_.encoderHeaders(encoder_, &nals, &count) < 0) return {};
        // Slot 0 is for the SPS and slot 1 for the PPS, picked by type minus 7. Other units x264
        // returns with its headers, such as SEI, are dropped.
        std::vector<std::vector<std::uint8_t>> sets(2);
        for (int i = 0; i < count; ++i) {
            auto unit = x264Unit(nals[i]);
            int type = x264UnitType(unit);
            if (type == kX264Sps || type == kX264Pps) sets[type - kX264Sps] = std::move(unit);
        }
        // Both or nothing: one set without the other is of no use to a decoder.
        for (const auto& set : sets)
            if (set.empty()) return {};
        return sets;
    }

    bool reconfigureRate(const Settings& settings) override {
        // Without a buffer the rate control cannot be changed in place.
        if (param_.rc.i_vbv_buffer_size <= 0 || rateKbps(settings).bufferSize <= 0) return false;
        x264_param_t changed;
        // Starts from the encoder's current parameters, which opening may have adjusted, so that
        // only the rate fields differ.
        x264_.encoderParameters(encoder_, &changed);
        x264ApplyRate(changed, settings);
        if (x264_.encoderReconfig(encoder_, &changed) < 0) return false;
        // Updated only after x264 accepted the change, so the buffer check above keeps matching
        // the encoder. On false, the caller opens a new codec.
        x264ApplyRate(param_, settings);
        return true;
    }

    std::optional<CodecOutput> encode(const Picture& picture, std::int64_t frameNumber,
                                      bool keyframe) override {
        picture_.img.i_csp = X264_CSP_I420;
        picture_.img.i_plane = 3;
        // The planes are lent, not copied; the cast is needed only because x264's struct has
        // non-const pointers. They must stay valid during the call, after which the caller may
        // refill the picture.
        picture_.img.plane[0] = const_cast<std::uint8_t*>(picture.y.data());
        picture_.img.plane[1] = const_cast<std::uint8_t*>(picture.cb.data());
        picture_.img.plane[2] = const_cast<std::uint8_t*>(picture.cr.data());
        picture_.img.i_stride[0] = picture.width;
        picture_.img.i_stride[1] = picture.width / 2;
        picture_.img.i_stride[2] = picture.width / 2;
        // x264 wants rising timestamps. The frame count gives that whatever the caller's
        // presentation times do.
        picture_.i_pts = frameNumber;
        // An IDR picture lets a decoder start here, with no reference to anything earlier.
        // Otherwise x264 chooses, and places its own keyframes by `i_keyint_max`.
        picture_.i_type = keyframe ? X264_TYPE_IDR : X264_TYPE_AUTO;
        x264_picture_t out;
        x264_nal_t* nals = nullptr;
        int count = 0;
        if (x264_.encoderEncode(encoder_, &nals, &count, &picture_, &out) < 0)
            return std::nullopt;
        CodecOutput result;
        // No units without an error means x264 holds the picture; the empty output tells that
        // apart from the failure above.
        if (count <= 0) return result;
        result.keyframe = out.b_keyframe != 0;
        for (int i = 0; i < count; ++i) result.nals.push_back(x264Unit(nals[i]));
        return result;
    }

    bool isHeaderUnit(const std::vector<std::uint8_t>& nal) const override {
        int type = x264UnitType(nal);
        return type == kX264Sps || type == kX264Pps || type == kX264Aud;
    }

private:
    const X264Library& x264_;
    // What the encoder was opened with, plus later rate changes; read to see whether it has a rate
    // buffer.
    x264_param_t param_;
    x264_t* encoder_;
    x264_picture_t picture_;
};

}  // namespace

std::unique_ptr<Codec> openX264(int width, int height, const Settings& settings) {
    const X264Library* x264 = X264Library::shared();
    if (!x264) return nullptr;
    x264_param_t param;
    // The fastest preset for a live picture; every setting that holds frames back (lookahead,
    // frame threads, B-frames) off, so each picture comes out as it goes in.
    if (x264->paramDefaultPreset(&param, settings.realTime ? "ultrafast" : "superfast",
                                 "zerolatency") < 0)
        return nullptr;
    param.i_log_level = X264_LOG_NONE;
    param.i_width = width;
    param.i_height = height;
    param.i_csp = X264_CSP_I420;
    // In thousandths, so fractional rates survive: 59.94 becomes 59940 / 1000.
    param.i_fps_num = static_cast<std::uint32_t>(std::lround(settings.expectedFrameRate * 1000));
    param.i_fps_den = 1000;
    // Rate control then goes by the frame rate above and not by timestamps, which here are only
    // frame numbers.
    param.b_vfr_input = 0;
    param.i_bframe = 0;
    param.rc.i_lookahead = 0;
    param.i_keyint_max = settings.maxKeyFrameInterval;
    // Keeps the parameter sets out of the keyframes, as they are fetched through `parameterSets`.
    param.b_repeat_headers = 0;
    // Gives each unit a 4-byte length instead of a start code. `x264Unit` strips exactly those
    // four bytes, so the two must change together.
    param.b_annexb = 0;
    // `hardware_concurrency` may return 0 when it does not know, and x264 would take 0 as a
    // request to choose for itself.
    param.i_threads = static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
    // Labels the stream BT.709 limited range, which is what `Picture::fill` produces; if the two
    // differed, players would show wrong colours.
    param.vui.i_colorprim = 1;
    param.vui.i_transfer = 1;
    param.vui.i_colmatrix = 1;
    param.vui.b_fullrange = 0;
    if (settings.profileHigh) {
        // x264 names the least profile its tools need: these two make the stream High.
        param.b_cabac = 1;
        param.analyse.b_transform_8x8 = 1;
    }
    x264ApplyRate(param, settings);
    // Comes after the other settings because it restricts what is already set: under "main" the
    // 8×8 transform is switched off.
    if (x264->paramApplyProfile(&param, settings.profileHigh ? "high" : "main") < 0) return nullptr;
    x264_t* encoder = x264->encoderOpen(&param);
    if (!encoder) return nullptr;
    // The codec keeps its own copy of `param` and now owns the encoder.
    return std::make_unique<X264Codec>(*x264, param, encoder);
}

}  // namespace platform::videoencoding
