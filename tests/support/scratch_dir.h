// A unique scratch folder for one test, under $LKP_TEST_TMP or the system temp
// folder, removed with everything in it when the object goes, and the small
// whole-file helpers the tests of every layer use with it.
//
//   lkptest::ScratchDir dir;
//   std::filesystem::path file = dir.Write("settings.xml", "<LKP/>");
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace lkptest {

// Writes `bytes` to `file`, replacing it; throws when the file cannot be written.
inline void WriteAll(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The whole content of `file`; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the tests' files go: $LKP_TEST_TMP, or the system temp folder.
inline std::filesystem::path TempRoot() {
    const char* root = std::getenv("LKP_TEST_TMP");
    return root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
}

class ScratchDir {
  public:
    ScratchDir() {
        const std::filesystem::path base = TempRoot();
        std::filesystem::create_directories(base);
        // create_directory is false when the name is taken: try another, as
        // mkdtemp does (which Windows lacks).
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            char name[16];
            std::snprintf(name, sizeof name, "lkp-%08x", static_cast<unsigned>(random()));
            if (std::filesystem::create_directory(base / name)) m_path = base / name;
        }
        if (m_path.empty()) throw std::runtime_error("cannot make a scratch folder");
    }
    ~ScratchDir() {
        std::error_code ec;
        // Read-only files and folders made by a test must not stop the clean-up.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // Writes a file of the folder and returns its path.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
        std::filesystem::path file = m_path / name;
        WriteAll(file, bytes);
        return file;
    }

    // The number of entries in the folder, for checks that nothing was left behind.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_path),
                                                      std::filesystem::directory_iterator()));
    }

  private:
    std::filesystem::path m_path;
};

}  // namespace lkptest
