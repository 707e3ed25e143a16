#include "store/settings_store.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/gen/string_defines.h"
#include "platform/gen/string_util.h"
#include "store/product_key.h"
#include "store/store_codec.h"
#include "store/store_file.h"

using Lkp::detail::RewriteProductKey;
using Defs = KCGenStringDefinesTraits<char16_t>;

// The shared statics, in the order they are built at load.
KCLkpSettingsStore::KeyMap KCLkpSettingsStore::ms_umapKey;
std::filesystem::path KCLkpSettingsStore::ms_pthSettingsFile;
std::vector<std::u16string> KCLkpSettingsStore::ms_vecRegPath;
bool KCLkpSettingsStore::ms_bDirty = false;
bool KCLkpSettingsStore::ms_bFileUnread = false;

namespace {

// The longest value name, in UTF-16 units.
constexpr std::size_t kMaxNameUnits = 1024;

std::u16string_view Text(LPCWSTR psz) {
    return psz != nullptr ? std::u16string_view(LkpAsUtf16(psz)) : u"";
}

// Compares unit by unit with the same lower-casing as the map's hash, so a prefix matches in any
// spelling the map itself would accept.
bool StartsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix,
                            const kstringutil::CaseFolder& fold) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Equal units skip the folding, which is needed just where the spelling differs.
        if (text[i] != prefix[i] && fold.Lower(text[i]) != fold.Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Run-time class record, spelled out rather than made by IMPLEMENT_DYNCREATE
// so that the record's fields are visible where the class is defined.
const CRuntimeClass KCLkpSettingsStore::classKCLkpSettingsStore = {
    "KCLkpSettingsStore", sizeof(KCLkpSettingsStore), 0xFFFF, &KCLkpSettingsStore::CreateObject,
    &KCLkpSettingsStore::_GetBaseClass};

namespace {
const AFX_CLASSINIT g_initKCLkpSettingsStore(KCLkpSettingsStore::GetThisClass());
}  // namespace

// The caller owns the new object. Creating one can load the store file, and destroying it can
// write that file.
CObject* KCLkpSettingsStore::CreateObject() { return new KCLkpSettingsStore; }

// The record is defined const while the framework's signatures take a plain pointer, hence the
// cast.
CRuntimeClass* KCLkpSettingsStore::GetThisClass() {
    return const_cast<CRuntimeClass*>(&classKCLkpSettingsStore);
}

CRuntimeClass* KCLkpSettingsStore::GetRuntimeClass() const { return GetThisClass(); }

CRuntimeClass* KCLkpSettingsStore::_GetBaseClass() { return CSettingsStore::GetThisClass(); }

bool KCLkpSettingsStore::iequal_to::operator()(const std::u16string& a,
                                               const std::u16string& b) const {
    return kstringutil::equal_icase(a, b);
}

// The map is loaded only while it is empty and holds no unsaved change: a map
// emptied by deletions that are not saved yet must not be refilled from the
// file. The changed mark is cleared only when the map was just loaded, so a
// store made while another one's change is unsaved does not drop that change.
KCLkpSettingsStore::KCLkpSettingsStore() {
    if (ms_umapKey.empty() && !ms_bDirty && !ms_pthSettingsFile.empty()) {
        // Zero also stands for "no version read": an absent file leaves it alone, and the upgrade
        // then runs over an empty map.
        unsigned int version = 0;
        ReadFromFile(&version);
        if (version == 0) {
            UpgradeToCurrentVersion();
        }
        // A damaged file makes ReadFromFile call Clear, which sets the mark. Resetting it here
        // keeps the destructor from replacing that file with an empty map when nothing else was
        // changed.
        ms_bDirty = false;
    }
}

KCLkpSettingsStore::~KCLkpSettingsStore() {
    // A failed save leaves the mark set, so the next store object destroyed tries again.
    if (ms_bDirty && !ms_pthSettingsFile.empty()) {
        WriteToFile();
    }
}

std::vector<std::u16string> KCLkpSettingsStore::GetStoreKeys() {
    std::vector<std::u16string> keys;
    keys.reserve(ms_umapKey.size());
    for (const auto& entry : ms_umapKey) {
        keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void KCLkpSettingsStore::AddRedirectedRegPath(const std::u16string& path) {
    for (const std::u16string& entry : ms_vecRegPath) {
        if (kstringutil::equal_icase(entry, path)) {
            return;
        }
    }
    ms_vecRegPath.push_back(path);
}

bool KCLkpSettingsStore::IsRegKeyRedirected(const std::u16string& key) const {
    // An empty key is not redirected, so an object with no current key passes its value calls to
    // the base class.
    if (key.empty() || ms_vecRegPath.empty()) {
        return false;
    }
    // Both sides go through the same upper-casing, unit by unit, so a plain
    // substring search of the folded texts is the case-insensitive search.
    const kstringutil::CaseFolder fold;
    std::u16string upperKey(key);
    for (char16_t& c : upperKey) {
        c = fold.Upper(c);
    }
    std::u16string upperFragment;
    for (const std::u16string& entry : ms_vecRegPath) {
        // An empty fragment would be found at the start of every key and redirect everything.
        // Folding keeps the length, so a fragment longer than the key cannot match.
        if (entry.empty() || entry.size() > upperKey.size()) {
            continue;
        }
        upperFragment.assign(entry);
        for (char16_t& c : upperFragment) {
            c = fold.Upper(c);
        }
        if (upperKey.find(upperFragment) != std::u16string::npos) {
            return true;
        }
    }
    return false;
}

std::u16string KCLkpSettingsStore::FormatKey(const std::u16string& key) {
    std::u16string formatted(key);
    FormatKey(&formatted);
    return formatted;
}

// The closing backslash lets a value name be appended directly: u"Pane" becomes u"Pane\\", and
// u"Pane\\" stays as it is. The empty key stays empty because that means no current key.
void KCLkpSettingsStore::FormatKey(std::u16string* key) {
    if (key != nullptr && !key->empty() && key->back() != u'\\') {
        key->append(Defs::ms_strBackSlash);
    }
}

void KCLkpSettingsStore::SetCurKey(const std::u16string& key) {
    m_strCurKey = FormatKey(key);
    // With the fragment "Workspace", Software\Karvex Information Technology\Product\17.0\Workspace
    // becomes HKEY_KARVEX_VIRTUAL_STORE\Workspace\. Later calls test this rewritten key, and it
    // still contains the fragment.
    if (IsRegKeyRedirected(m_strCurKey)) {
        m_strCurKey = RewriteProductKey(m_strCurKey);
    }
}

bool KCLkpSettingsStore::GetCurrentStoreKey(std::u16string* out,
                                            const std::u16string_view& name) const {
    // A name ending in a backslash would form a key entry instead of a value entry, so it is
    // refused.
    if (out == nullptr || name.empty() || name.back() == u'\\' || name.size() > kMaxNameUnits) {
        return false;
    }
    out->reserve(m_strCurKey.size() + name.size());
    out->assign(m_strCurKey);
    out->append(name);
    return true;
}

std::size_t KCLkpSettingsStore::GetCommonPrefixLength(const std::u16string& a,
                                                      const std::u16string& b) const {
    return Lkp::CommonPrefixLength(a, b);
}

bool KCLkpSettingsStore::GetCurrentStoreValue(std::string* out,
                                              const std::u16string_view& name) const {
    std::u16string storeKey;
    if (out == nullptr || !GetCurrentStoreKey(&storeKey, name)) {
        return false;
    }
    const auto it = ms_umapKey.find(storeKey);
    // Key entries carry an empty value, so an empty value counts as not found. The output is left
    // unchanged on failure.
    if (it == ms_umapKey.end() || it->second.empty()) {
        return false;
    }
    *out = it->second;
    return true;
}

void KCLkpSettingsStore::Clear() {
    ms_umapKey.clear();
    m_strCurKey.clear();
    // Without the mark, the next constructor would find the map empty and refill it from the file.
    ms_bDirty = true;
}

BOOL KCLkpSettingsStore::Open(LPCWSTR pszPath) {
    const std::u16string path(Text(pszPath));
    if (!IsRegKeyRedirected(path)) {
        SetCurKey(path);
        return CSettingsStore::Open(pszPath);
    }
    if (path.empty()) {
        return FALSE;
    }
    const std::u16string key = RewriteProductKey(FormatKey(path));
    if (ms_umapKey.find(key) == ms_umapKey.end()) {
        return FALSE;
    }
    SetCurKey(key);
    return TRUE;
}

BOOL KCLkpSettingsStore::CreateKey(LPCWSTR pszPath) {
    const std::u16string path(Text(pszPath));
    if (!IsRegKeyRedirected(path)) {
        SetCurKey(path);
        return CSettingsStore::CreateKey(pszPath);
    }
    if (path.empty()) {
        return FALSE;
    }
    SetCurKey(path);
    if (ms_umapKey.try_emplace(m_strCurKey).second) {
        ms_bDirty = true;
    }
    return TRUE;
}

void KCLkpSettingsStore::Close() {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        CSettingsStore::Close();
    }
    // The key is emptied last, since the test above needs it to tell which side was open. The map
    // and its changed mark are untouched; saving waits for the destructor.
    SetCurKey(Defs::ms_strEmpty);
}

// The subtree is matched ignoring case, like every other key lookup of the
// map: a key found in another spelling is removed with all that lies below it.
BOOL KCLkpSettingsStore::DeleteKey(LPCWSTR pszPath, BOOL bAdmin) {
    const std::u16string path(Text(pszPath));
    if (!IsRegKeyRedirected(path)) {
        return CSettingsStore::DeleteKey(pszPath, bAdmin);
    }
    if (path == m_strCurKey || path.empty()) {
        return FALSE;
    }
    const std::u16string key = RewriteProductKey(FormatKey(path));
    if (ms_umapKey.find(key) == ms_umapKey.end()) {
        return FALSE;
    }
    const kstringutil::CaseFolder fold;
    for (auto it = ms_umapKey.begin(); it != ms_umapKey.end();) {
        it = StartsWithIgnoringCase(it->first, key, fold) ? ms_umapKey.erase(it) : std::next(it);
    }
    ms_bDirty = true;
    return TRUE;
}

BOOL KCLkpSettingsStore::DeleteValue(LPCWSTR pszValue) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::DeleteValue(pszValue);
    }
    std::u16string storeKey;
    if (!GetCurrentStoreKey(&storeKey, Text(pszValue))) {
        return FALSE;
    }
    const auto it = ms_umapKey.find(storeKey);
    if (it == ms_umapKey.end()) {
        return FALSE;
    }
    ms_umapKey.erase(it);
    ms_bDirty = true;
    return TRUE;
}

