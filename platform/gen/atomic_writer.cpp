// AtomicFileWriter's sequence, the same on every platform: creating the
// temporary file, Append's buffering, the checked writes through the seam,
// the first failure kept as the result, Commit and Discard. What differs
// between platforms (judging the target, naming and creating the temporary
// file, its permissions) is in posix/file_ops.cpp and win32/file_ops.cpp.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_retry.h"
#include "platform/gen/temp_file.h"

namespace Gen {
namespace {

// Writes go out in pieces of at most this size.
constexpr std::size_t kChunk = std::size_t{1} << 20;

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    return WriteFileAtomicallyResult(target, bytes).ok();
}

FileResult WriteFileAtomicallyResult(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFileWriter out(target);
    if (out.Append(bytes)) out.Commit();
    return out.Result();
}

bool WriteFileAtomicallyWithMode(const std::filesystem::path& target, std::string_view bytes,
                                 std::optional<unsigned> mode) {
    return WriteFileAtomicallyWithModeResult(target, bytes, mode).ok();
}

FileResult WriteFileAtomicallyWithModeResult(const std::filesystem::path& target,
                                             std::string_view bytes, std::optional<unsigned> mode) {
    AtomicFileWriter out(target, mode);
    if (out.Append(bytes)) out.Commit();
    return out.Result();
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target)
    : m_target(target), m_destination(target), m_ops(FileOps::Current()) {
    Start(std::nullopt, true);
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target,
                                   std::optional<unsigned> mode)
    : m_target(target), m_destination(target), m_ops(FileOps::Current()) {
    Start(mode, false);
}

void AtomicFileWriter::Start(std::optional<unsigned> mode, bool bKeepOldMode) {
    // Nothing is open yet: a failure from here on leaves nothing to discard.
    m_bDone = true;
    if (!CheckTarget(&mode, bKeepOldMode)) return;
    if (detail::FirstWriteOf(m_destination)) RemoveStaleTempFiles(m_destination);

    for (int attempt = 0; attempt < 64; ++attempt) {
        m_fd = detail::CreateTempFile(m_ops, m_destination, mode, &m_temp);
        if (m_fd >= 0 || errno != EEXIST) break;
    }
    if (m_fd < 0) {
        const int openError = errno;
        m_temp.clear();  // nothing was created, so nothing is removed
        Fail(FileProblem::eWriteFailed,
             "cannot create a temporary file in " +
                 detail::PathText(detail::FolderOf(m_destination)),
             openError);
        return;
    }
    m_bDone = false;
    m_bOk = true;
    if (!PrepareTempFile(mode)) Discard();
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(FileProblem what, std::string detail, int error) {
    m_bOk = false;
    if (m_result.ok()) {
        FileIssue& issue = m_result.Add(what, std::move(detail));
        if (error != 0) issue.reason = ReasonText(error);
    }
    return false;
}

bool AtomicFileWriter::WriteOut(const char* data, std::size_t size) {
    if (!m_bOk) return false;
    if (!m_ops.Write(m_fd, data, size)) {
        return Fail(FileProblem::eWriteFailed,
                    m_bStream ? "cannot write" : "cannot write the temporary file", errno);
    }
    return true;
}

bool AtomicFileWriter::Append(std::string_view bytes) {
    if (!m_bOk || m_bDone) return false;
    if (!m_buffer.empty()) {
        const std::size_t n = std::min(kChunk - m_buffer.size(), bytes.size());
        m_buffer.append(bytes.data(), n);
        bytes.remove_prefix(n);
        if (m_buffer.size() < kChunk) return true;
        if (!WriteOut(m_buffer.data(), m_buffer.size())) return false;
        m_buffer.clear();
    }
    while (bytes.size() >= kChunk) {
        if (!WriteOut(bytes.data(), kChunk)) return false;
        bytes.remove_prefix(kChunk);
    }
    if (!bytes.empty()) {
        if (m_buffer.capacity() < kChunk) m_buffer.reserve(kChunk);
        m_buffer.append(bytes.data(), bytes.size());
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (m_bDone) return false;
    if (!m_buffer.empty()) WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    if (!m_bStream && m_bOk && !m_ops.Sync(m_fd)) {
        Fail(FileProblem::eWriteFailed, "cannot flush the temporary file to disk", errno);
    }
    // The descriptor is released whatever happened before.
    const bool closed = m_ops.Close(m_fd);
    const int closeError = errno;
    m_fd = -1;
    if (m_bOk && !closed) {
        Fail(FileProblem::eWriteFailed,
             m_bStream ? "cannot close" : "cannot close the temporary file", closeError);
    }
    if (m_bStream) {
        m_bDone = true;
        return m_bOk;
    }
    if (m_bOk) FinishTempFile();
    // Another program's handle on the old file (a reader without delete
    // sharing on Windows) stops the rename only for a moment.
    if (m_bOk && !RetryWhileInUse(m_ops, [&] { return m_ops.Rename(m_temp, m_destination); })) {
        Fail(FileProblem::eWriteFailed, "cannot rename the temporary file over the file", errno);
    }
    if (!m_bOk) {
        Discard();
        return false;
    }
    m_temp.clear();
    m_bDone = true;
    // The rename is done: the destination holds the new bytes in full. A failed
    // folder sync still means they may not survive a power loss, so it is
    // reported.
    if (!m_ops.SyncDir(m_destination.parent_path())) {
        return Fail(FileProblem::eWriteFailed,
                    "the file is replaced, but its folder could not be flushed to disk", errno);
    }
    return true;
}

void AtomicFileWriter::Discard() {
    if (m_bDone) return;
    m_bDone = true;
    m_bOk = false;
    if (m_fd >= 0) m_ops.Close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) {
        MakeTempFileRemovable();
        if (!RetryWhileInUse(m_ops, [&] { return m_ops.Remove(m_temp); })) {
            const int error = errno;
            FileIssue& issue = m_result.Add(
                FileProblem::eWriteFailed,
                "the temporary file " + detail::PathText(m_temp) + " could not be removed");
            issue.reason = ReasonText(error);
        }
    }
    m_temp.clear();
}

}  // namespace Gen
