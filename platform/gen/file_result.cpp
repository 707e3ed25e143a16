/*
 * Gathers the problems of one file operation and turns them into English text. Readers and writers
 * append issues through Add, with AddReadFailure as the route that sorts a read's errno into a
 * problem kind first. Message then prints the first issue through Describe, which falls back on
 * FileProblemText when the issue has no detail. Order counts: IsWriteProblem and Message judge by
 * the issue added first. LineColumnAt keeps no state and uses none of the other types.
 */
#include "platform/gen/file_result.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Gen {

const char* FileProblemText(FileProblem what) noexcept {
    switch (what) {
        case FileProblem::eMissing:
            return "missing";
        case FileProblem::eNotReadable:
            return "not readable";
        case FileProblem::eInUse:
            return "in use by another program";
        case FileProblem::eEmpty:
            return "empty";
        case FileProblem::eWrongKind:
            return "not this kind of file";
        case FileProblem::eMalformed:
            return "malformed";
        case FileProblem::eDamagedRecord:
            return "damaged record";
        case FileProblem::eBadValue:
            return "bad value";
        case FileProblem::eDuplicate:
            return "duplicate record";
        case FileProblem::eReadOnly:
            return "read-only";
        case FileProblem::eNotRegular:
            return "not a regular file";
        case FileProblem::eWriteFailed:
            return "write failed";
    }
    // The switch has no default, so an enumerator added without a case ends up here.
    return "unknown problem";
}

std::string FileIssue::Describe() const {
    std::string out;
    auto part = [&out](const std::string& text) {
        if (!out.empty()) out += ", ";
        out += text;
    };
    if (line) {
        part("line " + std::to_string(*line));
        // Appended directly, not through `part`, because a column means something only after its
        // line; without a line it is dropped and the byte offset is used.
        if (column) out += ", column " + std::to_string(*column);
    } else if (offset) {
        part("byte " + std::to_string(*offset));
    }
    if (record) part("record " + std::to_string(*record));
    if (!field.empty()) {
        std::string f = field;
        // An empty value is left out as unknown, except for eBadValue, where the empty text is
        // itself the finding and shows as "".
        if (!value.empty() || what == FileProblem::eBadValue) f += " \"" + value + "\"";
        part(f);
    }
    std::string text = detail.empty() ? FileProblemText(what) : detail;
    if (!reason.empty()) text += " (" + reason + ")";
    if (out.empty()) return text;
    return out + ": " + text;
}

bool FileResult::IsWriteProblem() const {
    if (issues.empty()) return false;
    FileProblem what = issues.front().what;
    return what == FileProblem::eReadOnly || what == FileProblem::eNotRegular ||
           what == FileProblem::eWriteFailed;
}

// The reference points into the `issues` vector: fill in the other fields before the next Add,
// which may move the elements.
FileIssue& FileResult::Add(FileProblem what, std::string detail) {
    FileIssue& issue = issues.emplace_back();
    issue.what = what;
    issue.detail = std::move(detail);
    return issue;
}

std::string FileResult::Message(const std::filesystem::path& file) const {
    std::string out = file.string() + ": ";
    if (issues.empty()) return out + "ok";
    out += issues.front().Describe();
    if (issues.size() > 1) {
        // The first issue is already spelled out, so three issues end in "(and 2 more problems)".
        std::size_t more = issues.size() - 1;
        out += " (and " + std::to_string(more) + (more == 1 ? " more problem)" : " more problems)");
    }
    if (keptAs) out += "; the old file is kept as " + keptAs->string();
    return out;
}

FileIssue& AddReadFailure(FileResult* pResult, int error) {
    // ENOTDIR means a parent in the path is no folder, so nothing can exist at the path either.
    if (error == ENOENT || error == ENOTDIR) {
        return pResult->Add(FileProblem::eMissing, "no such file");
    }
    if (error == EISDIR) {
        return pResult->Add(FileProblem::eNotReadable, "a folder, not a file");
    }
    if (error == EINVAL) {
        return pResult->Add(FileProblem::eNotReadable, "not a regular file");
    }
    if (error == EBUSY) {
        return pResult->Add(FileProblem::eInUse, "in use by another program");
    }
    if (error == EACCES || error == EPERM) {
        return pResult->Add(FileProblem::eNotReadable, "no permission to read it");
    }
    FileIssue& issue = pResult->Add(FileProblem::eNotReadable, "cannot be read");
    // With error 0 the reason stays empty and Describe leaves out the parentheses.
    if (error != 0) {
        issue.reason = ReasonText(error);
    }
    return issue;
}

std::string ReasonText(int error) {
    if (error == EBUSY) return "in use by another program";
    return std::strerror(error);
}

void LineColumnAt(std::string_view bytes, std::size_t offset, int* line, int* column) {
    // An offset past the end gives the position just after the last byte.
    offset = std::min(offset, bytes.size());
    std::string_view head = bytes.substr(0, offset);
    int nLine = 1 + static_cast<int>(std::count(head.begin(), head.end(), '\n'));
    std::size_t lastBreak = head.rfind('\n');
    std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    if (line) *line = nLine;
    if (column) *column = static_cast<int>(offset - lineStart) + 1;
}

}  // namespace Gen
