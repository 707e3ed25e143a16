#include "platform/mfc/csettings_store.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/registry.h"

IMPLEMENT_DYNCREATE(CSettingsStore, CObject)

namespace {
std::u16string_view Text(LPCWSTR psz) {
    return psz != nullptr ? std::u16string_view(LkpAsUtf16(psz)) : u"";
}

Registry::Root RootOf(BOOL bAdmin) {
    return bAdmin ? Registry::Root::LocalMachine : Registry::Root::CurrentUser;
}
}  // namespace

CSettingsStore::CSettingsStore() : m_bReadOnly(FALSE), m_bAdmin(FALSE), m_dwUserData(0) {}

CSettingsStore::CSettingsStore(BOOL bAdmin, BOOL bReadOnly)
    : m_bReadOnly(bReadOnly), m_bAdmin(bAdmin), m_dwUserData(0) {}

CSettingsStore::~CSettingsStore() = default;

BOOL CSettingsStore::CreateKey(LPCWSTR pszPath) {
    if (m_bReadOnly) {
        return FALSE;
    }
    if (!Registry::CreateKey(RootOf(m_bAdmin), Text(pszPath))) {
        return FALSE;
    }
    m_strOpenKey = std::u16string(Text(pszPath));
    return TRUE;
}

BOOL CSettingsStore::Open(LPCWSTR pszPath) {
    if (!Registry::KeyExists(RootOf(m_bAdmin), Text(pszPath))) {
        return FALSE;
    }
    m_strOpenKey = std::u16string(Text(pszPath));
    return TRUE;
}

void CSettingsStore::Close() { m_strOpenKey.reset(); }

BOOL CSettingsStore::DeleteValue(LPCWSTR pszValue) {
    if (m_bReadOnly || !m_strOpenKey) {
        return FALSE;
    }
    return Registry::DeleteValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszValue));
}

BOOL CSettingsStore::DeleteKey(LPCWSTR pszPath, BOOL bAdmin) {
    if (m_bReadOnly) {
        return FALSE;
    }
    m_strOpenKey.reset();
    return Registry::DeleteKey(RootOf(bAdmin), Text(pszPath));
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, CObject* pObj) {
    std::vector<BYTE> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        ar << pObj;
    }
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, CObject& obj) {
    std::vector<BYTE> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        obj.Serialize(ar);
    }
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, LPBYTE pData, UINT nBytes) {
    if (m_bReadOnly || !m_strOpenKey || (pData == nullptr && nBytes != 0)) {
        return FALSE;
    }
    Registry::Binary bytes(pData, pData + nBytes);
    return Registry::SetValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszKey), std::move(bytes));
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, const CRect& rect) {
    std::vector<BYTE> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        ar << static_cast<const RECT&>(rect);
    }
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, LPCWSTR lpszVal) {
    if (m_bReadOnly || !m_strOpenKey) {
        return FALSE;
    }
    return Registry::SetValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszKey),
                              std::u16string(Text(lpszVal)));
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, DWORD dwVal) {
    if (m_bReadOnly || !m_strOpenKey) {
        return FALSE;
    }
    return Registry::SetValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszKey), dwVal);
}

BOOL CSettingsStore::Write(LPCWSTR pszKey, int iVal) {
    return Write(pszKey, static_cast<DWORD>(iVal));
}

namespace {
// The bytes of a binary value read through the store's own (virtual) binary
// reader, so that a subclass's storage serves the decoding overloads too.
std::optional<std::vector<BYTE>> ReadBytes(CSettingsStore& store, LPCWSTR pszKey) {
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    if (!store.Read(pszKey, &pData, &nBytes)) {
        return std::nullopt;
    }
    std::unique_ptr<BYTE[]> owner(pData);
    return std::vector<BYTE>(pData, pData + nBytes);
}
}  // namespace

BOOL CSettingsStore::Read(LPCWSTR pszKey, CObject*& pObj) {
    std::optional<std::vector<BYTE>> bytes = ReadBytes(*this, pszKey);
    if (!bytes) {
        return FALSE;
    }
    try {
        CArchive ar(*bytes, CArchive::load);
        CObject* pRead = nullptr;
        ar >> pRead;
        pObj = pRead;
        return TRUE;
    } catch (const CArchiveException&) {
        return FALSE;
    }
}

BOOL CSettingsStore::Read(LPCWSTR pszKey, CObject& obj) {
    std::optional<std::vector<BYTE>> bytes = ReadBytes(*this, pszKey);
    if (!bytes) {
        return FALSE;
    }
    try {
        CArchive ar(*bytes, CArchive::load);
        obj.Serialize(ar);
        return TRUE;
    } catch (const CArchiveException&) {
        return FALSE;
    }
}

BOOL CSettingsStore::Read(LPCWSTR pszKey, BYTE** ppData, UINT* pBytes) {
    if (ppData == nullptr || pBytes == nullptr) {
        return FALSE;
    }
    *ppData = nullptr;
    if (!m_strOpenKey) {
        return FALSE;
    }
    std::optional<Registry::Value> value =
        Registry::GetValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszKey));
    const auto* bytes = value ? std::get_if<Registry::Binary>(&*value) : nullptr;
    if (bytes == nullptr) {
        return FALSE;
    }
    *pBytes = static_cast<UINT>(bytes->size());
    *ppData = new BYTE[bytes->size()];
    if (!bytes->empty()) {
        std::memcpy(*ppData, bytes->data(), bytes->size());
    }
    return TRUE;
}

BOOL CSettingsStore::Read(LPCWSTR pszKey, CRect& rect) {
    std::optional<std::vector<BYTE>> bytes = ReadBytes(*this, pszKey);
    if (!bytes) {
        return FALSE;
    }
    try {
        CArchive ar(*bytes, CArchive::load);
        RECT rc{};
        ar >> rc;
        rect = rc;
        return TRUE;
    } catch (const CArchiveException&) {
        return FALSE;
    }
}

BOOL CSettingsStore::Read(LPCWSTR pszKey, CString& sVal) {
    if (!m_strOpenKey) {
        return FALSE;
    }
    std::optional<Registry::Value> value =
        Registry::GetValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszKey));
    const auto* text = value ? std::get_if<std::u16string>(&*value) : nullptr;
    if (text == nullptr) {
        return FALSE;
    }
    sVal = CString(std::u16string_view(*text));
    return TRUE;
}

BOOL CSettingsStore::Read(LPCWSTR pszKey, DWORD& dwVal) {
    if (!m_strOpenKey) {
        return FALSE;
    }
    std::optional<Registry::Value> value =
        Registry::GetValue(RootOf(m_bAdmin), *m_strOpenKey, Text(pszKey));
    const auto* number = value ? std::get_if<DWORD>(&*value) : nullptr;
    if (number == nullptr) {
        return FALSE;
    }
    dwVal = *number;
    return TRUE;
}

BOOL CSettingsStore::Read(LPCWSTR pszKey, int& iVal) {
    DWORD dwVal = 0;
    if (!Read(pszKey, dwVal)) {
        return FALSE;
    }
    iVal = static_cast<int>(dwVal);
    return TRUE;
}
