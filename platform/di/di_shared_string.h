// A text value of the document interchange library: element namespaces and
// attribute names and values. Short texts live in the object itself; longer
// ones in one immutable buffer that copies share, so handing names and values
// around never copies long text.
//
//   KCDiSharedString sName(u"windowid");
//   element->AddAttribute({sName, KCDiSharedString(u"42")});
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../export.h"
#include "../wintypes.h"

class LKP_API KCDiSharedString {
  public:
    KCDiSharedString() : m_nInline(0) {}
    KCDiSharedString(std::u16string_view str);  // NOLINT: built from text implicitly
    KCDiSharedString(const std::u16string& str)
        : KCDiSharedString(std::u16string_view(str)) {}  // NOLINT
    KCDiSharedString(const char16_t* psz);               // NOLINT: from a literal; null gives empty
    KCDiSharedString(const KCDiSharedString& other);
    KCDiSharedString(KCDiSharedString&& other) noexcept;
    KCDiSharedString& operator=(const KCDiSharedString& other);
    KCDiSharedString& operator=(KCDiSharedString&& other) noexcept;
    KCDiSharedString& operator=(std::u16string_view str);
    KCDiSharedString& operator=(const std::u16string& str) {
        return *this = std::u16string_view(str);
    }
    KCDiSharedString& operator=(const char16_t* psz) {
        return *this = psz ? std::u16string_view(psz) : std::u16string_view();
    }
    virtual ~KCDiSharedString();

    // The text. Valid while this object lives and is not assigned.
    std::u16string_view GetString() const {
        return m_nInline == kShared ? SharedText() : std::u16string_view(m_aInline, m_nInline);
    }
    bool IsEmpty() const { return GetString().empty(); }
    operator std::u16string_view() const { return GetString(); }  // NOLINT

    friend bool operator==(const KCDiSharedString& a, const KCDiSharedString& b) {
        return a.GetString() == b.GetString();
    }

  private:
    struct Buffer;
    static constexpr std::size_t kInline = 11;
    static constexpr std::uint8_t kShared = 0xFF;

    void Assign(std::u16string_view str);
    void Release() noexcept;
    std::u16string_view SharedText() const;

    union {
        Buffer* m_pBuffer;  // shared, reference-counted, when m_nInline == kShared
        char16_t m_aInline[kInline];
    };
    std::uint8_t m_nInline;  // length of the inline text, or kShared
};
