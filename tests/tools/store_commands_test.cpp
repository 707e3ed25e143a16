// `store dump` and `store upgrade` on store files of versions 0 to 2 and on
// damaged ones.
#include "tools/store_commands.h"

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gen/file_ops.h"
#include "platform/mfc/cstring.h"
#include "store/settings_store.h"
#include "tool_test_support.h"

namespace lkptool {
namespace {

using testing::FixturePath;
using testing::LineCount;
using testing::ParseJson;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::ScratchDir;

using testing::Contains;

// One entry of a JSON dump without its key, which is the map key in DumpJson's result. The bytes
// field is the size the tool reports, so a test can check a binary value by length without
// spelling out its content.
struct DumpedEntry {
    std::string kind;
    std::string value;
    int bytes;
};

// Runs the dump command on the file and rebuilds its entries from the printed JSON, so tests
// compare parsed values rather than layout. The version pointer is written without a check and
// must not be null. A failed run is recorded as a test failure but does not stop here: the output
// is still parsed.
std::map<std::string, DumpedEntry> DumpJson(const std::filesystem::path& file, int* version) {
    const auto run = RunTool({"store", "dump", "--json", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto tree = ParseJson(run.out);
    *version = tree.get<int>("version");
    std::map<std::string, DumpedEntry> entries;
    for (const auto& item : tree.get_child("entries")) {
        // The elements of a JSON array have no names of their own, so only item.second is of use.
        // A missing value reads as an empty string, while a missing key, kind or bytes throws. A
        // key listed twice would overwrite its first entry, so the map's size counts distinct
        // keys.
        entries[item.second.get<std::string>("key")] = {item.second.get<std::string>("kind"),
                                                        item.second.get<std::string>("value", ""),
                                                        item.second.get<int>("bytes")};
    }
    return entries;
}

TEST(StoreValues, ShownAsNumberTextOrHex) {
    struct Case {
        std::u16string key;
        std::string bytes;
        StoreValueKind kind;
    };
    using namespace std::string_literals;
    // Values are UTF-16 little-endian bytes: A, B and a final NUL make six bytes. The s suffix
    // keeps embedded NULs, where a plain literal would end at the first one. The literals are
    // split before B because B is a hex digit and would be absorbed into the \x00 escape. The last
    // case passes a length of 6 so that the bytes stop right after C, with no NUL unit behind it.
    const Case cases[] = {
        {u"K\\", "", StoreValueKind::kKey},
        {u"K\\Name", "", StoreValueKind::kEmpty},
        {u"K\\Flag", "\x01\x00\x00\x00"s, StoreValueKind::kNumber},
        // Four bytes are a number even when they could be a one-letter text.
        {u"K\\Flag", "A\x00\x00\x00"s, StoreValueKind::kNumber},
        {u"K\\Title",
         "A\x00"
         "B\x00\x00\x00"s,
         StoreValueKind::kText},
        {u"K\\Title", "\x00\x00"s, StoreValueKind::kText},
        {u"K\\Blob",
         "A\x00\x00\x00"
         "B\x00\x00\x00"s,
         StoreValueKind::kBinary},                                           // inner NUL
        {u"K\\Blob", "\x01\x00\x02\x00\x00\x00"s, StoreValueKind::kBinary},  // control units
        {u"K\\Blob", "\x00\xD8\x00\x00\x00\x00"s, StoreValueKind::kBinary},  // lone surrogate
        {u"K\\Blob", "A\x00\x00"s, StoreValueKind::kBinary},                 // odd length
        {u"K\\Blob", std::string("A\0B\0C\0", 6), StoreValueKind::kBinary},  // no final NUL
    };
    for (const Case& c : cases) {
        // The message gives only the size, which several cases share: six bytes can be text,
        // control units, a lone surrogate or unterminated text. The expected and actual kinds help
        // to tell them apart.
        EXPECT_EQ(ClassifyStoreValue(c.key, c.bytes), c.kind) << c.bytes.size();
    }
    EXPECT_EQ(ShortHex("\x01\xff"), "01 ff (2 bytes)");
    // The second argument limits the bytes shown, not the count: three of the twenty are printed,
    // then dots, then the full size.
    EXPECT_EQ(ShortHex(std::string(20, '\x0a'), 3), "0a 0a 0a ... (20 bytes)");
}

TEST(StoreDump, ListsEntriesOfEveryVersion) {
    const auto text = RunTool({"store", "dump", FixturePath("store-v1.dat").string()});
    ASSERT_EQ(text.status, 0) << text.err;
    // The space after the digit keeps a version such as 10 from matching, as the newline after the
    // 4 below rules out 40 entries.
    EXPECT_TRUE(Contains(text.out, "Version: 1 "));
    EXPECT_TRUE(Contains(text.out, "Entries: 4\n"));
    EXPECT_TRUE(Contains(text.out, "number  7 (0x00000007)"));
    // The two escaped bytes are the UTF-8 form of U+00EA, so the stored UTF-16 text must come out
    // converted.
    EXPECT_TRUE(Contains(text.out, "text    \"Fen\xc3\xaatre\""));

    int version = -1;
    const auto v0 = DumpJson(FixturePath("store-v0.dat"), &version);
    EXPECT_EQ(version, 0);
    const std::string product = "Software\\Karvex Information Technology\\Layoutkeep Demo\\";
    // These are the five entries looked up below. Version 0 keys carry the product version in
    // their path, so 1.0 and 2.0 each have a Flag of their own; the upgrade test relies on that
    // pair to get a merge.
    ASSERT_EQ(v0.size(), 5u);
    EXPECT_EQ(v0.at(product + "1.0\\Workspace\\").kind, "key");
    EXPECT_EQ(v0.at(product + "1.0\\Workspace\\Flag").value, "1");
    EXPECT_EQ(v0.at(product + "2.0\\Workspace\\Flag").value, "2");
    EXPECT_EQ(v0.at(product + "1.0\\Workspace\\Title").value, "Main window");
    const auto& blob = v0.at(product + "1.0\\Workspace\\DockingManager-128\\State");
    EXPECT_EQ(blob.kind, "binary");
    EXPECT_EQ(blob.bytes, 40);
}

// The file keeps the order of the store's hash map; the listing is sorted.
TEST(StoreDump, EntriesAreListedInKeyOrder) {
    for (const char* fixture : {"store-v0.dat", "store-v1.dat", "store-v2.dat"}) {
        const auto run = RunTool({"store", "dump", "--json", FixturePath(fixture).string()});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> keys;
        const auto tree = testing::ParseJson(run.out);
        for (const auto& entry : tree.get_child("entries")) {
            keys.push_back(entry.second.get<std::string>("key"));
        }
        // An empty list counts as sorted, so without this minimum the order check could pass on a
        // dump that lists nothing.
        EXPECT_GE(keys.size(), 4u) << fixture;
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << fixture;

        const auto text = RunTool({"store", "dump", "--wide", FixturePath(fixture).string()});
        // Each search starts where the previous key was found, so a key printed before its
        // predecessor is reported as missing. When a key is not found the position stays put, and
        // the remaining keys are still checked from the last good place.
        std::size_t at = 0;
        for (const std::string& key : keys) {
            const std::size_t found = text.out.find(key, at);
            EXPECT_NE(found, std::string::npos) << fixture << " " << key;
            at = found == std::string::npos ? at : found;
        }
    }
}

TEST(StoreDump, DamagedFilesSayWhatAndWhere) {
    ScratchDir dir;
    const auto badEnd = FixturePath("store-bad-end.dat");
    // The end marker is the last four bytes of the file, so the expected offset follows from the
    // fixture's size and stays right if the fixture grows.
    const std::size_t endOffset = std::filesystem::file_size(badEnd) - 4;
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {FixturePath("store-bad-version.dat"), "version word 0xE0F00004 at byte 0"},
        {badEnd,
         "end marker 0x00001234 instead of 0x00009F70 at byte " + std::to_string(endOffset)},
        {FixturePath("store-truncated.dat"), " at byte "},
        {dir / "missing.dat", "cannot open"},
        {dir.path(), "folder"},
    };
    for (const auto& [file, problem] : cases) {
        for (const char* command : {"dump", "upgrade"}) {
            // Only a regular file can be read back. The missing file and the folder leave this
            // empty, which skips the unchanged-content check at the end of the loop.
            const std::string before =
                std::filesystem::is_regular_file(file) ? ReadFileBytes(file) : "";
            const auto run = RunTool({"store", command, file.string()});
            EXPECT_EQ(run.status, 1) << command << " " << file;
            EXPECT_TRUE(run.out.empty()) << run.out;
            EXPECT_EQ(LineCount(run.err), 1u) << run.err;
            EXPECT_TRUE(Contains(run.err, "layoutkeep: " + file.string() + ": ")) << run.err;
            EXPECT_TRUE(Contains(run.err, problem)) << run.err;
            // What becomes of a damaged file, which is what the user weighs next.
            if (problem.find(" at byte ") != std::string::npos) {
                EXPECT_TRUE(Contains(run.err,
                                     "the settings store reads it as empty and replaces "
                                     "it at its next save"))
                    << run.err;
            }
            if (!before.empty()) {
                EXPECT_EQ(ReadFileBytes(file), before) << file;
            }
        }
    }
}

// A file of another kind is named for what it is, with the command that reads it.
TEST(StoreDump, FilesOfAnotherKindSayWhichKindTheyAre) {
    ScratchDir dir;
    testing::WriteFileBytes(dir / "empty.dat", "");
    testing::WriteFileBytes(dir / "blank.dat", " \n\t\r\n");
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {FixturePath("settings.xml"), "is a settings file (XML); use 'layoutkeep show'"},
        // Text that is nothing of ours is not called a damaged store file.
        {FixturePath("notes.txt"),
         "not a store file: it does not begin with a store file's version word (0xE0F00001 and "
         "up)"},
        {dir / "blank.dat", "holds only blanks, not a store file"},
        {FixturePath("legacy.txt"), "is a settings file (legacy text); use 'layoutkeep show'"},
        {dir / "empty.dat", "is empty (0 bytes), not a store file"},
        {FixturePath("windowtype-7.xml"), "is a settings file (XML); use 'layoutkeep show'"},
        {FixturePath("foreign.xml"), "is XML, not a store file"},
        {FixturePath("damaged.xml"), "is XML, not a store file"},
    };
    for (const auto& [file, problem] : cases) {
        for (const char* command : {"dump", "upgrade"}) {
            const auto run = RunTool({"store", command, file.string()});
            EXPECT_EQ(run.status, 1) << command << " " << file;
            EXPECT_TRUE(run.out.empty()) << run.out;
            // The whole error output is compared, so an extra line or a different wording fails
            // here, unlike the substring checks used for damaged files.
            EXPECT_EQ(run.err, "layoutkeep: " + file.string() + ": " + problem + "\n");
        }
    }
}

using StoreUpgrade = testing::ToolFilesTest;

// Upgrading drops the product and version part of each key: Layoutkeep Demo\1.0\Workspace\Title
// becomes Workspace\Title under the virtual root. The Flag keys of 1.0 and 2.0 then coincide, so
// five entries become four with one merged.
TEST_F(StoreUpgrade, VersionZeroKeysMoveOntoTheVirtualRoot) {
    const auto file = CopyFixture("store-v0.dat", "docking.dat");
    const auto run = RunTool({"store", "upgrade", "--wide", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "from version 0 to version 2: 4 entries"));
    EXPECT_TRUE(Contains(run.out, "1 merged"));

    int version = -1;
    const auto entries = DumpJson(file, &version);
    EXPECT_EQ(version, 2);
    const std::string root = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\";
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.at(root).kind, "key");
    EXPECT_EQ(entries.at(root + "Title").value, "Main window");
    EXPECT_EQ(entries.at(root + "DockingManager-128\\State").bytes, 40);
    // The two version-specific Flag keys are one key now, holding one of their values.
    const std::string flag = entries.at(root + "Flag").value;
    EXPECT_TRUE(flag == "1" || flag == "2") << flag;
    EXPECT_EQ(m_dir.EntryCount(), 1u);  // no temporary file is left beside it

