// What kind of file some bytes are, told from their first bytes alone, so that
// a command given a file of another kind can say which kind it is and which
// command reads it instead of calling it damaged.
//
//   if (SniffFileKind(bytes) == FileKind::kStore) return "is a store file; use ...";
#pragma once

#include <string_view>

namespace lkptool {

enum class FileKind {
    kEmpty,   // no bytes at all
    kBlank,   // blanks only (spaces, tabs, line breaks)
    kXml,     // begins with markup (after a byte order mark and blanks): XML of some kind
    kLegacy,  // begins with the legacy settings header word
    kStore,   // begins with a store file's version word
    kOther,   // anything else
};

FileKind SniffFileKind(std::string_view bytes);

}  // namespace lkptool
