/*
 * Lays out a text table in two passes: Print first measures every cell in terminal columns, then
 * writes the header, the rule and the rows padded to those widths. Rows are kept as given until
 * then, so a late wide cell still widens its whole column.
 */
#include "tools/text_table.h"

#include <algorithm>
#include <ostream>

#include "platform/gen/columns.h"
#include "platform/gen/utf.h"

namespace lkptool {

// Goes through UTF-16 and joins surrogate pairs, so that a character outside the BMP is measured
// once, not as two halves.
std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t total = 0;
    const std::u16string units = Gen::Utf8ToUtf16(utf8);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (Gen::IsLeadSurrogate(units[i]) && i + 1 < units.size() &&
            Gen::IsTrailSurrogate(units[i + 1])) {
            cp = Gen::CodePointOf(units[i], units[i + 1]);
            ++i;
        }
        total += static_cast<std::size_t>(Gen::ColumnsOf(cp));
    }
    return total;
}

TextTable::TextTable(std::vector<std::string> headers) : m_headers(std::move(headers)) {}

void TextTable::AddRow(std::vector<std::string> cells) {
    // Gives each row exactly one cell per header, which Print relies on when it indexes rows by
    // column.
    cells.resize(m_headers.size());
    m_rows.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out, std::string_view indent) const {
    std::vector<std::size_t> widths(m_headers.size());
    for (std::size_t c = 0; c < m_headers.size(); ++c) {
        widths[c] = DisplayWidth(m_headers[c]);
        for (const auto& row : m_rows) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    auto printRow = [&](const std::vector<std::string>& cells) {
        std::string line(indent);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            line += cells[c];
            // Two spaces separate columns; the last cell is not padded.
            if (c + 1 < cells.size()) line.append(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    };
    printRow(m_headers);
    std::size_t total = 0;
    // Widths 10 and 9 give a rule of 10 + 2 + 9 = 21 dashes.
    for (std::size_t c = 0; c < widths.size(); ++c)
        total += widths[c] + (c + 1 < widths.size() ? 2 : 0);
    out << indent << std::string(total, '-') << '\n';
    for (const auto& row : m_rows) printRow(row);
}

}  // namespace lkptool
