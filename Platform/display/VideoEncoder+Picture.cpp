// The BGRA to 4:2:0 conversion every frame goes through before its codec: BT.709 limited range,
// coefficients in 4096ths, chroma from the sum of four pixels. Where the CPU has AVX2 the bulk
// of each row takes 32 pixels a step, with the same integer arithmetic as the plain loop, so
// both give the same bytes; the plain loop does the rest of the row and every other CPU.

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Platform/display/VideoEncoder+Codec.h"

namespace platform::videoencoding {
namespace {

inline std::uint8_t pictureLuma(const std::uint8_t* p) {
    return static_cast<std::uint8_t>(((748 * p[2] + 2516 * p[1] + 254 * p[0] + 2048) >> 12) + 16);
}

// Luma of pixels [from, w) of a row, the last pixel repeated into an odd row's padding.
void pictureLumaTail(const std::uint8_t* row, int from, int w, int width, std::uint8_t* out) {
    for (int x = from; x < w; ++x) out[x] = pictureLuma(row + static_cast<std::size_t>(x) * 4);
    if (width > w) out[w] = out[w - 1];
}

// Chroma of pixel pairs [from, …) of two rows; an odd last column counts its pixel twice.
void pictureChromaTail(const std::uint8_t* top, const std::uint8_t* bottom, int from, int w,
                       std::uint8_t* cb, std::uint8_t* cr) {
    const int pairs = w / 2;
    auto put = [&](int i, int b, int g, int r) {
        cb[i] = static_cast<std::uint8_t>(((-412 * r - 1387 * g + 1799 * b + 8192) >> 14) + 128);
        cr[i] = static_cast<std::uint8_t>(((1799 * r - 1634 * g - 165 * b + 8192) >> 14) + 128);
    };
    for (int i = from; i < pairs; ++i) {
        const std::uint8_t* a = top + static_cast<std::size_t>(i) * 8;
        const std::uint8_t* c = bottom + static_cast<std::size_t>(i) * 8;
        put(i, a[0] + a[4] + c[0] + c[4], a[1] + a[5] + c[1] + c[5], a[2] + a[6] + c[2] + c[6]);
    }
    if (w & 1) {
        const std::uint8_t* a = top + static_cast<std::size_t>(w - 1) * 4;
        const std::uint8_t* c = bottom + static_cast<std::size_t>(w - 1) * 4;
        put(pairs, 2 * (a[0] + c[0]), 2 * (a[1] + c[1]), 2 * (a[2] + c[2]));
    }
}

#if defined(__x86_64__)

// The weighted sums of 8 pixels (or pixel sums) held as 16-bit B, G, R, A: `low` holds pixels
// 0, 1, 4, 5 and `high` 2, 3, 6, 7, as the byte unpacks leave them; the result is in order.
__attribute__((target("avx2"))) inline __m256i pictureWeigh(__m256i low, __m256i high,
                                                            __m256i weights) {
    return _mm256_hadd_epi32(_mm256_madd_epi16(low, weights),
                             _mm256_madd_epi16(high, weights));
}

// Eight 32-bit values of each of four vectors as 32 bytes in order (each value fits a byte).
__attribute__((target("avx2"))) inline __m256i picturePack(__m256i a, __m256i b, __m256i c,
                                                           __m256i d) {
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Luma of the first `count` pixels of a row, a multiple of 32.
__attribute__((target("avx2"))) void pictureLumaAvx2(const std::uint8_t* row, int count,
                                                     std::uint8_t* out) {
    const __m256i weights = _mm256_setr_epi16(254, 2516, 748, 0, 254, 2516, 748, 0, 254, 2516,
                                              748, 0, 254, 2516, 748, 0);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(2048);
    const __m256i offset = _mm256_set1_epi32(16);
    for (int x = 0; x < count; x += 32) {
        __m256i eight[4];
        for (int part = 0; part < 4; ++part) {
            const __m256i pixels = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(row + static_cast<std::size_t>(x + part * 8) * 4));
            const __m256i sum = pictureWeigh(_mm256_unpacklo_epi8(pixels, zero),
                                             _mm256_unpackhi_epi8(pixels, zero), weights);
            eight[part] =
                _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(sum, round), 12), offset);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            picturePack(eight[0], eight[1], eight[2], eight[3]));
    }
}

