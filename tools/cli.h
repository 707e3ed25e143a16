// The layoutkeep command line: parses the arguments with CLI11 and runs one
// command. Exit status 0 on success, 1 when a file cannot be read or written
// or is damaged, 2 on a usage error; every error is one line on `err`.
//
//   std::ostringstream out, err;
//   int status = RunLayoutkeep({"layoutkeep", "id", "Main"}, out, err);
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lkptool {

// `args` is the whole command line, program name first.
int RunLayoutkeep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lkptool
