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

void LineIndex::Grow(std::size_t nUsed) {
    // Not value-initialised: room not yet used is never touched.
    const std::size_t capacity = m_nCapacity + m_nCapacity / 2 + 4096;
    std::unique_ptr<unsigned char[]> steps(new unsigned char[capacity]);
    if (nUsed != 0) std::memcpy(steps.get(), m_pSteps.get(), nUsed);
    m_pSteps = std::move(steps);
    m_nCapacity = capacity;
}

void LineIndex::Build(std::string_view bytes) {
    m_vecMarks.clear();
    if (m_nCapacity < bytes.size() / 24 + kMaxStepBytes) {
        // Lines of XML are rarely shorter than this.
        m_pSteps.reset();
        m_nCapacity = bytes.size() / 24 + kMaxStepBytes;
        m_pSteps.reset(new unsigned char[m_nCapacity]);
    }
    // The state is kept in locals: stores through the byte pointer could
    // alias the members, which would be reloaded at every break.
    std::size_t nBreaks = 0, lineStart = 0, nUsed = 0;
    unsigned char* steps = m_pSteps.get();
    std::size_t nRoom = m_nCapacity - kMaxStepBytes;  // steps start below this
    const auto add = [&](std::size_t at) {
        if ((nBreaks & (kEvery - 1)) == 0) m_vecMarks.push_back({lineStart, nUsed});
        std::size_t step = at + 1 - lineStart;
        lineStart = at + 1;
        ++nBreaks;
        if (nUsed > nRoom) [[unlikely]] {
            Grow(nUsed);
            steps = m_pSteps.get();
            nRoom = m_nCapacity - kMaxStepBytes;
        }
        // Lines shorter than 128 bytes, the most of them, take one byte.
        while (step >= 0x80) [[unlikely]] {
                steps[nUsed++] = static_cast<unsigned char>(step | 0x80);
                step >>= 7;
            }
        steps[nUsed++] = static_cast<unsigned char>(step);
    };
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Thirty-two bytes at a time; most hold one break or none.
    const __m128i breaks = _mm_set1_epi8('\n');
    for (; i + 32 <= size; i += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        std::uint32_t mask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, breaks))) |
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, breaks))) << 16;
        for (; mask != 0; mask &= mask - 1) {
            add(i + static_cast<std::size_t>(std::countr_zero(mask)));
        }
    }
#endif
    for (; i < size; ++i) {
        const void* found = std::memchr(data + i, '\n', size - i);
        if (found == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        add(i);
    }
    m_nSteps = nUsed;
}

void LineIndex::LineColumn(std::size_t offset, int* line, int* column) const {
    // The last mark whose line starts at or before the offset, then step on.
    const auto it = std::upper_bound(m_vecMarks.begin(), m_vecMarks.end(), offset,
                                     [](std::size_t o, const Mark& m) { return o < m.lineStart; });
    std::size_t nLine = 0, lineStart = 0, at = 0;
    if (it != m_vecMarks.begin()) {
        const Mark& mark = *(it - 1);
        nLine = static_cast<std::size_t>(it - 1 - m_vecMarks.begin()) * kEvery;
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
