/*
 * Cuts a file's bytes at the first record's start tag and the last record's end tag, parses what
 * lies around them as one small document, and parses the records between them in runs. Begin sets
 * the bounds the rest relies on and comes first, then Place. Record and Finish both advance
 * through NextPiece, which moves m_nNext towards m_nEnd. Once m_bFailed is set nothing here clears
 * it, and Record hands out no more nodes.
 */
#include "platform/di/record_pieces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace DI::detail {
namespace {

// An element name no document can ask for: names come from UTF-16 text, and
// no UTF-8 holds the byte 0xC0.
constexpr std::string_view kMarkerName = "\xC0\x80";
constexpr std::string_view kMarker = "<\xC0\x80/>";
constexpr std::string_view kWrapperOpen = "<\xC0\x80>";
constexpr std::string_view kWrapperClose = "</\xC0\x80>";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of the end tag whose name ends at `nameEnd` (blanks, then '>'), or
// 0 when the name goes on or no '>' follows.
std::size_t EndTagEnd(std::string_view bytes, std::size_t nameEnd) {
    // For a record named R, a name followed by a blank and '>' gives the offset past the '>',
    // while the longer name Rs stops at the 's' and gives 0. A real end is at least 1, so 0 is
    // free to mean none.
    std::size_t p = nameEnd;
    while (p < bytes.size() && IsBlank(bytes[p])) ++p;
    return p < bytes.size() && bytes[p] == '>' ? p + 1 : 0;
}

bool IsNamed(pugi::xml_node node, std::string_view name) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

// p's offset in [base, base + size), or -1; compared as addresses, as p may
// point anywhere.
std::ptrdiff_t OffsetWithin(const char* p, const char* base, std::size_t size) {
    // The a >= b test has to come first: the unsigned subtraction would wrap for a lower address.
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto b = reinterpret_cast<std::uintptr_t>(base);
    return a >= b && a - b < size ? static_cast<std::ptrdiff_t>(a - b) : -1;
}

}  // namespace

bool RecordPieces::Begin(std::string_view bytes, std::string_view record, unsigned options,
                         pugi::xml_document* pSkeleton) {
    m_bytes = bytes;
    m_nOptions = options;
    m_strRecord = std::string(record);
    m_strClose = "</" + m_strRecord;
    // The first start tag of a record: "<record" and a blank, '/' or '>'.
    const std::string open = "<" + m_strRecord;
    std::size_t first = bytes.find(open);
    // A longer name that begins the same is passed over: looking for R, the start tag of Rs fails
    // the test on the character after the name, and the search resumes one byte on.
    while (first != std::string_view::npos) {
        const std::size_t after = first + open.size();
        if (after < bytes.size() &&
            (IsBlank(bytes[after]) || bytes[after] == '/' || bytes[after] == '>')) {
            break;
        }
        first = bytes.find(open, first + 1);
    }
    if (first == std::string_view::npos) return false;
    // The end of the last end tag of a record.
    std::size_t end = 0;
    // Searches backwards and stops at `first`, so an end tag before the first record does not
    // count. As last > first holds in the body, last - 1 cannot wrap.
    for (std::size_t last = bytes.rfind(m_strClose); last != std::string_view::npos && last > first;
         last = bytes.rfind(m_strClose, last - 1)) {
        end = EndTagEnd(bytes, last + m_strClose.size());
        if (end != 0) break;
    }
    if (end == 0) return false;
    m_nFirst = m_nNext = first;
    m_nEnd = end;

    const std::string_view prefix = bytes.substr(0, first);
    const std::string_view suffix = bytes.substr(end);
    if (prefix.find(kMarkerName) != std::string_view::npos ||
        suffix.find(kMarkerName) != std::string_view::npos) {
        return false;
    }
    m_strSkeleton.reserve(prefix.size() + kMarker.size() + suffix.size());
    m_strSkeleton.assign(prefix).append(kMarker).append(suffix);
    // The nodes of *pSkeleton point into m_strSkeleton, which must not change from here on. The
    // encoding is detected here, but NextPiece parses as UTF-8 outright, so another encoding is
    // refused.
    const pugi::xml_parse_result parsed = pSkeleton->load_buffer_inplace(
        m_strSkeleton.data(), m_strSkeleton.size(), options, pugi::encoding_auto);
    return parsed && parsed.encoding == pugi::encoding_utf8;
}

bool RecordPieces::Place(pugi::xml_node root, const char* list) {
    const pugi::xml_node first = root.child(list);
    if (first.child(m_strRecord.c_str())) return false;  // records outside the pieces
    for (pugi::xml_node child = first.first_child(); child; child = child.next_sibling()) {
        if (IsNamed(child, kMarkerName)) {
            m_list = first;
            return true;
        }
    }
    return false;
}

pugi::xml_node RecordPieces::Record(int index) {
    if (m_bFailed || index < 0) return {};
    const auto i = static_cast<std::size_t>(index);
    if (i < m_nRecordsBefore) {
        m_bFailed = true;  // its piece is gone
        return {};
    }
    // m_vecRecords holds the current piece only. With 3 records in the first piece and 4 in the
    // second, index 5 loads the second, m_nRecordsBefore becomes 3 and the answer is
    // m_vecRecords[2]. Null means the end or a failure; Failed() tells which.
    while (i >= m_nRecordsBefore + m_vecRecords.size()) {
        if (!NextPiece()) return {};
    }
    return m_vecRecords[i - m_nRecordsBefore];
}

bool RecordPieces::Finish() {
    while (NextPiece()) {
    }
    return !m_bFailed;
}

