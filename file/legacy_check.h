// What a reading of a legacy settings file ("Karvex_WndPos_1.0") found: how
// many records the file announces and how many were read, and where and why
// the reading ended early. The map's ReadSettingsFile reports nothing, so a
// legacy file cut off or damaged partway reads exactly like a shorter, sound
// one; tools that check, show or convert files ask here to tell them apart.
//
//   Lkp::LegacyReadResult check = Lkp::CheckLegacySettingsFile(path);
//   if (check.header && !check.complete) { /* damaged at byte check.stopOffset */ }
//
// Defined in legacy_reader.cpp, beside the reader whose findings it reports.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "../platform/export.h"
#include "../platform/gen/file_result.h"
#include "../platform/wintypes.h"

namespace Lkp {

// Why a reading of legacy settings ended.
enum class ELegacyStop {
    eNone,       // every announced record was read
    eNoHeader,   // the input does not begin with the header word (or cannot be read at all)
    eEndOfFile,  // the input ends where an item is due: the file is cut off
    eBadItem,    // an item is not a number or flag of its range, or a word the locale rejects
    eLimit,      // more than 10 tables, or more than 100 columns or rows
    eOffScreen,  // a rectangle on no monitor that cannot be moved on screen
    eFailure,    // the reading itself failed (out of memory)
};

struct LegacyReadResult {
    bool header = false;      // the input began with the header word
    LONG announced = 0;       // the record count the file gives (0 when it cannot be read)
    std::size_t records = 0;  // records handed to the map (a repeated id counts each time)
    bool complete = false;    // every announced record was read: stop is eNone
    ELegacyStop stop = ELegacyStop::eNoHeader;
    // Byte offset where the reading ended: the item that failed (for
    // eOffScreen the record's first item, for eEndOfFile the end of the
    // input); after the last record when complete.
    std::size_t stopOffset = 0;
};

// Reads the legacy settings of `file` into a scratch map, as the map's
// ReadSettingsFile would on the current desktop (the off-screen correction
// depends on its monitors), and says how the reading went. A file that cannot
// be opened, or an XML file, gives header false. Never throws.
LKP_API LegacyReadResult CheckLegacySettingsFile(const std::filesystem::path& file) noexcept;

// The same as the library's one result type: ok when every announced record
// was read; eWrongKind without the header; eMalformed for a file cut off
// (eEndOfFile); eDamagedRecord for an item, a limit or a rectangle that ends
// the reading (with the index of the record when the stop is inside one);
// eNotReadable when the reading itself failed. The byte offset is the stop
// offset; given the file's bytes, line and column too.
LKP_API Gen::FileResult LegacyFileResult(const LegacyReadResult& result,
                                         std::string_view bytes = {});

// A short English phrase for a stop reason ("the file ends early"), for
// messages that go on with " at byte N".
LKP_API const char* LegacyStopText(ELegacyStop stop) noexcept;

}  // namespace Lkp
