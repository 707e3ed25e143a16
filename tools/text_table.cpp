#include "tools/text_table.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <numeric>
#include <ostream>

#include "platform/gen/columns.h"
#include "platform/gen/utf.h"
#include "tools/desk.h"
#include "tools/terminal_columns.h"

namespace lkptool {

namespace {

constexpr std::size_t kGap = 2;            // blanks between two columns
constexpr std::size_t kNarrowest = 6;      // a column is not made narrower than this
constexpr std::size_t kDefaultWidth = 80;  // when nothing says how wide the terminal is

// One character of a UTF-8 text: its bytes and the columns it takes.
struct Glyph {
    std::string_view bytes;
    std::size_t columns;
};

// The characters of a UTF-8 text in order (a surrogate pair is one).
std::vector<Glyph> Glyphs(std::string_view utf8) {
    std::vector<Glyph> glyphs;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
        length = std::min(length, utf8.size() - i);
        const std::string_view bytes = utf8.substr(i, length);
        glyphs.push_back({bytes, DisplayWidth(bytes)});
        i += length;
    }
    return glyphs;
}

bool IsBlank(std::string_view bytes) { return bytes == " "; }
// Where a long path or key may be broken: after one of these.
bool IsSeparator(std::string_view bytes) { return bytes == "\\" || bytes == "/"; }

}  // namespace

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

std::vector<std::string> WrapToWidth(std::string_view utf8, std::size_t width) {
    if (width == kUnlimitedWidth || DisplayWidth(utf8) <= width) return {std::string(utf8)};
    std::vector<std::string> lines;
    std::string line;
    std::size_t lineWidth = 0;
    const std::vector<Glyph> glyphs = Glyphs(utf8);
    std::size_t i = 0;
    while (i < glyphs.size()) {
        if (IsBlank(glyphs[i].bytes)) {
            ++i;
            continue;
        }
        // The next word and its width.
        std::size_t end = i;
        std::size_t wordWidth = 0;
        while (end < glyphs.size() && !IsBlank(glyphs[end].bytes))
            wordWidth += glyphs[end++].columns;
        const std::size_t needed = wordWidth + (line.empty() ? 0 : 1);
        if (lineWidth + needed <= width) {
            if (!line.empty()) line += ' ';
            for (std::size_t g = i; g < end; ++g) line += glyphs[g].bytes;
            lineWidth += needed;
            i = end;
            continue;
        }
        if (!line.empty() && wordWidth <= width) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
            continue;
        }
        // A word longer than a line: as much of it as fits, the rest on the
        // next; after a path's last separator that fits, when there is one.
        if (!line.empty()) {
            line += ' ';
            ++lineWidth;
        }
        std::size_t fits = i;
        std::size_t fitsWidth = lineWidth;
        while (fits < end && (fitsWidth + glyphs[fits].columns <= width || fitsWidth == 0)) {
            fitsWidth += glyphs[fits++].columns;
        }
        std::size_t cut = fits;
        for (std::size_t g = fits; g > i + 1; --g) {
            if (fits < end && IsSeparator(glyphs[g - 1].bytes)) {
                cut = g;
                break;
            }
        }
        for (; i < cut; ++i) {
            line += glyphs[i].bytes;
            lineWidth += glyphs[i].columns;
        }
        lines.push_back(std::move(line));
        line.clear();
        lineWidth = 0;
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

void PrintWrapped(std::ostream& out, std::string_view text, std::size_t width,
                  std::string_view indent, std::string_view hanging) {
    const std::size_t first = DisplayWidth(indent);
    const std::size_t next = DisplayWidth(hanging);
    if (width == kUnlimitedWidth || first + DisplayWidth(text) <= width) {
        out << indent << text << '\n';
        return;
    }
    // Wrapped for the narrower of the two margins, so that every line fits.
    const std::size_t room =
        width > std::max(first, next) + kNarrowest ? width - std::max(first, next) : kNarrowest;
    const std::vector<std::string> lines = WrapToWidth(text, room);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << (i == 0 ? indent : hanging) << lines[i] << '\n';
    }
}

void PrintLabelledPath(std::ostream& out, std::string_view label, const std::filesystem::path& path,
                       std::size_t width) {
    const std::string text = PathForUser(path);
    if (width == kUnlimitedWidth || DisplayWidth(label) + 1 + DisplayWidth(text) <= width) {
        out << label << ' ' << text << '\n';
        return;
    }
    const std::size_t indent = label.find_first_not_of(' ');
    out << label << '\n'
        << std::string(indent == std::string_view::npos ? 2 : indent + 2, ' ') << text << '\n';
}

std::size_t TerminalColumns() {
    if (const char* columns = std::getenv("COLUMNS")) {
        const std::string_view text(columns);
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && value > 0) return value;
    }
    return ConsoleColumns().value_or(kDefaultWidth);
}

