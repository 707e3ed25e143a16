#include "platform/di/line_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DI::detail {
namespace {

// Lines of XML are rarely shorter than this.
constexpr std::size_t kLineGuess = 24;
// A distance of 64 bits takes at most this many bytes.
constexpr std::size_t kMaxStepBytes = (sizeof(std::size_t) * 8 + 6) / 7;

}  // namespace

// Room for nMore more bytes of steps. Not value-initialised: room not yet
// used is never touched.
void LineIndex::Reserve(std::size_t nUsed, std::size_t nMore) {
    if (nUsed + nMore <= m_nCapacity) return;
    const std::size_t capacity = std::max(m_nCapacity + m_nCapacity / 2, nUsed + nMore);
    std::unique_ptr<unsigned char[]> steps(new unsigned char[capacity]);
    if (nUsed != 0) std::memcpy(steps.get(), m_pSteps.get(), nUsed);
    m_pSteps = std::move(steps);
    m_nCapacity = capacity;
}

void LineIndex::Build(std::string_view bytes) {
    m_vecMarks.clear();
    m_vecMarks.reserve(bytes.size() / kSpan + 1);
    m_nSteps = 0;
    Reserve(0, bytes.size() / kLineGuess + kMaxStepBytes);
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    // The state is kept in locals: stores through the byte pointer could
    // alias the members, which would be reloaded at every break.
    std::size_t nBreaks = 0, lineStart = 0, nUsed = 0;
    unsigned char* steps = m_pSteps.get();
    const auto add = [&](std::size_t at) {
        std::size_t step = at + 1 - lineStart;
        lineStart = at + 1;
        // Lines shorter than 128 bytes, the most of them, take one byte.
        while (step >= 0x80) [[unlikely]] {
                steps[nUsed++] = static_cast<unsigned char>(step | 0x80);
                step >>= 7;
            }
        steps[nUsed++] = static_cast<unsigned char>(step);
    };
    for (std::size_t span = 0; span < size; span += kSpan) {
        m_vecMarks.push_back({nBreaks, lineStart, nUsed});
        const std::size_t end = std::min(size, span + kSpan);
        // A span's breaks take a byte each, but the first may take more.
        Reserve(nUsed, end - span + kMaxStepBytes);
        steps = m_pSteps.get();
        std::size_t i = span;
#if defined(__SSE2__)
        // Thirty-two bytes at a time; most hold one break or none.
        const __m128i breaks = _mm_set1_epi8('\n');
        for (; i + 32 <= end; i += 32) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
            std::uint32_t mask =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, breaks))) |
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, breaks))) << 16;
            for (; mask != 0; mask &= mask - 1) {
                ++nBreaks;
                add(i + static_cast<std::size_t>(std::countr_zero(mask)));
            }
        }
#endif
        for (; i < end; ++i) {
            if (data[i] == '\n') {
                ++nBreaks;
                add(i);
            }
        }
    }
    m_nSteps = nUsed;
}

void LineIndex::LineColumn(std::size_t offset, int* line, int* column) const {
    // The mark of the offset's span (or the last one), then step on.
    std::size_t nLine = 0, lineStart = 0, at = 0;
    if (!m_vecMarks.empty()) {
        const Mark& mark = m_vecMarks[std::min(offset / kSpan, m_vecMarks.size() - 1)];
        nLine = mark.nBreaks;
        lineStart = mark.lineStart;
        at = mark.step;
    }
    while (at < m_nSteps) {
        std::size_t step = 0;
        std::size_t k = at;
        for (int shift = 0;; shift += 7) {
            const unsigned char b = m_pSteps[k++];
            step |= static_cast<std::size_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        if (lineStart + step > offset) break;
        lineStart += step;
        ++nLine;
        at = k;
    }
    *line = static_cast<int>(nLine) + 1;
    *column = static_cast<int>(offset - lineStart) + 1;
}

}  // namespace DI::detail
