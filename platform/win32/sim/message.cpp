// Sent and posted messages, the default window procedure and the queue.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <optional>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace win32sim::detail {

// Carries messages to window procedures by two ways: sent ones run at once on the caller's stack,
// posted ones wait in a queue until PumpMessages takes them out. Both look up the procedure under
// the desktop's mutex and call it after the lock is released, because procedures and hooks call
// back into functions that lock. Sent messages pass the WH_CALLWNDPROC hooks first; pumped ones do
// not. SendMessageW and PostMessageW also write to the log, while Deliver, used for the
// simulation's own messages, does not.
LRESULT Deliver(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        const WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr) return 0;
        proc = pWnd->proc;
    }
    RunCallWndProcHooks(hWnd, msg, wParam, lParam);
    return CallWindowProcW(proc, hWnd, msg, wParam, lParam);
}

}  // namespace win32sim::detail

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    // A window whose creation hooks are running takes posted messages, as on
    // Windows, where its handle is valid during HCBT_CREATEWND: a hook may ask
    // for the new window to be maximised once it exists.
    if (FindAny(d, hWnd) == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The last field tells the two kinds apart in the log: true for posted, false for sent.
    const win32sim::Message m{hWnd, Msg, wParam, lParam, true};
    d.log.push_back(m);
    d.queue.push_back(m);
    return TRUE;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        const WindowRec* pWnd = FindLive(d, hWnd);
        if (pWnd == nullptr) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Logged before the hooks and the procedure run, so a message sent from inside this one
        // comes after it in the log.
        d.log.push_back({hWnd, Msg, wParam, lParam, false});
        proc = pWnd->proc;
    }
    RunCallWndProcHooks(hWnd, Msg, wParam, lParam);
    return CallWindowProcW(proc, hWnd, Msg, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_SYSCOMMAND:
            // The low four bits are masked off before comparing, since Windows uses them
            // internally: 0xF032 still counts as SC_MAXIMIZE, 0xF030.
            switch (wParam & 0xFFF0) {
                case SC_MAXIMIZE:
                    ShowWindow(hWnd, SW_MAXIMIZE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hWnd, SW_MINIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(hWnd, SW_RESTORE);
                    break;
                case SC_CLOSE:
                    // The close request goes back through the window's own procedure, which may
                    // refuse it; the window is destroyed only if WM_CLOSE comes on to the default
                    // handling below.
                    Deliver(hWnd, WM_CLOSE, 0, 0);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        case WM_SETTEXT:
            return SetWindowTextW(hWnd, reinterpret_cast<LPCWSTR>(lParam));
        case WM_GETTEXT:
            return GetWindowTextW(hWnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
        default:
            return 0;
    }
}

namespace win32sim {

std::vector<Message> MessageLog() {
    detail::Desktop& d = detail::State();
    std::lock_guard lock(d.mutex);
    return d.log;
}

void ClearMessageLog() {
    detail::Desktop& d = detail::State();
    std::lock_guard lock(d.mutex);
    // Only the record is emptied; posted messages still waiting in the queue will be delivered.
    d.log.clear();
}

// Runs until the queue is empty, including messages posted by the procedures it calls, so a
// procedure that posts a new message for each one it gets keeps this loop going. Returns the
// number of calls made.
std::size_t PumpMessages() {
    std::size_t nDelivered = 0;
    for (;;) {
        std::optional<Message> next;
        WNDPROC proc = nullptr;
        {
            detail::Desktop& d = detail::State();
            std::lock_guard lock(d.mutex);
            if (d.queue.empty()) break;
            next = d.queue.front();
            // Taken out before the call, so a nested pump inside the procedure cannot deliver the
            // same message again.
            d.queue.pop_front();
            const detail::WindowRec* pWnd = detail::FindLive(d, next->hwnd);
            // The message is dropped and not counted.
            if (pWnd == nullptr) continue;  // its window is gone
            proc = pWnd->proc;
        }
        CallWindowProcW(proc, next->hwnd, next->msg, next->wParam, next->lParam);
        ++nDelivered;
    }
    return nDelivered;
}

std::size_t PendingMessages() {
    detail::Desktop& d = detail::State();
    std::lock_guard lock(d.mutex);
    return d.queue.size();
}

}  // namespace win32sim
