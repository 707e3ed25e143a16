// The store file through the store: loading at construction, saving at
// destruction, the version upgrade, damaged and read-only files, the limits
// of a save, and the changed mark across store objects.
#include <sys/stat.h>

#include <memory>

#include "platform/gen/file_ops.h"
#include "store/store_file.h"
#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;

// The base fixture registers the Workspace redirection and clears the store's statics, but it
// leaves the file path unset. A test therefore calls Restart before it expects anything to reach
// m_file, and again whenever the next store has to take its values from disk and not from the map
// left in memory.
class StoreFileIoTest : public WorkspaceStoreTest {
  protected:
    // What a fresh process start would see: the file set again, then a store.
    void Restart() { KCLkpSettingsStore::SetSettingsFile(m_file); }

    // The key is created first because Write puts the value under the current key. Nothing is
    // saved explicitly: the local store's destruction at the end of this helper does it, so the
    // file is up to date once the call returns.
    void WriteFlag(DWORD value) {
        TestStore store;
        ASSERT_TRUE(store.CreateKey(LkpAsWide(kWorkspace.c_str())));
        ASSERT_TRUE(store.Write(TEXT("Flag"), value));
    }

    // A key that does not open and a value that is absent both give nullopt, so callers cannot
    // tell the two apart.
    std::optional<DWORD> ReadFlag() {
        TestStore store;
        DWORD value = 0;
        if (!store.Open(LkpAsWide(kWorkspace.c_str())) || !store.Read(TEXT("Flag"), value)) {
            return std::nullopt;
        }
        return value;
    }
};

TEST_F(StoreFileIoTest, DestructionSavesAndTheNextStartLoads) {
    Restart();
    WriteFlag(7);
    EXPECT_FALSE(StoreAccess::Dirty());
    ASSERT_TRUE(std::filesystem::exists(m_file));
    EXPECT_FALSE(TempFileExists());
    const Lkp::StoreFileContent content = Lkp::ParseStoreFile(ReadAll(m_file));
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content.version, 2u);
    // One entry stands for the key itself, with a trailing backslash and an empty value, and one
    // for Flag.
    EXPECT_EQ(content.entries.size(), 2u);

    Restart();
    // Setting the file has emptied the map, so the 7 read next can only come from the file.
    EXPECT_TRUE(StoreAccess::Map().empty());
    EXPECT_EQ(ReadFlag(), 7u);
    EXPECT_FALSE(StoreAccess::Dirty());
}

TEST_F(StoreFileIoTest, SavesTheWorkedExamples) {
    Restart();
    TestStore store;
    store.Clear();
    ASSERT_TRUE(store.WriteToFile());
    // The first word is 0xE0F00003, which is 0xE0F00001 plus version 2. A two-byte entry count of
    // 0 and the four-byte end mark 0x9F70 follow, 10 bytes in all.
    EXPECT_EQ(ReadAll(m_file), std::string("\x03\x00\xF0\xE0\x00\x00\x70\x9F\x00\x00", 10));
    // The entry goes straight into the map without SetDirty, and the explicit WriteToFile is still
    // expected to write it.
    StoreAccess::Map()[u"A\\"] = "";
    ASSERT_TRUE(store.WriteToFile());
    // After the count of 1 come the key length 2, the shared prefix length 0, the two key units, a
    // four-byte value size of 0 and the end mark: 4+2+2+2+4+4+4 = 22 bytes.
    EXPECT_EQ(ReadAll(m_file), std::string("\x03\x00\xF0\xE0\x01\x00\x02\x00\x00\x00\x41\x00"
                                           "\x5C\x00\x00\x00\x00\x00\x70\x9F\x00\x00",
                                           22));
}

