// The examples of the file-format pages read as the pages say.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "file/legacy_reader.h"
#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/win32/desktop.h"
#include "tests/support/scratch_dir.h"

namespace {

// The first fenced block of a docs page that follows `fence`.
std::string Example(const char* page, const std::string& fence) {
    // The newline after the fence is part of the search, so "```xml" does not stop at a line
    // reading "```xml monitor-aware". A bare "```" also matches the closing line of a block, so
    // the plain example of a page has to come before its other blocks. When the fence is not
    // found, begin + fence.size() wraps to a small offset, which is still valid to search from,
    // and the check below returns an empty text.
    const std::string text = lkptest::ReadAll(std::string(LKP_SOURCE_DIR) + "/docs/" + page);
    const std::size_t begin = text.find(fence + "\n");
    const std::size_t end = text.find("```", begin + fence.size());
    if (begin == std::string::npos || end == std::string::npos) {
        return {};
    }
    // Takes what lies between the fence line and the closing fence, with its last newline. With
    // "```xml" (6 characters) at 100 and the closing fence at 150, the text is the 43 characters
    // from 107 to 149.
    return text.substr(begin + fence.size() + 1, end - begin - fence.size() - 1);
}

TEST(DocsExamples, SettingsXml) {
    const std::string xml = Example("settings-xml.md", "```xml");
    ASSERT_FALSE(xml.empty());
    lkptest::ScratchDir dir;
    KCLkpSettingMap map;
    map.ReadSettingsFile(dir.Write("example.xml", xml));
    ASSERT_EQ(map.Size(), 2u);
    // The cast gives null for a missing id and also for a record of another class, so the
    // assertion covers both before the fields are used.
    const auto* pWnd = dynamic_cast<const PersWndSetting*>(map.GetWndSettings(5));
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(pWnd->m_bMaximized);
    EXPECT_EQ(pWnd->m_strWindowName, u"Main");
    EXPECT_EQ(pWnd->m_mapTables.at(u"default").m_mapColumns.at(3).m_nWidth, 80);
    const auto* pDock = dynamic_cast<const KCLkpDockedSavedSettings*>(map.GetWndSettings(7));
    ASSERT_NE(pDock, nullptr);
    EXPECT_EQ(pDock->m_nDockType, 3);
    // 0.25 has an exact binary form, so the float can be compared without a tolerance.
    EXPECT_EQ(pDock->m_fSize1, 0.25f);
}

TEST(DocsExamples, LegacyFormat) {
    win32sim::ScopedDesktop desktop;
    const std::string text = Example("legacy-format.md", "```");
    ASSERT_FALSE(text.empty());
    KCLkpSettingMap map;
    EXPECT_TRUE(Lkp::ReadLegacySettings(text, &map).complete);
    ASSERT_EQ(map.Size(), 2u);
    const KCLkpBaseSavedSettings* p = map.GetWndSettings(200);
    ASSERT_NE(p, nullptr);
    // at() throws for a key that is absent, which fails the test; a lookup that inserts would hide
    // a table or column the reader lost.
    const Lkp::TableInfo& table = p->m_mapTables.at(u"default");
    EXPECT_EQ(table.m_mapColumns.at(1).m_nWidth, 120);
    EXPECT_FALSE(table.m_mapColumns.at(1).m_bVisible);
    EXPECT_EQ(table.m_mapRows.at(0).m_nHeight, 30);
    EXPECT_TRUE(static_cast<const PersWndSetting*>(p)->m_bMaximized);
}

// The lines of a text with their leading blanks taken off.
std::string Unindented(const std::string& text) {
    // Lines of blanks only are dropped and each kept line ends in one newline, so two texts that
    // differ only in indentation and empty lines compare equal: "\t\t<A>\n\n  <B>" becomes
    // "<A>\n<B>\n". Blanks at the end of a line still count.
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos) out += line.substr(first) + "\n";
    }
    return out;
}

