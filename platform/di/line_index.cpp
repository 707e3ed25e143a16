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
    m_parsed = {};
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
    m_nBreaks = nBreaks;
}

namespace {

// The breaks of bytes[begin, end), in order, to `visit` (which returns false
// to stop); false when it stopped.
template <class Visit>
bool EachBreak(const char* data, std::size_t begin, std::size_t end, Visit visit) {
    std::size_t i = begin;
#if defined(__SSE2__)
    const __m128i breaks = _mm_set1_epi8('\n');
    for (; i + 32 <= end; i += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        std::uint32_t mask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, breaks))) |
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, breaks))) << 16;
        for (; mask != 0; mask &= mask - 1) {
            if (!visit(i + static_cast<std::size_t>(std::countr_zero(mask)))) return false;
        }
    }
#endif
    for (; i < end; ++i) {
        if (data[i] == '\n' && !visit(i)) return false;
    }
    return true;
}

std::size_t Decode(const unsigned char* steps, std::size_t* at) {
    std::size_t step = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = steps[(*at)++];
        step |= static_cast<std::size_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return step;
    }
}

}  // namespace

// Whether parsed[begin, end) holds its breaks where the steps from *at (up to
// stepEnd) put them, starting from lineStart.
bool LineIndex::SpanHolds(const char* parsed, std::size_t begin, std::size_t end, std::size_t at,
                          std::size_t stepEnd, std::size_t lineStart) const {
    const unsigned char* steps = m_pSteps.get();
    // Kept in locals, as in Build; false at the first break out of place.
    const auto next = [&](std::size_t b) {
        if (at == stepEnd) return false;
        std::size_t step = steps[at++];
        if (step >= 0x80) [[unlikely]] {
            --at;
            step = Decode(steps, &at);
        }
        lineStart += step;
        return lineStart == b + 1;
    };
    std::size_t i = begin;
#if defined(__SSE2__)
    const __m128i breaks = _mm_set1_epi8('\n');
    for (; i + 32 <= end; i += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(parsed + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(parsed + i + 16));
        std::uint32_t mask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, breaks))) |
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, breaks))) << 16;
        for (; mask != 0; mask &= mask - 1) {
            if (!next(i + static_cast<std::size_t>(std::countr_zero(mask)))) return false;
        }
    }
#endif
    for (; i < end; ++i) {
        if (parsed[i] == '\n' && !next(i)) return false;
    }
    return at == stepEnd;
}

void LineIndex::Settle(std::string_view parsed) {
    m_parsed = parsed;
    std::vector<unsigned char> kept;  // the steps of the spans the parse changed
    for (std::size_t k = 0; k < m_vecMarks.size(); ++k) {
        Mark& mark = m_vecMarks[k];
        const std::size_t begin = k * kSpan;
        const std::size_t end = std::min(parsed.size(), begin + kSpan);
        const std::size_t stepEnd = k + 1 < m_vecMarks.size() ? m_vecMarks[k + 1].step : m_nSteps;
        if (SpanHolds(parsed.data(), begin, end, mark.step, stepEnd, mark.lineStart)) {
            mark.step = kSettled;
        } else {
            const std::size_t from = mark.step;
            mark.step = kept.size();
            kept.insert(kept.end(), m_pSteps.get() + from, m_pSteps.get() + stepEnd);
        }
    }
    m_pSteps.reset(new unsigned char[kept.size() + 1]);
    std::copy(kept.begin(), kept.end(), m_pSteps.get());
    m_nSteps = kept.size();
    m_nCapacity = kept.size() + 1;
}

void LineIndex::LineColumn(std::size_t offset, int* line, int* column) const {
    // The mark of the offset's span (or the last one), then step on.
    std::size_t nLine = 0, lineStart = 0, at = 0;
    if (!m_vecMarks.empty()) {
        const std::size_t k = std::min(offset / kSpan, m_vecMarks.size() - 1);
        const Mark& mark = m_vecMarks[k];
        nLine = mark.nBreaks;
        lineStart = mark.lineStart;
        at = mark.step;
        if (at == kSettled) {
            // The span's breaks are where the parsed bytes have them.
            const std::size_t end = std::min({m_parsed.size(), (k + 1) * kSpan, offset});
            EachBreak(m_parsed.data(), k * kSpan, std::max(end, k * kSpan), [&](std::size_t b) {
                ++nLine;
                lineStart = b + 1;
                return true;
            });
            *line = static_cast<int>(nLine) + 1;
            *column = static_cast<int>(offset - lineStart) + 1;
            return;
        }
    }
    // The span's own breaks: those of the next span may be stored elsewhere.
    std::size_t nLeft = 0;
    if (!m_vecMarks.empty()) {
        const std::size_t k = std::min(offset / kSpan, m_vecMarks.size() - 1);
        nLeft = (k + 1 < m_vecMarks.size() ? m_vecMarks[k + 1].nBreaks : m_nBreaks) -
                m_vecMarks[k].nBreaks;
    }
    for (; nLeft != 0; --nLeft) {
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
