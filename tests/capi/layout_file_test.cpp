// Settings files through the C interface: fresh start, whole read, a damaged
// file with its kind, place and kept copy, files that cannot be read or
// written, and the arguments and handles it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "capi/layoutkeep.h"
#include "capi_support.h"
#include "tests/support/scratch_dir.h"

namespace {

using lkptest::Result;
using lkptest::ScopedLayout;

// Drives layouts through the C interface against real files in a scratch folder. m_file names a
// settings.xml that does not exist until a test writes it, saves to it or makes a folder of that
// name, so a first read is a fresh start. DamagedFile only returns bytes, and the test decides
// where to put them. The tests then compare three reports of one call: the returned status, the
// lkp_file_result and the thread's last error text, which has to be read before the next library
// call.
class CLayoutFile : public testing::Test {
  protected:
    // A file of three window records whose third has window type 7.
    std::string DamagedFile() {
        ScopedLayout writer;
        for (int32_t id : {1, 2, 3}) {
            lkp_place place = lkptest::Sized<lkp_place>();
            // Each window gets its own left edge: 10, 20 and 30 for ids 1, 2 and 3, all 300 wide
            // and 200 high.
            place.rect = lkp_rect{10 * id, 10, 10 * id + 300, 210};
            EXPECT_EQ(lkp_layout_set_place(writer, id, &place), LKP_OK);
        }
        // Saved under another name so that settings.xml is still missing when the test gets the
        // bytes.
        const std::filesystem::path scratch = m_dir.path() / "scratch.xml";
        EXPECT_EQ(lkp_layout_save_utf8(writer, lkptest::Utf8(scratch).c_str(), 0, nullptr), LKP_OK);
        std::string bytes = lkptest::ReadAll(scratch);
        const std::size_t at = bytes.find("windowid=\"3\" windowtype=\"1\"");
        EXPECT_NE(at, std::string::npos);
        // 27 is the length of the text searched for and also of its replacement, so only the digit
        // changes and every other byte keeps its offset.
        bytes.replace(at, 27, "windowid=\"3\" windowtype=\"7\"");
        return bytes;
    }

    // Must stay declared before m_file, whose initializer uses it: members are initialized in the
    // order of their declaration.
    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir.path() / "settings.xml";
};

TEST_F(CLayoutFile, NoFileIsAFreshStartAndASavedFileReadsWhole) {
    lkp_layout* layout = nullptr;
    lkp_file_result r = Result();
    // A missing file still gives LKP_OK and an open layout. Only the result tells it from a file
    // that was read, through the outcome FRESH and the problem MISSING.
    ASSERT_EQ(lkp_layout_open(lkptest::Units(m_file).c_str(), &r, &layout), LKP_OK);
    EXPECT_EQ(r.outcome, LKP_FILE_FRESH);
    EXPECT_EQ(r.problem, LKP_PROBLEM_MISSING);
    EXPECT_EQ(r.kept_as, nullptr);
    lkp_place place = lkptest::Sized<lkp_place>();
    place.rect = lkp_rect{40, 50, 640, 450};
    place.maximized = 1;
    place.name_utf8 = "Fen\xC3\xAAtre";
    ASSERT_EQ(lkp_layout_set_place(layout, 77, &place), LKP_OK);
    // Started anew before every call, so that no field left from the open can satisfy the checks
    // on the save.
    r = Result();
    ASSERT_EQ(lkp_layout_save(layout, lkptest::Units(m_file).c_str(), 0, &r), LKP_OK);
    EXPECT_EQ(r.outcome, LKP_FILE_WRITTEN);
    EXPECT_EQ(r.problem_count, 0u);
    EXPECT_STREQ(r.message_utf8, "");
    // Closed by hand because the variable is about to receive a second handle.
    ASSERT_EQ(lkp_layout_close(layout), LKP_OK);

    r = Result();
    ASSERT_EQ(lkp_layout_open_utf8(lkptest::Utf8(m_file).c_str(), &r, &layout), LKP_OK);
    EXPECT_EQ(r.outcome, LKP_FILE_READ);
    lkp_place back = lkptest::Sized<lkp_place>();
    ASSERT_EQ(lkp_layout_get_place(layout, 77, &back), LKP_OK);
    EXPECT_EQ(back.rect.left, 40);
    EXPECT_EQ(back.rect.bottom, 450);
    EXPECT_EQ(back.maximized, 1);
    EXPECT_STREQ(back.name_utf8, "Fen\xC3\xAAtre");
    // Only name_utf8 was filled in when the place was set, yet the place comes back with the name
    // in both encodings.
    EXPECT_EQ(std::u16string(LkpAsUtf16(back.name)), u"Fen\u00EAtre");
    EXPECT_EQ(lkp_layout_close(layout), LKP_OK);
}

TEST_F(CLayoutFile, ADamagedFileSaysWhatAndWhereAndIsKeptByTheFirstSave) {
    const std::string damaged = DamagedFile();
    lkptest::WriteAll(m_file, damaged);
    ScopedLayout layout;
    lkp_file_result r = Result();
    ASSERT_EQ(lkp_layout_read(layout, lkptest::Units(m_file).c_str(), &r), LKP_ERR_DAMAGED);
    EXPECT_EQ(r.outcome, LKP_FILE_DAMAGED);
    EXPECT_EQ(r.problem, LKP_PROBLEM_DAMAGED_RECORD);
    // The index counts from zero, so this is the third record.
    EXPECT_EQ(r.record, 2);
    // The damage lies in the third record, so a position on the first line or in the first column
    // would be wrong.
    EXPECT_GT(r.line, 1);
    EXPECT_GT(r.column, 1);
    // Copied because r is overwritten before the save, and because the copy is compared with the
    // last error text below.
    const std::string message = r.message_utf8;
    EXPECT_NE(message.find("windowtype 7 is not a window type"), std::string::npos) << message;
    EXPECT_NE(message.find("line " + std::to_string(r.line) + ", column "), std::string::npos);
    // The error text is the name of the called function, a colon and the result's own message.
    EXPECT_EQ(lkptest::LastError(), "lkp_layout_read: " + message);
    // What could be read is there.
    lkp_place place = lkptest::Sized<lkp_place>();
    EXPECT_EQ(lkp_layout_get_place(layout, 2, &place), LKP_OK);
    // The record with the bad field is left out as a whole, while the one before it can be used.
    EXPECT_EQ(lkp_layout_get_place(layout, 3, &place), LKP_ERR_NOT_FOUND);

    r = Result();
    ASSERT_EQ(lkp_layout_save_utf8(layout, lkptest::Utf8(m_file).c_str(), 0, &r), LKP_OK);
    EXPECT_EQ(r.outcome, LKP_FILE_WRITTEN);
    // An ASSERT, since the next check builds a string from this pointer and a null would end the
    // test program.
    ASSERT_NE(r.kept_as_utf8, nullptr);
    // The cast to char8_t makes path read the bytes as UTF-8, whatever the platform's narrow
    // encoding is.
    EXPECT_EQ(
        std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(r.kept_as_utf8))),
        m_dir.path() / "settings.xml.damaged");
    // The kept copy must equal the damaged file byte for byte, so nothing is lost when
    // settings.xml is written anew.
    EXPECT_EQ(lkptest::ReadAll(m_dir.path() / "settings.xml.damaged"), damaged);
}

