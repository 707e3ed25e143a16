// Internal to the document interchange library (no part of its interface):
// where the line breaks of a text are, noted before the text is parsed in
// place (which writes over line breaks and moves text), so that a place in it
// can still be told as line and column afterwards.
//
//   DI::detail::LineIndex lines(bytes);    // before parsing bytes in place
//   lines.Settle(bytes);                   // after: keeps what the parse changed
//   lines.LineColumn(offset, &line, &column);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace DI::detail {

class LineIndex {
  public:
    LineIndex() = default;
    explicit LineIndex(std::string_view bytes) { Build(bytes); }

    // Notes the line breaks ('\n') of `bytes`, one bit a byte, replacing what
    // was noted.
    void Build(std::string_view bytes);

    // Once the bytes are parsed (`parsed`: the same bytes changed in place,
    // which must stay as they are while the index is used): the notes are let
    // go of for every span whose breaks the parse left where they were; those
    // are read from the parsed bytes when asked for. What is kept is small
    // unless the parse moved breaks all over the text.
    void Settle(std::string_view parsed);

    // Line and column (from 1) of `offset` in the bytes noted: as
    // Gen::LineColumnAt on those bytes. An offset past their end counts the
    // breaks before it.
    void LineColumn(std::size_t offset, int* line, int* column) const;

  private:
    // A bit for each byte that is a break, 32 bytes a mask; spans of kSpan
    // bytes are settled or kept as a whole.
    static constexpr std::size_t kChunk = 32;
    static constexpr std::size_t kSpan = 8192;
    static constexpr std::size_t kChunksPerSpan = kSpan / kChunk;
    static constexpr std::size_t kSettled = ~std::size_t{0};

    std::uint32_t MaskAt(std::size_t chunk) const;
    void Count() const;

    std::size_t m_nSize = 0;
    std::size_t m_nChunks = 0;
    std::unique_ptr<std::uint32_t[]> m_pMasks;  // every chunk's, until Settle
    // After Settle: per span kSettled, or where its masks are in m_vecKept.
    std::vector<std::size_t> m_vecSpan;
    std::vector<std::uint32_t> m_vecKept;
    std::string_view m_parsed;
    // Per span, found at the first LineColumn: the breaks before it, and one
    // past the last of them (0 for none).
    mutable std::vector<std::size_t> m_vecBefore;
    mutable std::vector<std::size_t> m_vecLineStart;
};

}  // namespace DI::detail
