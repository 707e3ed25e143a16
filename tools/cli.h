// The layoutkeep command line: parses the arguments with CLI11 and runs one
// command. Exit status 0 on success, 1 when a file cannot be read or written
// or is damaged, 2 on a usage error; every error is one line on `err`. No
// arguments print the help (status 0).
//
//   std::ostringstream out, err;
//   int status = RunLayoutkeep({"layoutkeep", "id", "Main"}, out, err);
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace lkptool {

// `args` is the whole command line, program name first. Tables and paragraphs
// fit `columns` terminal columns unless --wide is given (TerminalColumns() in
// text_table.h is what the program passes).
int RunLayoutkeep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  std::size_t columns = 80);

}  // namespace lkptool
