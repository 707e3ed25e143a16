// A unique scratch folder for one test, under $LKP_TEST_TMP or the system temp
// folder, removed with its content when the object goes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace coretest {

class ScratchDir {
  public:
    ScratchDir() {
        const char* pszRoot = std::getenv("LKP_TEST_TMP");
        const std::filesystem::path root = pszRoot != nullptr
                                               ? std::filesystem::path(pszRoot)
                                               : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        // One counter serves each ScratchDir of the process, and being atomic it hands two threads
        // different numbers.
        static std::atomic<unsigned> s_nCounter{0};
        std::random_device rd;
        // create_directory gives false when the folder already exists, so a name that is taken is
        // replaced by one with the next number. Other failures throw and end the loop.
        do {
            m_path = root / ("lkp-core-" + std::to_string(::getpid()) + "-" +
                             std::to_string(s_nCounter++) + "-" + std::to_string(rd()));
        } while (!std::filesystem::create_directory(m_path));
    }
    ~ScratchDir() {
        // With an error code remove_all doesn't throw, which would end the program from a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

}  // namespace coretest
