// The parts of AtomicFileWriter that are the same on every platform: the
// buffering of Append, the checked writes through the seam and the first
// failure kept as the result. Opening, committing and discarding are the
// platform's (file_ops.cpp, file_ops_win.cpp).
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gen/file_ops.h"

namespace Gen {
namespace {

// Writes go out in pieces of at most this size.
constexpr std::size_t kChunk = std::size_t{1} << 20;

}  // namespace

bool AtomicFileWriter::Fail(FileProblem what, std::string detail, int error) {
    m_bOk = false;
    if (m_result.ok()) {
        FileIssue& issue = m_result.Add(what, std::move(detail));
        if (error != 0) issue.reason = std::strerror(error);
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

}  // namespace Gen
