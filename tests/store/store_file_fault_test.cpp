// Saves that fail or are cut short: every file operation of a save failing in
// turn, and a saving process killed at random moments. The store file must
// always hold one complete version.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/gen/file_ops.h"
#include "store/store_file.h"
#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;
using Kind = Gen::FailingFileOps::Kind;

class StoreFaultTest : public WorkspaceStoreTest {
  protected:
    StoreFaultTest() { KCLkpSettingsStore::SetSettingsFile(m_file); }

    // Values large enough that a save takes several writes.
    static void Fill(TestStore& store, DWORD generation) {
        ASSERT_TRUE(store.CreateKey(LkpAsWide(kWorkspace.c_str())));
        ASSERT_TRUE(store.Write(TEXT("Generation"), generation));
        std::vector<BYTE> blob(0x20000, static_cast<BYTE>(generation));
        for (int i = 0; i < 24; ++i) {
            const std::u16string name =
                u"Blob" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            ASSERT_TRUE(
                store.Write(LkpAsWide(name.c_str()), blob.data(), static_cast<UINT>(blob.size())));
        }
    }

    std::optional<DWORD> SavedGeneration() {
        KCLkpSettingsStore::SetSettingsFile(m_file);
        TestStore store;
        DWORD generation = 0;
        if (!store.Open(LkpAsWide(kWorkspace.c_str())) ||
            !store.Read(TEXT("Generation"), generation)) {
            return std::nullopt;
        }
        return generation;
    }
};

TEST_F(StoreFaultTest, EveryFailingStepLeavesTheOldFileAndTheNextDestructionSaves) {
    {
        TestStore store;
        Fill(store, 1);
    }
    const std::string oldBytes = ReadAll(m_file);
    ASSERT_EQ(SavedGeneration(), 1u);

    // Count the operations of one clean save.
    Gen::FailingFileOps counting;
    {
        TestStore store;
        Fill(store, 2);
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(store.WriteToFile());
    }
    ASSERT_GT(counting.Calls(Kind::Write), 2);
    // Put the first generation back.
    {
        Gen::ScopedFileOps use(nullptr);
        ASSERT_TRUE(Gen::WriteFileAtomically(m_file, oldBytes));
    }

    for (Kind kind : {Kind::Open, Kind::Write, Kind::Sync, Kind::Close, Kind::Rename}) {
        for (int n = 1; n <= counting.Calls(kind); ++n) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " call " << n);
            KCLkpSettingsStore::SetSettingsFile(m_file);
            {
                TestStore store;
                Fill(store, 3);
                Gen::FailingFileOps failing(kind, n);
                Gen::ScopedFileOps use(&failing);
                EXPECT_FALSE(store.WriteToFile());
                EXPECT_TRUE(failing.Failed());
                EXPECT_TRUE(StoreAccess::Dirty());
                EXPECT_EQ(ReadAll(m_file), oldBytes);
                EXPECT_FALSE(TempFileExists());
            }
            // The destruction above, with the real file operations, saved.
            EXPECT_FALSE(StoreAccess::Dirty());
            EXPECT_EQ(SavedGeneration(), 3u);
            Gen::ScopedFileOps use(nullptr);
            ASSERT_TRUE(Gen::WriteFileAtomically(m_file, oldBytes));
        }
    }
}

// The store reads its file through the file seam: a failure at any step of
// the read (open, fstat, each read) loads nothing and leaves the file as it
// is; a failed close after the whole file was read still loads it.
TEST_F(StoreFaultTest, EveryFailingReadStepLoadsNothingAndKeepsTheFile) {
    {
        TestStore store;
        Fill(store, 4);
    }
    const std::string bytes = ReadAll(m_file);
    const std::size_t entries = Lkp::ParseStoreFile(bytes).entries.size();
    Gen::FailingFileOps counting;
    {
        KCLkpSettingsStore::SetSettingsFile(m_file);
        Gen::ScopedFileOps use(&counting);
        TestStore store;
        ASSERT_EQ(StoreAccess::Map().size(), entries);
    }
    ASSERT_EQ(counting.Calls(Kind::Open), 1);
    ASSERT_EQ(counting.Calls(Kind::Fstat), 1);
    ASSERT_GT(counting.Calls(Kind::Read), 2);
    ASSERT_EQ(counting.Calls(Kind::Close), 1);
    for (int n = 1; n <= counting.Calls(Kind::Any); ++n) {
        SCOPED_TRACE(n);
        KCLkpSettingsStore::SetSettingsFile(m_file);
        Gen::FailingFileOps failing(Kind::Any, n);
        Gen::ScopedFileOps use(&failing);
        {
            TestStore store;
            EXPECT_TRUE(failing.Failed());
            const bool closeFailed = n == counting.Calls(Kind::Any);
            EXPECT_EQ(StoreAccess::Map().size(), closeFailed ? entries : 0u);
            EXPECT_FALSE(StoreAccess::Dirty());
        }
        EXPECT_EQ(ReadAll(m_file), bytes);
        EXPECT_FALSE(TempFileExists());
    }
}