TEST_F(CLayoutFile, MergingSaveKeepsAnotherInstancesRecords) {
    ScopedLayout first;
    ScopedLayout second;
    // Both layouts read before either saves, so both start fresh and neither knows the other's
    // window. This order is the point of the test: with a read after the first save, second would
    // already hold record 1.
    ASSERT_EQ(lkp_layout_read(first, lkptest::Units(m_file).c_str(), nullptr), LKP_OK);
    ASSERT_EQ(lkp_layout_read(second, lkptest::Units(m_file).c_str(), nullptr), LKP_OK);
    lkp_place place = lkptest::Sized<lkp_place>();
    place.rect = lkp_rect{0, 0, 300, 200};
    ASSERT_EQ(lkp_layout_set_place(first, 1, &place), LKP_OK);
    ASSERT_EQ(lkp_layout_set_place(second, 2, &place), LKP_OK);
    ASSERT_EQ(lkp_layout_save(first, lkptest::Units(m_file).c_str(), LKP_SAVE_MERGE, nullptr),
              LKP_OK);
    // second never held record 1, so only merging with what is on the disk can keep it.
    ASSERT_EQ(lkp_layout_save(second, lkptest::Units(m_file).c_str(), LKP_SAVE_MERGE, nullptr),
              LKP_OK);
    // A third layout does the checking, because first and second would find their own records in
    // memory even if the file lacked them.
    ScopedLayout reader;
    ASSERT_EQ(lkp_layout_read(reader, lkptest::Units(m_file).c_str(), nullptr), LKP_OK);
    EXPECT_EQ(lkp_layout_get_place(reader, 1, &place), LKP_OK);
    EXPECT_EQ(lkp_layout_get_place(reader, 2, &place), LKP_OK);
}

TEST_F(CLayoutFile, APathThatCannotBeOpenedIsRefusedWithItsText) {
    // A folder where the file should be: nothing read, nothing written.
    std::filesystem::create_directory(m_file);
    // With a folder in the file's place something exists at the path but cannot be read, so this
    // must end as LKP_ERR_FILE and not as a fresh start.
    ScopedLayout layout;
    lkp_file_result r = Result();
    EXPECT_EQ(lkp_layout_read(layout, lkptest::Units(m_file).c_str(), &r), LKP_ERR_FILE);
    EXPECT_EQ(r.outcome, LKP_FILE_NOT_READ);
    EXPECT_EQ(r.problem, LKP_PROBLEM_NOT_READABLE);
    EXPECT_NE(lkptest::LastError().find("lkp_layout_read: "), std::string::npos);
    EXPECT_NE(lkptest::LastError().find("settings.xml"), std::string::npos);
    r = Result();
    EXPECT_EQ(lkp_layout_save(layout, lkptest::Units(m_file).c_str(), 0, &r), LKP_ERR_FILE);
    EXPECT_EQ(r.outcome, LKP_FILE_NOT_WRITTEN);
    EXPECT_STRNE(r.message_utf8, "");
    // A file in a folder that does not exist cannot be written either.
    const std::filesystem::path nowhere = m_dir.path() / "no" / "such" / "settings.xml";
    // Saving does not create the missing folders. Without a result to fill, the reason is
    // available only from the last error text.
    EXPECT_EQ(lkp_layout_save_utf8(layout, lkptest::Utf8(nowhere).c_str(), 0, nullptr),
              LKP_ERR_FILE);
    EXPECT_FALSE(lkptest::LastError().empty());
}

