// What docs/tool.md says of the tool's JSON is what the tool writes: every
// field its examples show is in the real output, and every field of the
// real output is named in the page.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/win32/desktop.h"
#include "tool_test_support.h"

namespace lkptool {
namespace {

using boost::property_tree::ptree;
using testing::FixturePath;
using testing::ParseJson;
using testing::RunTool;

std::string ToolPage() {
    std::ifstream in(std::filesystem::path(LKP_TEST_DATA_DIR) / ".." / ".." / "docs" / "tool.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ```json blocks of the page, in order.
std::vector<std::string> JsonBlocks(const std::string& page) {
    std::vector<std::string> blocks;
    const std::string open = "```json\n";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const std::size_t end = page.find("```", at);
        blocks.push_back(page.substr(at, end - at));
        at = end;
    }
    return blocks;
}

// Every member of a JSON tree as a path ("windows[].rect.left"); arrays as [].
void CollectPaths(const ptree& tree, const std::string& prefix, std::set<std::string>* paths) {
    for (const auto& [key, child] : tree) {
        const std::string path =
            key.empty() ? prefix + "[]" : (prefix.empty() ? "" : prefix + ".") + key;
        if (!key.empty()) paths->insert(path);
        CollectPaths(child, path, paths);
    }
}

std::set<std::string> Paths(const std::string& json) {
    std::set<std::string> paths;
    CollectPaths(ParseJson(json), "", &paths);
    return paths;
}

// The member names of the paths ("left" of "windows[].rect.left").
std::set<std::string> Names(const std::set<std::string>& paths) {
    std::set<std::string> names;
    for (const std::string& path : paths) {
        const std::size_t dot = path.rfind('.');
        names.insert(path.substr(dot == std::string::npos ? 0 : dot + 1));
    }
    return names;
}

class ToolDocs : public ::testing::Test {
  protected:
    void SetUp() override {
        m_page = ToolPage();
        ASSERT_FALSE(m_page.empty());
        m_blocks = JsonBlocks(m_page);
        ASSERT_GE(m_blocks.size(), 3u);
    }

    bool Named(const std::string& name) const {
        return m_page.find("\"" + name + "\"") != std::string::npos ||
               m_page.find("`" + name + "`") != std::string::npos;
    }

    win32sim::ScopedDesktop m_desktop;
    testing::ScratchDir m_dir;
    std::string m_page;
    std::vector<std::string> m_blocks;
};

TEST_F(ToolDocs, ShowJsonIsAsDocumented) {
    // A file with every kind of record the listing knows: the fixture's
    // windows, docked pane and tables, and a window of the monitor-aware class.
    KCLkpSettingMap map;
    map.ReadSettingsFile(FixturePath("settings.xml"));
    const Lkp::MonitorRef laptop{{0, 0, 1920, 1080}, 144};
    KCLkpMonitorPlacedSettings aware;
    aware.m_strWindowName = u"Editor";
    aware.Remember({laptop}, {{100, 50, 1300, 850}, true, laptop});
    map.AddWndSettings(5, &aware);
    const auto file = m_dir / "all.xml";
    map.WriteSettingsFile(file, {});
    const auto run = RunTool({"show", "--json", "--tables", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> real = Paths(run.out);

    // The listing's example, then the places of a monitor-aware window.
    for (const std::string& path : Paths(m_blocks[0])) {
        EXPECT_TRUE(real.count(path)) << "docs/tool.md shows " << path << ", the tool writes none";
    }
    ASSERT_NE(m_blocks[1].find("\"places\""), std::string::npos) << m_blocks[1];
    for (const std::string& path : Paths("{" + m_blocks[1] + "}")) {
        EXPECT_TRUE(real.count("windows[]." + path))
            << "docs/tool.md shows " << path << ", the tool writes none";
    }
    // The members only a damaged or legacy file has.
    const auto legacy = RunTool({"show", "--json", FixturePath("legacy-cut.txt").string()});
    const auto damaged = RunTool({"show", "--json", FixturePath("bad-value.xml").string()});
    std::set<std::string> names = Names(real);
    for (const std::string& name : Names(Paths(legacy.out))) names.insert(name);
    for (const std::string& name : Names(Paths(damaged.out))) names.insert(name);
    EXPECT_TRUE(names.count("problems") && names.count("legacy"));
    for (const std::string& name : names) {
        EXPECT_TRUE(Named(name)) << "the tool writes \"" << name
                                 << "\", docs/tool.md never names it";
    }
}

TEST_F(ToolDocs, StoreDumpJsonIsAsDocumented) {
    const auto run = RunTool({"store", "dump", "--json", FixturePath("store-v2.dat").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> real = Paths(run.out);
    const auto block = std::find_if(m_blocks.begin(), m_blocks.end(), [](const std::string& b) {
        return b.find("\"entries\"") != std::string::npos;
    });
    ASSERT_NE(block, m_blocks.end());
    for (const std::string& path : Paths(*block)) {
        EXPECT_TRUE(real.count(path)) << "docs/tool.md shows " << path << ", the tool writes none";
    }
    for (const std::string& name : Names(real)) {
        EXPECT_TRUE(Named(name)) << "the tool writes \"" << name
                                 << "\", docs/tool.md never names it";
    }
}

}  // namespace
}  // namespace lkptool
