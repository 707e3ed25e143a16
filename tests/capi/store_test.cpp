// The store file through the C interface: values by path, the keys, saving,
// and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "capi/layoutkeep.h"
#include "capi_support.h"
#include "tests/support/scratch_dir.h"

namespace {

using lkptest::Result;

// The fixture opens a store on a scratch file before each test and closes it afterwards, and the
// tests set, read, list and delete numbers, texts and bytes by path. A path ending in a backslash
// names a key, any other path a value. Changes stay in the open store until it is saved, so tests
// of the file save first and then close and open again. Only one store can be open at a time, and
// the helpers share its handle in m_store.
constexpr const char* kFlag = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag";
constexpr const char* kTitle = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Title";
constexpr const char* kState = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Pane\\State";

class CStore : public testing::Test {
  protected:
    // When this assertion fails, the test body is skipped but TearDown still runs, which is one
    // reason why it checks the handle for null.
    void SetUp() override { ASSERT_EQ(Open(), LKP_OK); }
    void TearDown() override {
        if (m_store != nullptr) {
            EXPECT_EQ(lkp_store_close(m_store), LKP_OK);
        }
    }
    // The status alone does not tell whether there is a store to close: a damaged file gives an
    // error and a usable handle as well.
    lkp_status Open(lkp_file_result* pResult = nullptr) {
        return lkp_store_open_utf8(lkptest::Utf8(m_file).c_str(), pResult, &m_store);
    }
    // Closes first, since a second open would be answered with LKP_ERR_BUSY. Only the handle is
    // asserted here; a test that cares how the reading went passes pResult and looks at the
    // outcome.
    void Reopen(lkp_file_result* pResult = nullptr) {
        ASSERT_EQ(lkp_store_close(m_store), LKP_OK);
        m_store = nullptr;
        Open(pResult);
        ASSERT_NE(m_store, nullptr);
    }
    // Lists keys and values alike, in the store's own order. The length does not count the
    // terminator, and a path has to fit the 256-byte buffer.
    std::vector<std::string> Keys() {
        std::size_t count = 0;
        EXPECT_EQ(lkp_store_key_count(m_store, &count), LKP_OK);
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < count; ++i) {
            char key[256];
            std::size_t length = 0;
            EXPECT_EQ(lkp_store_key_at_utf8(m_store, i, key, sizeof key, &length), LKP_OK);
            keys.emplace_back(key, length);
        }
        return keys;
    }

    // Must stay above m_file, whose initialiser uses it: members are initialised in the order they
    // are declared.
    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir / "docking.dat";
    // Null whenever no store is open. A test that closes the store itself must reset this, or
    // TearDown would close the handle again and fail with LKP_ERR_HANDLE.
    lkp_store* m_store = nullptr;
};

TEST_F(CStore, ValuesOfEveryKindComeBackFromTheFile) {
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, kFlag, 2), LKP_OK);
    ASSERT_EQ(lkp_store_set_text(m_store, lkptest::Text16(kTitle).c_str(), TEXT("Main window")),
              LKP_OK);
    // The zero bytes at the start and in the middle show that the stored length comes from the
    // size argument and not from a terminator.
    const unsigned char state[] = {0, 1, 2, 0, 0xFF};
    ASSERT_EQ(lkp_store_set_binary_utf8(m_store, kState, state, sizeof state), LKP_OK);
    lkp_file_result r = Result();
    ASSERT_EQ(lkp_store_save(m_store, &r), LKP_OK);
    EXPECT_EQ(r.outcome, LKP_FILE_WRITTEN);

    // Starts from a fresh result, so the outcome checked next comes from the opening and not from
    // the save.
    r = Result();
    Reopen(&r);
    EXPECT_EQ(r.outcome, LKP_FILE_READ);
    uint32_t flag = 0;
    ASSERT_EQ(lkp_store_get_number(m_store, lkptest::Text16(kFlag).c_str(), &flag), LKP_OK);
    EXPECT_EQ(flag, 2u);
    lkp_char16 title[32];
    std::size_t length = 0;
    ASSERT_EQ(lkp_store_get_text(m_store, lkptest::Text16(kTitle).c_str(), title, 32, &length),
              LKP_OK);
    EXPECT_EQ(std::u16string(LkpAsUtf16(title)), u"Main window");
    EXPECT_EQ(length, 11u);
    unsigned char bytes[8] = {};
    ASSERT_EQ(lkp_store_get_binary_utf8(m_store, kState, bytes, sizeof bytes, &length), LKP_OK);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + length),
              std::vector<unsigned char>(state, state + sizeof state));
    // The list is sorted by name and not by the order of setting: a key comes before what is below
    // it, and values and subkeys mix, as in Flag, Pane, Title.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\", kFlag,
                                                "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Pane\\",
                                                kState, kTitle}));
}

