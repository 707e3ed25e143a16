// Keeping a file that is about to be replaced: the file at a path is kept
// beside it under the first free name of `<name><suffix>`, `<name><suffix>.1`,
// `<name><suffix>.2`, ..., so that a write can replace the path without losing
// what was there. An earlier kept file is never replaced: each name is taken
// by an operation that fails when the name exists, never by a test followed by
// a write.
//
//   std::filesystem::path kept;
//   if (!Gen::KeepFileBeside(path, ".damaged", &kept, &error)) refuse the write;
#pragma once

#include <filesystem>
#include <string_view>

#include "../export.h"
#include "file_ops.h"

namespace Gen {

// Keeps the file at `path` (a symbolic link's target, through the link) under
// the first free name, and syncs the folder so the new name survives a crash.
// First as a hard link of the same file (link(2) fails with EEXIST on a taken
// name); where the file system cannot link it (another file system under a
// link, no hard links), as a copy written into a file created with
// O_CREAT | O_EXCL through Gen::FileOps and synced. True with *pKeptAs set to
// the name used; false with *pError set to the errno of the failing step, and
// no new name left behind.
LKP_API bool KeepFileBeside(const std::filesystem::path& path, std::string_view suffix,
                            std::filesystem::path* pKeptAs, int* pError);

// Whether the file at `path`, which is `file` and holds `bytes`, is kept
// already under one of the names KeepFileBeside takes, from `<name><suffix>`
// up to the first that is free: as the same file (a hard link: device and
// index agree) or as a file of the same bytes. True with *pKeptAs set to that
// name; a write over a damaged file never keeps a second copy of it.
LKP_API bool FindKeptCopy(const std::filesystem::path& path, std::string_view suffix,
                          const FileInfo& file, std::string_view bytes,
                          std::filesystem::path* pKeptAs);

// The copy step of KeepFileBeside alone (the file is read and its bytes
// written under the first free name), for file systems without hard links.
LKP_API bool KeepCopyBeside(const std::filesystem::path& path, std::string_view suffix,
                            std::filesystem::path* pKeptAs, int* pError);

}  // namespace Gen
