// Small helpers of the tests that save and read a settings file with a few
// window records: a record at a place, the ids a file holds, and the copies
// kept beside it as damaged.
//
//   const PersWndSetting rec = lkptest::WindowAt(10);  // (10, 10)-(410, 310)
//   EXPECT_EQ(lkptest::IdsIn(file), (std::vector<LONG>{1}));
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/saved_settings.h"
#include "model/setting_map.h"

namespace lkptest {

// A window record of 400 x 300 at (x, x).
inline PersWndSetting WindowAt(LONG x) {
    PersWndSetting rec;
    rec.m_rcWindow = {x, x, x + 400, x + 300};
    return rec;
}

// The ids the settings file holds, in order.
inline std::vector<LONG> IdsIn(const std::filesystem::path& file) {
    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    std::vector<LONG> ids;
    map.GetSettingsVec(&ids);
    return ids;
}

// The files of `folder` kept as damaged copies (a name with ".damaged").
inline std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().wstring().find(L".damaged") != std::wstring::npos) {
            kept.push_back(entry.path());
        }
    }
    return kept;
}

}  // namespace lkptest
