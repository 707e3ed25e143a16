// Exit statuses and the one-line error messages of the layoutkeep tool. Every
// failure is reported as exactly one line on standard error that names the
// file concerned (when there is one) and the problem, so scripts can grep it.
//
//   return ReportFileError(console.err, path, "not a settings file");  // 1
//   return ReportUsageError(console.err, "GROUP: expected a number");  // 2
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace lkptool {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFileError = 1,  // a file cannot be read or written, or is damaged
    kExitUsage = 2,      // the command line is wrong
};

// Where a command writes its results and its errors, and how wide its
// tables and paragraphs may be (terminal columns; 0 for no limit, --wide).
struct Console {
    std::ostream& out;
    std::ostream& err;
    std::size_t width = 0;
};

// Writes "layoutkeep: FILE: PROBLEM" and returns kExitFileError.
int ReportFileError(std::ostream& err, const std::filesystem::path& file, std::string_view problem);

// Writes "layoutkeep: PROBLEM (see 'layoutkeep COMMAND --help')" and returns
// kExitUsage; `command` is the command the problem belongs to ("store dump"),
// empty for the program as a whole.
int ReportUsageError(std::ostream& err, std::string_view problem, std::string_view command = {});

// The text with every line break replaced by a blank, so that a message built
// from foreign text stays on one line.
std::string OneLine(std::string_view text);

// The text of an errno value: the system's (strerror), but "in use by
// another program" for a file another program holds (Gen::ReasonText).
std::string ErrnoText(int error);

}  // namespace lkptool
