// Builds the redirected store's map from the input (keys of any units, NULs
// and unpaired surrogates included, keys that share prefixes or differ only in
// case, keys and values at and beyond their bounds), saves it with WriteToFile
// and loads it again with ReadFromFile: every key, in the spelling it was
// first made with, and every value must come back, and the file must be
// version 2. A map with an entry out of bounds must not be saved at all: the
// old file stays byte for byte and no temporary file is left.
//
// The save may also be made to fail at any one of its file operations: it must
// then say so, leave the old file as it was unless the new one had already
// taken its place, leave no temporary file (unless removing it was what
// failed), and succeed when tried again. The file operations skip fsync, which
// only costs time here.
//
// Input, front to back (fuzz_input.h): whether an old file is there first (and
// its bytes), which file operation of the save fails (0: none), then entries
// until the input ends: a key mode and key, a value mode and value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/gen/file_ops.h"
#include "store/settings_store.h"
#include "store/store_file.h"
#include "tests/support/scratch_dir.h"

// Befriended by KCLkpSettingsStore: the map has no public operation that
// takes raw keys.
struct KCLkpSettingsStoreTestAccess {
    static auto& Map() { return KCLkpSettingsStore::ms_umapKey; }
};

namespace {

class FuzzStore : public KCLkpSettingsStore {
  public:
    using KCLkpSettingsStore::ReadFromFile;
    using KCLkpSettingsStore::WriteToFile;
};

constexpr std::size_t kMaxEntries = 48;

// The real file operations without fsync, failing the m_nFailAt-th call.
class FuzzFileOps : public Gen::FileOps {
  public:
    int Open(const std::filesystem::path& p, int flags, unsigned mode) override {
        return Fails() ? -1 : FileOps::Open(p, flags, mode);
    }
    bool Write(int fd, const void* data, std::size_t size) override {
        return !Fails() && FileOps::Write(fd, data, size);
    }
    bool Sync(int) override { return !Fails(); }
    bool Close(int fd) override {
        const bool bFail = Fails();
        return FileOps::Close(fd) && !bFail;  // the descriptor is closed either way
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (Fails() || !FileOps::Rename(from, to)) {
            return false;
        }
        m_bRenamed = true;
        return true;
    }
    bool Remove(const std::filesystem::path& p) override {
        if (Fails()) {
            m_bRemoveFailed = true;
            return false;
        }
        return FileOps::Remove(p);
    }
    bool SyncDir(const std::filesystem::path&) override { return !Fails(); }

    int m_nFailAt = 0;
    bool m_bFailed = false;
    bool m_bRenamed = false;
    bool m_bRemoveFailed = false;

  private:
    bool Fails() {
        if (++m_nCalls != m_nFailAt) {
            return false;
        }
        m_bFailed = true;
        return true;
    }
    int m_nCalls = 0;
};

lkptest::ScratchDir* g_pDir = nullptr;

void Check(bool bCondition, const char* what) {
    if (!bCondition) {
        std::fprintf(stderr, "store round trip: %s\n", what);
        KCLkpSettingsStore::SetSettingsFile({});
        delete g_pDir;
        g_pDir = nullptr;
        std::abort();
    }
}

std::u16string ReadKey(fuzzinput::Reader& in, const std::u16string& strPrevious) {
    switch (in.Byte() % 4) {
        case 1: {
            // A key that shares units with the one before it.
            std::u16string key = strPrevious.substr(0, in.U16() % (strPrevious.size() + 1));
            return key + in.Text(16);
        }
        case 2: {
            // A long key, up to beyond the bound of 1024 units.
            const std::size_t n = in.U16() % (Lkp::kStoreFileMaxKeyUnits + 8);
            return std::u16string(n, in.Unit());
        }
        default:
            return in.Text(40);
    }
}

std::string ReadValue(fuzzinput::Reader& in) {
    if (in.Byte() % 8 == 7) {
        // A large value, up to beyond the bound of 0x20000 bytes.
        const std::size_t n = in.U32() % (Lkp::kStoreFileMaxValueBytes + 8);
        return std::string(n, static_cast<char>(in.Byte()));
    }
    std::string value(in.Byte() % 64, '\0');
    for (char& c : value) {
        c = static_cast<char>(in.Byte());
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzinput::Reader in(data, size);
    g_pDir = new lkptest::ScratchDir;
    const std::filesystem::path file = *g_pDir / "store.dat";
    const bool bOldFile = in.Flag();
    std::string strOld;
    if (bOldFile) {
        strOld.resize(in.Byte());
        for (char& c : strOld) {
            c = static_cast<char>(in.Byte());
        }
        g_pDir->Write("store.dat", strOld);
    }
    FuzzFileOps ops;
    ops.m_nFailAt = in.Byte() % 16;

    KCLkpSettingsStore::SetSettingsFile({});
    {
        FuzzStore store;  // no file set: loads nothing
        KCLkpSettingsStore::SetSettingsFile(file);
        auto& map = KCLkpSettingsStoreTestAccess::Map();
        bool bInBounds = true;
        std::u16string strPrevious;
        for (std::size_t n = 0; n < kMaxEntries && !in.Empty(); ++n) {
            std::u16string key = ReadKey(in, strPrevious);
            std::string value = ReadValue(in);
            strPrevious = key;
            // A key met again in another case keeps its first spelling and value.
            auto [it, bInserted] = map.try_emplace(std::move(key), std::move(value));
            if (bInserted) {
                bInBounds = bInBounds && !it->first.empty() &&
                            it->first.size() <= Lkp::kStoreFileMaxKeyUnits &&
                            it->second.size() <= Lkp::kStoreFileMaxValueBytes;
            }
        }
        const auto saved = map;

        bool bWritten = false;
        {
            Gen::ScopedFileOps use(&ops);
            bWritten = store.WriteToFile();
            if (ops.m_bFailed) {
                Check(!bWritten, "a failed file operation was reported as a saved file");
                Check(ops.m_bRenamed || (bOldFile ? lkptest::ReadAll(file) == strOld
                                                  : !std::filesystem::exists(file)),
                      "a failed save changed the file");
                Check(ops.m_bRemoveFailed ||
                          g_pDir->EntryCount() == (bOldFile || ops.m_bRenamed ? 1u : 0u),
                      "a failed save left a temporary file");
                ops.m_nFailAt = 0;
                bWritten = store.WriteToFile();  // the next save tries again
            }
        }
        Check(bWritten == bInBounds, "WriteToFile's result");
        if (!bWritten) {
            Check(bOldFile ? lkptest::ReadAll(file) == strOld : !std::filesystem::exists(file),
                  "a refused save changed the file");
        } else {
            Check(g_pDir->EntryCount() == 1, "a temporary file was left");
            KCLkpSettingsStore::SetSettingsFile(file);  // empties the map
            unsigned int nVersion = 99;
            Check(store.ReadFromFile(&nVersion), "ReadFromFile refused what was written");
            Check(nVersion == Lkp::kStoreFileCurrentVersion, "version");
            Check(map.size() == saved.size(), "entry count");
            for (const auto& [key, value] : saved) {
                const auto it = map.find(key);
                Check(it != map.end(), "a key is missing");
                Check(it->first == key, "a key's spelling changed");
                Check(it->second == value, "a value changed");
            }
        }
        KCLkpSettingsStore::SetSettingsFile({});  // the destruction saves nothing
    }
    delete g_pDir;
    g_pDir = nullptr;
    return 0;
}
