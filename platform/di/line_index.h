// Internal to the document interchange library (no part of its interface):
// where the lines of a text begin, noted before the text is parsed in place
// (which writes over line breaks and moves text), so that a place in it can
// still be told as line and column afterwards. About one byte per line.
//
//   DI::detail::LineIndex lines(bytes);    // before parsing bytes in place
//   lines.LineColumn(offset, &line, &column);
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace DI::detail {

class LineIndex {
  public:
    LineIndex() = default;
    explicit LineIndex(std::string_view bytes) { Build(bytes); }

    // Notes the line breaks ('\n') of `bytes`, replacing what was noted.
    void Build(std::string_view bytes);

    // Once the bytes are parsed (`parsed`, the same bytes changed in place,
    // which must stay as they are while the index is used): where they still
    // hold every break of a span where it was, that span's steps are let go
    // and its breaks are counted in the parsed bytes when asked for.
    void Settle(std::string_view parsed);

    // Line and column (from 1) of `offset` in the bytes noted: as
    // Gen::LineColumnAt on those bytes. An offset past their end counts the
    // breaks before it.
    void LineColumn(std::size_t offset, int* line, int* column) const;

  private:
    // The bytes are noted in spans of kSpan; a mark at the start of each says
    // where the walk stands there.
    static constexpr std::size_t kSpan = 8192;
    struct Mark {
        std::size_t nBreaks;    // before the span
        std::size_t lineStart;  // one past the last of them; 0 for none
        std::size_t step;       // index into m_pSteps of the span's first break
    };
    // Mark::step of a span whose breaks are read from the parsed bytes.
    static constexpr std::size_t kSettled = ~std::size_t{0};
    void Reserve(std::size_t nUsed, std::size_t nMore);
    bool SpanHolds(const char* parsed, std::size_t begin, std::size_t end, std::size_t at,
                   std::size_t stepEnd, std::size_t lineStart) const;

    // The distance from each line's start to the next one's, in order, seven
    // bits a byte, the high bit set on every byte but the last of a distance.
    std::unique_ptr<unsigned char[]> m_pSteps;
    std::size_t m_nSteps = 0;
    std::size_t m_nCapacity = 0;
    std::vector<Mark> m_vecMarks;
    std::size_t m_nBreaks = 0;
    std::string_view m_parsed;  // after Settle
};

}  // namespace DI::detail