TEST_F(StoreFileIoTest, VersionZeroKeysAreRewrittenAndMergedOnLoad) {
    WriteAll(
        m_file,
        FileImage(
            0,
            {{u"Software\\Karvex Information Technology\\Product\\1.0\\Workspace\\", ""},
             {u"Software\\Karvex Information Technology\\Product\\1.0\\Workspace\\Flag", Dword(1)},
             {u"SOFTWARE\\Karvex Information Technology\\Product\\2.0\\Workspace\\Flag", Dword(2)},
             {u"Other\\Key\\", ""}}));
    const std::string before = ReadAll(m_file);
    Restart();
    {
        TestStore store;
        // Rewriting old keys during a load does not count as a change. If it did, this store's
        // destruction would replace the old file.
        EXPECT_FALSE(StoreAccess::Dirty());
        auto& map = StoreAccess::Map();
        // Four entries become three, because both Flag keys turn into the same key under the
        // virtual root.
        EXPECT_EQ(map.size(), 3u);
        EXPECT_EQ(map.count(kWorkspaceKey), 1u);
        EXPECT_EQ(map.count(u"Other\\Key\\"), 1u);
        // Of the two keys that rewrite alike, the first met is kept.
        const auto flag = map.find(kWorkspaceKey + u"Flag");
        ASSERT_NE(flag, map.end());
        // Either value passes, so the test does not depend on which of the two keys is met first.
        EXPECT_TRUE(flag->second == Dword(1) || flag->second == Dword(2));
    }
    // Nothing changed, so the old form stays on disk.
    EXPECT_EQ(ReadAll(m_file), before);
}

TEST_F(StoreFileIoTest, VersionOneKeysAreNotRewritten) {
    // The same key is rewritten in a version 0 file; here the version alone must keep it as it
    // stands.
    const std::u16string oldKey =
        u"Software\\Karvex Information Technology\\Product\\1.0\\Workspace\\";
    WriteAll(m_file, FileImage(1, {{oldKey, ""}}));
    Restart();
    TestStore store;
    EXPECT_EQ(StoreAccess::Map().size(), 1u);
    EXPECT_EQ(StoreAccess::Map().count(oldKey), 1u);
}

TEST_F(StoreFileIoTest, DamagedFileLoadsAsEmptyMapAndStaysUntilASave) {
    const std::string good =
        FileImage(2, {{kWorkspaceKey, ""}, {kWorkspaceKey + u"Flag", Dword(1)}});
    // The first image loses the four bytes of the end mark and the last byte of Flag's value. The
    // last one is an empty store whose first word, 0xE0F00004, means version 3.
    const std::string damaged[] = {
        good.substr(0, good.size() - 5),
        good.substr(0, good.size() - 4) + "\x70\x9F\x00\x01",
        std::string("\x04\x00\xF0\xE0\x00\x00\x70\x9F\x00\x00", 10),
    };
    for (const std::string& bytes : damaged) {
        WriteAll(m_file, bytes);
        Restart();
        {
            TestStore store;
            EXPECT_TRUE(StoreAccess::Map().empty());
            EXPECT_FALSE(StoreAccess::Dirty());
        }
        EXPECT_EQ(ReadAll(m_file), bytes);
    }
    // The last damaged image is still in place here. Damage does not block a save, unlike a
    // read-only file, so the new content replaces it.
    WriteFlag(3);
    EXPECT_TRUE(Lkp::ParseStoreFile(ReadAll(m_file)).ok());
}

TEST_F(StoreFileIoTest, ReadFromFileReportsTheVersionAndOutcome) {
    struct Case {
        std::string bytes;
        bool read;
        unsigned version;
    };
    // 77 is a marker no image contains. It must survive when the version word is incomplete, while
    // an unsupported version is still reported: 0xE0F00004 - 0xE0F00001 = 3.
    const Case cases[] = {
        {FileImage(1, {{u"K\\", ""}}), true, 1},
        {std::string("\x04\x00\xF0\xE0\x00\x00\x70\x9F\x00\x00", 10), false, 3},
        {std::string("\x01\x00", 2), false, 77},  // version word cut short
    };
    Restart();
    TestStore store;
    for (const Case& c : cases) {
        WriteAll(m_file, c.bytes);
        unsigned version = 77;
        EXPECT_EQ(store.ReadFromFile(&version), c.read);
        EXPECT_EQ(version, c.version);
    }
    std::filesystem::remove(m_file);
    unsigned version = 77;
    EXPECT_FALSE(store.ReadFromFile(&version));
    EXPECT_EQ(version, 77u);
}

