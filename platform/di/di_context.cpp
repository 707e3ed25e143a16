/*
 * Turns a node, an attribute value or a raw byte pointer from a read into a file offset, adding
 * line and column where they can be had. Both lookups ask the record pieces if there are any, else
 * measure the pointer against the parsed buffer, and pass the offset to LineColumn. Without
 * pieces, IndexLines must come before LineColumn, or only the offset is reported.
 */
#include "platform/di/di_context.h"

void KCDiContext::FlushTexts() {
    // Repoint flushes an element only as it leaves a node, so text for the node it stopped on
    // still has to be written.
    for (std::size_t i = 0; i < m_nElements; ++i) Flush(At(i));
}

bool KCDiContext::Locate(const void* node, std::u16string_view attribute, Gen::FileIssue* pIssue) {
    if (!m_bLocatable || node == nullptr) return false;
    const pugi::xml_node xml = DI::detail::NodeOf(node);
    std::ptrdiff_t offset = -1;
    if (!attribute.empty()) {
        // Without pieces, a missing attribute gives pugixml's static empty string, outside the
        // buffer, so the node's own place is used instead.
        const char* value = xml.attribute(m_names.Get(attribute)->c_str()).value();
        if (m_pPieces) {
            offset = m_pPieces->OffsetOf(value);
        } else if (value >= m_pBuffer && value < m_pBuffer + m_nBuffer) {
            offset = value - m_pBuffer;
        }
    }
    if (offset < 0 && m_pPieces) {
        offset = m_pPieces->OffsetOf(xml);
    } else if (offset < 0) {
        offset = xml.offset_debug();
        // For an element whose tag opens at byte 10, pugixml reports its name at 11.
        if (offset > 0 && xml.type() == pugi::node_element) --offset;  // its '<'
    }
    if (offset < 0) return false;
    pIssue->offset = static_cast<std::size_t>(offset);
    int line = 0, column = 0;
    if (LineColumn(static_cast<std::size_t>(offset), &line, &column)) {
        pIssue->line = line;
        pIssue->column = column;
    }
    return true;
}

bool KCDiContext::LocateByte(const char* p, Gen::FileIssue* pIssue) {
    if (!m_bLocatable) return false;
    std::ptrdiff_t at = -1;
    if (m_pPieces) {
        at = m_pPieces->OffsetOf(p);
    } else if (p >= m_pBuffer && p < m_pBuffer + m_nBuffer) {
        at = p - m_pBuffer;
    }
    if (at < 0) return false;
    const auto offset = static_cast<std::size_t>(at);
    pIssue->offset = offset;
    int line = 0, column = 0;
    // Failure here leaves line and column untouched, yet the offset still counts as found.
    if (LineColumn(offset, &line, &column)) {
        pIssue->line = line;
        pIssue->column = column;
    }
    return true;
}

void KCDiContext::IndexLines(std::string_view bytes) {
    m_lines.Build(bytes);
    m_bLinesIndexed = true;
}

void KCDiContext::SettleLines(std::string_view parsed) {
    if (m_bLinesIndexed) m_lines.Settle(parsed);
}

bool KCDiContext::LineColumn(std::size_t offset, int* line, int* column) {
    if (m_pPieces) {
        m_pPieces->LineColumn(offset, line, column);
        return true;
    }
    if (!m_bLinesIndexed) return false;
    m_lines.LineColumn(offset, line, column);
    return true;
}
