// Internal to the document interchange library: the size past which a piece
// of records read a few at a time ends, at the next record's end (see
// record_pieces.h), and, for tests, a scope that sets another.
//
//   const DI::detail::ScopedPieceBytes aRecordAPiece(1);  // small files in many pieces
#pragma once

#include <cstddef>

namespace DI::detail {

inline constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// What pieces are cut to: kPieceBytes unless a ScopedPieceBytes lives.
inline std::size_t g_nPieceBytes = kPieceBytes;

// For tests: while one lives, pieces end at the first record's end past
// `nBytes` (1: a record a piece). Not for use by two threads at once.
class ScopedPieceBytes {
  public:
    explicit ScopedPieceBytes(std::size_t nBytes) : m_nOld(g_nPieceBytes) {
        g_nPieceBytes = nBytes;
    }
    ~ScopedPieceBytes() { g_nPieceBytes = m_nOld; }
    ScopedPieceBytes(const ScopedPieceBytes&) = delete;
    ScopedPieceBytes& operator=(const ScopedPieceBytes&) = delete;

  private:
    std::size_t m_nOld;
};

}  // namespace DI::detail
