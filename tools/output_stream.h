// Standard output as the tool writes it: a stream buffer on a file descriptor
// that remembers the system's reason for its first failed write, so that a
// full disk (or /dev/full) under `layoutkeep show > listing.txt` is an error
// with the reason, not a silent success with a cut-off listing.
//
//   FdOutputBuffer buffer(STDOUT_FILENO);
//   std::ostream out(&buffer);
//   int status = RunLayoutkeep(args, out, std::cerr);
//   return FinishOutput(out, buffer, status, std::cerr);
#pragma once

#include <iosfwd>
#include <streambuf>
#include <string>

namespace lkptool {

class FdOutputBuffer : public std::streambuf {
  public:
    // `fd` stays open; the buffer does not own it.
    explicit FdOutputBuffer(int fd);
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

    // The errno of the first failed write; 0 while every write went through.
    // After a failure the rest of the output is dropped.
    int error() const { return m_error; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

  private:
    bool Flush();
    bool WriteAll(const char* data, std::size_t size);

    int m_fd;
    int m_error = 0;
    char m_buffer[16384];
};

// Flushes `out` after a command. When anything of it could not be written,
// reports "layoutkeep: standard output: cannot write: REASON" and returns
// kExitFileError (or the command's own failure status, if it already failed);
// else returns `status`.
int FinishOutput(std::ostream& out, const FdOutputBuffer& buffer, int status, std::ostream& err);

}  // namespace lkptool