TEST_F(CLayoutFile, BadArgumentsAreRefusedWithoutTouchingAnything) {
    ScopedLayout layout;
    const auto path = lkptest::Units(m_file);
    lkp_file_result small = Result();
    // Too small for the struct; the call is refused and the text names the size it was given.
    small.size = 8;
    EXPECT_EQ(lkp_layout_read(layout, path.c_str(), &small), LKP_ERR_RANGE);
    EXPECT_NE(lkptest::LastError().find("result->size is 8"), std::string::npos);
    EXPECT_EQ(lkp_layout_read(layout, nullptr, nullptr), LKP_ERR_NULL);
    EXPECT_EQ(lkptest::LastError(), "lkp_layout_read: path is null");
    const lkp_char16 empty[] = {0};
    EXPECT_EQ(lkp_layout_read(layout, empty, nullptr), LKP_ERR_RANGE);
    EXPECT_EQ(lkp_layout_read(nullptr, path.c_str(), nullptr), LKP_ERR_NULL);
    // 0x80 is not a flag the save accepts. The check of m_file below shows that the refusal comes
    // before a file is created.
    EXPECT_EQ(lkp_layout_save(layout, path.c_str(), 0x80, nullptr), LKP_ERR_RANGE);
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_EQ(lkp_layout_create(nullptr), LKP_ERR_NULL);
    // Starts as a pointer that is not null and is never followed, so the last check proves that a
    // failed open sets the output to null.
    lkp_layout* opened = reinterpret_cast<lkp_layout*>(1);
    EXPECT_EQ(lkp_layout_open(nullptr, nullptr, &opened), LKP_ERR_NULL);
    EXPECT_EQ(opened, nullptr);
}

TEST_F(CLayoutFile, AClosedOrForeignHandleIsRefused) {
    // A plain pointer and not a ScopedLayout, whose destructor would close the handle once more.
    lkp_layout* layout = nullptr;
    ASSERT_EQ(lkp_layout_create(&layout), LKP_OK);
    ASSERT_EQ(lkp_layout_close(layout), LKP_OK);
    // A second close must come back as an error, so a handle has to be recognised as open before
    // it is used.
    EXPECT_EQ(lkp_layout_close(layout), LKP_ERR_HANDLE);
    EXPECT_NE(lkptest::LastError().find("not an open layout"), std::string::npos);
    EXPECT_EQ(lkp_layout_save(layout, lkptest::Units(m_file).c_str(), 0, nullptr), LKP_ERR_HANDLE);
    // Any pointer that is not a handle, and a handle of another kind.
    int notAHandle = 0;
    EXPECT_EQ(lkp_layout_close(reinterpret_cast<lkp_layout*>(&notAHandle)), LKP_ERR_HANDLE);
    lkp_store* store = nullptr;
    ASSERT_EQ(lkp_store_open_utf8(lkptest::Utf8(m_dir.path() / "s.dat").c_str(), nullptr, &store),
              LKP_OK);
    // The store is a valid handle, but of the wrong kind. The refusal leaves it open, and the next
    // line can still close it.
    EXPECT_EQ(lkp_layout_close(reinterpret_cast<lkp_layout*>(store)), LKP_ERR_HANDLE);
    EXPECT_EQ(lkp_store_close(store), LKP_OK);
}

TEST_F(CLayoutFile, ALayoutRefusesEveryOtherThread) {
    ScopedLayout layout;
    lkp_status fromOther = LKP_OK;
    std::string text;
    // Everything is captured by reference, which works because join() ends this statement:
    // fromOther and text are complete before they are read. The error text is fetched inside the
    // thread, as the calling thread would see only its own.
    std::thread([&] {
        fromOther = lkp_layout_save(layout, lkptest::Units(m_file).c_str(), 0, nullptr);
        text = lkp_last_error_utf8();
    }).join();
    EXPECT_EQ(fromOther, LKP_ERR_THREAD);
    EXPECT_NE(text.find("belongs to thread"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_file));
    // The same call succeeds on the thread that made the layout, so the refusal came from the
    // thread alone and did the layout no harm.
    EXPECT_EQ(lkp_layout_save(layout, lkptest::Units(m_file).c_str(), 0, nullptr), LKP_OK);
}

}  // namespace
