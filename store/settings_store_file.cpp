// The store file side of KCLkpSettingsStore: naming the file, loading it,
// saving the map over it, and upgrading keys of the oldest file version.
// Members of KCLkpSettingsStore, declared in settings_store.h.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/gen/file_ops.h"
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

// A file without any write permission bit is left alone: neither loaded nor
// replaced. Judged by the mode because a process running as root may open
// such a file for writing anyway.
bool IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole content of the store file; false when it cannot be opened with
// write access (as a file that a later save may replace) or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string* out) {
    if (IsReadOnlyFile(path)) {
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb+"));
    if (!file) {
        return false;
    }
    struct stat st {};
    if (::fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    out->resize(static_cast<std::size_t>(st.st_size));
    std::size_t n = std::fread(out->data(), 1, out->size(), file.get());
    out->resize(n);
    // A file that grew since fstat is read to its end.
    char buf[65536];
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) != 0) {
        out->append(buf, n);
    }
    return !std::ferror(file.get());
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
    if (ms_pthSettingsFile.empty() || IsReadOnlyFile(ms_pthSettingsFile)) {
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
