/*
 * A stream buffer over a file descriptor that remembers why a write failed. Small pieces collect
 * in m_buffer and go out through Flush and WriteAll; FinishOutput then turns a remembered error
 * into a message and an exit status.
 */
#include "tools/output_stream.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/gen/file_utils.h"
#include "tools/diagnostics.h"

namespace lkptool {

FdOutputBuffer::FdOutputBuffer(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }

FdOutputBuffer::~FdOutputBuffer() { Flush(); }

// The first error sticks: later calls write nothing, so the original reason is kept.
bool FdOutputBuffer::WriteAll(const char* data, std::size_t size) {
    if (m_error != 0) return false;
    if (Gen::WriteAll(m_fd, data, size)) return true;
    m_error = errno;
    return false;
}

bool FdOutputBuffer::Flush() {
    // Counted before setp, which moves the write position back to the start. Pending bytes are
    // dropped even when the write fails.
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer, m_buffer + sizeof m_buffer);
    return WriteAll(m_buffer, pending);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize size) {
    const std::size_t n = static_cast<std::size_t>(size);
    // An empty piece (an empty string_view may have no data) writes nothing.
    if (n == 0) return 0;
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return size;
    }
    // Buffered bytes must go out first to keep the order; the large piece then bypasses the
    // buffer.
    if (!Flush() || !WriteAll(data, n)) return 0;
    return size;
}

int FdOutputBuffer::sync() { return Flush() ? 0 : -1; }

// Flushes before looking at the error, since the last bytes may fail only now. An earlier failure
// status is kept.
int FinishOutput(std::ostream& out, const FdOutputBuffer& buffer, int status, std::ostream& err) {
    out.flush();
    if (out && buffer.error() == 0) return status;
    err << "layoutkeep: standard output: cannot write: "
        << (buffer.error() != 0 ? ErrnoText(buffer.error()) : std::string("write error")) << '\n';
    return status == kExitOk ? kExitFileError : status;
}

}  // namespace lkptool
