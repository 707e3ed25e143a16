// Shared helpers of the tool tests: run the command line in-process and keep
// what it printed, make a scratch folder and copy fixtures into it (the
// ToolFilesTest fixture), parse JSON output.
#pragma once

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The JSON parser pulls in Boost.Bind; keep its placeholders where that header
// has always put them, without the deprecation note on every build.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <gtest/gtest.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "model/setting_map.h"
#include "tests/support/scratch_dir.h"
#include "tools/cli.h"

namespace lkptool::testing {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `layoutkeep ARGS...` in this process.
inline ToolRun RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), "layoutkeep");
    std::ostringstream out, err;
    ToolRun run;
    run.status = RunLayoutkeep(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Lines in a text, without their line breaks.
inline std::size_t LineCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

inline boost::property_tree::ptree ParseJson(const std::string& text) {
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

// A folder of its own, removed with everything in it when the object goes.
using ScratchDir = lkptest::ScratchDir;

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string ReadFileBytes(const std::filesystem::path& path);
inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    lkptest::WriteAll(path, bytes);
}

// Writes `file` as a settings file that holds `rec` alone, under `lId`.
inline const std::filesystem::path& WriteOneRecord(const std::filesystem::path& file, LONG lId,
                                                   const KCLkpBaseSavedSettings& rec) {
    KCLkpSettingMap map;
    map.AddWndSettings(lId, &rec);
    map.WriteSettingsFile(file, {});
    return file;
}

// Runs `layoutkeep ARGS...` in a child process that first calls `setup` (to
// set a resource limit, say), so nothing it changes reaches the test.
ToolRun RunToolInChild(std::vector<std::string> args, const std::function<void()>& setup);

// How many times `file` was opened while `run` ran, as the system saw it
// (inotify). Each open must be closed before the next one is counted apart,
// which is how the tool reads files.
int CountOpens(const std::filesystem::path& file, const std::function<void()>& run);

// The folder of the committed fixtures.
std::filesystem::path FixturePath(const std::string& name);

// A copy of the fixture `name` in `dir`, named `as` (the fixture's own name
// when empty); an older file of that name is replaced.
std::filesystem::path CopyFixture(const ScratchDir& dir, const std::string& name,
                                  const std::string& as = {});

// A test with a scratch folder of its own, into which it copies fixtures.
class ToolFilesTest : public ::testing::Test {
  protected:
    std::filesystem::path CopyFixture(const std::string& name, const std::string& as = {}) const {
        return testing::CopyFixture(m_dir, name, as);
    }

    ScratchDir m_dir;
};

}  // namespace lkptool::testing
