// The one step of keeping a file that differs between platforms: a second
// name for the same file. Internal to platform/gen (kept_file.cpp).
//
//   Gen::detail::LinkResult r = Gen::detail::HardLink(path, name);
//   if (r == Gen::detail::LinkResult::eNotPossible) { /* copy instead */ }
#pragma once

#include <filesystem>

namespace Gen::detail {

enum class LinkResult {
    eLinked,       // `name` now names the file at `path` (a link's target, not the link)
    eExists,       // `name` is taken
    eNotPossible,  // no hard link here (another volume, a file system without them, too many links)
    eFailed,       // any other failure: *pError holds its errno value
};

LinkResult HardLink(const std::filesystem::path& path, const std::filesystem::path& name,
                    int* pError);

}  // namespace Gen::detail
