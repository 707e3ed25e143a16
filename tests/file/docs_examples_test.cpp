// The examples of the file-format pages read as the pages say.
#include <gtest/gtest.h>

#include <string>

#include "file/legacy_reader.h"
#include "model/setting_map.h"
#include "platform/win32/desktop.h"
#include "tests/support/scratch_dir.h"

namespace {

// The first fenced block of a docs page that follows `fence`.
std::string Example(const char* page, const std::string& fence) {
    const std::string text = lkptest::ReadAll(std::string(LKP_SOURCE_DIR) + "/docs/" + page);
    // The newline after the fence is part of the search, so asking for "```" passes over an
    // opening "```xml" line.
    const std::size_t begin = text.find(fence + "\n");
    // The search starts behind the opening fence; from `begin` itself it would find the opening
    // backticks again.
    const std::size_t end = text.find("```", begin + fence.size());
    if (begin == std::string::npos || end == std::string::npos) {
        return {};
    }
    // With "```xml" at 10 and the closing fence at 50, the text starts at 10 + 6 + 1 = 17 and runs
    // for 50 - 10 - 6 - 1 = 33 characters, so the last newline stays in it.
    return text.substr(begin + fence.size() + 1, end - begin - fence.size() - 1);
}

TEST(DocsExamples, SettingsXml) {
    const std::string xml = Example("settings-xml.md", "```xml");
    ASSERT_FALSE(xml.empty());
    lkptest::ScratchDir dir;
    KCLkpSettingMap map;
    map.ReadSettingsFile(dir.Write("example.xml", xml));
    ASSERT_EQ(map.Size(), 2u);
    const auto* pWnd = dynamic_cast<const PersWndSetting*>(map.GetWndSettings(5));
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(pWnd->m_bMaximized);
    EXPECT_EQ(pWnd->m_strWindowName, u"Main");
    EXPECT_EQ(pWnd->m_mapTables.at(u"default").m_mapColumns.at(3).m_nWidth, 80);
    // The cast gives null for a missing id as well as for another class, so the null check covers
    // both.
    const auto* pDock = dynamic_cast<const KCLkpDockedSavedSettings*>(map.GetWndSettings(7));
    ASSERT_NE(pDock, nullptr);
    EXPECT_EQ(pDock->m_nDockType, 3);
    EXPECT_EQ(pDock->m_fSize1, 0.25f);
}

TEST(DocsExamples, LegacyFormat) {
    // Reading a legacy record compares its rectangle with the monitors, so a desktop has to exist
    // first.
    win32sim::ScopedDesktop desktop;
    const std::string text = Example("legacy-format.md", "```");
    ASSERT_FALSE(text.empty());
    KCLkpSettingMap map;
    EXPECT_TRUE(Lkp::ReadLegacySettings(text, &map).complete);
    ASSERT_EQ(map.Size(), 2u);
    const KCLkpBaseSavedSettings* p = map.GetWndSettings(200);
    ASSERT_NE(p, nullptr);
    const Lkp::TableInfo& table = p->m_mapTables.at(u"default");
    EXPECT_EQ(table.m_mapColumns.at(1).m_nWidth, 120);
    EXPECT_FALSE(table.m_mapColumns.at(1).m_bVisible);
    EXPECT_EQ(table.m_mapRows.at(0).m_nHeight, 30);
    EXPECT_TRUE(static_cast<const PersWndSetting*>(p)->m_bMaximized);
}

}  // namespace