// Eight chroma values from two blocks of 8 pixels summed over their two rows (as the unpacks
// leave them, see `pictureWeigh`).
__attribute__((target("avx2"))) inline __m256i pictureChromaEight(const __m256i* low,
                                                                  const __m256i* high,
                                                                  __m256i weights) {
    // Pair sums come out as pairs 0, 1, 4, 5, 2, 3, 6, 7.
    const __m256i pairs = _mm256_hadd_epi32(pictureWeigh(low[0], high[0], weights),
                                            pictureWeigh(low[1], high[1], weights));
    const __m256i value = _mm256_add_epi32(
        _mm256_srai_epi32(_mm256_add_epi32(pairs, _mm256_set1_epi32(8192)), 14),
        _mm256_set1_epi32(128));
    return _mm256_permutevar8x32_epi32(value, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
}

// Chroma of the first `count` pixel pairs of two rows, a multiple of 32.
__attribute__((target("avx2"))) void pictureChromaAvx2(const std::uint8_t* top,
                                                       const std::uint8_t* bottom, int count,
                                                       std::uint8_t* cb, std::uint8_t* cr) {
    const __m256i cbWeights = _mm256_setr_epi16(1799, -1387, -412, 0, 1799, -1387, -412, 0, 1799,
                                                -1387, -412, 0, 1799, -1387, -412, 0);
    const __m256i crWeights = _mm256_setr_epi16(-165, -1634, 1799, 0, -165, -1634, 1799, 0, -165,
                                                -1634, 1799, 0, -165, -1634, 1799, 0);
    const __m256i zero = _mm256_setzero_si256();
    for (int i = 0; i < count; i += 32) {
        __m256i cbEight[4];
        __m256i crEight[4];
        for (int part = 0; part < 4; ++part) {
            // Two blocks of 8 pixels, each the sum of its two rows in 16 bits.
            __m256i low[2];
            __m256i high[2];
            for (int block = 0; block < 2; ++block) {
                const std::size_t at = static_cast<std::size_t>(i * 2 + part * 16 + block * 8) * 4;
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + at));
                const __m256i c =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + at));
                low[block] = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero),
                                              _mm256_unpacklo_epi8(c, zero));
                high[block] = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero),
                                               _mm256_unpackhi_epi8(c, zero));
            }
            cbEight[part] = pictureChromaEight(low, high, cbWeights);
            crEight[part] = pictureChromaEight(low, high, crWeights);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cb + i),
                            picturePack(cbEight[0], cbEight[1], cbEight[2], cbEight[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cr + i),
                            picturePack(crEight[0], crEight[1], crEight[2], crEight[3]));
    }
}

bool pictureHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

void pictureLumaRow(const std::uint8_t* row, int w, int width, std::uint8_t* out,
                    bool wide) {
    int done = 0;
#if defined(__x86_64__)
    if (wide) {
        done = w / 32 * 32;
        pictureLumaAvx2(row, done, out);
    }
#endif
    pictureLumaTail(row, done, w, width, out);
}

void pictureChromaRow(const std::uint8_t* top, const std::uint8_t* bottom, int w,
                      std::uint8_t* cb, std::uint8_t* cr, bool wide) {
    int done = 0;
#if defined(__x86_64__)
    if (wide) {
        done = w / 2 / 32 * 32;
        pictureChromaAvx2(top, bottom, done, cb, cr);
    }
#endif
    pictureChromaTail(top, bottom, done, w, cb, cr);
}

}  // namespace

void Picture::fill(const PixelBuffer& buffer) { fill(buffer, true); }

void Picture::fill(const PixelBuffer& buffer, bool vectors) {
    const int w = buffer.width();
    const int h = buffer.height();
    width = w + (w & 1);
    height = h + (h & 1);
    const auto luma = static_cast<std::size_t>(width) * height;
    y.resize(luma);
    cb.resize(luma / 4);
    cr.resize(luma / 4);
    bool wide = false;
#if defined(__x86_64__)
    wide = vectors && pictureHasAvx2();
#endif
    const std::uint8_t* base = buffer.baseAddress();
    const std::size_t stride = buffer.bytesPerRow();
    const auto chromaWidth = static_cast<std::size_t>(width / 2);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = base + stride * std::min(row, h - 1);
        pictureLumaRow(source, w, width, y.data() + static_cast<std::size_t>(row) * width, wide);
        if (row & 1) continue;
        const std::uint8_t* below = base + stride * std::min(row + 1, h - 1);
        pictureChromaRow(source, below, w, cb.data() + (row / 2) * chromaWidth,
                         cr.data() + (row / 2) * chromaWidth, wide);
    }
}

}  // namespace platform::videoencoding
