// Shared test support for the redirected settings store: access to its
// process-wide statics, a subclass that opens the protected operations, a
// fixture that gives every test fresh statics and its own store file (and one
// that also redirects the product's Workspace key), and builders of store
// file bytes in every version.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mfc/csettings_store_sp.h"
#include "platform/mfc/registry.h"
#include "store/settings_store.h"
#include "tests/support/scratch_dir.h"

// Befriended by KCLkpSettingsStore: reaches the statics that have no public
// operation (the fragment list only grows in the product).
struct KCLkpSettingsStoreTestAccess {
    static void ResetStatics() {
        KCLkpSettingsStore::ms_vecRegPath.clear();
        KCLkpSettingsStore::ms_umapKey.clear();
        KCLkpSettingsStore::ms_bDirty = false;
        KCLkpSettingsStore::ms_pthSettingsFile.clear();
        KCLkpSettingsStore::ms_bFileUnread = false;
    }
    static const std::vector<std::u16string>& Fragments() {
        return KCLkpSettingsStore::ms_vecRegPath;
    }
    static auto& Map() { return KCLkpSettingsStore::ms_umapKey; }
    static bool Dirty() { return KCLkpSettingsStore::ms_bDirty; }
    static void SetDirty(bool bDirty) { KCLkpSettingsStore::ms_bDirty = bDirty; }
    static const std::filesystem::path& File() { return KCLkpSettingsStore::ms_pthSettingsFile; }
};
using StoreAccess = KCLkpSettingsStoreTestAccess;

// The protected operations, made callable.
class TestStore : public KCLkpSettingsStore {
  public:
    using KCLkpSettingsStore::Clear;
    using KCLkpSettingsStore::FormatKey;
    using KCLkpSettingsStore::GetCommonPrefixLength;
    using KCLkpSettingsStore::GetCurrentStoreKey;
    using KCLkpSettingsStore::GetCurrentStoreValue;
    using KCLkpSettingsStore::IsRegKeyRedirected;
    using KCLkpSettingsStore::m_strCurKey;
    using KCLkpSettingsStore::ReadFromFile;
    using KCLkpSettingsStore::SetCurKey;
    using KCLkpSettingsStore::WriteToFile;
    using KCLkpSettingsStore::WriteToFileResult;
};

// Fresh statics, an empty stand-in registry, the default store class, and a
// store file path of the test's own (not yet existing, not yet set).
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() { Reset(); }
    ~StoreTest() override { Reset(); }

    static void Reset() {
        StoreAccess::ResetStatics();
        Registry::Reset();
        CSettingsStoreSP::SetRuntimeClass(nullptr);
    }

    // True while a temporary file of a save of the store file is in its folder.
    bool TempFileExists() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings.dat.", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".tmp") == 0) {
                return true;
            }
        }
        return false;
    }

    lkptest::ScratchDir m_dir;
    const std::filesystem::path m_file = m_dir / "settings.dat";
};

namespace storetest {
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;

inline const std::u16string kProduct = u"Software\\Karvex Information Technology\\Product\\17.0\\";
inline const std::u16string kRoot = u"HKEY_KARVEX_VIRTUAL_STORE\\";
// The product key most tests redirect, and where its entries go in the map.
inline const std::u16string kWorkspace = kProduct + u"Workspace";
inline const std::u16string kWorkspaceKey = kRoot + u"Workspace\\";

// Little-endian fields of a store file, for building images by hand.
inline void Put(std::string* out, std::uint32_t n, int nBytes) {
    for (int i = 0; i < nBytes; ++i) {
        out->push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
}

inline void PutUnits(std::string* out, std::u16string_view units) {
    for (char16_t c : units) {
        Put(out, c, 2);
    }
}

// An image of `version` holding `entries`: whole keys for versions 0 and 1,
// keys after the shared prefix for version 2.
inline std::string FileImage(unsigned version,
                             const std::vector<std::pair<std::u16string, std::string>>& entries) {
    std::string out;
    Put(&out, 0xE0F00001u + version, 4);
    Put(&out, static_cast<std::uint32_t>(entries.size()), 2);
    std::u16string prev;
    for (const auto& [key, value] : entries) {
        std::size_t shared = 0;
        while (version == 2 && shared < prev.size() && shared < key.size() &&
               prev[shared] == key[shared]) {
            ++shared;
        }
        Put(&out, static_cast<std::uint32_t>(key.size()), 2);
        Put(&out, static_cast<std::uint32_t>(shared), 2);
        PutUnits(&out, std::u16string_view(key).substr(version == 2 ? shared : 0));
        Put(&out, static_cast<std::uint32_t>(value.size()), 4);
        out += value;
        prev = key;
    }
    Put(&out, 0x9F70, 4);
    return out;
}

inline std::string Dword(std::uint32_t n) {
    std::string out;
    Put(&out, n, 4);
    return out;
}

inline std::string Text(std::u16string_view text) {
    std::string out;
    PutUnits(&out, text);
    Put(&out, 0, 2);
    return out;
}

// StoreTest with the product's Workspace key redirected.
class WorkspaceStoreTest : public StoreTest {
  protected:
    WorkspaceStoreTest() { KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace"); }
};

}  // namespace storetest
