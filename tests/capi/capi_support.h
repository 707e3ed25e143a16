// What the tests of the C interface share: results with their size set, the
// error text as UTF-8, paths as the interface takes them, and a layout or a
// store that closes itself.
//
//   lkptest::ScopedLayout layout;
//   lkp_file_result r = lkptest::Result();
//   EXPECT_EQ(lkp_layout_read(layout, lkptest::Units(path).c_str(), &r), LKP_OK);
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "capi/layoutkeep.h"
#include "platform/gen/utf.h"
#include "platform/wintypes.h"

namespace lkptest {

template <class T>
T Sized() {
    T value{};
    value.size = sizeof(T);
    return value;
}

inline lkp_file_result Result() { return Sized<lkp_file_result>(); }

// A path as the interface's UTF-16 text.
inline std::basic_string<lkp_char16> Units(const std::filesystem::path& path) {
    const std::u16string units = path.u16string();
    return std::basic_string<lkp_char16>(LkpAsWide(units.c_str()), units.size());
}
// UTF-8 text as the interface's UTF-16.
inline std::basic_string<lkp_char16> Text16(const char* utf8) {
    const std::u16string units = Gen::Utf8ToUtf16(utf8);
    return std::basic_string<lkp_char16>(LkpAsWide(units.c_str()), units.size());
}
inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

inline std::string LastError() { return lkp_last_error_utf8(); }

class ScopedLayout {
  public:
    ScopedLayout() { EXPECT_EQ(lkp_layout_create(&m_layout), LKP_OK); }
    ~ScopedLayout() {
        if (m_layout != nullptr) lkp_layout_close(m_layout);
    }
    ScopedLayout(const ScopedLayout&) = delete;
    ScopedLayout& operator=(const ScopedLayout&) = delete;
    operator lkp_layout*() const { return m_layout; }  // NOLINT: stands for the handle
    lkp_layout* Release() {
        lkp_layout* p = m_layout;
        m_layout = nullptr;
        return p;
    }

  private:
    lkp_layout* m_layout = nullptr;
};

}  // namespace lkptest
