// Checks a path before the tool writes a file there. The writers replace the
// file at the path in one step by renaming a new file over it, which is right
// for a regular file the user may write, but would turn a device, a FIFO or a
// folder's place into a regular file, and would replace a file whose mode says
// it is not to be written (as root, the system itself does not refuse).
//
//   if (auto problem = OutputProblem(out)) return ReportFileError(err, out, *problem);
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lkptool {

// Why nothing may be written at `path`; nothing when there is no file there
// yet or it is a regular file with a write permission bit. A symbolic link is
// judged by what it points to.
std::optional<std::string> OutputProblem(const std::filesystem::path& path);

}  // namespace lkptool
