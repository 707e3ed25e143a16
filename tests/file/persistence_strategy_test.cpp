/*
 * Runs the setting map and the file strategy against real files in a scratch folder: XML written
 * and read back, the older text format, input that neither reader accepts, and a FIFO. The fixture
 * gives each test its own simulated desktop, folder and a map holding ids -3, 4 and 8. Reading
 * through the map replaces what it held, while reading through the strategy adds to it, and the
 * expected ids differ accordingly. A written file records the screen size of that moment, so a
 * test sets the size before it writes.
 */
#include "file/persistence_strategy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/setting_map.h"
#include "platform/win32/desktop.h"
#include "tests/support/scratch_dir.h"

namespace {

// Id 7 has a table "default" whose column 0 is 80 wide. Id 9 lies at 5000, 5000, beyond the
// screen, and the tests expect it back at 100, 100, 900, 700: moved into view with its size of 800
// by 600 kept.
const char kLegacy[] =
    "Karvex_WndPos_1.0\n1280 1024\n2\n"
    "7 10 20 810 620 0 1 default 1 0 80 0 1 0\n"
    "9 5000 5000 5800 5600 0 0\n";

// The left edge doubles as a mark to tell records apart: Window(2) is {2, 10, 302, 200}, so a left
// edge of 2 means that this record came through.
PersWndSetting Window(LONG nLeft) {
    PersWndSetting rec;
    rec.m_rcWindow = {nLeft, 10, nLeft + 300, 200};
    return rec;
}

std::vector<LONG> Ids(const KCLkpSettingMap& map) {
    std::vector<LONG> vecIds;
    map.GetSettingsVec(&vecIds);
    return vecIds;
}

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // These records are gone when SetUp returns, yet the tests go on using m_map, so the map
        // has to hold copies of its own.
        const PersWndSetting a = Window(1), b = Window(2);
        KCLkpDockedSavedSettings dock;
        dock.m_nDockType = 4;
        dock.m_fSize1 = 0.3f;
        m_map.AddWndSettings(-3, &a);
        m_map.AddWndSettings(4, &b);
        m_map.AddWndSettings(8, &dock);
    }
    win32sim::ScopedDesktop m_desktop;
    lkptest::ScratchDir m_dir;
    KCLkpSettingMap m_map;
};

TEST_F(SettingsFile, WritesAllOrTheListedIds) {
    const auto all = m_dir / "all.xml";
    m_map.WriteSettingsFile(all, {});
    const auto some = m_dir / "some.xml";
    // The address is kept to show later that writing neither replaced nor rebuilt the record.
    const KCLkpBaseSavedSettings* pBefore = m_map.GetWndSettings(8);
    // Id 99 is not in the map and is passed over without harm. The order of the list does not
    // matter for the ids read back below.
    m_map.WriteSettingsFile(some, {8, 4, 99});
    // Writing leaves the map as it was: same records, same values.
    EXPECT_EQ(Ids(m_map), (std::vector<LONG>{-3, 4, 8}));
    EXPECT_EQ(m_map.GetWndSettings(8), pBefore);
    EXPECT_EQ(static_cast<const KCLkpDockedSavedSettings*>(pBefore)->m_fSize1, 0.3f);

    KCLkpSettingMap back;
    back.ReadSettingsFile(all);
    EXPECT_EQ(Ids(back), (std::vector<LONG>{-3, 4, 8}));
    const auto* pDock = dynamic_cast<const KCLkpDockedSavedSettings*>(back.GetWndSettings(8));
    ASSERT_NE(pDock, nullptr);
    EXPECT_EQ(pDock->m_fSize1, 0.3f);
    EXPECT_EQ(pDock->m_nDockType, 4);

    back.ReadSettingsFile(some);  // replaces what the map held
    EXPECT_EQ(Ids(back), (std::vector<LONG>{4, 8}));
    EXPECT_EQ(back.GetWndSettings(4)->m_rcWindow.left, 2);
}

