// The store file side of KCLkpSettingsStore: naming the file, loading it,
// saving the map over it, and upgrading keys of the oldest file version.
// Members of KCLkpSettingsStore, declared in settings_store.h.
#include <cerrno>
#include <utility>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/utf.h"
#include "store/product_key.h"
#include "store/settings_store.h"
#include "store/store_file.h"

namespace {

// The image of the last save, kept so that the next save (every destruction
// after a change rewrites the whole map) reuses its storage instead of
// allocating and faulting in a buffer of the file's size each time. Guarded
// like every other static of the store: one thread at a time.
std::string g_strSaveBuffer;

// A read that failed on a file that is there and regular.
bool IsUnreadError(int error) {
    return error != ENOENT && error != ENOTDIR && error != EISDIR && error != EINVAL;
}

// A file without any write permission bit is left alone: neither loaded nor
// replaced (the file writer refuses it too). Judged by the mode because a
// process running as root may open such a file for writing anyway.
// (Gen::ReadRegularFile gives 0444 for a read-only file on Windows.)
bool IsReadOnlyMode(unsigned mode) { return (mode & 0222u) == 0; }

}  // namespace

void KCLkpSettingsStore::SetSettingsFile(const std::filesystem::path& path) {
    ms_pthSettingsFile = path;
    ms_umapKey.clear();
    ms_bFileUnread = false;
    // The dropped changes belonged to the old file: nothing unsaved remains,
    // and a store object still alive must not write an empty map over the
    // new file.
    ms_bDirty = false;
}

bool KCLkpSettingsStore::ReadFromFile(unsigned int* pVersion) {
    std::string bytes;
    unsigned mode = 0;
    int error = 0;
    if (ms_pthSettingsFile.empty()) return false;
    if (!Gen::ReadRegularFile(ms_pthSettingsFile, &bytes, &error, &mode)) {
        ms_bFileUnread = IsUnreadError(error);
        return false;
    }
    ms_bFileUnread = false;
    if (IsReadOnlyMode(mode)) return false;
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

bool KCLkpSettingsStore::WriteToFile() { return WriteToFileResult().ok(); }

Gen::FileResult KCLkpSettingsStore::WriteToFileResult() {
    Gen::FileResult result;
    if (ms_pthSettingsFile.empty()) {
        result.Add(Gen::FileProblem::eWriteFailed, "no store file is set");
        return result;
    }
    if (ms_bFileUnread) {
        // The file's entries go under ours, as they would have been loaded.
        std::string bytes;
        int error = 0;
        if (!Gen::ReadRegularFile(ms_pthSettingsFile, &bytes, &error) && IsUnreadError(error)) {
            result.Add(Gen::FileProblem::eWriteFailed, "cannot be read, so it was not replaced")
                .reason = error == EACCES || error == EPERM ? "no permission to read it"
                                                            : Gen::ReasonText(error);
            return result;
        }
        Lkp::StoreFileContent content = Lkp::ParseStoreFile(bytes);
        if (content.ok()) {
            const bool bOldKeys = content.version == 0u;
            for (Lkp::StoreFileEntry& entry : content.entries) {
                ms_umapKey.try_emplace(
                    bOldKeys ? Lkp::detail::RewriteProductKey(entry.key) : std::move(entry.key),
                    std::move(entry.value));
            }
        }
        ms_bFileUnread = false;
    }
    // No pass over the map to size the image beforehand: walking the map's
    // nodes costs as much as the copying, and the reused buffer is usually
    // large enough already.
    Lkp::StoreFileEncoder encoder(ms_umapKey.size(), 0, std::move(g_strSaveBuffer));
    for (const auto& [key, value] : ms_umapKey) {
        if (!encoder.Add(key, value)) {
            result.Add(Gen::FileProblem::eWriteFailed, "an entry is too large for the store file")
                .field = Gen::Utf16ToUtf8(key);
            return result;
        }
    }
    std::optional<std::string> bytes = encoder.Finish();
    if (!bytes) {
        result.Add(Gen::FileProblem::eWriteFailed, "too many entries for the store file");
        return result;
    }
    // A read-only file is refused by the writer, by its mode.
    result = Gen::WriteFileAtomicallyResult(ms_pthSettingsFile, *bytes);
    g_strSaveBuffer = std::move(*bytes);
    if (result.ok()) {
        ms_bDirty = false;
    }
    return result;
}

void KCLkpSettingsStore::UpgradeToCurrentVersion() {
    KeyMap upgraded;
    upgraded.reserve(ms_umapKey.size());
    for (auto& [key, value] : ms_umapKey) {
        upgraded.try_emplace(Lkp::detail::RewriteProductKey(key), std::move(value));
    }
    ms_umapKey.swap(upgraded);
}