std::string CountText(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

TextTable::TextTable(std::vector<std::string> headers) : m_headers(std::move(headers)) {}

void TextTable::AddRow(std::vector<std::string> cells) {
    // Gives each row exactly one cell per header, which Print relies on when it indexes rows by
    // column.
    cells.resize(m_headers.size());
    m_rows.push_back(std::move(cells));
}

std::size_t TextTable::NaturalWidth(std::size_t column) const {
    std::size_t width = DisplayWidth(m_headers[column]);
    for (const auto& row : m_rows) width = std::max(width, DisplayWidth(row[column]));
    return width;
}

std::vector<std::size_t> TextTable::ColumnWidths(std::size_t n, std::size_t available) const {
    std::vector<std::size_t> natural(n);
    std::vector<std::size_t> least(n);
    for (std::size_t c = 0; c < n; ++c) {
        natural[c] = NaturalWidth(c);
        std::size_t headerWord = 0;
        for (const std::string& word : WrapToWidth(m_headers[c], 1)) {
            headerWord = std::max(headerWord, DisplayWidth(word));
        }
        least[c] = std::min(natural[c], std::max(kNarrowest, headerWord));
    }
    const auto total = [&](std::size_t cap) {
        std::size_t sum = 0;
        for (std::size_t c = 0; c < n; ++c) sum += std::max(least[c], std::min(natural[c], cap));
        return sum;
    };
    const std::size_t widest = n == 0 ? 0 : *std::max_element(natural.begin(), natural.end());
    if (available == kUnlimitedWidth || total(widest) <= available) return natural;
    // The widest columns are narrowed alike: the largest cap that fits.
    std::size_t low = 0, high = widest;
    while (low < high) {
        const std::size_t cap = (low + high + 1) / 2;
        if (total(cap) <= available) {
            low = cap;
        } else {
            high = cap - 1;
        }
    }
    std::vector<std::size_t> widths(n);
    for (std::size_t c = 0; c < n; ++c) widths[c] = std::max(least[c], std::min(natural[c], low));
    // What the cap leaves over goes to the narrowed columns, left to right.
    std::size_t spare = available > total(low) ? available - total(low) : 0;
    for (std::size_t c = 0; c < n && spare > 0; ++c) {
        const std::size_t more = std::min(spare, natural[c] - widths[c]);
        widths[c] += more;
        spare -= more;
    }
    return widths;
}

void TextTable::Print(std::ostream& out, std::string_view indent, std::size_t width) const {
    const std::size_t all = m_headers.size();
    const auto margin = [&](std::size_t n) {
        return DisplayWidth(indent) + (n > 1 ? kGap * (n - 1) : 0);
    };
    const auto room = [&](std::size_t n) {
        return width == kUnlimitedWidth ? kUnlimitedWidth
                                        : (width > margin(n) ? width - margin(n) : 1);
    };
    std::size_t naturalTotal = 0;
    for (std::size_t c = 0; c < all; ++c) naturalTotal += NaturalWidth(c);
    const bool fold =
        m_foldLast && all > 1 && width != kUnlimitedWidth && naturalTotal + margin(all) > width;
    const std::size_t n = fold ? all - 1 : all;
    const std::vector<std::size_t> widths = ColumnWidths(n, room(n));
    // A folded column's lines start here, under the first column's text.
    const std::string below = std::string(indent) + "  ";
    const std::size_t belowRoom =
        width > DisplayWidth(below) + kNarrowest ? width - DisplayWidth(below) : kNarrowest;

    auto printRow = [&](const std::vector<std::string>& cells) {
        std::vector<std::vector<std::string>> wrapped(n);
        std::size_t lines = 1;
        for (std::size_t c = 0; c < n; ++c) {
            wrapped[c] = WrapToWidth(
                cells[c], widths[c] < DisplayWidth(cells[c]) ? widths[c] : kUnlimitedWidth);
            lines = std::max(lines, wrapped[c].size());
        }
        for (std::size_t l = 0; l < lines; ++l) {
            std::string line(indent);
            for (std::size_t c = 0; c < n; ++c) {
                const std::string piece = l < wrapped[c].size() ? wrapped[c][l] : std::string();
                line += piece;
                if (c + 1 < n) {
                    line.append(widths[c] - std::min(widths[c], DisplayWidth(piece)) + kGap, ' ');
                }
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out << line << '\n';
        }
        if (fold && !cells.back().empty()) {
            for (const std::string& line : WrapToWidth(cells.back(), belowRoom)) {
                out << below << line << '\n';
            }
        }
    };
    printRow(m_headers);
    std::size_t rule = std::accumulate(widths.begin(), widths.end(), std::size_t{0}) +
                       (n > 1 ? kGap * (n - 1) : 0);
    // Folded, the rule also spans the lines below the rows.
    if (fold) {
        for (const auto& row : m_rows) {
            rule = std::max(rule, std::min(DisplayWidth(row.back()), belowRoom) + 2);
        }
    }
    out << indent << std::string(rule, '-') << '\n';
    for (const auto& row : m_rows) printRow(row);
}

}  // namespace lkptool
