// The second process of the Windows file tests (run under Wine beside
// test_native): another program that holds the settings file open for a
// while, or another instance of an application that saves it again and again.
//
//   lkp_file_helper hold FILE none|rw|rwd MILLISECONDS READY
//       opens FILE for reading with that sharing, creates READY once the file
//       is open, keeps it open for MILLISECONDS and closes it; status 2 when
//       FILE cannot be opened.
//   lkp_file_helper save FILE FIRST_ID LOOPS
//       LOOPS runs of an instance with merging on: a new handler reads FILE,
//       adds a window record of id FIRST_ID + i and saves; the status is the
//       number of saves that failed (at most 125), each failure also written
//       to standard error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/layoutkeep_handler.h"
#include "model/saved_settings.h"
#include "platform/wintypes.h"

namespace {

int Hold(const wchar_t* file, const std::wstring& sharing, DWORD ms, const wchar_t* ready) {
    const DWORD share = sharing == L"none" ? 0
                        : sharing == L"rw" ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                           : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileW(file, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    HANDLE signal = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (signal != INVALID_HANDLE_VALUE) CloseHandle(signal);
    Sleep(ms);
    CloseHandle(h);
    return 0;
}

int Save(const std::filesystem::path& file, LONG lFirstId, int nLoops) {
    int failed = 0;
    for (int i = 0; i < nLoops; ++i) {
        KCLkpLayoutkeepHandler handler;
        handler.SetMergeOnWrite(true);
        handler.ReadSettingsFileResult(file);
        PersWndSetting record;
        record.m_rcWindow = {i, i, i + 400, i + 300};
        handler.AddWndSettings(lFirstId + i, &record);
        const Gen::FileResult saved = handler.WriteSettingsFileResult(file);
        if (!saved.ok()) {
            ++failed;
            std::fprintf(stderr, "save %d: %s\n", i, saved.Message(file).c_str());
        }
    }
    return failed > 125 ? 125 : failed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"hold" && argc == 6) {
        return Hold(argv[2], argv[3], static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)),
                    argv[5]);
    }
    if (command == L"save" && argc == 5) {
        return Save(argv[2], static_cast<LONG>(std::wcstol(argv[3], nullptr, 10)),
                    static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
    }
    std::fprintf(stderr,
                 "usage: lkp_file_helper hold FILE none|rw|rwd MS READY | save FILE ID N\n");
    return 126;
}
