// A text value of the document interchange library: element namespaces and
// attribute names and values. Copies share one immutable buffer, so handing
// names around costs a reference count, not a copy of the text.
//
//   KCDiSharedString sName(u"windowid");
//   element->AddAttribute({sName, KCDiSharedString(u"42")});
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/wintypes.h"

class LKP_API KCDiSharedString {
  public:
    KCDiSharedString() = default;
    KCDiSharedString(const std::u16string& str);  // NOLINT: built from text implicitly
    KCDiSharedString(std::u16string&& str);       // NOLINT
    KCDiSharedString(const WCHAR* psz);           // NOLINT: from a literal
    KCDiSharedString(const KCDiSharedString& other);
    KCDiSharedString(KCDiSharedString&& other) noexcept;
    KCDiSharedString& operator=(const KCDiSharedString& other);
    KCDiSharedString& operator=(KCDiSharedString&& other) noexcept;
    KCDiSharedString& operator=(const std::u16string& str);
    virtual ~KCDiSharedString();

    // The text; empty for a default-constructed string. Valid while this
    // object (or a copy sharing the buffer) lives and is not assigned.
    const std::u16string& GetString() const;
    bool IsEmpty() const { return m_pBuffer == nullptr || GetString().empty(); }
    operator std::u16string_view() const { return GetString(); }  // NOLINT

    friend bool operator==(const KCDiSharedString& a, const KCDiSharedString& b) {
        return a.GetString() == b.GetString();
    }

  private:
    struct Buffer;
    void Release() noexcept;

    Buffer* m_pBuffer = nullptr;  // shared, reference-counted; null means empty
};