TEST_F(StoreFileIoTest, LargeValueRoundTrips) {
    Restart();
    std::vector<BYTE> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<BYTE>(i * 7);
    }
    {
        TestStore store;
        ASSERT_TRUE(store.CreateKey(LkpAsWide(kWorkspace.c_str())));
        ASSERT_TRUE(store.Write(TEXT("Big"), big.data(), static_cast<UINT>(big.size())));
    }
    const std::string bytes = ReadAll(m_file);
    // 70000 is 0x00011170, too large for a two-byte size. The blob cannot match by chance, since
    // its bytes rise by 7 and 0x70 is followed by 0x77.
    EXPECT_NE(bytes.find(std::string("\x70\x11\x01\x00", 4)), std::string::npos);  // 70000
    Restart();
    TestStore store;
    ASSERT_TRUE(store.Open(LkpAsWide(kWorkspace.c_str())));
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(store.Read(TEXT("Big"), &pData, &nBytes));
    // Read hands over an array that the caller has to release, so it gets an owner before any
    // check can fail.
    const std::unique_ptr<BYTE[]> owner(pData);
    EXPECT_EQ(std::vector<BYTE>(pData, pData + nBytes), big);
}

TEST_F(StoreFileIoTest, MapThatCannotBeSavedLeavesTheOldFile) {
    Restart();
    WriteFlag(1);
    const std::string before = ReadAll(m_file);
    {
        TestStore store;
        StoreAccess::Map()[std::u16string(1025, u'k')] = "";
        StoreAccess::SetDirty(true);
        EXPECT_FALSE(store.WriteToFile());
        EXPECT_TRUE(StoreAccess::Dirty());
        // With the long key gone, the number of entries is the only reason left for the next save
        // to fail.
        StoreAccess::Map().erase(std::u16string(1025, u'k'));
        // These 65535 keys join the two from WriteFlag, making 65537, while the file's two-byte
        // count ends at 65535.
        for (std::size_t i = 0; i < 65535; ++i) {
            std::u16string key = u"K";
            for (char c : std::to_string(i)) {
                key.push_back(static_cast<char16_t>(c));
            }
            StoreAccess::Map()[key] = "";
        }
        ASSERT_GT(StoreAccess::Map().size(), 65535u);
        EXPECT_FALSE(store.WriteToFile());
        EXPECT_TRUE(StoreAccess::Dirty());
        EXPECT_EQ(ReadAll(m_file), before);
        // Without this the store's destruction would try to save the oversized map again.
        StoreAccess::SetDirty(false);
    }
    EXPECT_FALSE(TempFileExists());
}

TEST_F(StoreFileIoTest, ReadOnlyFileIsNeitherLoadedNorReplaced) {
    Restart();
    WriteFlag(1);
    const std::string before = ReadAll(m_file);
    std::filesystem::permissions(
        m_file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    Restart();
    {
        TestStore store;
        // The file holds two entries, so an empty map shows that it was not loaded.
        EXPECT_TRUE(StoreAccess::Map().empty());
        ASSERT_TRUE(store.CreateKey(LkpAsWide(kWorkspace.c_str())));
        EXPECT_FALSE(store.WriteToFile());
        const Gen::FileResult result = store.WriteToFileResult();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.First()->what, Gen::FileProblem::eReadOnly);
        EXPECT_TRUE(StoreAccess::Dirty());
    }
    // The change was still marked when the store was destroyed, so this also covers the save
    // attempted at destruction.
    EXPECT_EQ(ReadAll(m_file), before);
    EXPECT_FALSE(TempFileExists());
}

