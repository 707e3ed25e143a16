// A Windows application built against the installed DLL: it writes a settings
// file and reads it back through the exported map, then lets a handler save a
// real window's place and title at destruction and finds them in a second run.
#include <cstdio>
#include <filesystem>

#include <layoutkeep/core/layoutkeep_handler.h>
#include <layoutkeep/core/wnd_settings.h>
#include <layoutkeep/model/saved_settings.h>
#include <layoutkeep/model/setting_map.h>
#include <layoutkeep/platform/mfc/cwnd.h>
#include <layoutkeep/platform/win32/winuser.h>

namespace {

// Needs no window or handler: one map writes the record and a second, empty map reads it. The cast
// gives null for a missing id as well as for a record of another type, so one test covers both.
bool MapRoundTrip(const std::filesystem::path& file) {
    PersWndSetting window;
    window.m_rcWindow = RECT{10, 20, 410, 320};
    window.m_strWindowName = u"Main";
    KCLkpSettingMap written;
    written.AddWndSettings(42, &window);
    written.WriteSettingsFile(file, {});
    KCLkpSettingMap read;
    read.ReadSettingsFile(file);
    const auto* back = dynamic_cast<const PersWndSetting*>(read.GetWndSettings(42));
    return back != nullptr && Lkp::SameRect(back->m_rcWindow, window.m_rcWindow) &&
           back->m_strWindowName == u"Main";
}

bool WindowRoundTrip(const std::filesystem::path& file) {
    // CreateEx below names this class, so it has to be registered first.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ConsumerFrame";
    RegisterClassExW(&wc);
    const LONG id = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"ConsumerFrame"));
    {
        // The handler is declared before the objects that use it, so it is destroyed after them.
        KCLkpLayoutkeepHandler handler;
        KCLkpWndSettings settings(&handler);
        CWnd frame;
        // Ties the id to the CWnd before its window exists, so that the handler can match the
        // creation when it comes.
        settings.CreateWndSetting(&frame, id, false, false, false);
        if (!frame.CreateEx(0, L"ConsumerFrame", L"First", WS_OVERLAPPEDWINDOW, 50, 50, 300, 200,
                            nullptr, nullptr)) {
            return false;
        }
        ::MoveWindow(frame.m_hWnd, 120, 90, 500, 400, TRUE);
        ::SetWindowTextW(frame.m_hWnd, L"Moved");
        // The place and title are taken while the window is going down, so this has to come before
        // the write.
        frame.DestroyWindow();
        handler.WriteSettingsFile(file);
    }
    // A fresh handler knows nothing of the first run, so what it returns for the id comes from the
    // file.
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(file);
    KCLkpWndSettings settings(&handler);
    CWnd frame;
    settings.CreateWndSetting(&frame, id, false, false, false);
    const auto* rec = dynamic_cast<const PersWndSetting*>(settings.GetSavedWndSetting());
    // MoveWindow took a size, the record holds edges: 120 + 500 = 620 and 90 + 400 = 490.
    return rec != nullptr && Lkp::SameRect(rec->m_rcWindow, RECT{120, 90, 620, 490}) &&
           rec->m_strWindowName == u"Moved";
}

}  // namespace

// Exits with 2 for a missing argument, 1 for a failed round trip and 0 on success. The argument is
// taken as UTF-8.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path file = std::filesystem::u8path(argv[1]);
    if (!MapRoundTrip(file)) {
        std::puts("the settings map did not come back");
        return 1;
    }
    // Uses the same file again, so this write goes over the one from the map test.
    if (!WindowRoundTrip(file)) {
        std::puts("the window did not come back");
        return 1;
    }
    std::puts("consumer: the DLL saved and read the settings");
    return 0;
}
