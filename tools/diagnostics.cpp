/*
 * Builds the tool's one-line failure messages. Both report functions pass foreign text through
 * OneLine, write to the stream they are given and return the exit status for the caller to hand
 * on.
 */
#include "tools/diagnostics.h"

#include <ostream>

#include "platform/gen/file_result.h"

namespace lkptool {

// Blanks at the end go too, so "bad file\r\n" becomes "bad file".
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int ReportFileError(std::ostream& err, const std::filesystem::path& file,
                    std::string_view problem) {
    err << "layoutkeep: " << OneLine(file.string()) << ": " << OneLine(problem) << '\n';
    return kExitFileError;
}

int ReportUsageError(std::ostream& err, std::string_view problem, std::string_view command) {
    err << "layoutkeep: " << OneLine(problem) << " (see 'layoutkeep "
        << (command.empty() ? "" : std::string(command) + " ") << "--help')\n";
    return kExitUsage;
}

std::string ErrnoText(int error) { return Gen::ReasonText(error); }

}  // namespace lkptool