TEST_F(SettingsFile, MissingOrForeignFileLeavesTheMapEmpty) {
    // The inputs are an empty file, XML cut off inside a tag, a text header with another version
    // number, and raw bytes. The last one passes its length because it starts with a zero byte, at
    // which a plain literal would end.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty.xml", ""},
        {"truncated.xml", "<?xml version=\"1.0\"?><DI_COMPONENTS format=\"1\"><DI_COMP"},
        {"wrongheader.txt", "Karvex_WndPos_1.1 1280 1024 1 1 10 20 810 620 0 0"},
        {"binary.bin", std::string("\0\xFF\xFE<", 4)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        KCLkpSettingMap map;
        // The map holds a record beforehand, so a size of 0 shows that a failed read also clears
        // what was there.
        const PersWndSetting old = Window(0);
        map.AddWndSettings(1, &old);
        map.ReadSettingsFile(m_dir.Write(name, bytes));
        EXPECT_EQ(map.Size(), 0u);
    }
    m_map.ReadSettingsFile(m_dir / "missing.xml");
    EXPECT_EQ(m_map.Size(), 0u);
    m_map.ReadSettingsFile(m_dir.path());  // a folder
    EXPECT_EQ(m_map.Size(), 0u);
}

TEST_F(SettingsFile, FifoIsRefusedWithoutBlocking) {
    // Neither the XML import nor the legacy fallback may wait for a writer.
    const std::filesystem::path fifo = m_dir / "settings.fifo";
    // Nobody opens the other end, so an ordinary blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const PersWndSetting old = Window(0);
    m_map.AddWndSettings(1, &old);
    m_map.ReadSettingsFile(fifo);
    EXPECT_EQ(m_map.Size(), 0u);
    EXPECT_EQ(KCLkpFilePersistenceStrategy(fifo).ReadResolution().m_lX, 0);
}

// A FIFO at the settings path is reported, and never kept: no exit makes a
// new name for it, whether the bytes can go into it (a reader is there) or
// not.
TEST_F(SettingsFile, AFifoAtThePathIsReportedAndNeverKept) {
    const std::filesystem::path fifo = m_dir / "settings.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    KCLkpSettingMap map;
    const Gen::FileResult read = map.ReadSettingsFileResult(fifo);
    ASSERT_TRUE(read.IsUnreadable());
    EXPECT_FALSE(read.IsDamaged());
    EXPECT_EQ(read.Message(fifo), fifo.string() + ": not a regular file");
    // Repeated because a kept copy would get a new name with each exit; the entry count at the end
    // checks that the folder still holds the FIFO alone.
    for (int exit = 0; exit < 3; ++exit) {
        const Gen::FileResult alone = m_map.WriteSettingsFileResult(fifo, {});
        EXPECT_TRUE(alone.IsWriteProblem());  // no reader: nothing can go into it
        EXPECT_FALSE(alone.keptAs);
    }
    // O_NONBLOCK lets the reading end open at once although no writer is there. It must be open
    // before the write, which now has someone to write to.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Gen::FileResult into = m_map.WriteSettingsFileResult(fifo, {});
    EXPECT_TRUE(into.ok()) << into.Message(fifo);
    EXPECT_FALSE(into.keptAs);
    char head[5] = {};
    // The write has finished before anything is read, so the bytes wait in the pipe. They stay
    // there as long as this reader is open.
    EXPECT_EQ(::read(reader, head, 5), 5);
    EXPECT_EQ(std::string(head, 5), "<?xml");
    ::close(reader);
    EXPECT_EQ(m_dir.EntryCount(), 1u);
}

TEST_F(SettingsFile, LegacyFileIsReadAndReplacedByXml) {
    const auto path = m_dir.Write("Positions.txt", kLegacy);
    KCLkpSettingMap legacy;
    legacy.ReadSettingsFile(path);
    ASSERT_EQ(Ids(legacy), (std::vector<LONG>{7, 9}));
    EXPECT_TRUE(legacy.GetWndSettings(9)->m_rcWindow == (RECT{100, 100, 900, 700}));
    EXPECT_EQ(legacy.GetWndSettings(7)->m_mapTables.at(u"default").m_mapColumns.at(0).m_nWidth, 80);

    // Writing to the path just read turns the text file into XML. A search from the end limited to
    // position 0 is a test for how the file starts.
    legacy.WriteSettingsFile(path, {});
    EXPECT_EQ(lkptest::ReadAll(path).rfind("<?xml", 0), 0u);
    KCLkpSettingMap back;
    back.ReadSettingsFile(path);
    EXPECT_EQ(Ids(back), (std::vector<LONG>{7, 9}));
    EXPECT_TRUE(back.GetWndSettings(9)->m_rcWindow == (RECT{100, 100, 900, 700}));
}

