// CWnd: MFC's object for one window, bound to its handle m_hWnd.
//
//   CWnd wnd;
//   wnd.CreateEx(0, u"Frame", u"Main", WS_OVERLAPPEDWINDOW, 10, 20, 800, 600, nullptr, nullptr);
//
// Binding (what the library relies on):
// - CreateEx installs MFC's own CBT hook (thread-local, the newest hook, so it
//   runs before every hook installed earlier) around the creation. When
//   HCBT_CREATEWND for the new window arrives, the hook attaches m_hWnd and
//   the handle map entry before passing the notification on, so older hooks
//   (the library's handler) already find the attached CWnd.
// - m_hWnd stays attached while the HCBT_DESTROYWND notifications run and is
//   detached (null) when the window is finally destroyed (WM_NCDESTROY).
// - FromHandle: null for a null handle or a handle the desktop does not know;
//   the attached object for a window with one; otherwise a temporary CWnd that
//   this module owns and deletes when that window is destroyed.
// The window is subclassed: messages go to the virtual WindowProc first.
// Handle map operations are thread safe, and finding a window's object
// (FromHandlePermanent, FromHandle of a bound window, routing a message) takes
// no lock; one CWnd object belongs to one thread.
#pragma once

#include "../export.h"
#include "../win32/winuser.h"
#include "../wintypes.h"
#include "cstring.h"

class LKP_API CWnd {
  public:
    CWnd();
    // Destroys a still-existing window that CreateEx made; a window attached
    // with Attach is left alone (only detached).
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static CWnd* FromHandle(HWND hWnd);
    // The attached object, never a temporary; null if there is none.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // FALSE when this object already has a window or the creation failed or
    // was cancelled by a hook; m_hWnd is then null.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                          DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                          HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    // Destroys the window; m_hWnd is null afterwards. FALSE without a window
    // or when a hook kept it.
    virtual BOOL DestroyWindow();

    // Binds an existing window (not owned: the destructor will not destroy
    // it). FALSE when this object or the window is already bound.
    BOOL Attach(HWND hWndNew);
    // Unbinds without destroying; returns the handle.
    HWND Detach();

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }  // NOLINT: implicit as in MFC

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    CWnd* GetParent() const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetWindowText(LPCWSTR lpszString);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsZoomed() const;
    BOOL IsIconic() const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND m_hWnd;

  protected:
    // Every message of the attached window; the default passes it on to the
    // window procedure that was there before (DefWindowProcW in the end).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window is gone and m_hWnd is null; an object that
    // deletes itself with its window overrides it with `delete this`.
    virtual void PostNcDestroy();
    // Passes the current message on to the previous window procedure.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    friend struct CWndAccess;
    bool m_bOwnsWindow;  // made by CreateEx: the destructor destroys it
};
