/*
 * Keeps a bit for each byte telling whether it is a line break, and turns an offset into line and
 * column by counting those bits. Build takes the masks before the text is changed, and Settle
 * compares them with the changed text and keeps the masks of spans that differ. MaskAt hides from
 * Count and LineColumn where a mask comes from. Totals per span, filled at the first lookup, limit
 * a later one to scanning a single span.
 */
#include "platform/di/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DI::detail {
namespace {

// The breaks among the (at most 32) bytes from `data`, a bit each.
std::uint32_t BreaksIn(const char* data, std::size_t size) {
#if defined(__SSE2__)
    // Bit i stands for byte i, as in the loop below: a break at byte 20 is bit 4 of the high half,
    // shifted to bit 20. Shorter pieces take the loop, since the two loads read a full 32 bytes.
    if (size == 32) {
        const __m128i breaks = _mm_set1_epi8('\n');
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, breaks))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, breaks))) << 16;
    }
#endif
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < size; ++i) {
        mask |= static_cast<std::uint32_t>(data[i] == '\n') << i;
    }
    return mask;
}

}  // namespace

void LineIndex::Build(std::string_view bytes) {
    m_nSize = bytes.size();
    // Rounded up: 70 bytes make 3 chunks, two full ones and one of 6 bytes.
    m_nChunks = (m_nSize + kChunk - 1) / kChunk;
    m_pMasks.reset(new std::uint32_t[m_nChunks]);  // each one written below
    m_vecSpan.clear();
    m_vecKept.clear();
    m_parsed = {};
    m_vecBefore.clear();
    m_vecLineStart.clear();
    const char* data = bytes.data();
    std::uint32_t* masks = m_pMasks.get();
    const std::size_t nFull = m_nSize / kChunk;
    for (std::size_t c = 0; c < nFull; ++c) masks[c] = BreaksIn(data + c * kChunk, kChunk);
    if (nFull < m_nChunks) masks[nFull] = BreaksIn(data + nFull * kChunk, m_nSize % kChunk);
}

void LineIndex::Settle(std::string_view parsed) {
    // Without masks (not built, or settled before) there is nothing to compare, and with another
    // size the offsets would not match; the index then stays as it was.
    if (!m_pMasks || parsed.size() != m_nSize) return;
    m_parsed = parsed;
    const std::size_t nSpans = (m_nChunks + kChunksPerSpan - 1) / kChunksPerSpan;
    m_vecSpan.assign(nSpans, kSettled);
    const std::uint32_t* masks = m_pMasks.get();
    for (std::size_t k = 0; k < nSpans; ++k) {
        const std::size_t first = k * kChunksPerSpan;
        const std::size_t end = std::min(m_nChunks, first + kChunksPerSpan);
        std::size_t c = first;
        for (; c < end; ++c) {
            const std::size_t at = c * kChunk;
            if (BreaksIn(parsed.data() + at, std::min(kChunk, m_nSize - at)) != masks[c]) break;
        }
        if (c < end) {  // a break the parse changed: the span's masks are kept
            // One differing chunk keeps the whole span, so MaskAt can add the chunk's place within
            // the span to this start. If spans 0 and 3 of a longer text changed, their entries are
            // 0 and 256.
            m_vecSpan[k] = m_vecKept.size();
            m_vecKept.insert(m_vecKept.end(), masks + first, masks + end);
        }
    }
    m_pMasks.reset();
}

std::uint32_t LineIndex::MaskAt(std::size_t chunk) const {
    if (m_pMasks) return m_pMasks[chunk];
    const std::size_t kept = m_vecSpan[chunk / kChunksPerSpan];
    if (kept != kSettled) return m_vecKept[kept + chunk % kChunksPerSpan];
    const std::size_t at = chunk * kChunk;
    return BreaksIn(m_parsed.data() + at, std::min(kChunk, m_nSize - at));
}

// Stores the totals on entering each span, before its own breaks are added, so an entry covers
// just the spans ahead of it.
void LineIndex::Count() const {
    const std::size_t nSpans = (m_nChunks + kChunksPerSpan - 1) / kChunksPerSpan;
    m_vecBefore.resize(nSpans);
    m_vecLineStart.resize(nSpans);
    std::size_t nBreaks = 0, lineStart = 0;
    for (std::size_t c = 0; c < m_nChunks; ++c) {
        if (c % kChunksPerSpan == 0) {
            m_vecBefore[c / kChunksPerSpan] = nBreaks;
            m_vecLineStart[c / kChunksPerSpan] = lineStart;
        }
        const std::uint32_t mask = MaskAt(c);
        if (mask != 0) {
            nBreaks += static_cast<std::size_t>(std::popcount(mask));
            // The highest set bit is the chunk's last break. With bits 4 and 7 set in chunk 2,
            // countl_zero gives 24, the break is at 64 + 7, and the next line starts at 72.
            lineStart = c * kChunk + static_cast<std::size_t>(31 - std::countl_zero(mask)) + 1;
        }
    }
}

void LineIndex::LineColumn(std::size_t offset, int* line, int* column) const {
    std::size_t nLine = 0, lineStart = 0;
    if (m_nChunks != 0) {
        if (m_vecBefore.empty()) Count();
        // From the start of the offset's span (or the last one), its breaks
        // before the offset.
        const std::size_t k = std::min(offset / kSpan, m_vecBefore.size() - 1);
        nLine = m_vecBefore[k];
        lineStart = m_vecLineStart[k];
        const std::size_t end = std::min(m_nChunks, (k + 1) * kChunksPerSpan);
        for (std::size_t c = k * kChunksPerSpan; c < end && c * kChunk < offset; ++c) {
            std::uint32_t mask = MaskAt(c);
            const std::size_t nBefore = offset - c * kChunk;  // bytes of the chunk before it
            // Drops the breaks at or after the offset: for offset 70, chunk 2 has 6 bytes before
            // it and the mask is 0x3F. A break thus belongs to the line it ends. A whole chunk
            // skips this, as shifting a 32-bit value by 32 is undefined.
            if (nBefore < kChunk) mask &= (std::uint32_t{1} << nBefore) - 1;
            if (mask != 0) {
                nLine += static_cast<std::size_t>(std::popcount(mask));
                lineStart = c * kChunk + static_cast<std::size_t>(31 - std::countl_zero(mask)) + 1;
            }
        }
    }
    *line = static_cast<int>(nLine) + 1;
    *column = static_cast<int>(offset - lineStart) + 1;
}

}  // namespace DI::detail
