// A unique scratch folder for one test, under $LKP_TEST_TMP or the system
// temp folder, removed with everything in it when the object goes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace storetest {

// Creates a new, uniquely named folder on construction and removes it on destruction, so files
// made through path() or operator/ last as long as the object. ReadAll and WriteAll below move
// whole files in and out as raw bytes.
class ScratchDir {
  public:
    ScratchDir() {
        const char* pszRoot = std::getenv("LKP_TEST_TMP");
        const std::filesystem::path root = pszRoot != nullptr
                                               ? std::filesystem::path(pszRoot)
                                               : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        static std::atomic<unsigned> s_nCounter{0};
        std::random_device rd;
        for (;;) {
            // The process id separates parallel test programs, the counter separates objects
            // within one program, and the random number avoids folders left by an earlier run with
            // the same id.
            m_path = root / ("lkp-store-" + std::to_string(::getpid()) + "-" +
                             std::to_string(s_nCounter++) + "-" + std::to_string(rd()));
            // Returns false when the folder already exists, and the loop then tries another name;
            // other errors throw.
            if (std::filesystem::create_directory(m_path)) {
                break;
            }
        }
    }
    ~ScratchDir() {
        // The error code overloads keep the destructor from throwing.
        std::error_code ec;
        // Gives the owner full access again, since a test may have made the folder read-only and
        // its contents could then not be removed.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

// A file that cannot be opened gives an empty string.
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces earlier content; the stream closes on return, so a ReadAll that follows sees the bytes.
inline void WriteAll(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace storetest
