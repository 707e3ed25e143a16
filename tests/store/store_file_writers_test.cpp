// Two processes saving the store file at once (two instances of an
// application closing together): every save is whole, each one that reports
// success put its own complete file in place, and a reader never sees
// anything else.
#include <iostream>

#include "store/store_file.h"
#include "tests/store/store_fixture.h"
#include "tests/support/writer_race.h"

namespace {

using namespace storetest;

constexpr int kBlobs = 8;
constexpr std::size_t kBlobSize = 6000;

DWORD Generation(int writer, int i) { return static_cast<DWORD>(writer * 100000 + i); }

BYTE BlobByte(DWORD generation) { return static_cast<BYTE>(generation * 7 + 3); }

// The generation a store file image holds, when it is whole and every value
// in it belongs to that one save.
std::optional<DWORD> WholeGeneration(const std::string& bytes) {
    const Lkp::StoreFileContent content = Lkp::ParseStoreFile(bytes);
    if (!content.ok()) return std::nullopt;
    std::optional<DWORD> generation;
    for (const Lkp::StoreFileEntry& entry : content.entries) {
        if (entry.key.ends_with(u"\\Generation") && entry.value.size() == 4) {
            DWORD n = 0;
            for (int i = 3; i >= 0; --i) {
                n = (n << 8) | static_cast<BYTE>(entry.value[static_cast<std::size_t>(i)]);
            }
            generation = n;
        }
    }
    if (!generation) return std::nullopt;
    int blobs = 0;
    for (const Lkp::StoreFileEntry& entry : content.entries) {
        if (entry.key.find(u"\\Blob") == std::u16string::npos) continue;
        ++blobs;
        if (entry.value != std::string(kBlobSize, static_cast<char>(BlobByte(*generation)))) {
            return std::nullopt;
        }
    }
    if (blobs != kBlobs) return std::nullopt;
    return generation;
}

using StoreWritersTest = WorkspaceStoreTest;

TEST_F(StoreWritersTest, TwoWritersAtOnceEachSaveWholeAndSayTruly) {
    constexpr int kSaves = 200;
    const auto save = [this](int writer, int i) {
        KCLkpSettingsStore::SetSettingsFile(m_file);
        TestStore store;
        const DWORD generation = Generation(writer, i);
        if (!store.CreateKey(kWorkspace.c_str()) || !store.Write(u"Generation", generation)) {
            return false;
        }
        std::vector<BYTE> blob(kBlobSize, BlobByte(generation));
        for (int b = 0; b < kBlobs; ++b) {
            const std::u16string name =
                u"Blob" + std::u16string(1, static_cast<char16_t>(u'A' + b));
            if (!store.Write(name.c_str(), blob.data(), static_cast<UINT>(blob.size()))) {
                return false;
            }
        }
        return store.WriteToFileResult().ok();
    };
    const lkptest::WriterRace race = lkptest::RaceTwoWriters(
        m_file, kSaves, save,
        [](const std::string& bytes) { return WholeGeneration(bytes).has_value(); });

    EXPECT_EQ(race.exitStatus[0], 0);
    EXPECT_EQ(race.exitStatus[1], 0);
    EXPECT_EQ(race.failedSaves[0], 0);
    EXPECT_EQ(race.failedSaves[1], 0);
    EXPECT_GT(race.reads, 0);
    EXPECT_EQ(race.incompleteReads, 0) << "of " << race.reads << " reads";
    // The file in place is the last save of one of the two, whole.
    const std::optional<DWORD> last = WholeGeneration(race.finalBytes);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(*last == Generation(0, kSaves - 1) || *last == Generation(1, kSaves - 1)) << *last;
    EXPECT_FALSE(TempFileExists());
    std::cout << "store file: 2 writers x " << race.iterations << " saves, "
              << race.failedSaves[0] + race.failedSaves[1] << " failed, " << race.reads
              << " reads, " << race.incompleteReads << " incomplete\n";
}

}  // namespace
