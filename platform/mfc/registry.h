// The stand-in registry: one process-wide tree of keys under two roots, each
// key holding sub-keys and named values of three kinds (a DWORD, a text, a
// run of bytes). Key and value names compare ignoring case and keep the
// spelling they were created with, like the real registry's. CSettingsStore
// keeps every path that is not redirected here; tests and the demo inspect
// and reset it through the same functions.
//
//   Registry::CreateKey(Registry::Root::CurrentUser, u"Software\\Karvex");
//   Registry::SetValue(Registry::Root::CurrentUser, u"Software\\Karvex", u"Count", DWORD{3});
//
// A path is a run of key names separated by backslashes, relative to a root;
// empty names (doubled or trailing backslashes) are skipped, so the empty
// path is the root itself. As on Windows, a path that starts with a backslash
// names no key (RegCreateKeyExW fails with ERROR_BAD_PATHNAME), nor does one
// holding a name longer than 255 units: creating fails, lookups find nothing.
// Names compare by their upper-cased UTF-16 units (the Unicode simple
// uppercase mapping, whatever the process's locale). Every function takes
// the registry's own lock, so it may be used from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../export.h"
#include "../wintypes.h"

namespace Registry {

enum class Root { CurrentUser, LocalMachine };

using Binary = std::vector<BYTE>;
using Value = std::variant<DWORD, std::u16string, Binary>;

// Creates the key and every missing key above it; true also when it existed.
LKP_API bool CreateKey(Root root, std::u16string_view path);
LKP_API bool KeyExists(Root root, std::u16string_view path);
// Removes the key with all its sub-keys and values; false when it is absent
// or is the root itself.
LKP_API bool DeleteKey(Root root, std::u16string_view path);

// Sets (creates or replaces) a value of an existing key; false when the key
// is absent. The empty name is the key's default value.
LKP_API bool SetValue(Root root, std::u16string_view path, std::u16string_view name, Value value);
LKP_API std::optional<Value> GetValue(Root root, std::u16string_view path,
                                      std::u16string_view name);
LKP_API bool DeleteValue(Root root, std::u16string_view path, std::u16string_view name);

// The names of a key's sub-keys and values, as first spelled, in
// case-insensitive order; empty when the key is absent.
LKP_API std::vector<std::u16string> SubKeyNames(Root root, std::u16string_view path);
LKP_API std::vector<std::u16string> ValueNames(Root root, std::u16string_view path);

// Empties both roots.
LKP_API void Reset();

}  // namespace Registry
