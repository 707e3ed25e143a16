// Whole-file reads for the commands that look at a file's bytes themselves.
//
//   std::string problem;
//   std::optional<std::string> bytes = ReadFileBytes(path, &problem);
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lkptool {

// The file's content; nothing, with *problem saying why ("is a folder", "in
// use by another program", "no permission to read it", "cannot open: ..."),
// when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string* problem);

}  // namespace lkptool
