// One side of the start pair (bench/start_bench.cpp): an application that
// starts with the library. It loads the shared library as applications do,
// reads the settings file through the process-wide handler and creates its
// first window, which its window-settings object places from the file.
//
//   start_layoutkeep <settings file> <window id>     exit status 0 when placed
#include <cstdlib>

#include "bench/platform.h"
#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "platform/mfc/cwnd.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    lkp_bench::RegisterFrameClass();  // as an application does for its frame's class
    KCLkpLayoutkeepHandler* pHandler = KCLkpLayoutkeepManager::Instance();
    if (!pHandler->ReadSettingsFileResult(argv[1]).ok()) return 1;
    const LONG lId = static_cast<LONG>(std::atol(argv[2]));
    CWnd frame;
    KCLkpWndSettings settings;
    settings.CreateWndSetting(&frame, lId, false, false, false);
    frame.CreateEx(0, TEXT("Frame"), TEXT("Main"), WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                   nullptr);
    return frame.m_hWnd != nullptr && pHandler->GetWndSettings(lId) != nullptr ? 0 : 1;
}
