// What became of a file operation: read whole, read in part, not read, saved or
// not saved, and where and why. Every layer that reads or writes a file returns
// this one type (the document interchange import, the settings file, the legacy
// reader, the store file, the tool), so an application and the tool can tell a
// fresh start from a damaged file and a saved file from a failed save.
//
//   Gen::FileResult r = handler->ReadSettingsFileResult(path);
//   if (!r.ok() && !r.IsMissing()) log(r.Message(path));   // "line 3, column 7: ..."
//
// A result holds a list of problems in the order they were found. The first
// one decides what the operation achieved (see Problem); the rest are further
// departures that the reading went on past (a value that did not parse, a
// duplicate id). An empty list means the operation did all it was asked.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../export.h"

namespace Gen {

enum class FileProblem {
    eMissing,      // nothing at the path: a fresh start, not damage
    eNotReadable,  // it exists but cannot be opened or read (a folder, a FIFO, no permission)
    eInUse,        // another program holds it, also after the retries (Gen::RetryWhileInUse)
    eEmpty,        // a regular file of zero bytes
    eWrongKind,  // readable, but not a file of the kind asked for (another XML root, a store file)
    eMalformed,  // the kind is right, the syntax is broken (pugixml's status, a cut-off file)
    eDamagedRecord,  // a record that cannot be read as written; reading stopped or skipped it
    eBadValue,       // a value that did not parse or was out of range; it read as the rules say
    eDuplicate,      // a second record of an id already read; the first stays
    eReadOnly,       // the target's mode has no write permission: refused, the file is untouched
    eNotRegular,     // the target is a folder, FIFO or device and was not replaced
    eWriteFailed,    // a step of the write failed: `reason` holds the system's text
};

// One problem, with as much of where and what as the reader knows.
struct LKP_API FileIssue {
    FileProblem what = FileProblem::eMalformed;
    std::string detail;  // English, no trailing period: "windowtype 7 is not a window type"
    std::optional<std::size_t> offset;  // byte offset in the file
    std::optional<int> line;            // from 1
    std::optional<int> column;          // from 1, in bytes
    std::optional<std::size_t> record;  // index of the record in the file, from 0
    std::string field;                  // the element or attribute ("windowtype")
    std::string value;                  // the text found, as it stands in the file (UTF-8)
    std::string reason;  // the system's text for a failed step ("No space left on device")

    // "line 3, column 7: record 0: windowtype \"7\": <detail>", leaving out what is unknown.
    std::string Describe() const;
};

struct LKP_API FileResult {
    std::vector<FileIssue> issues;
    // Set when a write first kept the old, damaged file under another name.
    std::optional<std::filesystem::path> keptAs;

    bool ok() const { return issues.empty(); }
    // Nothing at the path: a fresh start.
    bool IsMissing() const {
        return !issues.empty() && issues.front().what == FileProblem::eMissing;
    }
    // The file was read and did not read whole and as written: it must be
    // kept before it is replaced. A file that could not be read at all
    // (IsUnreadable) is not damaged: nothing of it is known.
    bool IsDamaged() const {
        return !issues.empty() && !IsMissing() && !IsUnreadable() && !IsWriteProblem();
    }
    // Something is at the path but could not be read: in use by another
    // program, no permission, a failed read, or no regular file.
    bool IsUnreadable() const {
        return !issues.empty() && (issues.front().what == FileProblem::eNotReadable ||
                                   issues.front().what == FileProblem::eInUse);
    }
    // The first problem is one of writing (read-only, not regular, a failed step).
    bool IsWriteProblem() const;
    const FileIssue* First() const { return issues.empty() ? nullptr : &issues.front(); }

    FileIssue& Add(FileProblem what, std::string detail);
    // One line naming the file and the first problem, and how many more there are.
    std::string Message(const std::filesystem::path& file) const;
};

// A short English phrase for a problem kind ("malformed XML" is the reader's
// business; this says "malformed", "read-only", ...).
LKP_API const char* FileProblemText(FileProblem what) noexcept;

// Adds what a failed whole-file read (errno `error`, as Gen::ReadRegularFile
// gives it) means: eMissing for nothing at the path; eInUse "in use by
// another program"; else eNotReadable ("a folder, not a file", "not a
// regular file", "no permission to read it", or "cannot be read" with the
// system's reason).
LKP_API FileIssue& AddReadFailure(FileResult* pResult, int error);

// The reason a step failed with errno `error`, in the words a user acts on:
// "in use by another program" for a file another program holds (EBUSY, what
// a sharing or lock violation is on Windows), else the system's text.
LKP_API std::string ReasonText(int error);

// Line and column (both from 1; the column counts bytes) of a byte offset.
LKP_API void LineColumnAt(std::string_view bytes, std::size_t offset, int* line, int* column);

}  // namespace Gen
