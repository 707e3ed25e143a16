#include "capi/file_outcome.h"

#include <cstring>
#include <string>

#include "capi/call_guard.h"
#include "platform/gen/utf.h"

namespace Lkp::capi {

namespace {

lkp_problem ProblemOf(Gen::FileProblem what) {
    switch (what) {
        case Gen::FileProblem::eMissing:
            return LKP_PROBLEM_MISSING;
        case Gen::FileProblem::eNotReadable:
            return LKP_PROBLEM_NOT_READABLE;
        case Gen::FileProblem::eInUse:
            return LKP_PROBLEM_IN_USE;
        case Gen::FileProblem::eEmpty:
            return LKP_PROBLEM_EMPTY;
        case Gen::FileProblem::eWrongKind:
            return LKP_PROBLEM_WRONG_KIND;
        case Gen::FileProblem::eMalformed:
            return LKP_PROBLEM_MALFORMED;
        case Gen::FileProblem::eDamagedRecord:
            return LKP_PROBLEM_DAMAGED_RECORD;
        case Gen::FileProblem::eBadValue:
            return LKP_PROBLEM_BAD_VALUE;
        case Gen::FileProblem::eDuplicate:
            return LKP_PROBLEM_DUPLICATE;
        case Gen::FileProblem::eReadOnly:
            return LKP_PROBLEM_READ_ONLY;
        case Gen::FileProblem::eNotRegular:
            return LKP_PROBLEM_NOT_REGULAR;
        case Gen::FileProblem::eWriteFailed:
            return LKP_PROBLEM_WRITE_FAILED;
    }
    return LKP_PROBLEM_OTHER;  // not a FileProblem the library has
}

// Whether the first problem of a read means that nothing was read: the file
// is there but could not be opened or was refused as it stands.
bool NothingRead(Gen::FileProblem what) {
    switch (what) {
        case Gen::FileProblem::eNotReadable:
        case Gen::FileProblem::eInUse:
        case Gen::FileProblem::eReadOnly:
        case Gen::FileProblem::eNotRegular:
        case Gen::FileProblem::eWriteFailed:
            return true;
        case Gen::FileProblem::eMissing:
        case Gen::FileProblem::eEmpty:
        case Gen::FileProblem::eWrongKind:
        case Gen::FileProblem::eMalformed:
        case Gen::FileProblem::eDamagedRecord:
        case Gen::FileProblem::eBadValue:
        case Gen::FileProblem::eDuplicate:
            return false;
    }
    return true;
}

std::string MessageOf(const Gen::FileResult& result, const std::filesystem::path& path) {
    return result.ok() ? std::string() : result.Message(path);
}

// Fills the caller's result, no further than its size.
void Fill(const Gen::FileResult& result, lkp_outcome outcome, const std::string& message,
          lkp_file_result* pOut) {
    if (pOut == nullptr) {
        return;
    }
    lkp_file_result out{};
    out.size = pOut->size;
    out.outcome = outcome;
    out.problem = LKP_PROBLEM_NONE;
    out.problem_count = static_cast<std::uint32_t>(result.issues.size());
    out.offset = -1;
    out.record = -1;
    if (const Gen::FileIssue* pFirst = result.First()) {
        out.problem = ProblemOf(pFirst->what);
        out.line = pFirst->line.value_or(0);
        out.column = pFirst->column.value_or(0);
        if (pFirst->offset) out.offset = static_cast<std::int64_t>(*pFirst->offset);
        if (pFirst->record) out.record = static_cast<std::int64_t>(*pFirst->record);
    }
    out.message = HandOut(Gen::Utf8ToUtf16(message));
    out.message_utf8 = HandOut(message);
    if (result.keptAs) {
        const std::u8string kept = result.keptAs->u8string();
        const std::string kept8(kept.begin(), kept.end());
        out.kept_as = HandOut(Gen::Utf8ToUtf16(kept8));
        out.kept_as_utf8 = HandOut(kept8);
    }
    std::memcpy(pOut, &out, sizeof out < pOut->size ? sizeof out : pOut->size);
}

}  // namespace

void CheckResult(lkp_file_result* pOut) {
    if (pOut != nullptr) {
        NeedSized(pOut, "result");
    }
}

lkp_status ReportRead(const Gen::FileResult& result, const std::filesystem::path& path,
                      lkp_file_result* pOut) {
    const std::string message = MessageOf(result, path);
    if (result.ok()) {
        Fill(result, LKP_FILE_READ, message, pOut);
        return LKP_OK;
    }
    if (result.IsMissing()) {
        Fill(result, LKP_FILE_FRESH, message, pOut);
        return LKP_OK;
    }
    if (NothingRead(result.First()->what)) {
        Fill(result, LKP_FILE_NOT_READ, message, pOut);
        return Report(LKP_ERR_FILE, message);
    }
    Fill(result, LKP_FILE_DAMAGED, message, pOut);
    return Report(LKP_ERR_DAMAGED, message);
}

lkp_status ReportWrite(const Gen::FileResult& result, const std::filesystem::path& path,
                       lkp_file_result* pOut) {
    const std::string message = MessageOf(result, path);
    if (result.ok()) {
        Fill(result, LKP_FILE_WRITTEN, message, pOut);
        return LKP_OK;
    }
    Fill(result, LKP_FILE_NOT_WRITTEN, message, pOut);
    return Report(LKP_ERR_FILE, message);
}

}  // namespace Lkp::capi
