// The store file side of KCLkpSettingsStore: naming the file, loading it,
// saving the map over it, and upgrading keys of the oldest file version.
// Members of KCLkpSettingsStore, declared in settings_store.h.
#include <memory>
#include <utility>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "store/product_key.h"
#include "store/settings_store.h"
#include "store/store_file.h"

namespace {

const std::u16string g_strTmpSuffix = u".tmp";

// The image of the last save, kept so that the next save (every destruction
// after a change rewrites the whole map) reuses its storage instead of
// allocating and faulting in a buffer of the file's size each time. Guarded
// like every other static of the store: one thread at a time.
std::string g_strSaveBuffer;

// A read-only file (Gen::IsReadOnlyFile) is left alone: neither loaded nor
// replaced.
bool ReadWholeFile(const std::filesystem::path& path, std::string* out) {
    return !Gen::IsReadOnlyFile(path) && Gen::ReadRegularFile(path, out);
}

}  // namespace

void KCLkpSettingsStore::SetSettingsFile(const std::filesystem::path& path) {
    ms_pthSettingsFile = path;
    ms_umapKey.clear();
    // The dropped changes belonged to the old file: nothing unsaved remains,
    // and a store object still alive must not write an empty map over the
    // new file.
    ms_bDirty = false;
}

bool KCLkpSettingsStore::ReadFromFile(unsigned int* pVersion) {
    std::string bytes;
    if (ms_pthSettingsFile.empty() || !ReadWholeFile(ms_pthSettingsFile, &bytes)) {
        return false;
    }
    Lkp::StoreFileContent content = Lkp::ParseStoreFile(bytes);
    if (content.version && pVersion != nullptr) {
        *pVersion = *content.version;
    }
    if (!content.ok()) {
        Clear();
        return false;
    }
    ms_umapKey.reserve(ms_umapKey.size() + content.entries.size());
    for (Lkp::StoreFileEntry& entry : content.entries) {
        // A key met again in another spelling keeps its first spelling.
        ms_umapKey.insert_or_assign(std::move(entry.key), std::move(entry.value));
    }
    return true;
}

bool KCLkpSettingsStore::WriteToFile() {
    if (ms_pthSettingsFile.empty() || Gen::IsReadOnlyFile(ms_pthSettingsFile)) {
        return false;
    }
    // No pass over the map to size the image beforehand: walking the map's
    // nodes costs as much as the copying, and the reused buffer is usually
    // large enough already.
    Lkp::StoreFileEncoder encoder(ms_umapKey.size(), 0, std::move(g_strSaveBuffer));
    for (const auto& [key, value] : ms_umapKey) {
        if (!encoder.Add(key, value)) {
            return false;
        }
    }
    std::optional<std::string> bytes = encoder.Finish();
    if (!bytes) {
        return false;
    }
    std::filesystem::path temp = ms_pthSettingsFile;
    temp += g_strTmpSuffix;
    const bool bSaved = Gen::WriteFileAtomically(ms_pthSettingsFile, *bytes, temp);
    g_strSaveBuffer = std::move(*bytes);
    if (!bSaved) {
        return false;
    }
    ms_bDirty = false;
    return true;
}

void KCLkpSettingsStore::UpgradeToCurrentVersion() {
    KeyMap upgraded;
    upgraded.reserve(ms_umapKey.size());
    for (auto& [key, value] : ms_umapKey) {
        upgraded.try_emplace(Lkp::detail::RewriteProductKey(key), std::move(value));
    }
    ms_umapKey.swap(upgraded);
}
