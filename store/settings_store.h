// KCLkpSettingsStore: the framework's settings store for the product's own
// registry paths. Paths that contain a fragment the application redirected
// are kept in one in-memory map shared by every store object, saved to the
// store file; every other path goes to CSettingsStore (the registry).
//
//   KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
//   CSettingsStoreSP::SetRuntimeClass(RUNTIME_CLASS(KCLkpSettingsStore));
//
// Keys. A redirected path becomes a store key: a trailing backslash is added
// and the versioned product key, Software\Karvex Information Technology
// \<product>\<version>, is replaced by the virtual root HKEY_KARVEX_VIRTUAL_STORE,
// so a key is found again after the product's version changed. A key entry
// (made by CreateKey, what Open looks for) is the normalised key with an
// empty value; a value entry is the current key followed by the value name.
// Keys compare ignoring case and keep the spelling they were first made with.
//
// Values are bytes without a type tag: a DWORD is 4 bytes little-endian, a
// text its UTF-16LE units with one NUL unit, binary as given. An empty value
// reads as absent. Names are 1 to 1024 units and do not end in a backslash;
// values are at most 0x20000 bytes.
//
// The store file (layout: docs/store-file.md) is loaded by the construction
// that finds the map empty and unchanged while a file is set, and written
// whole, replacing the old file in one step, by every destruction that finds
// the map changed. All statics are process-wide and unguarded: every store
// object is made, used and destroyed on one thread at a time.
//
// Bodies: settings_store.cpp; the store file's (naming, loading, saving,
// upgrading) in settings_store_file.cpp.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../platform/export.h"
#include "../platform/gen/file_result.h"
#include "../platform/mfc/csettings_store.h"
#include "../platform/wintypes.h"
#include "ihash.h"

class LKP_API KCLkpSettingsStore : public CSettingsStore {
  public:
    // Key equality of the map: kstringutil::equal_icase.
    struct LKP_API iequal_to {
        bool operator()(const std::u16string& a, const std::u16string& b) const;
    };

    KCLkpSettingsStore();
    ~KCLkpSettingsStore() override;

    static const CRuntimeClass classKCLkpSettingsStore;
    static CObject* CreateObject();
    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    // Redirects every path that contains `path` (ignoring case, anywhere in
    // the path). A fragment already listed in any case is not added again;
    // fragments are never removed.
    static void AddRedirectedRegPath(const std::u16string& path);

    // Sets the store file and empties the map, dropping unsaved changes; the
    // next store object constructed loads the new file. An empty path keeps
    // the map in memory only.
    static void SetSettingsFile(const std::filesystem::path& path);

    // Every entry's key in the shared map (key entries, which end in a
    // backslash, and value entries), in ascending order of their UTF-16
    // units: what the store file holds, for listing it.
    static std::vector<std::u16string> GetStoreKeys();

    // Rewrites every key of the map onto the virtual root; of two keys that
    // rewrite alike (ignoring case) the one met first is kept.
    void UpgradeToCurrentVersion();

    BOOL CreateKey(LPCWSTR pszPath) override;
    BOOL Open(LPCWSTR pszPath) override;
    void Close() override;
    BOOL DeleteValue(LPCWSTR pszValue) override;
    BOOL DeleteKey(LPCWSTR pszPath, BOOL bAdmin = FALSE) override;

    using CSettingsStore::Read;
    using CSettingsStore::Write;
    BOOL Write(LPCWSTR pszKey, LPBYTE pData, UINT nBytes) override;
    BOOL Write(LPCWSTR pszKey, LPCWSTR lpszVal) override;
    BOOL Write(LPCWSTR pszKey, DWORD dwVal) override;
    BOOL Read(LPCWSTR pszKey, BYTE** ppData, UINT* pBytes) override;
    BOOL Read(LPCWSTR pszKey, CString& sVal) override;
    BOOL Read(LPCWSTR pszKey, DWORD& dwVal) override;

  protected:
    static CRuntimeClass* _GetBaseClass();

    // Case-insensitive substring search of every fragment in `key`.
    bool IsRegKeyRedirected(const std::u16string& key) const;
    // `key` with one backslash appended unless empty or already ending in one.
    static std::u16string FormatKey(const std::u16string& key);
    static void FormatKey(std::u16string* key);
    // The current key becomes FormatKey(key), rewritten onto the virtual root
    // when redirected.
    void SetCurKey(const std::u16string& key);
    // The current key followed by `name`; false (out unchanged) for a null
    // out or a name that is empty, ends in a backslash or exceeds 1024 units.
    bool GetCurrentStoreKey(std::u16string* out, const std::u16string_view& name) const;
    std::size_t GetCommonPrefixLength(const std::u16string& a, const std::u16string& b) const;
    // The non-empty bytes of value `name` under the current key.
    bool GetCurrentStoreValue(std::string* out, const std::u16string_view& name) const;
    // Empties the map and the current key and marks the map changed.
    void Clear();

    // Adds the store file's entries to the map. *pVersion receives the file's
    // version once its version word is read. A damaged file empties the map
    // (Clear) and gives false; so does a file that is absent, read-only or
    // cannot be opened, leaving the map and *pVersion alone. A file that is
    // there but cannot be read (in use by another program after the retries,
    // no permission) is read again by the next save, which puts its entries
    // under the map's or is refused while it still cannot be read.
    bool ReadFromFile(unsigned int* pVersion);
    // Replaces the store file by the map in one step. False, with the old file
    // unchanged and no temporary file left, when an entry is out of bounds,
    // the map has more than 65535 entries, the file is read-only, no file is
    // set or any file operation fails; the map then stays marked changed.
    bool WriteToFile();
    // The same, saying what became of the save: eReadOnly for a read-only
    // file, eNotRegular for a folder or the like, eWriteFailed "cannot be
    // read, so it was not replaced" for a file that could not be loaded and
    // still cannot be read, eWriteFailed with the failing step and the
    // system's text (`reason`) otherwise.
    Gen::FileResult WriteToFileResult();

    std::u16string m_strCurKey;

  private:
    friend struct KCLkpSettingsStoreTestAccess;

    using KeyMap = std::unordered_map<std::u16string, std::string, kstlex::ihash, iequal_to>;

    static std::vector<std::u16string> ms_vecRegPath;
    static KeyMap ms_umapKey;
    static bool ms_bDirty;
    static std::filesystem::path ms_pthSettingsFile;
    // The file was there but could not be read when the map was to be
    // loaded: the next save reads it again (ReadFromFile, WriteToFileResult).
    static bool ms_bFileUnread;
};
