// The real desktop: the window class "Frame" that the benchmarks' windows
// (and the start pair's application) are made with, registered once.
#include <windows.h>

#include "bench/platform.h"

namespace lkp_bench {

void RegisterFrameClass() {
    static const bool s_bRegistered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Frame";
        RegisterClassExW(&wc);  // fails harmlessly when already registered
        return true;
    }();
    (void)s_bRegistered;
}

}  // namespace lkp_bench