TEST_F(SettingsFile, StrategyReadAddsWithoutClearing) {
    const auto path = m_dir.Write("Positions.txt", kLegacy);
    KCLkpFilePersistenceStrategy strategy(path);
    // Ids 7 and 9 of the file join the three the map has. KCLkpSettingMap::ReadSettingsFile would
    // have left just those two.
    strategy.Read(&m_map);
    EXPECT_EQ(Ids(m_map), (std::vector<LONG>{-3, 4, 7, 8, 9}));

    // XML reading keeps the first setting of an id: the map's own stays.
    const auto xml = m_dir / "other.xml";
    KCLkpSettingMap other;
    const PersWndSetting moved = Window(500);
    other.AddWndSettings(4, &moved);
    other.WriteSettingsFile(xml, {});
    KCLkpFilePersistenceStrategy(xml).Read(&m_map);
    EXPECT_EQ(m_map.GetWndSettings(4)->m_rcWindow.left, 2);
    // A null map has to be tolerated; there is no result to check, and a crash would fail the
    // test.
    strategy.Read(nullptr);
}

TEST_F(SettingsFile, ReadResolutionOfEachKindOfFile) {
    win32sim::SetPrimaryResolution(1600, 900);
    const auto xml = m_dir / "res.xml";
    m_map.WriteSettingsFile(xml, {});
    // The screen now differs from the one written, so a strategy that reported the current size
    // instead of the stored one would give 1024 by 768 and fail.
    win32sim::SetPrimaryResolution(1024, 768);  // the file keeps what it was written with

    struct Case {
        std::filesystem::path path;
        LONG lX, lY;
    };
    // The bad header differs from the accepted one in letter case alone and still gives 0, 0, as
    // do a missing file and a document without its general section.
    const Case cases[] = {
        {xml, 1600, 900},
        {m_dir.Write("legacy.txt", kLegacy), 1280, 1024},
        {m_dir.Write("badheader.txt", "KARVEX_WNDPOS_1.0 1280 1024 0"), 0, 0},
        {m_dir / "missing.xml", 0, 0},
        {m_dir.Write("nogeneral.xml",
                     "<?xml version=\"1.0\"?><DI_COMPONENTS format=\"1\"><DI_COMPONENT id=\"1\">"
                     "<LKP xmlns=\"kxmllkp\"><LKP_WINDOWS/></LKP></DI_COMPONENT></DI_COMPONENTS>"),
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const Lkp::ScreenResolution res = KCLkpFilePersistenceStrategy(c.path).ReadResolution();
        EXPECT_EQ(res.m_lX, c.lX);
        EXPECT_EQ(res.m_lY, c.lY);
    }
}

TEST_F(SettingsFile, WrittenFileIsWellFormedWithNamespaceAndSchema) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    PersWndSetting named = Window(3);
    // Holds the characters XML has to escape, an accented letter and a character that takes two
    // UTF-16 units, so both escaping and encoding are put to the parser.
    named.m_strWindowName = u"<&\"'>\u00E9\U0001F600";
    named.m_mapTables[u"t&<"].m_mapColumns[1] = {1, 1, true};
    m_map.AddWndSettings(5, &named);
    const auto path = m_dir / "lint.xml";
    m_map.WriteSettingsFile(path, {});

    // The single quotes keep blanks in the path from splitting the shell command; the path itself
    // must hold no single quote.
    const std::string quoted = "'" + path.string() + "'";
    // Relative namespace URIs draw a warning from xmllint, not an error.
    const std::string lint = "'" + (m_dir / "lint.txt").string() + "'";
    EXPECT_EQ(std::system(("xmllint --noout " + quoted + " 2> " + lint).c_str()), 0);
    EXPECT_EQ(lkptest::ReadAll(m_dir / "lint.txt").find("error"), std::string::npos);
    // The LKP root, in its namespace, with the schema location of that namespace.
    const std::string query =
        "xmllint --xpath \"string(//*[local-name()='LKP' and namespace-uri()='kxmllkp']/"
        "@*[local-name()='schemaLocation'])\" " +
        quoted + " > " + "'" + (m_dir / "out.txt").string() + "'";
    // The query matches local names and the namespace URI because xmllint offers no way to bind a
    // prefix for --xpath.
    ASSERT_EQ(std::system(query.c_str()), 0);
    // The attribute pairs the namespace with its schema file. "kxmllkp kxmllkp.xsd" has 19
    // characters and the newline that xmllint prints makes 20.
    EXPECT_EQ(lkptest::ReadAll(m_dir / "out.txt").substr(0, 20), "kxmllkp kxmllkp.xsd\n");

    const std::string text = lkptest::ReadAll(path);
    EXPECT_NE(text.find("<DI_APPLICATION>Layoutkeep</DI_APPLICATION>"), std::string::npos);
    EXPECT_NE(text.find("<LKP_X>1920</LKP_X>"), std::string::npos);
}

}  // namespace
