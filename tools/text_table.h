// Console text that fits the terminal: a plain-text table whose columns are
// padded to their widest cell (counted in terminal columns, not bytes: a wide
// CJK letter takes two, a combining mark none, so names in any script line
// up), with a header row and a rule under it, and paragraphs wrapped at
// blanks. Given a width, a table whose cells do not fit narrows its widest
// columns and wraps their cells onto continuation lines, so that no line is
// wider than the terminal and the terminal never wraps a line by itself.
//
//   TextTable table({"window", "opened at"});
//   table.AddRow({"Main frame", "(100, 100)"});  table.Print(std::cout, "  ", 80);
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lkptool {

// No width limit: every line as long as its text (--wide).
inline constexpr std::size_t kUnlimitedWidth = 0;

class TextTable {
  public:
    explicit TextTable(std::vector<std::string> headers);

    // Missing cells are blank; extra cells are ignored.
    void AddRow(std::vector<std::string> cells);
    // When the table does not fit its width, the last column (a long
    // explanation, say) goes under the others: each row's last cell on lines
    // of its own below the row, indented, and its header under the others'.
    void FoldLastColumn() { m_foldLast = true; }
    // Each line within `width` terminal columns, `indent` included
    // (kUnlimitedWidth: each column as wide as its widest cell). A column is
    // narrowed to no less than its header's longest word (or 6 columns); when
    // even that does not fit, lines are as narrow as that allows.
    void Print(std::ostream& out, std::string_view indent = {},
               std::size_t width = kUnlimitedWidth) const;

  private:
    // The widths of the first `n` columns within `available` columns.
    std::vector<std::size_t> ColumnWidths(std::size_t n, std::size_t available) const;
    std::size_t NaturalWidth(std::size_t column) const;

    std::vector<std::string> m_headers;
    std::vector<std::vector<std::string>> m_rows;
    bool m_foldLast = false;
};

// Terminal columns a UTF-8 text takes (wcwidth of each character).
std::size_t DisplayWidth(std::string_view utf8);

// The text in lines of at most `width` terminal columns, broken at blanks; a
// word longer than a line is broken inside (nothing is left out). One empty
// line for an empty text; kUnlimitedWidth gives the text as one line.
std::vector<std::string> WrapToWidth(std::string_view utf8, std::size_t width);

// Prints `text` wrapped within `width` columns: the first line after
// `indent`, the others after `hanging` (kUnlimitedWidth: one line).
void PrintWrapped(std::ostream& out, std::string_view text, std::size_t width,
                  std::string_view indent = {}, std::string_view hanging = {});

// "LABEL PATH" on one line, or when that is wider than `width` the path on
// a line of its own under the label, indented (a path is never broken).
void PrintLabelledPath(std::ostream& out, std::string_view label, const std::filesystem::path& path,
                       std::size_t width);

// The width the tool's console output fits: the COLUMNS environment variable
// when it holds a number, else the terminal's width when standard output is
// a terminal (terminal_columns.h), else 80.
std::size_t TerminalColumns();

// "1 window", "2 windows": `count` and the noun, plural when not 1.
std::string CountText(std::size_t count, std::string_view singular, std::string_view plural);

}  // namespace lkptool