TEST_F(CStore, TheProductsPathsGoUnderTheVirtualRootOnceRedirected) {
    const char* product = "Software\\Karvex Information Technology\\Product\\4.1\\Workspace\\Flag";
    EXPECT_EQ(lkp_store_set_number_utf8(m_store, product, 1), LKP_ERR_RANGE);
    EXPECT_NE(lkptest::LastError().find("is not a store path"), std::string::npos);
    // From here on, a path is taken from its "Workspace" part: Software\...\4.1\Workspace\Flag
    // becomes Workspace\Flag under the virtual root. The lookup below also shows that case does
    // not matter.
    ASSERT_EQ(lkp_store_redirect_utf8(m_store, "Workspace"), LKP_OK);
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, product, 1), LKP_OK);
    uint32_t flag = 0;
    EXPECT_EQ(
        lkp_store_get_number_utf8(m_store, "hkey_karvex_virtual_store\\WORKSPACE\\flag", &flag),
        LKP_OK);
    EXPECT_EQ(flag, 1u);
}

TEST_F(CStore, LookupsSayWhatIsMissingOrOfAnotherKind) {
    ASSERT_EQ(lkp_store_set_text_utf8(m_store, kTitle, "Fen\xC3\xAAtre"), LKP_OK);
    uint32_t n = 0;
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, kTitle, &n), LKP_ERR_WRONG_KIND);
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, kFlag, &n), LKP_ERR_NOT_FOUND);
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, "HKEY_KARVEX_VIRTUAL_STORE\\None\\Flag", &n),
              LKP_ERR_NOT_FOUND);
    std::size_t length = 0;
    // A null buffer with capacity 0 asks for the length only and is not an error.
    EXPECT_EQ(lkp_store_get_text_utf8(m_store, kTitle, nullptr, 0, &length), LKP_OK);
    EXPECT_EQ(length, 8u);  // UTF-8 bytes
    char small[4];
    EXPECT_EQ(lkp_store_get_text_utf8(m_store, kTitle, small, sizeof small, &length),
              LKP_ERR_SPACE);
    // The full length is reported even when the text does not fit, so a caller can allocate and
    // try again.
    EXPECT_EQ(length, 8u);
    // Eight bytes of text, where the accented letter takes two, and one for the terminator.
    char text[9];
    EXPECT_EQ(lkp_store_get_text_utf8(m_store, kTitle, text, sizeof text, &length), LKP_OK);
    EXPECT_STREQ(text, "Fen\xC3\xAAtre");
}

TEST_F(CStore, DeletingAValueOrAKeyWithEverythingBelowIt) {
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, kFlag, 1), LKP_OK);
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, kState, 1), LKP_OK);
    ASSERT_EQ(lkp_store_delete_utf8(m_store, kFlag), LKP_OK);
    EXPECT_EQ(lkp_store_delete_utf8(m_store, kFlag), LKP_ERR_NOT_FOUND);
    ASSERT_EQ(lkp_store_delete(m_store, TEXT("HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Pane\\")),
              LKP_OK);
    // The key stays although its last value and its subkey are gone; emptying a key does not
    // delete it.
    EXPECT_EQ(Keys(), std::vector<std::string>{"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"});
}

