// The Desktop Window Manager's frame of the simulated desktop: the invisible
// resize border and DwmGetWindowAttribute, and the shell's state after Reset.
// Declared in dwmapi.h and desktop_shell.h.
#include "platform/win32/dwmapi.h"

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace win32sim::detail {

// Holds the shell's share of the desktop state and works out which part of a window's rectangle
// can be seen. The border is stored for 96 dpi, scaled to the window's own dpi when asked for, and
// taken off the screen rectangle that DwmGetWindowAttribute reports. Resetting rebuilds the shell
// except for the clock and the desktop numbering, which carry on. The helpers that take a Desktop
// do not lock; the public calls lock its mutex themselves.
void ResetShell(Desktop& d) {
    const ULONGLONG tickCount = d.shell.tickCount;
    const std::uint32_t nextDesktop = d.shell.nextDesktop;
    d.shell = Shell{};
    d.shell.tickCount = tickCount;
    d.shell.nextDesktop = nextDesktop;
    VirtualDesktopRec first;
    // Using up a number on each reset gives the first desktop another id than the first desktop
    // had before the reset.
    first.id = {0x4c4b5000u + d.shell.nextDesktop++, 0x5644, 0x4553, {0x4b, 0, 0, 0, 0, 0, 0, 1}};
    d.shell.virtualDesktops.push_back(first);
}

RECT InvisibleBorderOf(const Desktop& d, const WindowRec& w) {
    if (w.parent != nullptr || !(w.style & WS_THICKFRAME) || d.shell.invisibleBorder <= 0)
        return {0, 0, 0, 0};
    const UINT dpi = w.dpi != 0 ? w.dpi : USER_DEFAULT_SCREEN_DPI;
    // A border of 7 at 144 dpi gives 7 * 144 / 96 = 10.5, which MulDiv rounds to 11.
    const LONG b = MulDiv(d.shell.invisibleBorder, static_cast<int>(dpi),
                          static_cast<int>(USER_DEFAULT_SCREEN_DPI));
    return {b, 0, b, b};
}

}  // namespace win32sim::detail

HRESULT DwmGetWindowAttribute(HWND hwnd, DWORD dwAttribute, PVOID pvAttribute, DWORD cbAttribute) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = FindLive(d, hwnd);
    if (pWnd == nullptr) return E_HANDLE;
    if (dwAttribute != DWMWA_EXTENDED_FRAME_BOUNDS || pvAttribute == nullptr ||
        cbAttribute != sizeof(RECT)) {
        return E_INVALIDARG;
    }
    RECT rc = ScreenRect(d, *pWnd);
    if (pWnd->parent == nullptr && (pWnd->style & WS_MAXIMIZE)) {
        // The frame lies beyond the work area; what shows is the area itself.
        const LONG frame = NonClientInsets(pWnd->style).left;
        // The left inset serves all four sides: with 8, {-8, -8, 1928, 1048} becomes {0, 0, 1920,
        // 1040}.
        rc = {Add(rc.left, frame), Add(rc.top, frame), Sub(rc.right, frame), Sub(rc.bottom, frame)};
    } else if (!(pWnd->style & WS_MINIMIZE)) {
        const RECT b = InvisibleBorderOf(d, *pWnd);
        rc = {Add(rc.left, b.left), Add(rc.top, b.top), Sub(rc.right, b.right),
              Sub(rc.bottom, b.bottom)};
    }
    *static_cast<RECT*>(pvAttribute) = rc;
    return S_OK;
}

namespace win32sim {

void SetInvisibleBorder(LONG px96) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.shell.invisibleBorder = px96 < 0 ? 0 : px96;
}

LONG InvisibleBorder() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    return d.shell.invisibleBorder;
}

}  // namespace win32sim