bool RecordPieces::NextPiece() {
    if (m_bFailed || m_nNext >= m_nEnd) return false;
    // To the end of the first record that closes past the piece size (its end
    // tag may be found inside a comment or a value; the parse then fails).
    std::size_t end = m_nEnd;
    // A remainder no larger than the piece size is taken whole. Otherwise, with 65536 bytes a
    // piece and m_nNext at 100, the search for an end tag starts at 65636. When it finds none,
    // npos is not below m_nEnd, the loop ends and the piece runs to m_nEnd.
    if (m_nEnd - m_nNext > m_nPieceBytes) {
        for (std::size_t at = m_bytes.find(m_strClose, m_nNext + m_nPieceBytes); at < m_nEnd;
             at = m_bytes.find(m_strClose, at + 1)) {
            const std::size_t tagEnd = EndTagEnd(m_bytes, at + m_strClose.size());
            if (tagEnd != 0) {
                end = tagEnd;
                break;
            }
        }
    }
    // Begins with piece 0, as m_iCurrent is -1, then alternates. The piece overwritten is the one
    // before the current, so nodes taken from it end here.
    const int iNext = m_iCurrent == 0 ? 1 : 0;
    Piece& piece = m_aPieces[iNext];
    // Stays false until the new parse succeeds, so OffsetIn ignores a buffer that is being
    // refilled or did not parse.
    piece.bHeld = false;
    piece.bytes.clear();
    piece.bytes.reserve(kWrapperOpen.size() + (end - m_nNext) + kWrapperClose.size());
    piece.bytes.append(kWrapperOpen)
        .append(m_bytes.substr(m_nNext, end - m_nNext))
        .append(kWrapperClose);
    piece.nFileOffset = m_nNext;
    const pugi::xml_parse_result parsed = piece.doc.load_buffer_inplace(
        piece.bytes.data(), piece.bytes.size(), m_nOptions, pugi::encoding_utf8);
    if (!parsed) {
        m_bFailed = true;
        return false;
    }
    piece.bHeld = true;
    const pugi::xml_node wrapper = piece.doc.first_child();
    if (*wrapper.value() != '\0') {  // text before the first record, kept in the element
        m_bFailed = true;
        return false;
    }
    std::vector<pugi::xml_node> records;
    records.swap(m_vecRecords);  // reuses the old piece's storage
    const std::size_t nBefore = m_nRecordsBefore + records.size();
    records.clear();
    for (pugi::xml_node child = wrapper.first_child(); child; child = child.next_sibling()) {
        if (!IsNamed(child, m_strRecord)) {  // text or another element among the records
            m_bFailed = true;
            return false;
        }
        records.push_back(child);
    }
    m_vecRecords.swap(records);
    m_nRecordsBefore = nBefore;
    // Position and piece move on only once every child is known to be a record.
    m_iCurrent = iNext;
    m_nNext = end;
    return true;
}

std::ptrdiff_t RecordPieces::OffsetIn(const Piece& piece, const char* p) {
    if (!piece.bHeld) return -1;
    // The range leaves out both wrapper tags, so a pointer to the wrapper's name gives -1. A name
    // 5 bytes into the records of a piece that begins at 1000 gives 1005.
    const std::ptrdiff_t at =
        OffsetWithin(p, piece.bytes.data() + kWrapperOpen.size(),
                     piece.bytes.size() - kWrapperOpen.size() - kWrapperClose.size());
    return at < 0 ? -1 : static_cast<std::ptrdiff_t>(piece.nFileOffset) + at;
}

std::ptrdiff_t RecordPieces::OffsetOf(const char* p) const {
    const std::ptrdiff_t inSkeleton = OffsetWithin(p, m_strSkeleton.data(), m_strSkeleton.size());
    if (inSkeleton >= 0) {
        const auto x = static_cast<std::size_t>(inSkeleton);
        if (x < m_nFirst) return inSkeleton;
        if (x < m_nFirst + kMarker.size()) return -1;
        // Past the marker the skeleton continues with the file's text from m_nEnd. With m_nFirst
        // 200, m_nEnd 9000 and the 5-byte marker, x = 210 gives 9000 + (210 - 200 - 5) = 9005.
        return static_cast<std::ptrdiff_t>(m_nEnd + (x - m_nFirst - kMarker.size()));
    }
    for (const Piece& piece : m_aPieces) {
        const std::ptrdiff_t at = OffsetIn(piece, p);
        if (at >= 0) return at;
    }
    return -1;
}

std::ptrdiff_t RecordPieces::OffsetOf(pugi::xml_node node) const {
    switch (node.type()) {
        case pugi::node_document:
            return 0;
        case pugi::node_element: {
            const std::ptrdiff_t at = OffsetOf(node.name());
            return at > 0 ? at - 1 : at;
        }
        case pugi::node_declaration:
        case pugi::node_pi:
            return OffsetOf(node.name());
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_comment:
        case pugi::node_doctype:
            return OffsetOf(node.value());
        default:
            return -1;
    }
}

void RecordPieces::LineColumn(std::size_t offset, int* line, int* column) {
    if (offset < m_nCounted) {
        m_nCounted = m_nLineStart = 0;
        m_nLine = 1;
    }
    const std::size_t stop = std::min(offset, m_bytes.size());
    const char* data = m_bytes.data();
    // For the text ab, a line break, cd and offset 4, the break at 2 sets m_nLineStart to 3 and
    // the line to 2, so the column is 4 - 3 + 1 = 2.
    for (std::size_t at = m_nCounted; at < stop;) {
        const void* found = std::memchr(data + at, '\n', stop - at);
        if (found == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
        ++m_nLine;
        m_nLineStart = at;
    }
    m_nCounted = std::max(m_nCounted, stop);
    *line = m_nLine;
    *column = static_cast<int>(offset - m_nLineStart) + 1;
}

}  // namespace DI::detail
