// Clients of the hook library: objects that hear of every window created or
// destroyed through the system's CBT hook, for as long as they live.
//
//   struct Watcher : KCHookCbtClient { Watcher() : KCHookCbtClient(false) {}
//       void OnCreateWindow(HWND h, CBT_CREATEWNDW* p) override { p->lpcs->x = 100; } };
//
// The library installs one WH_CBT hook while at least one client exists and
// removes it when the last client goes. Each notification is delivered to
// every client in construction order, on the thread that creates or destroys
// the window, and then passed on to older hooks (CallNextHookEx).
//
// The constructor flag bCurrentThreadOnly: true limits a client to windows
// created and destroyed on the thread that constructed it; false lets it
// hear of windows on every thread of the process.
//
// Lifetime: a client is installed when its KCHookClient base is constructed
// and removed when the destructor of KCHookCbtClient (or of KCHookClient)
// starts; no notification reaches it after that, and the removal waits for
// deliveries to it that are running on other threads. A client may be
// destroyed from inside its own notification. A derived class whose
// notifications use its own members must not be destroyed while other
// threads create or destroy windows: its members go before the removal.
#pragma once

#include "../export.h"
#include "../win32/winuser.h"
#include "../wintypes.h"

class KCHookRegistry;

class LKP_API KCHookClient {
  public:
    explicit KCHookClient(bool bCurrentThreadOnly);
    virtual ~KCHookClient();
    KCHookClient(const KCHookClient&) = delete;
    KCHookClient& operator=(const KCHookClient&) = delete;

  protected:
    // One CBT notification, as the hook procedure gets it. A non-zero result
    // vetoes the operation (HCBT_CREATEWND, HCBT_DESTROYWND) and stops the
    // delivery to later clients and older hooks. This base ignores every
    // notification (returns 0): that is what a client hears while it is
    // still being constructed or already being destroyed.
    virtual LRESULT OnProc(int nCode, WPARAM wParam, LPARAM lParam);

  private:
    friend class KCHookRegistry;
    DWORD m_dwThreadId;  // 0: every thread
};

class LKP_API KCHookCbtClient : public KCHookClient {
  public:
    explicit KCHookCbtClient(bool bCurrentThreadOnly);
    ~KCHookCbtClient() override;

  protected:
    // Decodes HCBT_CREATEWND into OnCreateWindow(HWND(wParam),
    // (CBT_CREATEWNDW*)lParam) and HCBT_DESTROYWND into
    // OnDestroyWindow(HWND(wParam)); ignores other codes. Returns 0, so a
    // CBT client never vetoes.
    LRESULT OnProc(int nCode, WPARAM wParam, LPARAM lParam) override;

  public:
    // Before the window is created (the handle is already a window, with no
    // size yet): changes to x, y, cx, cy and style of pCreate->lpcs take
    // effect. Does nothing by default.
    virtual void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate);
    // While the window still exists (rectangle, title, parent readable), for
    // each destruction the platform tells of: the window given to
    // DestroyWindow and its owned windows; its child windows maybe not.
    // Does nothing by default.
    virtual void OnDestroyWindow(HWND hWnd);
};
