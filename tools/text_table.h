// A plain-text table for the console: columns padded to their widest cell
// (counted in terminal columns, not bytes: a wide CJK letter takes two, a
// combining mark none, so names in any script line up), a header row and a
// rule under it.
//
//   TextTable table({"window", "opened at"});
//   table.AddRow({"Main frame", "(100, 100)"});  table.Print(std::cout, "  ");
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lkptool {

class TextTable {
  public:
    explicit TextTable(std::vector<std::string> headers);

    // Missing cells are blank; extra cells are ignored.
    void AddRow(std::vector<std::string> cells);
    void Print(std::ostream& out, std::string_view indent = {}) const;

  private:
    std::vector<std::string> m_headers;
    std::vector<std::vector<std::string>> m_rows;
};

// Terminal columns a UTF-8 text takes (wcwidth of each character).
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace lkptool