// A save that fails says which step failed and the system's reason, for the
// tool to name it; a store file that is a link is saved where the link leads.
TEST_F(StoreFileIoTest, SaveResultNamesTheCauseAndLinksAreWrittenThrough) {
    Restart();
    {
        TestStore store;
        ASSERT_TRUE(store.CreateKey(kWorkspace.c_str()));
        Gen::FailingFileOps full(Gen::FailingFileOps::Kind::Write, 1, ENOSPC);
        Gen::ScopedFileOps use(&full);
        const Gen::FileResult result = store.WriteToFileResult();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.First()->what, Gen::FileProblem::eWriteFailed);
        EXPECT_EQ(result.First()->reason, "No space left on device");
        EXPECT_TRUE(StoreAccess::Dirty());
        // The failing operations go out of scope before the store does. With the mark still set,
        // destruction would save through the real ones and create the file that must not exist
        // below.
        StoreAccess::SetDirty(false);
    }
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_FALSE(TempFileExists());

    std::filesystem::create_directory(m_dir / "real");
    std::filesystem::create_symlink("real/store.dat", m_file);  // dangling until the first save
    Restart();
    WriteFlag(5);
    EXPECT_TRUE(std::filesystem::is_symlink(m_file));
    EXPECT_TRUE(Lkp::ParseStoreFile(ReadAll(m_dir / "real" / "store.dat")).ok());
    Restart();
    // The link's target exists this time, so this save replaces a file, where the previous one
    // created it. Renaming over the link itself would turn it into a plain file.
    WriteFlag(6);
    EXPECT_TRUE(std::filesystem::is_symlink(m_file));
    Restart();
    EXPECT_EQ(ReadFlag(), 6u);
}

TEST_F(StoreFileIoTest, SetSettingsFileDropsChangesAndTheNextStoreReadsTheNewFile) {
    const std::filesystem::path second = m_dir / "second.dat";
    WriteAll(second, FileImage(2, {{kWorkspaceKey, ""}, {kWorkspaceKey + u"Flag", Dword(9)}}));
    const std::string secondBytes = ReadAll(second);
    Restart();
    {
        // A store alive across the switch must not write its dropped change,
        // nor an empty map, over the new file.
        TestStore early;
        ASSERT_TRUE(early.CreateKey(LkpAsWide(kWorkspace.c_str())));
        ASSERT_TRUE(early.Write(TEXT("Flag"), DWORD{1}));
        KCLkpSettingsStore::SetSettingsFile(second);
        EXPECT_TRUE(StoreAccess::Map().empty());
    }
    EXPECT_EQ(ReadAll(second), secondBytes);
    // The dropped change must not reach the earlier file either.
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_EQ(ReadFlag(), 9u);
}

TEST_F(StoreFileIoTest, WithoutAFileNothingIsLoadedOrSaved) {
    WriteAll(m_file, FileImage(2, {{kWorkspaceKey, ""}}));
    // Restart is deliberately absent, so no path is set and the file written above must be
    // ignored.
    WriteFlag(5);
    // The value outlives the store that wrote it because the map is shared by the whole process.
    EXPECT_EQ(ReadFlag(), 5u);
    EXPECT_EQ(ReadAll(m_file), FileImage(2, {{kWorkspaceKey, ""}}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(StoreFileIoTest, AbsentFileStartsEmptyAndTheFirstSaveCreatesIt) {
    Restart();
    // This store is destroyed without a change, so it must not create a file.
    EXPECT_EQ(ReadFlag(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(m_file));
    WriteFlag(2);
    EXPECT_TRUE(std::filesystem::exists(m_file));
}

TEST_F(StoreFileIoTest, AChangeMadeBeforeAnotherStoreIsConstructedIsSaved) {
    Restart();
    {
        TestStore first;
        ASSERT_TRUE(first.CreateKey(LkpAsWide(kWorkspace.c_str())));
        // The change is so far only in memory; constructing and destroying the two stores below
        // must not lose it.
        ASSERT_TRUE(first.Write(TEXT("Flag"), DWORD{4}));
        { TestStore second; }
        { TestStore third; }
    }
    Restart();
    EXPECT_EQ(ReadFlag(), 4u);
}

TEST_F(StoreFileIoTest, UnsavedDeletionsAreNotUndoneByReloading) {
    Restart();
    WriteFlag(1);
    {
        TestStore first;
        // The map now looks just like one that was never loaded, and only the changed mark tells
        // them apart.
        ASSERT_TRUE(first.DeleteKey(LkpAsWide(kWorkspace.c_str()), FALSE));
        EXPECT_TRUE(StoreAccess::Map().empty());
        TestStore second;  // finds the map empty but changed: must not reload
        EXPECT_TRUE(StoreAccess::Map().empty());
    }
    Restart();
    // The empty map was saved as a real change, so the deletion holds after a restart.
    EXPECT_EQ(ReadFlag(), std::nullopt);
    EXPECT_TRUE(StoreAccess::Map().empty());
}

}  // namespace
