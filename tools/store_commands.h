// The `store dump` and `store upgrade` commands, on the binary file of the
// redirected settings store. `dump` lists the file's version and entries;
// `upgrade` loads a file of any version through the store itself (which
// rewrites version 0 keys onto the virtual root) and saves it as the current
// version. A damaged file is reported with what is wrong and at which byte,
// and is never overwritten.
//
//   RunStoreDump({"docking.dat", /*json=*/false}, console);
//   RunStoreUpgrade({"docking.dat"}, console);
#pragma once

#include <filesystem>
#include <string>

#include "tools/diagnostics.h"

namespace lkptool {

struct StoreDumpOptions {
    std::filesystem::path file;
    bool json = false;
};

struct StoreUpgradeOptions {
    std::filesystem::path file;
};

int RunStoreDump(const StoreDumpOptions& options, Console& console);
int RunStoreUpgrade(const StoreUpgradeOptions& options, Console& console);

// How a value's bytes are shown: as a number when they are 4 bytes (a DWORD),
// as text when they are a NUL-terminated UTF-16 text of printable characters,
// else as hex. Zero bytes are a key entry (its key ends in a backslash) or an
// empty value, which the store reads as absent.
enum class StoreValueKind { kKey, kEmpty, kNumber, kText, kBinary };

StoreValueKind ClassifyStoreValue(const std::u16string& key, const std::string& bytes);

// Hex of the first bytes, "01 02 ... (70000 bytes)" when longer than `limit`.
std::string ShortHex(const std::string& bytes, std::size_t limit = 16);

}  // namespace lkptool