// The monitor-aware setting of the page is what the library writes for that
// window, and reads back as the page says.
TEST(DocsExamples, MonitorAwareSetting) {
    const std::string setting = Example("settings-xml.md", "```xml monitor-aware");
    ASSERT_FALSE(setting.empty());
    KCLkpMonitorPlacedSettings rec;
    rec.m_strWindowName = u"Editor";
    // The window rectangle less its inset is the part that is seen: -7 + 7 = 0 on the left, 967 -
    // 7 = 960 on the right and 1047 - 7 = 1040 at the bottom, the left half of a 1920 wide
    // monitor.
    rec.m_rcWindow = {-7, 0, 967, 1047};
    rec.m_rcWindowInset = {7, 0, 7, 7};
    const Lkp::MonitorRef primary{{0, 0, 1920, 1080}, 96};
    Lkp::Placement place{.m_rcNormal = {200, 150, 900, 650}, .m_monitor = primary};
    place.m_rcInset = {7, 0, 7, 7};
    place.m_rcArranged = RECT{-7, 0, 967, 1047};
    // The place is stored with the set of monitors it belongs to, here the primary one alone. Its
    // normal rectangle differs from the arranged one, so the page comparison would show the two
    // being swapped.
    rec.Remember({primary}, place);
    rec.m_desktopId = Lkp::DesktopId{0x4C4B5001, 0x5644, 0x4553, {0x4B, 0, 0, 0, 0, 0, 0, 1}};
    lkptest::ScratchDir dir;
    KCLkpSettingMap map;
    map.AddWndSettings(2501, &rec);
    // An empty id list writes every record of the map, here the single one.
    map.WriteSettingsFile(dir.path() / "written.xml", {});
    const std::string written = lkptest::ReadAll(dir.path() / "written.xml");
    const std::size_t begin = written.find("<LKP_SETTING ");
    const std::size_t end = written.find("</LKP_SETTING>");
    ASSERT_NE(end, std::string::npos);
    // 14 is the length of "</LKP_SETTING>", so the closing tag is included. Both sides lose their
    // indentation because the setting sits deeper in the written file than on the page.
    EXPECT_EQ(Unindented(written.substr(begin, end + 14 - begin)), Unindented(setting));

    // In the first example's document, in place of its windows, it reads back whole.
    std::string xml = Example("settings-xml.md", "```xml");
    // 13 is the length of "<LKP_WINDOWS>": the replaced part starts right behind the opening tag
    // and ends before the closing one, so the document around it stays as the page has it.
    const std::size_t from = xml.find("<LKP_WINDOWS>") + 13;
    xml.replace(from, xml.find("</LKP_WINDOWS>") - from, setting);
    KCLkpSettingMap read;
    read.ReadSettingsFile(dir.Write("example.xml", xml));
    const auto* pRead = dynamic_cast<const KCLkpMonitorPlacedSettings*>(read.GetWndSettings(2501));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_vecPlaces, rec.m_vecPlaces);
    EXPECT_EQ(pRead->m_rcWindowInset, rec.m_rcWindowInset);
    EXPECT_EQ(pRead->m_desktopId, rec.m_desktopId);
    EXPECT_EQ(pRead->m_rcWindow, rec.m_rcWindow);
}

// Files written before the space and inset attributes read as they did; a
// place in another space, or with an inset or a snapped rectangle that is not
// four numbers, is left out; a desktop that is not a GUID is.
TEST(DocsExamples, MonitorAwareAttributesReadingRules) {
    const std::string setting = Example("settings-xml.md", "```xml monitor-aware");
    ASSERT_FALSE(setting.empty());
    struct Case {
        const char* from;
        const char* to;
        // Whether the record comes back as a KCLkpMonitorPlacedSettings. When it does not, the two
        // expectations after this one are not looked at.
        bool bPlaceRead;
        RECT inset;
        bool bDesktop;
    };
    // Texts that run over a line break contain the page's own tabs and the value 200 of the left
    // edge, which pins the change to the normal rectangle. If the page is indented anew or its
    // numbers change, the search in the loop fails and these strings must follow.
    const Case cases[] = {
        {"<LKP_NORMAL space=\"screen\" inset=\"7 0 7 7\">",
         "<LKP_NORMAL>",
         true,
         {0, 0, 0, 0},
         true},
        {"space=\"screen\" inset=\"7 0 7 7\">\n\t\t\t\t<LKP_LEFT>200",
         "space=\"work\" inset=\"7 0 7 7\">\n\t\t\t\t<LKP_LEFT>200",
         false,
         {},
         true},
        {"inset=\"7 0 7 7\">\n\t\t\t\t<LKP_LEFT>200",
         "inset=\"7 0 7\">\n\t\t\t\t<LKP_LEFT>200",
         false,
         {},
         true},
        {"arranged=\"-7 0 967 1047\"", "arranged=\"-7 0 967 x\"", false, {}, true},
        {"<LKP_PLACE arranged", "<LKP_PLACE fullscreen=\"maybe\" arranged", false, {}, true},
        {"desktop=\"{4C4B5001", "desktop=\"{4C4B5001-", true, {7, 0, 7, 7}, false},
    };
    std::string xml = Example("settings-xml.md", "```xml");
    const std::size_t from = xml.find("<LKP_WINDOWS>") + 13;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string changed = setting;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, std::string(c.from).size(), c.to);
        // Each case works on fresh copies of the setting and the document, so one change cannot
        // leak into the next. The offset taken from xml holds for every copy because nothing
        // before it is altered.
        std::string doc = xml;
        doc.replace(from, doc.find("</LKP_WINDOWS>") - from, changed);
        lkptest::ScratchDir dir;
        KCLkpSettingMap read;
        read.ReadSettingsFile(dir.Write("example.xml", doc));
        const KCLkpBaseSavedSettings* p = read.GetWndSettings(2501);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_rcWindow, (RECT{-7, 0, 967, 1047}));  // the window part reads whole
        const auto* pPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(p);
        // Comparing the outcome with the expected one catches a place that was read although it
        // should have been left out, as well as one that was lost.
        ASSERT_EQ(pPlaced != nullptr, c.bPlaceRead);
        if (pPlaced != nullptr) {
            EXPECT_EQ(pPlaced->m_vecPlaces.at(0).m_place.m_rcInset, c.inset);
            EXPECT_EQ(pPlaced->m_desktopId.has_value(), c.bDesktop);
        }
    }
}

}  // namespace