TEST_F(CStore, CloseDropsWhatWasNotSaved) {
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, kFlag, 1), LKP_OK);
    ASSERT_EQ(lkp_store_save(m_store, nullptr), LKP_OK);
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, kState, 1), LKP_OK);
    Reopen();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\", kFlag}));
}

TEST_F(CStore, ADamagedFileOpensEmptyAndSaysWhere) {
    ASSERT_EQ(lkp_store_set_number_utf8(m_store, kFlag, 1), LKP_OK);
    ASSERT_EQ(lkp_store_save(m_store, nullptr), LKP_OK);
    std::string bytes = lkptest::ReadAll(m_file);
    bytes.resize(bytes.size() - 2);  // the end marker cut short
    lkptest::WriteAll(m_file, bytes);
    lkp_file_result r = Result();
    // Closing writes nothing, so the shortened file is still on disk for the open that follows.
    ASSERT_EQ(lkp_store_close(m_store), LKP_OK);
    m_store = nullptr;
    EXPECT_EQ(Open(&r), LKP_ERR_DAMAGED);
    // The store is there despite the error, and TearDown has to close it.
    ASSERT_NE(m_store, nullptr);
    EXPECT_EQ(r.outcome, LKP_FILE_DAMAGED);
    EXPECT_EQ(r.problem, LKP_PROBLEM_MALFORMED);
    EXPECT_GE(r.offset, 0);
    EXPECT_NE(std::string(r.message_utf8).find("docking.dat"), std::string::npos);
    EXPECT_TRUE(Keys().empty());
}

TEST_F(CStore, OneStoreAtATimeUsableFromAnyThread) {
    // Set to something other than null, so that the check below proves the refused call cleared
    // it.
    lkp_store* second = reinterpret_cast<lkp_store*>(1);
    EXPECT_EQ(lkp_store_open_utf8(lkptest::Utf8(m_dir / "other.dat").c_str(), nullptr, &second),
              LKP_ERR_BUSY);
    EXPECT_EQ(second, nullptr);
    // Preset to a failure, so LKP_OK can only come from the call in the thread. The join makes the
    // result ready to read.
    lkp_status fromOther = LKP_ERR_INTERNAL;
    std::thread([&] { fromOther = lkp_store_set_number_utf8(m_store, kFlag, 5); }).join();
    EXPECT_EQ(fromOther, LKP_OK);
    uint32_t flag = 0;
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, kFlag, &flag), LKP_OK);
    EXPECT_EQ(flag, 5u);
}

TEST_F(CStore, BadArgumentsAndClosedHandles) {
    uint32_t n = 0;
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, nullptr, &n), LKP_ERR_NULL);
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, kFlag, nullptr), LKP_ERR_NULL);
    EXPECT_EQ(lkp_store_get_number_utf8(m_store, "Flag", &n), LKP_ERR_RANGE);
    // The trailing backslash makes this the path of a key, which cannot hold a number.
    EXPECT_EQ(lkp_store_set_number_utf8(m_store, "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\", 1),
              LKP_ERR_RANGE);
    // 0x20001 is 131,073 bytes, one more than 128 KiB.
    std::vector<unsigned char> big(0x20001);
    EXPECT_EQ(lkp_store_set_binary_utf8(m_store, kState, big.data(), big.size()), LKP_ERR_RANGE);
    EXPECT_EQ(lkp_store_set_binary_utf8(m_store, kState, nullptr, 3), LKP_ERR_NULL);
    std::size_t length = 0;
    // The store is still empty after the refused calls, so even index 0 is out of range.
    EXPECT_EQ(lkp_store_key_at_utf8(m_store, 0, nullptr, 0, &length), LKP_ERR_RANGE);
    lkp_store* closed = m_store;
    ASSERT_EQ(lkp_store_close(m_store), LKP_OK);
    m_store = nullptr;
    EXPECT_EQ(lkp_store_set_number_utf8(closed, kFlag, 1), LKP_ERR_HANDLE);
    EXPECT_EQ(lkp_store_close(closed), LKP_ERR_HANDLE);
    EXPECT_NE(lkptest::LastError().find("not an open store"), std::string::npos);
}

}  // namespace
