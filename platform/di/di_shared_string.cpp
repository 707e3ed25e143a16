#include "platform/di/di_shared_string.h"

#include <atomic>
#include <utility>

// Immutable once made; copies of the string share it.
struct KCDiSharedString::Buffer {
    explicit Buffer(std::u16string s) : str(std::move(s)) {}
    std::atomic<long> refs{1};
    const std::u16string str;
};

namespace {
const std::u16string g_strEmpty;
}

KCDiSharedString::KCDiSharedString(const std::u16string& str)
    : m_pBuffer(str.empty() ? nullptr : new Buffer(str)) {}

KCDiSharedString::KCDiSharedString(std::u16string&& str)
    : m_pBuffer(str.empty() ? nullptr : new Buffer(std::move(str))) {}

KCDiSharedString::KCDiSharedString(const WCHAR* psz)
    : KCDiSharedString(psz ? std::u16string(psz) : std::u16string()) {}

KCDiSharedString::KCDiSharedString(const KCDiSharedString& other) : m_pBuffer(other.m_pBuffer) {
    if (m_pBuffer) m_pBuffer->refs.fetch_add(1, std::memory_order_relaxed);
}

KCDiSharedString::KCDiSharedString(KCDiSharedString&& other) noexcept
    : m_pBuffer(std::exchange(other.m_pBuffer, nullptr)) {}

KCDiSharedString& KCDiSharedString::operator=(const KCDiSharedString& other) {
    if (other.m_pBuffer) other.m_pBuffer->refs.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_pBuffer = other.m_pBuffer;
    return *this;
}

KCDiSharedString& KCDiSharedString::operator=(KCDiSharedString&& other) noexcept {
    if (this != &other) {
        Release();
        m_pBuffer = std::exchange(other.m_pBuffer, nullptr);
    }
    return *this;
}

KCDiSharedString& KCDiSharedString::operator=(const std::u16string& str) {
    Buffer* fresh = str.empty() ? nullptr : new Buffer(str);
    Release();
    m_pBuffer = fresh;
    return *this;
}

KCDiSharedString::~KCDiSharedString() { Release(); }

const std::u16string& KCDiSharedString::GetString() const {
    return m_pBuffer ? m_pBuffer->str : g_strEmpty;
}

void KCDiSharedString::Release() noexcept {
    if (m_pBuffer && m_pBuffer->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_pBuffer;
    m_pBuffer = nullptr;
}