    // The application's store reads the upgraded file under any product version.
    KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
    KCLkpSettingsStore::SetSettingsFile(file);
    {
        // Version 3.1 occurs nowhere in the fixture's keys, so Title can be found only through the
        // redirected Workspace path. The inner block destroys the store before the settings file
        // is reset.
        KCLkpSettingsStore store;
        ASSERT_TRUE(store.Open(
            u"Software\\Karvex Information Technology\\Layoutkeep Demo\\3.1\\Workspace"));
        CString title;
        ASSERT_TRUE(store.Read(u"Title", title));
        EXPECT_EQ(title.Str(), u"Main window");
    }
    // The settings file is static state of the class, so it is cleared to keep later tests in this
    // process from using a path in this test's scratch folder.
    KCLkpSettingsStore::SetSettingsFile({});
}

TEST_F(StoreUpgrade, VersionOneKeepsKeysAndCurrentFilesAreLeftAlone) {
    const auto file = CopyFixture("store-v1.dat", "docking.dat");
    int version = -1;
    const auto before = DumpJson(file, &version);
    ASSERT_EQ(RunTool({"store", "upgrade", file.string()}).status, 0);
    const auto after = DumpJson(file, &version);
    EXPECT_EQ(version, 2);
    // Equal sizes together with every old key being present prove that the key set is unchanged,
    // with nothing added.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, entry] : before) {
        ASSERT_EQ(after.count(key), 1u) << key;
        EXPECT_EQ(after.at(key).value, entry.value) << key;
        EXPECT_EQ(after.at(key).bytes, entry.bytes) << key;
    }

