// Internal to the document interchange library (no part of its interface):
// a component file read with its records parsed a few at a time, for a
// document that reads its records once each, in file order (KCDiDoc::
// SetRecords). The records are the children named `record` of an element
// named `list`; the file's bytes are never changed, so the read can be given
// up at any point and the file parsed whole instead.
//
//   RecordPieces pieces;
//   if (pieces.Begin(bytes, "LKP_SETTING", options, &skeleton) &&
//       pieces.Place(root, "LKP_WINDOWS")) {
//       for (int n = 0; PointerOf(pieces.Record(n)); ++n) { ... }
//       ok = pieces.Finish();
//   }
//
// The skeleton is the file with its records cut out and a marker element in
// their place, parsed as the file would be. Each piece is a run of whole
// records, from the end of the previous piece to the end of the first record
// that closes past kPieceBytes, parsed inside a wrapper element (so that what
// a file may hold only at its top level is refused there as it is between the
// records of the whole file). When the skeleton parses, the marker is a child
// of the list and every piece parses and holds nothing but records, the whole
// file parses to the same tree: the skeleton with the pieces' records in the
// marker's place. Anything else gives the read up (Failed), and nothing is
// reported: the caller reads the file whole and reports from there.
//
// Two pieces are held at a time, the current one and the one before it, so a
// record's nodes and texts stay valid until the next piece after its own is
// parsed.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/piece_bytes.h"

namespace DI::detail {

class RecordPieces {
  public:
    // Finds the records in `bytes` (which must stay unchanged while the
    // pieces are read) and parses the skeleton with `options` into
    // *pSkeleton, which must outlive the reading. False when the file cannot
    // be read this way: no record, a skeleton that does not parse or is not
    // UTF-8, or bytes that could be taken for the marker.
    bool Begin(std::string_view bytes, std::string_view record, unsigned options,
               pugi::xml_document* pSkeleton);
    // True when the marker is a child of the first `list` child of `root`,
    // which has no record of its own in the skeleton: the records then belong
    // to that element, List().
    bool Place(pugi::xml_node root, const char* list);
    pugi::xml_node List() const { return m_list; }

    // The index-th record (from 0, in file order), parsing pieces as needed;
    // null past the last one. Asking for a record of a piece let go of gives
    // the read up.
    pugi::xml_node Record(int index);
    // Gives the read up.
    void Fail() { m_bFailed = true; }
    bool Failed() const { return m_bFailed; }
    // Parses the pieces not asked for yet, so that the whole file has been
    // seen to parse; false when the read is given up.
    bool Finish();

    // Where in the file a name or value of a node of the skeleton or of a
    // held piece begins; -1 for the marker and anything else.
    std::ptrdiff_t OffsetOf(const char* p) const;
    // Where a node begins, as pugixml's offset_debug counts in a file parsed
    // whole: an element's name less one (its '<'), a declaration's or an
    // instruction's name, another node's value; -1 when unknown.
    std::ptrdiff_t OffsetOf(pugi::xml_node node) const;
    // Line and column (from 1) of an offset, counted in the file's bytes at
    // the time: from the last offset asked for when this one is not before
    // it, so places asked for in file order cost one pass in all.
    void LineColumn(std::size_t offset, int* line, int* column);

  private:
    struct Piece {
        std::string bytes;            // the wrapper's start tag, the records, its end tag
        std::size_t nFileOffset = 0;  // where the records begin in the file
        pugi::xml_document doc;
        bool bHeld = false;
    };
    bool NextPiece();
    static std::ptrdiff_t OffsetIn(const Piece& piece, const char* p);

    std::string_view m_bytes;
    unsigned m_nOptions = 0;
    std::string m_strRecord;
    std::string m_strClose;    // "</record"
    std::size_t m_nFirst = 0;  // where the records begin: the first "<record"
    std::size_t m_nEnd = 0;    // and end: after the last "</record>"
    std::size_t m_nNext = 0;   // where the next piece begins
    std::string m_strSkeleton;
    pugi::xml_node m_list;
    Piece m_aPieces[2];
    int m_iCurrent = -1;  // the piece whose records m_vecRecords holds
    std::vector<pugi::xml_node> m_vecRecords;
    std::size_t m_nRecordsBefore = 0;  // records of the pieces before the current one
    bool m_bFailed = false;
    std::size_t m_nPieceBytes = g_nPieceBytes;
    // LineColumn's last answer.
    std::size_t m_nCounted = 0, m_nLineStart = 0;
    int m_nLine = 1;
};

}  // namespace DI::detail
