#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavo::gdi {

// Searches along a row of 32-bit pixels for the flood fill. A pixel is fillable when it is
// not the boundary colour and, while marking, has no mark in its top byte.
class PixelScan {
public:
    static constexpr std::uint32_t kMark = 0x01000000u;

    PixelScan(std::uint32_t boundary, bool marking) : m_boundary(boundary), m_marking(marking) {}

    bool fillable(std::uint32_t p) const { return p != m_boundary && (!m_marking || p < kMark); }

    // The first x in [x, end) whose pixel is not fillable (wanted = false) or is fillable
    // (wanted = true), or end.
    std::int32_t find(const std::uint32_t* row, std::int32_t x, std::int32_t end,
                      bool wanted) const {
#if defined(__SSE2__)
        const __m128i boundary = _mm_set1_epi32(std::int32_t(m_boundary));
        const __m128i markBits = _mm_set1_epi32(m_marking ? std::int32_t(0xFF000000u) : 0);
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= end; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            // A lane is all ones where the pixel is the boundary or marked.
            const __m128i stop =
                _mm_or_si128(_mm_cmpeq_epi32(p, boundary),
                             _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(p, markBits), zero),
                                              _mm_set1_epi32(-1)));
            int lanes = _mm_movemask_ps(_mm_castsi128_ps(stop));
            if (wanted) {
                lanes ^= 0xF;
            }
            if (lanes != 0) {
                return x + __builtin_ctz(unsigned(lanes));
            }
        }
#endif
        for (; x < end; ++x) {
            if (fillable(row[x]) == wanted) {
                return x;
            }
        }
        return end;
    }

    // The last x in [begin, x] whose pixel is not fillable, or begin - 1.
    std::int32_t findNotFillableLeft(const std::uint32_t* row, std::int32_t x,
                                     std::int32_t begin) const {
#if defined(__SSE2__)
        const __m128i boundary = _mm_set1_epi32(std::int32_t(m_boundary));
        const __m128i markBits = _mm_set1_epi32(m_marking ? std::int32_t(0xFF000000u) : 0);
        const __m128i zero = _mm_setzero_si128();
        for (; x - 3 >= begin; x -= 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 3));
            const __m128i stop =
                _mm_or_si128(_mm_cmpeq_epi32(p, boundary),
                             _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(p, markBits), zero),
                                              _mm_set1_epi32(-1)));
            const int lanes = _mm_movemask_ps(_mm_castsi128_ps(stop));
            if (lanes != 0) {
                return x - 3 + (31 - __builtin_clz(unsigned(lanes)));
            }
        }
#endif
        for (; x >= begin; --x) {
            if (!fillable(row[x])) {
                return x;
            }
        }
        return begin - 1;
    }

private:
    std::uint32_t m_boundary;
    bool m_marking;
};

} // namespace tavo::gdi
