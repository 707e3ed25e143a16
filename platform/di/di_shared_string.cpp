/*
 * Keeps a text of up to 11 UTF-16 units inside the object and a longer one in a heap buffer with
 * an atomic reference count. The count m_nInline also tells which union member is live, so it is
 * checked before the pointer is used. Copy and view assignment build a temporary first and then
 * move it in, and the move assignment drops the old value through Release.
 */
#include "platform/di/di_shared_string.h"

#include <atomic>
#include <cstring>
#include <utility>

// Immutable once made; copies of the string share it.
struct KCDiSharedString::Buffer {
    explicit Buffer(std::u16string_view s) : str(s) {}
    std::atomic<long> refs{1};
    const std::u16string str;
};

KCDiSharedString::KCDiSharedString(std::u16string_view str) : m_nInline(0) { Assign(str); }

KCDiSharedString::KCDiSharedString(const char16_t* psz) : m_nInline(0) {
    if (psz) Assign(psz);
}

KCDiSharedString::KCDiSharedString(const KCDiSharedString& other) : m_nInline(other.m_nInline) {
    if (m_nInline == kShared) {
        m_pBuffer = other.m_pBuffer;
        // Relaxed order is enough: the object copied from holds a reference, so the count cannot
        // reach zero here.
        m_pBuffer->refs.fetch_add(1, std::memory_order_relaxed);
    } else {
        std::memcpy(m_aInline, other.m_aInline, sizeof m_aInline);
    }
}

KCDiSharedString::KCDiSharedString(KCDiSharedString&& other) noexcept : m_nInline(other.m_nInline) {
    std::memcpy(m_aInline, other.m_aInline, sizeof m_aInline);  // the pointer too, if shared
    // The source becomes an empty inline text, so its destructor leaves the reference that moved
    // here alone.
    other.m_nInline = 0;
}

KCDiSharedString& KCDiSharedString::operator=(const KCDiSharedString& other) {
    if (this != &other) {
        KCDiSharedString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

KCDiSharedString& KCDiSharedString::operator=(KCDiSharedString&& other) noexcept {
    if (this != &other) {
        Release();
        m_nInline = other.m_nInline;
        std::memcpy(m_aInline, other.m_aInline, sizeof m_aInline);
        other.m_nInline = 0;
    }
    return *this;
}

KCDiSharedString& KCDiSharedString::operator=(std::u16string_view str) {
    KCDiSharedString fresh(str);  // str may point into this object
    *this = std::move(fresh);
    return *this;
}

KCDiSharedString::~KCDiSharedString() { Release(); }

// Overwrites the union without releasing, so the object must not own a buffer when this is called.
void KCDiSharedString::Assign(std::u16string_view str) {
    if (str.size() <= kInline) {
        // An empty view may have no data pointer at all, which memcpy must not get.
        if (!str.empty()) std::memcpy(m_aInline, str.data(), str.size() * sizeof(char16_t));
        m_nInline = static_cast<std::uint8_t>(str.size());
    } else {
        m_pBuffer = new Buffer(str);
        m_nInline = kShared;
    }
}

std::u16string_view KCDiSharedString::SharedText() const { return m_pBuffer->str; }

void KCDiSharedString::Release() noexcept {
    // The owner that takes the count from 1 to 0 deletes; acq_rel puts the other owners' uses
    // before that.
    if (m_nInline == kShared && m_pBuffer->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete m_pBuffer;
    }
    m_nInline = 0;
}
