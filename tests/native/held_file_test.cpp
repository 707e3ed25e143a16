// The settings file while another program holds it (Windows build, run under
// Wine): a second process, lkp_file_helper, keeps the file open with no
// sharing, with read and write sharing or with delete sharing, during the
// start-up read, during the save, or through both; and two or three instances
// save one file at once with merging on. No record of the file may be lost,
// a save must succeed once the holder lets go, and a sound file is never kept
// as damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "model/saved_settings.h"
#include "model/setting_map.h"
#include "tests/native/native_fixture.h"
#include "tests/support/scratch_dir.h"

namespace lkpnative {
namespace {

// lkp_file_helper.exe, built beside this program.
std::wstring HelperPath() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(self).parent_path() / L"lkp_file_helper.exe").wstring();
}

// A running lkp_file_helper; waits for it and closes it when it goes.
class Helper {
  public:
    explicit Helper(const std::wstring& arguments) {
        std::wstring line = L"\"" + HelperPath() + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                           &m_info)) {
            CloseHandle(m_info.hThread);
            m_bStarted = true;
        }
    }
    ~Helper() { Wait(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool Started() const { return m_bStarted; }
    // The exit status (-1 when it did not start).
    int Wait() {
        if (!m_bStarted) return -1;
        if (m_info.hProcess != nullptr) {
            WaitForSingleObject(m_info.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(m_info.hProcess, &code);
            m_iStatus = static_cast<int>(code);
            CloseHandle(m_info.hProcess);
            m_info.hProcess = nullptr;
        }
        return m_iStatus;
    }

  private:
    PROCESS_INFORMATION m_info{};
    bool m_bStarted = false;
    int m_iStatus = -1;
};

std::wstring Quoted(const std::filesystem::path& p) { return L"\"" + p.wstring() + L"\""; }

// Starts a holder of `file` and returns once it has the file open.
std::unique_ptr<Helper> Hold(const std::filesystem::path& file, const wchar_t* sharing, int ms,
                             const std::filesystem::path& ready) {
    std::filesystem::remove(ready);
    auto holder = std::make_unique<Helper>(L"hold " + Quoted(file) + L" " + sharing + L" " +
                                           std::to_wstring(ms) + L" " + Quoted(ready));
    for (int i = 0; i < 2000 && holder->Started() && !std::filesystem::exists(ready); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return holder;
}

PersWndSetting At(LONG x) {
    PersWndSetting rec;
    rec.m_rcWindow = {x, x, x + 400, x + 300};
    return rec;
}

// The ids a settings file holds.
std::vector<LONG> IdsIn(const std::filesystem::path& file) {
    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    std::vector<LONG> ids;
    map.GetSettingsVec(&ids);
    return ids;
}

bool AnyKeptBeside(const lkptest::ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().wstring().find(L".damaged") != std::wstring::npos) return true;
    }
    return false;
}

enum class Phase { eRead, eSave, eBoth };

struct HeldCase {
    const wchar_t* sharing;
    Phase phase;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << (c.sharing[0] == L'n'   ? "none"
            : c.sharing[2] == L'd' ? "rwd"
                                   : "rw")
        << "/"
        << (c.phase == Phase::eRead   ? "read"
            : c.phase == Phase::eSave ? "save"
                                      : "both");
}

class HeldFile : public ::testing::TestWithParam<HeldCase> {};

// The user's file has five windows; this run opens a sixth. A short hold
// (300 ms) covers the start-up read or the save; a long one (3 s, beyond the
// retries) covers both, and the save is tried again after the holder is gone,
// as the next exit would.
TEST_P(HeldFile, NoRecordIsLostAndTheSaveSucceedsOnceTheHolderLetsGo) {
    const HeldCase c = GetParam();
    lkptest::ScratchDir dir;
    const std::filesystem::path file = dir / "settings.xml";
    const std::filesystem::path ready = dir / "holder.ready";
    {
        KCLkpSettingMap initial;
        for (LONG lId = 1; lId <= 5; ++lId) {
            const PersWndSetting rec = At(10 * lId);
            initial.AddWndSettings(lId, &rec);
        }
        ASSERT_TRUE(initial.WriteSettingsFileResult(file, {}).ok());
    }

    KCLkpLayoutkeepHandler handler;
    std::unique_ptr<Helper> holder;
    if (c.phase != Phase::eSave) {
        holder = Hold(file, c.sharing, c.phase == Phase::eBoth ? 3000 : 300, ready);
        ASSERT_TRUE(holder->Started());
    }
    const Gen::FileResult read = handler.ReadSettingsFileResult(file);
    EXPECT_FALSE(read.IsDamaged()) << read.Message(file);
    const PersWndSetting mine = At(600);
    handler.AddWndSettings(6, &mine);
    if (c.phase == Phase::eSave) {
        holder = Hold(file, c.sharing, 300, ready);
        ASSERT_TRUE(holder->Started());
    }
    Gen::FileResult saved = handler.WriteSettingsFileResult(file);
    if (c.phase == Phase::eBoth) {
        EXPECT_EQ(holder->Wait(), 0);
        if (!saved.ok()) saved = handler.WriteSettingsFileResult(file);  // the next exit
    }
    EXPECT_TRUE(saved.ok()) << saved.Message(file);
    EXPECT_EQ(holder->Wait(), 0);
    EXPECT_EQ(IdsIn(file), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(AnyKeptBeside(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, HeldFile,
    ::testing::Values(HeldCase{L"none", Phase::eRead}, HeldCase{L"rw", Phase::eRead},
                      HeldCase{L"rwd", Phase::eRead}, HeldCase{L"none", Phase::eSave},
                      HeldCase{L"rw", Phase::eSave}, HeldCase{L"rwd", Phase::eSave},
                      HeldCase{L"none", Phase::eBoth}, HeldCase{L"rw", Phase::eBoth},
                      HeldCase{L"rwd", Phase::eBoth}));

// Two and three instances saving one file with merging on, 300 times each,
// each run reading the file first as an application starting up does: no
// save fails and every record any of them saved is in the file.
class ConcurrentInstances : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentInstances, NoSaveFailsAndNoRecordIsLost) {
    const int nInstances = GetParam();
    constexpr int kLoops = 300;
    lkptest::ScratchDir dir;
    const std::filesystem::path file = dir / "settings.xml";
    {
        KCLkpSettingMap initial;
        const PersWndSetting rec = At(1);
        initial.AddWndSettings(1, &rec);
        ASSERT_TRUE(initial.WriteSettingsFileResult(file, {}).ok());
    }
    std::vector<std::unique_ptr<Helper>> savers;
    for (int n = 0; n < nInstances; ++n) {
        savers.push_back(std::make_unique<Helper>(L"save " + Quoted(file) + L" " +
                                                  std::to_wstring(1000 * (n + 1)) + L" " +
                                                  std::to_wstring(kLoops)));
        ASSERT_TRUE(savers.back()->Started());
    }
    int failed = 0;
    for (auto& saver : savers) failed += saver->Wait();
    EXPECT_EQ(failed, 0);
    const std::vector<LONG> ids = IdsIn(file);
    std::vector<LONG> want{1};
    for (int n = 0; n < nInstances; ++n) {
        for (int i = 0; i < kLoops; ++i) want.push_back(1000 * (n + 1) + i);
    }
    std::size_t lost = 0;
    for (LONG lId : want) lost += std::binary_search(ids.begin(), ids.end(), lId) ? 0 : 1;
    EXPECT_EQ(lost, 0u) << "of " << want.size();
    EXPECT_FALSE(AnyKeptBeside(dir));
}

INSTANTIATE_TEST_SUITE_P(Savers, ConcurrentInstances, ::testing::Values(2, 3));

}  // namespace
}  // namespace lkpnative