BOOL KCLkpSettingsStore::Read(LPCWSTR pszKey, DWORD& dwVal) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::Read(pszKey, dwVal);
    }
    std::string bytes;
    if (!GetCurrentStoreValue(&bytes, Text(pszKey))) {
        return FALSE;
    }
    const std::optional<DWORD> n = Lkp::detail::ReadNumberValue(bytes);
    if (!n) {
        return FALSE;
    }
    dwVal = *n;
    return TRUE;
}

BOOL KCLkpSettingsStore::Read(LPCWSTR pszKey, CString& sVal) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::Read(pszKey, sVal);
    }
    std::string bytes;
    if (!GetCurrentStoreValue(&bytes, Text(pszKey))) {
        return FALSE;
    }
    const std::optional<std::u16string> text = Lkp::detail::ReadTextValue(bytes);
    if (!text) {
        return FALSE;
    }
    sVal = *text;
    return TRUE;
}

BOOL KCLkpSettingsStore::Read(LPCWSTR pszKey, BYTE** ppData, UINT* pBytes) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::Read(pszKey, ppData, pBytes);
    }
    if (ppData == nullptr || pBytes == nullptr) {
        return FALSE;
    }
    *ppData = nullptr;
    std::string bytes;
    if (!GetCurrentStoreValue(&bytes, Text(pszKey))) {
        return FALSE;
    }
    *pBytes = static_cast<UINT>(bytes.size());
    *ppData = new BYTE[bytes.size()];
    bytes.copy(reinterpret_cast<char*>(*ppData), bytes.size());
    return TRUE;
}