    // Taken after the first upgrade, so the second run must leave a version 2 file byte for byte
    // as it was.
    const std::string current = ReadFileBytes(file);
    const auto again = RunTool({"store", "upgrade", "--wide", file.string()});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(Contains(again.out, "already version 2")) << again.out;
    EXPECT_EQ(ReadFileBytes(file), current);
}

TEST_F(StoreUpgrade, ReadOnlyFileIsLeftAlone) {
    const auto file = CopyFixture("store-v0.dat", "docking.dat");
    // The default mode of permissions replaces all bits, so this removes the owner's write
    // permission.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const auto run = RunTool({"store", "upgrade", file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "read-only")) << run.err;
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(FixturePath("store-v0.dat")));
}

// A write the system refuses is reported with the system's reason: here a
// file-size limit (with SIGXFSZ ignored, the write fails with EFBIG).
TEST_F(StoreUpgrade, AFailedWriteNamesTheSystemsReason) {
    const auto file = CopyFixture("store-v0.dat", "docking.dat");
    const std::string before = ReadFileBytes(file);
    // The setup runs for a child because a lowered hard limit cannot be raised again by an
    // ordinary process, and it would hamper every later test. SIGXFSZ ends a process by default,
    // so unless it is ignored the tool would die before printing its message. The 64 bytes are too
    // few for a store whose State value alone takes 40 besides its long key.
    const auto run = testing::RunToolInChild({"store", "upgrade", file.string()}, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_TRUE(Contains(run.err, "layoutkeep: " + file.string() + ": ")) << run.err;
    EXPECT_TRUE(Contains(run.err, "File too large")) << run.err;
    EXPECT_EQ(ReadFileBytes(file), before);
}

// Every failed step of an upgrade is reported with the system's reason, and
// the file stays as it was: the seam fails each write in turn.
TEST_F(StoreUpgrade, EveryFailedWriteIsReportedWithItsReason) {
    const auto file = m_dir / "docking.dat";
    int writes = 0;
    {
        // The copy is made before the seam is installed, here and in the loop, so that it cannot
        // count as one of the numbered writes.
        CopyFixture("store-v0.dat", "docking.dat");
        // Built without arguments it lets the upgrade succeed and only counts, which gives the
        // number of writes to fail one by one below.
        Gen::FailingFileOps counting;
        Gen::ScopedFileOps use(&counting);
        ASSERT_EQ(RunTool({"store", "upgrade", file.string()}).status, 0);
        writes = counting.Calls(Gen::FailingFileOps::Kind::Write);
    }
    ASSERT_GE(writes, 3);  // the working copy, the store's save, the file itself
    for (int n = 1; n <= writes; ++n) {
        // Each round needs a fresh version 0 file: the counting pass left a version 2 file, which
        // an upgrade leaves alone, so there would be no write to fail.
        CopyFixture("store-v0.dat", "docking.dat");
        Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Write, n, ENOSPC);
        // Declared after the object it points to, so it is destroyed first and the seam is
        // released while that object still exists.
        Gen::ScopedFileOps use(&failing);
        const auto run = RunTool({"store", "upgrade", file.string()});
        EXPECT_EQ(run.status, 1) << "write " << n;
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_TRUE(Contains(run.err, "layoutkeep: " + file.string() + ": cannot ")) << run.err;
        // The number is tied to the order of writes listed above: the store's save is the second.
        // If the upgrade gains or reorders a write, this exception has to move with it.
        if (n != 2) {  // the store's own save says only that it failed
            EXPECT_TRUE(Contains(run.err, "No space left on device"))
                << "write " << n << ": " << run.err;
        }
        EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(FixturePath("store-v0.dat")));
    }
}

}  // namespace
}  // namespace lkptool