// A store file that another program holds while it is loaded is no damage:
// the save reads it again and keeps its entries under the new ones; while it
// still cannot be read the save is refused and the change stays marked.
TEST_F(StoreFaultTest, AFileThatCouldNotBeLoadedKeepsItsEntriesAtTheSave) {
    {
        TestStore store;
        Fill(store, 5);
    }
    const std::string bytes = ReadAll(m_file);
    KCLkpSettingsStore::SetSettingsFile(m_file);
    {
        Gen::FailingFileOps held(Kind::Open, 1, EBUSY, 1000);
        Gen::ScopedFileOps use(&held);
        TestStore store;
        EXPECT_TRUE(StoreAccess::Map().empty());
        ASSERT_TRUE(store.CreateKey(LkpAsWide(kWorkspace.c_str())));
        ASSERT_TRUE(store.Write(TEXT("Mine"), DWORD{7}));
        const Gen::FileResult refused = store.WriteToFileResult();
        EXPECT_EQ(refused.Message("settings.dat"),
                  "settings.dat: cannot be read, so it was not replaced (in use by another "
                  "program)");
    }
    EXPECT_EQ(ReadAll(m_file), bytes);
    EXPECT_TRUE(StoreAccess::Dirty());
    {
        TestStore store;
        EXPECT_TRUE(store.WriteToFile());
    }
    ASSERT_EQ(SavedGeneration(), 5u);
    TestStore store;
    DWORD mine = 0;
    ASSERT_TRUE(store.Open(LkpAsWide(kWorkspace.c_str())));
    EXPECT_TRUE(store.Read(TEXT("Mine"), mine));
    EXPECT_EQ(mine, 7u);
}

TEST_F(StoreFaultTest, FailedFolderSyncKeepsTheChangeMarkedThoughTheFileIsNew) {
    TestStore store;
    Fill(store, 5);
    Gen::FailingFileOps failing(Kind::SyncDir, 1);
    Gen::ScopedFileOps use(&failing);
    EXPECT_FALSE(store.WriteToFile());
    EXPECT_TRUE(StoreAccess::Dirty());
    EXPECT_TRUE(Lkp::ParseStoreFile(ReadAll(m_file)).ok());
}

// A child process changes and saves the store in a loop and is killed at
// random moments; after every kill the file must load as one whole version,
// never older than one seen before.
TEST_F(StoreFaultTest, KilledSaverLeavesACompleteFile) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    DWORD lastSeen = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never returns into the test framework: it runs until killed.
            KCLkpSettingsStore::SetSettingsFile(m_file);
            for (;;) {
                TestStore store;
                DWORD generation = 0;
                if (store.Open(LkpAsWide(kWorkspace.c_str()))) {
                    store.Read(TEXT("Generation"), generation);
                }
                if (!store.CreateKey(LkpAsWide(kWorkspace.c_str()))) {
                    ::_exit(1);
                }
                store.Write(TEXT("Generation"), generation + 1);
                std::vector<BYTE> blob(4000, static_cast<BYTE>(generation + 1));
                for (int i = 0; i < 16; ++i) {
                    const std::u16string name =
                        u"Blob" + std::u16string(1, static_cast<char16_t>(u'A' + i));
                    store.Write(LkpAsWide(name.c_str()), blob.data(),
                                static_cast<UINT>(blob.size()));
                }
            }
        }
        // The first save is waited for: on a busy machine one fsync can take
        // longer than the longest delay, and no round would then save at all.
        for (int wait = 0; wait < 100000 && !std::filesystem::exists(m_file); ++wait) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (!std::filesystem::exists(m_file)) {
            ASSERT_EQ(lastSeen, 0u);
            continue;
        }
        const Lkp::StoreFileContent content = Lkp::ParseStoreFile(ReadAll(m_file));
        ASSERT_TRUE(content.ok()) << "round " << round << ": " << content.error->what;
        // Every value of one save carries that save's generation.
        std::optional<DWORD> generation;
        for (const Lkp::StoreFileEntry& entry : content.entries) {
            if (entry.key.ends_with(u"Generation") && entry.value.size() == 4) {
                DWORD n = 0;
                for (int i = 3; i >= 0; --i) {
                    n = (n << 8) | static_cast<BYTE>(entry.value[static_cast<std::size_t>(i)]);
                }
                generation = n;
            }
        }
        ASSERT_TRUE(generation.has_value());
        for (const Lkp::StoreFileEntry& entry : content.entries) {
            if (entry.key.find(u"Blob") != std::u16string::npos) {
                ASSERT_EQ(entry.value, std::string(4000, static_cast<char>(*generation & 0xFF)));
            }
        }
        ASSERT_GE(*generation, lastSeen);
        lastSeen = *generation;
    }
    EXPECT_GT(lastSeen, 0u);
}

}  // namespace