BOOL KCLkpSettingsStore::Write(LPCWSTR pszKey, LPCWSTR lpszVal) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::Write(pszKey, lpszVal);
    }
    const std::u16string_view text = Text(lpszVal);
    std::u16string storeKey;
    if (!GetCurrentStoreKey(&storeKey, Text(pszKey)) ||
        Lkp::detail::TextValueSize(text.size()) > Lkp::kStoreFileMaxValueBytes) {
        return FALSE;
    }
    std::string bytes = Lkp::detail::TextValue(text);
    // An entry found in another spelling keeps its spelling.
    ms_umapKey.insert_or_assign(std::move(storeKey), std::move(bytes));
    ms_bDirty = true;
    return TRUE;
}

BOOL KCLkpSettingsStore::Write(LPCWSTR pszKey, DWORD dwVal) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::Write(pszKey, dwVal);
    }
    std::u16string storeKey;
    if (!GetCurrentStoreKey(&storeKey, Text(pszKey))) {
        return FALSE;
    }
    std::string bytes = Lkp::detail::NumberValue(dwVal);
    // An entry found in another spelling keeps its spelling.
    ms_umapKey.insert_or_assign(std::move(storeKey), std::move(bytes));
    ms_bDirty = true;
    return TRUE;
}

BOOL KCLkpSettingsStore::Write(LPCWSTR pszKey, LPBYTE pData, UINT nBytes) {
    if (!IsRegKeyRedirected(m_strCurKey)) {
        return CSettingsStore::Write(pszKey, pData, nBytes);
    }
    std::u16string storeKey;
    if (!GetCurrentStoreKey(&storeKey, Text(pszKey)) || nBytes > Lkp::kStoreFileMaxValueBytes ||
        (pData == nullptr && nBytes != 0)) {
        return FALSE;
    }
    std::string bytes;
    if (nBytes != 0) {
        bytes.assign(reinterpret_cast<const char*>(pData), nBytes);
    }
    // An entry found in another spelling keeps its spelling.
    ms_umapKey.insert_or_assign(std::move(storeKey), std::move(bytes));
    ms_bDirty = true;
    return TRUE;
}
