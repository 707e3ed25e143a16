// An application built against the installed library: it writes a settings file
// and reads it back through the map, then lets the process-wide handler place a
// real window on the simulated desktop and finds it again in a second "run".
#include <cstdio>
#include <filesystem>
#include <vector>

#include <layoutkeep/core/layoutkeep_handler.h>
#include <layoutkeep/core/wnd_settings.h>
#include <layoutkeep/model/saved_settings.h>
#include <layoutkeep/model/setting_map.h>
#include <layoutkeep/platform/mfc/cwnd.h>
#include <layoutkeep/platform/version.h>
#include <layoutkeep/platform/win32/desktop.h>
#include <layoutkeep/platform/win32/winuser.h>

namespace {

bool MapRoundTrip(const std::filesystem::path& file) {
    PersWndSetting window;
    window.m_rcWindow = RECT{10, 20, 410, 320};
    window.m_strWindowName = u"Main";
    window.m_bMaximized = true;
    window.m_mapTables[Lkp::g_strDefault].m_mapColumns[3] = Lkp::ColumnInfo{80, 1, false};

    KCLkpSettingMap written;
    written.AddWndSettings(42, &window);
    written.WriteSettingsFile(file, {});

    KCLkpSettingMap read;
    read.ReadSettingsFile(file);
    const auto* back = dynamic_cast<const PersWndSetting*>(read.GetWndSettings(42));
    return back != nullptr && back->m_rcWindow == window.m_rcWindow && back->m_bMaximized &&
           back->m_strWindowName == u"Main" &&
           back->m_mapTables.at(Lkp::g_strDefault).m_mapColumns.at(3).m_nWidth == 80;
}

// One start of the application: the frame opens, is moved, and closes.
RECT RunOnce(const std::filesystem::path& file, bool bMove) {
    KCLkpLayoutkeepHandler* pHandler = KCLkpLayoutkeepManager::Instance();
    pHandler->ReadSettingsFile(file);

    CWnd frame;
    KCLkpWndSettings settings;
    settings.CreateWndSetting(&frame, static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"MainFrame")),
                              false, false, false);
    frame.CreateEx(0, u"Frame", u"Main frame", WS_OVERLAPPEDWINDOW, 40, 40, 800, 600, nullptr,
                   nullptr);
    RECT rcOpened{};
    GetWindowRect(frame.m_hWnd, &rcOpened);
    if (bMove) {
        frame.MoveWindow(300, 200, 1000, 700, TRUE);
    }
    frame.DestroyWindow();  // saves the frame's place into the handler's map
    pHandler->WriteSettingsFile(file);
    return rcOpened;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer SETTINGS-FILE\n");
        return 2;
    }
    const std::filesystem::path file(argv[1]);
    if (!MapRoundTrip(file)) {
        std::fprintf(stderr, "consumer: the settings file did not read back as written\n");
        return 1;
    }

    win32sim::Reset();
    const std::filesystem::path windows = file.parent_path() / "windows.xml";
    std::filesystem::remove(windows);
    const RECT rcFirst = RunOnce(windows, true);
    const RECT rcSecond = RunOnce(windows, false);
    if (!(rcFirst == RECT{40, 40, 840, 640}) || !(rcSecond == RECT{300, 200, 1300, 900})) {
        std::fprintf(stderr, "consumer: the frame opened at (%d, %d) then (%d, %d)\n", rcFirst.left,
                     rcFirst.top, rcSecond.left, rcSecond.top);
        return 1;
    }
    std::printf("consumer: layoutkeep %s kept the frame's place in %s\n", LkpVersion(),
                windows.string().c_str());
    return 0;
}
