// CString: the MFC string class of a Unicode build, holding UTF-16 text.
//
//   CString str(u"Main window");
//   LPCWSTR psz = str;        // NUL-terminated UTF-16
#pragma once

#include <string>
#include <string_view>

#include "../wintypes.h"

class CString {
  public:
    CString() = default;
    CString(LPCWSTR psz) : m_str(psz ? LkpAsUtf16(psz) : u"") {}  // NOLINT: implicit as in MFC
    CString(std::u16string_view sv) : m_str(sv) {}                // NOLINT
    CString(const CString&) = default;
    CString& operator=(const CString&) = default;
    CString& operator=(LPCWSTR psz) {
        SetString(psz);
        return *this;
    }
    CString& operator=(std::u16string_view sv) {
        m_str.assign(sv);
        return *this;
    }

    // A null pointer sets the empty string.
    void SetString(LPCWSTR psz) { m_str.assign(psz ? LkpAsUtf16(psz) : u""); }
    void SetString(LPCWSTR psz, int nLength) {
        if (psz == nullptr || nLength <= 0) {
            m_str.clear();
        } else {
            m_str.assign(LkpAsUtf16(psz), static_cast<std::size_t>(nLength));
        }
    }
    void Empty() { m_str.clear(); }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    LPCWSTR GetString() const { return LkpAsWide(m_str.c_str()); }
    operator LPCWSTR() const { return LkpAsWide(m_str.c_str()); }  // NOLINT: implicit as in MFC

    // Access to the text as a standard string, for code outside the MFC boundary.
    const std::u16string& Str() const { return m_str; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, std::u16string_view b) { return a.m_str == b; }

  private:
    std::u16string m_str;
};
