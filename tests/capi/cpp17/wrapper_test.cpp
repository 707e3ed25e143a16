// The C++ wrapper (layoutkeep.hpp) built as C++17 against the shared library
// alone, as a program of another compiler would use it: handles that close
// themselves, failures as exceptions, file outcomes as results.
#include <gtest/gtest.h>
#include <layoutkeep/layoutkeep.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Exercises the wrapper from ids to layouts to the store, each test on handles of its own. The
// file tests write through one object inside an inner block, let its destructor close it, and read
// the same file through a second object, so what is checked has really been through the disk.
// Wrong arguments and wrong value types are expected as layoutkeep::Error, while a missing or
// damaged file is expected as a FileResult that the test inspects.
static_assert(__cplusplus == 201703L, "this test is built as C++17");

namespace {

// A folder of its own under $LKP_TEST_TMP or the system's.
class Folder {
  public:
    // An empty LKP_TEST_TMP counts as unset. The random number in the name gives each test a
    // folder without earlier files, which the checks for a fresh start depend on.
    Folder() {
        const char* root = std::getenv("LKP_TEST_TMP");
        std::filesystem::path base = root != nullptr && *root != 0
                                         ? std::filesystem::path(root)
                                         : std::filesystem::temp_directory_path();
        std::random_device random;
        m_path = base / ("lkp-cpp17-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do. The tests declare their Folder first, so it is destroyed last, after the layouts and
    // stores that use its files.
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // In C++17 u8string() returns a std::string of UTF-8 bytes; from C++20 on it returns
    // std::u8string and this line would not compile.
    std::string File(const char* name) const { return (m_path / name).u8string(); }

  private:
    std::filesystem::path m_path;
};

TEST(Cpp17Wrapper, IdsAndFailuresAsExceptions) {
    EXPECT_EQ(static_cast<std::uint32_t>(layoutkeep::HashId("abc")), 0x15E44A7BU);
    EXPECT_EQ(static_cast<std::uint32_t>(layoutkeep::HashId("Document", 2)), 0x877CE762U);
    EXPECT_EQ(layoutkeep::DefaultId(0, 1), 66001);
    layoutkeep::Layout layout;
    try {
        layout.SetPlace(LKP_NO_ID, layoutkeep::Place{});
        // Without this line the test would pass when SetPlace does not throw at all.
        ADD_FAILURE() << "no exception";
    } catch (const layoutkeep::Error& e) {
        EXPECT_EQ(e.status(), LKP_ERR_RANGE);
        // The text starts with the name of the C function behind the wrapper's method and shows
        // that LKP_NO_ID is -1.
        EXPECT_EQ(std::string(e.what()), "lkp_layout_set_place: -1 is no window id");
    }
}

TEST(Cpp17Wrapper, FilesGiveTheirOutcomeAndRecordsComeBack) {
    Folder folder;
    const std::string file = folder.File("settings.xml");
    {
        layoutkeep::Layout layout;
        // A missing file counts as a success: the result is both ok and fresh.
        const layoutkeep::FileResult fresh = layout.Read(file);
        EXPECT_TRUE(fresh.ok());
        EXPECT_TRUE(fresh.fresh());
        layout.SetPlace(5, layoutkeep::Place{lkp_rect{10, 20, 410, 320}, true, "Main"});
        layout.SetColumn(5, 2, layoutkeep::TableEntry{140, 1, false, false}, "files");
        layoutkeep::DockedPane pane;
        pane.rect = lkp_rect{0, 0, 200, 600};
        pane.dockType = 2;
        pane.size1 = 0.5f;
        layout.SetDockedPane(6, pane);
        EXPECT_TRUE(layout.Save(file).ok());
    }
    layoutkeep::Layout layout;
    EXPECT_EQ(layout.Read(file).outcome, LKP_FILE_READ);
    const std::optional<layoutkeep::Place> place = layout.GetPlace(5);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->rect.right, 410);
    EXPECT_TRUE(place->maximized);
    EXPECT_EQ(place->name, "Main");
    const layoutkeep::TableEntry column = layout.GetColumn(5, 2, "files");
    // A column is returned as a plain entry, not as an optional, so saved tells whether there was
    // one: true for column 2, set above, and false for column 3, which never was.
    EXPECT_TRUE(column.saved);
    EXPECT_EQ(column.extent, 140);
    EXPECT_FALSE(column.visible);
    EXPECT_FALSE(layout.GetColumn(5, 3, "files").saved);
    EXPECT_EQ(layout.GetDockedPane(6)->dockType, 2);
    EXPECT_FALSE(layout.GetPlace(7).has_value());
    EXPECT_TRUE(layout.Remove(5));
    // The first Remove took the record away, so the second finds nothing and says so without
    // throwing.
    EXPECT_FALSE(layout.Remove(5));

    // Damage is a result, not an exception.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "<LKP><LKP_WINDOWS>";
    // The text opens two elements and closes neither, so the file ends too early.
    const layoutkeep::FileResult damaged = layout.Read(file);
    EXPECT_EQ(damaged.status, LKP_ERR_DAMAGED);
    EXPECT_TRUE(damaged.damaged());
    EXPECT_NE(damaged.message.find("settings.xml"), std::string::npos);
    EXPECT_GT(damaged.line, 0);
}

TEST(Cpp17Wrapper, TheStoreOpensSavesAndClosesItself) {
    Folder folder;
    const std::string file = folder.File("docking.dat");
    const std::string flag = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag";
    const std::string title = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Title";
    const std::string state = "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\State";
    {
        // The block has to end before the file is opened again: while this store lives,
        // constructing another one throws, as its last check shows.
        layoutkeep::FileResult opened;
        layoutkeep::Store store(file, &opened);
        EXPECT_TRUE(opened.fresh());
        store.SetNumber(flag, 3);
        // The bytes C3 AA are the UTF-8 form of one letter, U+00EA.
        store.SetText(title, "Fen\xC3\xAAtre");
        store.SetBinary(state, {1, 0, 2});
        EXPECT_TRUE(store.Save().ok());
        // One store at a time.
        EXPECT_THROW(layoutkeep::Store(folder.File("other.dat")), layoutkeep::Error);
    }
    layoutkeep::Store store(file);
    EXPECT_EQ(store.GetNumber(flag), 3u);
    EXPECT_EQ(store.GetText(title), std::string("Fen\xC3\xAAtre"));
    EXPECT_EQ(store.GetBinary(state), (std::vector<std::uint8_t>{1, 0, 2}));
    // A key that does not exist gives an empty optional; a key that holds another type of value
    // throws, as the next line shows.
    EXPECT_FALSE(store.GetNumber(flag + "2").has_value());
    EXPECT_THROW(store.GetNumber(title), layoutkeep::Error);  // a text
    // The three values and the key of their Workspace folder, which the store lists too. Deleting
    // one value leaves three.
    EXPECT_EQ(store.Keys().size(), 4u);
    EXPECT_TRUE(store.Delete(state));
    EXPECT_FALSE(store.Delete(state));
    EXPECT_EQ(store.Keys().size(), 3u);
}

}  // namespace
